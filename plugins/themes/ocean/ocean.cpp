// The ocean: deep water under a rippling sunlit surface, shafts of light swaying down through
// it, fish gliding past in the distance, kelp waving on the rocks of the sea floor and bubbles
// rising from it. The sea rumbles softly; the theme brings its own calm music.
#include <cmath>
#include <vector>

#include "game_theme.h"
#include "plugin_export.h"
#include "theme_kit.h"

namespace {

using theme_kit::Between;

constexpr int kShafts = 5;
constexpr float kLightRefresh = 0.125f;  // seconds
constexpr int kFish = 3;
constexpr int kKelp = 6;
constexpr int kBubbles = 18;

struct Ocean {
  CGame* game = nullptr;
  CSprite* water = nullptr;
  theme_kit::ScrollingLayer surface;
  CSprite* seabed = nullptr;
  std::vector<CSprite*> shafts, fish, kelp, bubbles;
};

Ocean world;

bool LoadMany(CGame* game, std::vector<CSprite*>& out, int count, const char* file, int width, int height,
              int columns = 1, int frames = 1) {
  for (int i = 0; i < count; ++i) {
    CSprite* sprite = theme_kit::Picture(game, file, width, height, columns, frames);
    if (!sprite) return false;
    out.push_back(sprite);
  }
  return true;
}

bool Load(CGame* game) {
  world.water = theme_kit::Backdrop(game, "water.png");
  // The surface is 512 texels wide, drawn twice that: one screen width.
  world.surface = {theme_kit::Picture(game, "surface.png", 512, 128), 1.0f, 0.006f, 0.0f};
  world.seabed = theme_kit::Picture(game, "seabed.png", 1024, 256);
  if (!world.water || !world.surface.sprite || !world.seabed ||
      !LoadMany(game, world.shafts, kShafts, "shaft.png", 64, 512) ||
      !LoadMany(game, world.fish, kFish, "fish.png", 128, 64, 2, 4) ||
      !LoadMany(game, world.kelp, kKelp, "kelp.png", 64, 256, 8, 8) ||
      !LoadMany(game, world.bubbles, kBubbles, "bubble.png", 32, 32))
    return false;
  world.surface.sprite->SetScale(2.0f, 1.5f);
  world.surface.sprite->SetColor(1.0f, 1.0f, 1.0f, 0.7f);
  theme_kit::Place(game, world.seabed, 0.0f, 1.0f, 0.0f, 1.0f);
  for (int i = 0; i < kShafts; ++i)
    world.shafts[i]->SetScale(Between(0.9f, 1.4f, i, 1), Between(1.3f, 1.6f, i, 2));
  for (int i = 0; i < kFish; ++i) {
    const float size = Between(0.35f, 0.7f, i, 3);
    world.fish[i]->SetScale(size, size);
    // the smaller, the farther: fainter in the water
    world.fish[i]->SetColor(1.0f, 1.0f, 1.0f, 0.35f + 0.5f * size);
    world.fish[i]->Play(static_cast<int>(Between(0.0f, 3.99f, i, 4)), Between(0.11f, 0.16f, i, 5));
  }
  // Kelp grows from the rocks at the sides, clear of the well.
  constexpr float kKelpRoots[kKelp] = {0.03f, 0.09f, 0.16f, 0.83f, 0.9f, 0.96f};
  for (int i = 0; i < kKelp; ++i) {
    const float size = Between(0.8f, 1.3f, i, 6);
    world.kelp[i]->SetScale(size * Between(0.9f, 1.1f, i, 7), size);
    theme_kit::Place(game, world.kelp[i], 0.5f, 1.0f, kKelpRoots[i], 1.02f);
    world.kelp[i]->SetPingPong(true);
    world.kelp[i]->Play(static_cast<int>(Between(0.0f, 7.99f, i, 8)), Between(0.16f, 0.24f, i, 9));
  }
  for (int i = 0; i < kBubbles; ++i) {
    const float size = Between(0.25f, 0.6f, i, 10);
    world.bubbles[i]->SetScale(size, size);
  }
  return true;
}

}  // namespace

CUBRIX_PLUGIN_EXPORT bool theme_Init(CGame* game) {
  return theme_kit::Start(world, game, Load);
}

CUBRIX_PLUGIN_EXPORT void theme_Update() {
  const float t = world.game->GetTime();
  for (int i = 0; i < kShafts; ++i) {
    const float phase = static_cast<float>(i) * 1.7f;
    // hung from the surface, slanting down to the right as the sun stands to the left
    theme_kit::Place(world.game, world.shafts[i], 0.5f, 0.0f,
                     0.08f + 0.21f * static_cast<float>(i) + 0.02f * std::sin(t * 0.05f + phase), -0.02f,
                     -0.28f + 0.05f * std::sin(t * 0.17f + phase));
    world.shafts[i]->SetColor(1.0f, 1.0f, 1.0f, 0.45f + 0.3f * std::sin(t * 0.23f + phase));
  }
  // Each fish crosses from right to left at its own depth and pace, one crossing after another.
  for (int i = 0; i < kFish; ++i) {
    const float speed = Between(0.012f, 0.026f, i, 11), offset = Between(0.0f, 1.6f, i, 12);
    const float travelled = t * speed + offset;
    const int crossing = static_cast<int>(travelled / 1.6f);
    const float y = Between(0.25f, 0.7f, i * 97 + crossing, 13);
    theme_kit::Place(world.game, world.fish[i], 0.5f, 0.5f, 1.25f - std::fmod(travelled, 1.6f),
                     y + 0.01f * std::sin(t * 0.7f + static_cast<float>(i)));
    world.fish[i]->Update();
  }
  for (CSprite* strand : world.kelp)
    strand->Update();
  // Bubbles rise from vents among the rocks, wobbling, each vent's stream a little different.
  constexpr float kVents[] = {0.06f, 0.13f, 0.87f, 0.94f};
  for (int i = 0; i < kBubbles; ++i) {
    const float rise = Between(0.05f, 0.1f, i, 14), span = 1.1f;
    const float climbed = t * rise + Between(0.0f, span, i, 15);
    const int round = static_cast<int>(climbed / span);
    const float height = std::fmod(climbed, span);
    const float vent = kVents[(i + round) % 4] + Between(-0.02f, 0.02f, i * 13 + round, 16);
    theme_kit::Place(world.game, world.bubbles[i], 0.5f, 0.5f,
                     vent + 0.012f * std::sin(t * 2.1f + static_cast<float>(i) * 0.9f), 0.97f - height);
    // they fade as they rise towards the bright surface
    world.bubbles[i]->SetColor(1.0f, 1.0f, 1.0f, 0.75f * std::min(1.0f, (span - height) * 2.0f));
  }
}

CUBRIX_PLUGIN_EXPORT void theme_Draw() {
  // The fish swim above the rocks, and the light has faded to nothing before it reaches them:
  // the sea floor goes into the backdrop with the water.
  // The shafts sway over tens of seconds and the surface's ripples drift six pixels a second:
  // both are kept with it, painted anew a band at a time eight times a second, a step of under
  // a pixel that the soft ripples do not show.
  theme_kit::DrawBackdrop(
      world.game,
      [] {
        world.water->Draw();
        world.seabed->Draw();
      },
      kLightRefresh,
      [] {
        world.surface.Draw(world.game->GetTime());
        for (CSprite* shaft : world.shafts)
          shaft->Draw();
      });
  for (CSprite* fish : world.fish)
    fish->Draw();
  for (CSprite* strand : world.kelp)
    strand->Draw();
  for (CSprite* bubble : world.bubbles)
    bubble->Draw();
}

CUBRIX_PLUGIN_EXPORT void theme_Release() {
  world = {};  // the sprites and sounds go with the game's CGame
}

// The default theme: a night sky over dark hills, two curtains of the northern lights swaying
// and breathing above them, stars flaring now and then, and motes of light rising from the
// valley. A soft wind blows under a low pad.
#include <cmath>
#include <vector>

#include "game_theme.h"
#include "plugin_export.h"
#include "theme_kit.h"

namespace {

using theme_kit::Between;
using theme_kit::kTwoPi;

constexpr int kTwinkles = 7;
constexpr int kMotes = 14;
constexpr float kCurtainRefresh = 0.25f;  // seconds

struct Aurora {
  CGame* game = nullptr;
  CSprite* sky = nullptr;
  CSprite* curtains[2] = {};
  CSprite* hills = nullptr;
  std::vector<CSprite*> twinkles;
  std::vector<CSprite*> motes;
};

Aurora world;

bool Load(CGame* game) {
  using theme_kit::Picture;
  world.sky = theme_kit::Backdrop(game, "sky.png");
  world.curtains[0] = Picture(game, "aurora_a.png", 512, 256);
  world.curtains[1] = Picture(game, "aurora_b.png", 512, 256);
  world.hills = Picture(game, "hills.png", 1024, 256);
  if (!world.sky || !world.curtains[0] || !world.curtains[1] || !world.hills) return false;
  theme_kit::Place(game, world.hills, 0.0f, 1.0f, 0.0f, 1.0f);
  for (int i = 0; i < kTwinkles; ++i) {
    CSprite* star = Picture(game, "twinkle.png", 32, 32, 4, 8);
    if (!star) return false;
    const float size = Between(0.5f, 0.9f, i, 3);
    star->SetScale(size, size);
    // the open sky left and right of the well, above the hills
    const float x = i % 2 == 0 ? Between(0.03f, 0.3f, i, 1) : Between(0.7f, 0.97f, i, 1);
    theme_kit::Place(game, star, 0.5f, 0.5f, x, Between(0.04f, 0.45f, i, 2));
    star->SetPingPong(true);
    star->Play(static_cast<int>(Between(0.0f, 7.99f, i, 4)), Between(0.08f, 0.2f, i, 5));
    world.twinkles.push_back(star);
  }
  for (int i = 0; i < kMotes; ++i) {
    CSprite* mote = Picture(game, "mote.png", 32, 32);
    if (!mote) return false;
    const float size = Between(0.25f, 0.55f, i, 6);
    mote->SetScale(size, size);
    world.motes.push_back(mote);
  }
  return true;
}

}  // namespace

CUBRIX_PLUGIN_EXPORT bool theme_Init(CGame* game) {
  return theme_kit::Start(world, game, Load);
}

CUBRIX_PLUGIN_EXPORT void theme_Update() {
  const float t = world.game->GetTime();
  // The curtains sway slowly past each other and breathe out of step.
  world.curtains[0]->SetScale(2.4f, 1.45f + 0.12f * std::sin(t * 0.07f));
  theme_kit::Place(world.game, world.curtains[0], 0.5f, 0.0f, 0.5f + 0.09f * std::sin(t * 0.021f), 0.0f);
  world.curtains[0]->SetColor(1.0f, 1.0f, 1.0f, 0.42f + 0.16f * std::sin(t * 0.13f));
  world.curtains[1]->SetScale(2.2f, 1.3f + 0.1f * std::sin(t * 0.09f + 1.0f));
  theme_kit::Place(world.game, world.curtains[1], 0.5f, 0.0f, 0.46f + 0.11f * std::sin(t * 0.016f + 2.0f), 0.05f);
  world.curtains[1]->SetColor(1.0f, 1.0f, 1.0f, 0.32f + 0.16f * std::sin(t * 0.11f + 1.0f));
  for (CSprite* star : world.twinkles)
    star->Update();
  // Each mote rises from the hills over |life| seconds, wavering, and fades in and out.
  for (int i = 0; i < kMotes; ++i) {
    const float life = Between(18.0f, 30.0f, i, 7);
    const float age = std::fmod(t + Between(0.0f, life, i, 8), life) / life;
    const int round = static_cast<int>((t + Between(0.0f, life, i, 8)) / life);
    const float x = Between(0.02f, 0.98f, i * 31 + round, 9) + 0.015f * std::sin(t * 0.5f + static_cast<float>(i));
    const float y = 0.98f - age * Between(0.3f, 0.5f, i, 10);
    const float glow = std::sin(age * kTwoPi * 0.5f);
    const bool warm = i % 3 == 0;
    theme_kit::Place(world.game, world.motes[i], 0.5f, 0.5f, x, y);
    world.motes[i]->SetColor(warm ? 1.0f : 0.55f, warm ? 0.85f : 1.0f, warm ? 0.6f : 0.85f, 0.55f * glow);
  }
}

CUBRIX_PLUGIN_EXPORT void theme_Draw() {
  // The hills stand below the curtains' lowest reach, so they go into the backdrop with the sky.
  // The curtains drift by a pixel or two a second and breathe over many seconds: kept with it,
  // and painted anew a band at a time, four times a second.
  theme_kit::DrawBackdrop(
      world.game,
      [] {
        world.sky->Draw();
        world.hills->Draw();
      },
      kCurtainRefresh,
      [] {
        for (CSprite* curtain : world.curtains)
          curtain->Draw();
      });
  for (CSprite* star : world.twinkles)
    star->Draw();
  for (CSprite* mote : world.motes)
    mote->Draw();
}

CUBRIX_PLUGIN_EXPORT void theme_Release() {
  world = {};  // the sprites and sounds go with the game's CGame
}

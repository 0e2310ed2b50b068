// Deep space: a near field of stars drifting past a far one, two clouds of glowing gas, an ice
// giant low in a corner, stars flaring and, now and then, a comet crossing the sky. Under it all
// the low hum of the void.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game_theme.h"
#include "plugin_export.h"
#include "star_field.h"
#include "theme_kit.h"

namespace {

using theme_kit::Between;

constexpr int kTwinkles = 9;
constexpr float kCometPeriod = 29.0f;  // seconds from one comet to the next
constexpr float kCometFlight = 5.0f;   // seconds a comet takes to cross

// The near stars, laid out on a half-size screen (512 x 384) and drifting left by this fraction
// of the screen a second. They are few and small: drawn one by one they cost a fraction of a
// screen-sized layer.
constexpr theme_kit::StarField kNearStars{40.0f, 0.55f, 0.8f, 1.0f, 171, 512};
constexpr float kNearDrift = 0.008f;
constexpr float kFaintest = 0.06f;  // brightness of the faintest near star drawn

// Drifting stars drawn one by one, each with its own size, colour and brightness.
struct StarDrift {
  CSprite* dot = nullptr;
  std::vector<theme_kit::Star> stars;  // on the half-size screen

  bool Load(CGame* game) {
    dot = theme_kit::Picture(game, "star_dot.png", theme_kit::kStarDotSize, theme_kit::kStarDotSize);
    if (!dot) return false;
    for (int row = 0; row * kNearStars.cell < 384.0f; ++row) {
      for (int column = 0; column * kNearStars.cell < 512.0f; ++column) {
        theme_kit::Star star;
        // The faintest would cost a sprite each for a speck of light the far field already has.
        if (theme_kit::StarOf(kNearStars, column, row, star) && star.x < 512.0f && star.y < 384.0f &&
            star.brightness >= kFaintest)
          stars.push_back(star);
      }
    }
    return true;
  }

  // The field and its copy to the right, both moved left by the drift at time |t|.
  void Draw(CGame* game, float t) const {
    const float left = -std::fmod(t * kNearDrift, 1.0f);
    for (const float copy : {left, left + 1.0f}) {
      for (const theme_kit::Star& star : stars) {
        const float x = copy + star.x / 512.0f;
        if (x < -0.01f || x > 1.01f) continue;
        const float scale = 2.0f * star.sigma / theme_kit::kStarDotSigma;  // half-size units to pixels
        dot->SetScale(scale, scale);
        dot->SetColor(star.r, star.g, star.b, std::min(star.brightness, 1.0f));
        theme_kit::Place(game, dot, 0.5f, 0.5f, x, star.y / 384.0f);
        dot->Draw();
      }
    }
  }
};

struct DeepSpace {
  CGame* game = nullptr;
  CSprite* space = nullptr;
  CSprite* far_stars = nullptr;
  StarDrift near_stars;
  CSprite* nebulae[2] = {};
  CSprite* planet = nullptr;
  CSprite* comet = nullptr;
  bool comet_flying = false;
  std::vector<CSprite*> twinkles;
};

DeepSpace world;

bool Load(CGame* game) {
  using theme_kit::Picture;
  world.space = theme_kit::Backdrop(game, "space.png");
  // Both star fields are one screen wide; the near one drifts past.
  world.far_stars = Picture(game, "stars_far.png", 1024, 768);
  world.nebulae[0] = Picture(game, "nebula_a.png", 512, 512);
  world.nebulae[1] = Picture(game, "nebula_b.png", 512, 512);
  world.planet = Picture(game, "planet.png", 256, 256);
  world.comet = Picture(game, "comet.png", 128, 32);
  if (!world.space || !world.far_stars || !world.near_stars.Load(game) || !world.nebulae[0] || !world.nebulae[1] ||
      !world.planet || !world.comet)
    return false;
  // The far stars and the gas clouds lie so deep that they keep still: with the sky they are
  // the backdrop.
  world.far_stars->SetPosition(0.0f, 0.0f);
  world.nebulae[0]->SetScale(1.5f, 1.5f);
  theme_kit::Place(game, world.nebulae[0], 0.5f, 0.5f, 0.2f, 0.32f);
  world.nebulae[0]->SetColor(1.0f, 1.0f, 1.0f, 0.5f);
  world.nebulae[1]->SetScale(1.25f, 1.25f);
  theme_kit::Place(game, world.nebulae[1], 0.5f, 0.5f, 0.85f, 0.68f);
  world.nebulae[1]->SetColor(1.0f, 1.0f, 1.0f, 0.49f);
  world.planet->SetScale(0.85f, 0.85f);
  for (int i = 0; i < kTwinkles; ++i) {
    CSprite* star = Picture(game, "twinkle.png", 32, 32, 4, 8);
    if (!star) return false;
    const float size = Between(0.45f, 0.85f, i, 3);
    star->SetScale(size, size);
    const float x = i % 2 == 0 ? Between(0.02f, 0.28f, i, 1) : Between(0.72f, 0.98f, i, 1);
    theme_kit::Place(game, star, 0.5f, 0.5f, x, Between(0.04f, 0.96f, i, 2));
    const float blue = Between(0.8f, 1.0f, i, 4);
    star->SetColor(blue * 0.9f, 0.95f, 1.0f, 0.9f);
    star->SetPingPong(true);
    star->Play(static_cast<int>(Between(0.0f, 7.99f, i, 5)), Between(0.07f, 0.18f, i, 6));
    world.twinkles.push_back(star);
  }
  return true;
}

void PlaceComet(float t) {
  const float since = std::fmod(t, kCometPeriod);
  world.comet_flying = since < kCometFlight;
  if (!world.comet_flying) return;
  // Each comet takes its own path from high on the left, falling gently to the right.
  const int pass = static_cast<int>(t / kCometPeriod);
  const float start_y = Between(0.05f, 0.3f, pass, 7), drop = Between(0.1f, 0.25f, pass, 8);
  const float along = since / kCometFlight;
  // its head (seven eighths along the picture) leads
  theme_kit::Place(world.game, world.comet, 0.875f, 0.5f, -0.1f + along * 1.2f, start_y + along * drop,
                   std::atan2(drop * 768.0f, 1.2f * 1024.0f));
  world.comet->SetColor(1.0f, 1.0f, 1.0f, 0.85f * std::sin(along * 3.1415927f));
}

}  // namespace

CUBRIX_PLUGIN_EXPORT bool theme_Init(CGame* game) {
  return theme_kit::Start(world, game, Load);
}

CUBRIX_PLUGIN_EXPORT void theme_Update() {
  const float t = world.game->GetTime();
  theme_kit::Place(world.game, world.planet, 0.5f, 0.5f, 0.11f + 0.008f * std::sin(t * 0.01f), 0.84f);
  PlaceComet(t);
  for (CSprite* star : world.twinkles)
    star->Update();
}

CUBRIX_PLUGIN_EXPORT void theme_Draw() {
  const float t = world.game->GetTime();
  theme_kit::DrawBackdrop(world.game, [] {
    world.space->Draw();
    world.far_stars->Draw();
    for (CSprite* nebula : world.nebulae)
      nebula->Draw();
  });
  world.near_stars.Draw(world.game, t);
  if (world.comet_flying) world.comet->Draw();
  world.planet->Draw();
  for (CSprite* star : world.twinkles)
    star->Draw();
}

CUBRIX_PLUGIN_EXPORT void theme_Release() {
  world = {};  // the sprites and sounds go with the game's CGame
}

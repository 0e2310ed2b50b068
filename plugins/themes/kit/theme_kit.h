#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "game_theme.h"

// What the bundled themes share: loading their pictures, a seeded scatter for placing things,
// layers that scroll without a seam, and the ambient loop. Everything moves as a function of
// the game's clock, so a theme keeps no state that could drift between updates and draws.
namespace theme_kit {

inline constexpr float kTwoPi = 6.2831853f;

// A picture drawn at its own size on the 1024 x 768 reference screen (times its scale), with
// filtering: a sheet of |frames| cells of |width| x |height| texels in |columns| columns, or
// one picture with the defaults. Logs and returns null when the file does not load.
inline CSprite* Picture(CGame* game, const char* file, int width, int height, int columns = 1, int frames = 1) {
  CSprite* sprite = game->CreateSprite();
  if (sprite == nullptr || !sprite->LoadSheet(file, columns, frames, width, height, 0)) {
    game->Log((std::string("theme: couldn't load ") + file).c_str());
    return nullptr;
  }
  return sprite;
}

// A filtered picture stretched over the whole screen, whatever its size.
inline CSprite* Backdrop(CGame* game, const char* file) {
  CSprite* sprite = game->CreateSprite();
  if (sprite == nullptr || !sprite->LoadSimple(file, 1)) {
    game->Log((std::string("theme: couldn't load ") + file).c_str());
    return nullptr;
  }
  sprite->SetPosition(0.0f, 0.0f);
  return sprite;
}

// Puts the point (|u|, |v|) of |sprite|'s frame (fractions of the frame) at (|x|, |y|) on the
// screen, turned by |radians| about that point. The sprite's hotspot stays at its corner, where
// the drawing scale cannot move it, and the turn is worked out here, so the point lands where
// asked whatever the scale and the screen size.
inline void Place(CGame* game, CSprite* sprite, float u, float v, float x, float y, float radians = 0.0f) {
  const float width = static_cast<float>(game->GetScreenWidth());
  const float height = static_cast<float>(game->GetScreenHeight());
  int frame_width = 0, frame_height = 0;
  float scale_x = 1.0f, scale_y = 1.0f;
  sprite->GetFrameSize(&frame_width, &frame_height);
  sprite->GetScale(&scale_x, &scale_y);
  const float ax = u * static_cast<float>(frame_width) * scale_x * width / 1024.0f;
  const float ay = v * static_cast<float>(frame_height) * scale_y * height / 768.0f;
  const float c = std::cos(radians), s = std::sin(radians);
  sprite->SetRotation(radians);
  sprite->SetPosition(x - (ax * c - ay * s) / width, y - (ax * s + ay * c) / height);
}

// A fixed number in 0..1 for |index| and |salt|: where the n-th bubble rises, how fast a star
// flares. The same on every run, so a theme looks the same each time it is shown.
inline float Scatter(int index, int salt) {
  uint32_t h = static_cast<uint32_t>(index) * 2654435761u ^ static_cast<uint32_t>(salt) * 2246822519u;
  h = (h ^ (h >> 15)) * 2246822519u;
  h ^= h >> 13;
  return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

inline float Between(float low, float high, int index, int salt) {
  return low + (high - low) * Scatter(index, salt);
}

// A layer as wide as it is drawn (|width| as a fraction of the screen), scrolling left by
// |speed| screen widths a second; drawn twice side by side so the screen is always covered.
struct ScrollingLayer {
  CSprite* sprite = nullptr;
  float width = 1.0f;
  float speed = 0.0f;
  float y = 0.0f;

  void Draw(float time) const {
    const float x = -std::fmod(time * speed, width);
    for (float left = x; left < 1.0f; left += width) {
      sprite->SetPosition(left, y);
      sprite->Draw();
    }
  }
};

// Paints the world's still layers through |paint| into the game's backdrop when the game asks
// for them (the first frame, a new screen size).
template <class Paint>
void PaintBackdrop(CGame* game, Paint paint) {
  if (game->BeginBackdrop()) {
    paint();
    game->EndBackdrop();
  }
}

// The still layers through |paint|, then the backdrop, opaque: the frames between paintings
// cost one copy of the screen whatever the layers are.
template <class Paint>
void DrawBackdrop(CGame* game, Paint paint) {
  PaintBackdrop(game, paint);
  game->DrawBackdrop();
}

// The same with |slow| layers painted over the still ones and kept with them, a band at a
// time, all of them new every |seconds|.
template <class Paint, class PaintSlow>
void DrawBackdrop(CGame* game, Paint paint, float seconds, PaintSlow slow) {
  PaintBackdrop(game, paint);
  if (game->BeginSlowLayers(seconds)) {
    slow();
    game->EndSlowLayers();
  }
  game->DrawBackdrop();
}

// Streams |file| in a loop at the background volume. A sound that does not load stays silent
// (the game logs it); the world goes on without it.
inline void StartAmbience(CGame* game, const char* file) {
  game->PlayStream(game->LoadStream(file), true);
}

// Starts a theme over: |world| afresh with |game|, its pictures through |load|, then its ambient
// loop. False when a picture did not load; the game then goes on without the theme.
template <class World>
bool Start(World& world, CGame* game, bool (*load)(CGame*)) {
  world = {};
  world.game = game;
  if (!load(game)) return false;
  StartAmbience(game, "ambient.ogg");
  return true;
}

}  // namespace theme_kit

#pragma once

#include <cstdint>

#include "common/singleton.h"

class CTexture;

// The mouse pointer the game draws itself. It fades out when the mouse rests for a while, or
// at once when the mouse steers the figures during play.
class CCursor : public Singleton<CCursor> {
 public:
  static constexpr float kIdleDelay = 3.0f;
  static constexpr float kFadeTime = 1.0f;
  static constexpr int kShown = 0, kStill = 1, kFading = 2, kHidden = 3;

  // Once per update step, after the mouse.
  void Update();
  // The pointer at the mouse position, its tip at the picture's top-left corner.
  void Draw();

  // The pointer's alpha byte in |phase|, |fading_for| seconds into it.
  static uint8_t Alpha(int phase, float fading_for);

  int phase() const { return phase_; }
  float phase_time() const { return phase_time_; }

 private:
  friend class Singleton<CCursor>;
  CCursor();

  CTexture* picture_ = nullptr;  // "cursor.dds"; none without a renderer
  float last_x_ = 0, last_y_ = 0;
  int phase_ = kShown;
  float phase_time_ = 0;
};

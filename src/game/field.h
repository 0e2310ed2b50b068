#pragma once

#include "app/singleton.h"

// The well. So far only the calls of the game flow and the main loop exist: the new-game intro
// and the game-over outro run for their 2.0 seconds of engine time; there are no cells yet.
class CField : public Singleton<CField> {
 public:
  static constexpr float kIntroTime = 2.0f;
  static constexpr float kOutroTime = 2.0f;

  void PrepareForNewGame() {}
  void Update() {}
  void Draw() {}
  void StartIntro();
  // True once the intro has run its time.
  bool StepIntro() const;
  void StartOutro();
  bool StepOutro() const;

 private:
  float animation_start_ = 0;
};

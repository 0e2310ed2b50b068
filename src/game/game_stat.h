#pragma once

#include "app/singleton.h"

// Score, lines, level and the bonus clock. So far only the calls of the game flow and the main
// loop exist, with the two times a pause moves forward; nothing is counted yet.
class CGameStat : public Singleton<CGameStat> {
 public:
  void Update() {}
  void Draw() {}
  void Reset() {}
  void OnBounceBombLaunched() {}
  // Moves the bonus period start and the timer tick time forward by |seconds|, so a pause of
  // that length does not count.
  void SkipPause(float seconds);

  int score = 0;
  float bonus_start = 0;
  float tick_time = 0;
};

#pragma once

#include "app/singleton.h"
#include "audio/sound_engine.h"

// The falling figures. So far only the calls of the game flow and the main loop exist, with
// the bounce-bomb request they answer; there are no figures yet.
class CFiguresManager : public Singleton<CFiguresManager> {
 public:
  void Update() {}
  void Draw() {}
  // Drops the current and next figure and every pending special-figure request.
  void Restart();
  bool IsBounceBombPending() const { return bounce_bomb_pending_; }
  void RequestBounceBomb() { bounce_bomb_pending_ = true; }
  bool NextIsBounceBomb() const { return false; }
  CSoundEngine::Sample empty_sample() const { return 0; }

 private:
  bool bounce_bomb_pending_ = false;
};

#pragma once

#include "game_figure.h"

// Turns the keyboard and the mouse into the five figure controls of an update step, and keeps
// the key lockout: a drop (or, in the line games, down) key held while a figure finishes must
// not hurry the next figure until it is released or 0.5 s have passed.
class CFigureInput {
 public:
  // Recomputes the held flag and the lock; only on steps with a falling figure.
  void RefreshLockout();
  // The controls from the keyboard actions and, with mouse control on, the mouse.
  FigureControls Read();
  // A figure finished: a key still held locks the next one.
  void LockIfHeld();
  // A new game: no key is locked from the game before (the mouse steering stays).
  void ResetLockout() {
    held_ = lock_ = lock_timer_started_ = false;
    lock_start_ = 0.0f;
  }
  // Clears drop, and down in the line games, while the lock is on.
  void ApplyLockout(FigureControls& controls) const;

  bool held() const { return held_; }
  bool locked() const { return lock_; }
  float mouse_accumulator() const { return mouse_accumulator_; }

 private:
  bool held_ = false;
  bool lock_ = false;
  bool lock_timer_started_ = false;
  float lock_start_ = 0.0f;

  // Mouse steering lasts for the process, across games.
  float mouse_accumulator_ = 0.0f;
  int right_button_state_ = 0;
  float right_button_time_ = 0.0f;
};

// Whether |game_type| clears lines (simple, pentix) rather than colour runs.
inline bool IsLineGame(int game_type) {
  return game_type != 1;
}

/*
 * Reads the five controls of a step and keeps the lockout that stops a held drop key from hurrying
 * the next figure. LockIfHeld and ApplyLockout read the held flag and lock that RefreshLockout
 * sets, so it comes first in a step. Read merges keyboard actions with mouse steering, whose
 * accumulator and right-button state persist between calls.
 */
#include "game/figure_input.h"

#include <cmath>

#include "game/play_host.h"
#include "platform/input/key_numbers.h"

namespace {

constexpr float kLockTime = 0.5f;
constexpr float kRightButtonRepeat = 0.5f;

}  // namespace

void CFigureInput::RefreshLockout() {
  const CPlayHost& host = PlayHost();
  const PlaySettings& settings = host.Settings();
  held_ = host.KeyDown(platform::input::kKeySpace) ||
          (IsLineGame(settings.game_type) && host.KeyDown(platform::input::kKeyDown)) ||
          (settings.control_device == 1 && host.MouseButton(0));
  // Releasing every hold key ends the lock at once.
  if (!held_) {
    lock_ = false;
    return;
  }
  // The 0.5 s timer starts on the first refresh that finds the lock on, not when LockIfHeld sets
  // it.
  if (!lock_) return;
  const float now = host.PlayTime();
  if (!lock_timer_started_) {
    lock_timer_started_ = true;
    lock_start_ = now;
  }
  if (now - lock_start_ >= kLockTime) lock_ = false;
}

void CFigureInput::LockIfHeld() {
  if (!held_) return;
  lock_ = true;
  lock_timer_started_ = false;
}

void CFigureInput::ApplyLockout(FigureControls& controls) const {
  if (!lock_) return;
  controls.drop = false;
  if (IsLineGame(PlayHost().Settings().game_type)) controls.down = false;
}

FigureControls CFigureInput::Read() {
  const CPlayHost& host = PlayHost();
  FigureControls c;
  c.left = host.ActionFired(kActionLeft);
  c.right = host.ActionFired(kActionRight);
  c.rotate = host.ActionFired(kActionRotate);
  c.down = host.ActionFired(kActionDown);
  c.drop = host.ActionFired(kActionDrop);

  const PlaySettings& settings = host.Settings();
  if (settings.control_device != 1) return c;
  mouse_accumulator_ += host.MouseDx();
  // A mouse_sen of 0 needs more than 30 units of movement and 1 needs almost none. The accumulator
  // is zeroed after a move, so a step gives at most one sideways move.
  const float threshold = (1.0f - settings.mouse_sen) * 30.0f + 0.0001f;
  if (std::abs(mouse_accumulator_) > threshold) {
    if (mouse_accumulator_ < 0) {
      c.left = true;
    } else {
      c.right = true;
    }
    mouse_accumulator_ = 0.0f;
  }
  const float now = host.PlayTime();
  // A fresh right-button press rotates at once; a button held longer than 0.5 s rotates on every
  // step.
  if (!host.MouseButton(1)) {
    right_button_state_ = 0;
  } else if (right_button_state_ == 0) {
    c.rotate = true;
    right_button_state_ = 1;
    right_button_time_ = now;
  } else if (now - right_button_time_ > kRightButtonRepeat) {
    c.rotate = true;
  }
  if (host.MouseButton(0)) {
    c.drop = true;
    if (IsLineGame(settings.game_type)) c.down = true;
  }
  return c;
}

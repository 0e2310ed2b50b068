/*
 * Tracks the arrow key pressed last and the engine time of its next repeat.
 */
#include "app/key_repeat.h"

void KeyRepeat::Press(uintptr_t key, float now) {
  key_ = key;
  next_ = now + kDelay;
}

void KeyRepeat::Release(uintptr_t key) {
  if (key == key_) key_ = 0;
}

int KeyRepeat::TakeDue(float now) {
  if (key_ == 0) return 0;
  int due = 0;
  // Catches up on every repeat that is already due. For example, a press at 1.0 sets the first
  // repeat to 1.5; asked at 1.8, it counts 1.5, 1.625 and 1.75 and returns 3.
  for (; next_ <= now; next_ += kInterval)
    ++due;
  return due;
}

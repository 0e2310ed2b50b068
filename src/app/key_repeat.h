#pragma once

#include <cstdint>

// The repeat of a held key, at a steady rate of the game's own counted in engine time: the
// first repeat kDelay after the press, then one every kInterval, as many as the time held gives
// however seldom it is asked, so the rate is the same at any frame rate. Like a keyboard's own
// repeat, only the key pressed last repeats. The system's repeat is not used: its rate is each
// machine's own.
class KeyRepeat {
 public:
  static constexpr float kDelay = 0.5f;
  static constexpr float kInterval = 0.125f;

  void Press(uintptr_t key, float now);
  void Release(uintptr_t key);
  void ReleaseAll() { key_ = 0; }
  // The key that repeats, 0 when none.
  uintptr_t key() const { return key_; }
  // The repeats due by |now|, counted off: the caller acts once for each.
  int TakeDue(float now);

 private:
  uintptr_t key_ = 0;
  float next_ = 0;  // engine time of the next repeat
};

#pragma once

#include <cstddef>
#include <random>

// Randomness for looks only (where a spark flies, which of its frames shows): a sequence of its
// own, so that drawing never changes what the game decides, and a game played in a window goes
// exactly as the same game played without one. Main thread only.
inline std::minstd_rand& VisualRandomSequence() {
  static std::minstd_rand sequence;
  return sequence;
}

// A number in 0..1.
inline float VisualRandom01() {
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(VisualRandomSequence());
}

// An index below |count| (> 0).
inline size_t VisualRandomIndex(size_t count) {
  return std::uniform_int_distribution<size_t>(0, count - 1)(VisualRandomSequence());
}

#pragma once

#include <cstdint>
#include <random>

// The game's own chance: which figure comes next and the colours of a colour column. Nothing
// else draws from it, and every game seeds it afresh, so a seed and the player's keys decide a
// game whole: the same game plays out alike drawn or headless, in every build and on every
// platform (the engine's sequence and the reduction below are fixed by the language, unlike the
// C library's rand() or the standard distributions). Looks draw from VisualRandomSequence.
// Process-wide, main thread only.
class CGameRandom {
 public:
  void Seed(uint32_t seed) {
    seed_ = seed;
    engine_.seed(seed);
  }
  // A number in 0..count-1 (|count| > 0).
  int Below(int count) { return static_cast<int>(engine_() % static_cast<uint32_t>(count)); }
  uint32_t seed() const { return seed_; }

 private:
  uint32_t seed_ = std::mt19937::default_seed;
  std::mt19937 engine_;
};

CGameRandom& GameRandom();

// A seed for a new game from the system's random source.
uint32_t FreshGameSeed();

#pragma once

#include <chrono>

// The real-time source of the engine's frame clock. Only the engine reads it; tests hand it a
// clock they move by hand.
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  // Seconds since an arbitrary start; never goes back.
  virtual double Seconds() = 0;
};

class SteadyFrameClock final : public FrameClock {
 public:
  double Seconds() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

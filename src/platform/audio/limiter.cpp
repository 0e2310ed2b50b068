#include "platform/audio/limiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/audio.h"

namespace platform::audio {

void Limiter::Process(const int32_t* mix, int16_t* out, int frame_count) {
  // A straight climb back, which reaches 1 exactly, where the mix passes untouched again.
  constexpr float kRelease = 1.0f / (kReleaseSeconds * kSampleRate);
  for (int frame = 0; frame < frame_count; ++frame, mix += kOutputChannels, out += kOutputChannels) {
    const int32_t peak = std::max(std::abs(mix[0]), std::abs(mix[1]));
    if (static_cast<float>(peak) * gain_ > kCeiling) gain_ = static_cast<float>(kCeiling) / static_cast<float>(peak);
    for (int c = 0; c < kOutputChannels; ++c) {
      // Rounded toward zero, so a sample met exactly at the ceiling never lands past it.
      const auto value = static_cast<int32_t>(static_cast<float>(mix[c]) * gain_);
      out[c] = static_cast<int16_t>(std::clamp(value, -kCeiling, kCeiling));
    }
    gain_ = std::min(gain_ + kRelease, 1.0f);
  }
}

}  // namespace platform::audio

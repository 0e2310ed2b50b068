#pragma once

#include <cstdint>

namespace platform::audio {

// The last stage of the output: the sum of everything that plays, kept inside the 16-bit range
// without clipping. Below kCeiling it passes untouched; a frame that would go over turns the
// gain down at once, just enough to meet the ceiling, and the gain climbs back steadily, from
// silence to whole in kReleaseSeconds. Both channels of a frame share the gain, so the stereo picture holds.
class Limiter {
 public:
  static constexpr int kCeiling = 32112;  // 98 % of full scale
  static constexpr float kReleaseSeconds = 0.2f;

  // |frame_count| interleaved stereo frames of |mix| (any size) into |out|.
  void Process(const int32_t* mix, int16_t* out, int frame_count);
  float gain() const { return gain_; }

 private:
  float gain_ = 1.0f;
};

}  // namespace platform::audio

#include "platform/audio/limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/audio/audio.h"

namespace {

using platform::audio::kSampleRate;
using platform::audio::Limiter;

// |seconds| of a 441 Hz tone at |level| on both channels.
std::vector<int32_t> Tone(double seconds, double level) {
  std::vector<int32_t> mix;
  for (int frame = 0; frame < static_cast<int>(seconds * kSampleRate); ++frame) {
    const auto value =
        static_cast<int32_t>(std::lround(level * std::sin(frame * 2 * std::numbers::pi * 441 / kSampleRate)));
    mix.insert(mix.end(), {value, value});
  }
  return mix;
}

std::vector<int16_t> Limit(Limiter& limiter, const std::vector<int32_t>& mix) {
  std::vector<int16_t> out(mix.size());
  limiter.Process(mix.data(), out.data(), static_cast<int>(mix.size() / 2));
  return out;
}

int Peak(const std::vector<int16_t>& out) {
  int peak = 0;
  for (const int16_t s : out)
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// Up to the ceiling the mix passes untouched, sample for sample.
TEST(LimiterTest, AMixUpToTheCeilingPassesUntouched) {
  Limiter limiter;
  const std::vector<int32_t> mix = Tone(0.1, Limiter::kCeiling);
  const std::vector<int16_t> out = Limit(limiter, mix);
  EXPECT_TRUE(std::equal(mix.begin(), mix.end(), out.begin()));
  EXPECT_EQ(Peak(out), Limiter::kCeiling);
  EXPECT_EQ(limiter.gain(), 1.0f);
}

// Two loud sounds at once go far past the 16-bit range: the peak is met at the ceiling, never
// past it, and once they have gone the gain climbs back to whole within the release time.
TEST(LimiterTest, AnOverloadMeetsTheCeilingAndTheGainComesBack) {
  Limiter limiter;
  const std::vector<int16_t> loud = Limit(limiter, Tone(0.3, 2 * 0.85 * 32767));
  EXPECT_EQ(Peak(loud), Limiter::kCeiling);
  EXPECT_LT(limiter.gain(), 0.6f);
  const std::vector<int32_t> quiet = Tone(Limiter::kReleaseSeconds, 10000);
  Limit(limiter, quiet);
  EXPECT_EQ(limiter.gain(), 1.0f);
  const std::vector<int16_t> after = Limit(limiter, quiet);
  EXPECT_TRUE(std::equal(quiet.begin(), quiet.end(), after.begin()));
}

// One frame far over the range (a click of many sounds starting together) is held at the
// ceiling on both channels, the quieter one lowered by the same gain.
TEST(LimiterTest, BothChannelsShareTheGain) {
  Limiter limiter;
  const std::vector<int32_t> mix = {200000, -50000};
  const std::vector<int16_t> out = Limit(limiter, mix);
  EXPECT_EQ(out[0], Limiter::kCeiling);
  EXPECT_NEAR(out[1], -Limiter::kCeiling / 4, 1);
}

}  // namespace

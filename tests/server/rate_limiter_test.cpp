#include <gtest/gtest.h>

#include "server/rate_limiter.h"

namespace {

using server::RateLimiter;
using namespace std::chrono_literals;

TEST(ServerRateLimiterTest, BurstThenRefillPerAddress) {
  RateLimiter limiter(2, 3);  // 2 a second, 3 at once
  const RateLimiter::Clock::time_point t0{};
  // The burst exactly, then the next one waits.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(limiter.Take("a", t0), 0) << i;
  EXPECT_EQ(limiter.Take("a", t0), 1);
  // Another address has its own bucket.
  EXPECT_EQ(limiter.Take("b", t0), 0);
  // Half a second gives back exactly one token at 2 a second.
  EXPECT_EQ(limiter.Take("a", t0 + 499ms), 1);
  EXPECT_EQ(limiter.Take("a", t0 + 500ms), 0);
  EXPECT_EQ(limiter.Take("a", t0 + 500ms), 1);
  // A long pause refills no more than the burst.
  const auto later = t0 + 1h;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(limiter.Take("a", later), 0) << i;
  EXPECT_GT(limiter.Take("a", later), 0);
}

TEST(ServerRateLimiterTest, WaitIsRoundedUpToWholeSeconds) {
  RateLimiter slow(0.25, 1);  // one every four seconds
  const RateLimiter::Clock::time_point t0{};
  EXPECT_EQ(slow.Take("a", t0), 0);
  EXPECT_EQ(slow.Take("a", t0), 4);
  EXPECT_EQ(slow.Take("a", t0 + 1s), 3);
  EXPECT_EQ(slow.Take("a", t0 + 3500ms), 1);
  EXPECT_EQ(slow.Take("a", t0 + 4s), 0);
}

TEST(ServerRateLimiterTest, ZeroRateLetsEverythingThrough) {
  RateLimiter open(0, 1);
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(open.Take("a", RateLimiter::Clock::time_point{}), 0);
}

}  // namespace

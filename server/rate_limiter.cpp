#include "server/rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace server {

namespace {

// Past this many addresses, those whose allowance is whole again are forgotten: they hold
// nothing a new entry would not.
constexpr size_t kPruneAbove = 10000;

}  // namespace

RateLimiter::RateLimiter(double per_second, int burst)
    : unlimited_(per_second <= 0),
      interval_(unlimited_
                    ? Clock::duration::zero()
                    : std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / per_second))),
      slack_(interval_ * (burst - 1)) {}

int RateLimiter::Take(const std::string& address, Clock::time_point now) {
  if (unlimited_) return 0;
  std::lock_guard lock(mutex_);
  if (used_up_to_.size() > kPruneAbove)
    std::erase_if(used_up_to_, [&](const auto& entry) { return entry.second <= now; });
  Clock::time_point& used_up_to = used_up_to_.try_emplace(address, now).first->second;
  used_up_to = std::max(used_up_to, now);
  const Clock::duration ahead = used_up_to - now;
  if (ahead <= slack_) {
    used_up_to += interval_;
    return 0;
  }
  const double wait = std::chrono::duration<double>(ahead - slack_).count();
  return std::max(1, static_cast<int>(std::ceil(wait)));
}

}  // namespace server

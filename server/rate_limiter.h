#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

// A limit per client address: |burst| requests at once, then |per_second| more every second.
// Kept as the time each address's allowance is used up to (a virtual scheduling clock), in
// whole clock ticks, so that a request exactly on time is never refused by a rounding error.
// A limit of 0 per second lets everything through.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(double per_second, int burst);

  // 0 when a request from |address| may go ahead now (and takes its token), otherwise the
  // whole seconds to wait before the next one would.
  int Take(const std::string& address, Clock::time_point now);

 private:
  bool unlimited_;
  Clock::duration interval_;  // between two requests at the steady rate
  Clock::duration slack_;     // how far ahead of the clock an address may run: the burst
  std::mutex mutex_;
  std::unordered_map<std::string, Clock::time_point> used_up_to_;
};

}  // namespace server

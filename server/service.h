#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <ostream>

#include "server/rate_limiter.h"
#include "server/store.h"

namespace httplib {
class Server;
}

namespace server {

struct Limits {
  // Largest request body of each route; 413 beyond. Reports carry the game's log files.
  size_t submit_bytes = 64 * 1024;
  size_t report_bytes = 4 * 1024 * 1024;
  size_t tell_bytes = 64 * 1024;
  // Requests per second and address, and how many may come at once; 429 beyond.
  double requests_per_second = 2;
  int burst = 20;
  // Most rows one table request may ask for, and the rows of the web page.
  int table_rows = 1000;
  int page_rows = 100;
};

// The server's routes on one store: the score table, reports, tell-a-friend mail, the web
// leaderboard and the health check, each guarded by the limits. Logs one line per request.
class ScoreService {
 public:
  ScoreService(ScoreStore& store, const Limits& limits, std::ostream& log);

  // Adds the routes, the limits and the request log to |server|.
  void Install(httplib::Server& server);

  // Writes one line to the log, whole.
  void Log(const std::string& line);

  // Called after every mail the tell route takes.
  void OnMail(std::function<void()> mail_arrived) { mail_arrived_ = std::move(mail_arrived); }

 private:
  ScoreStore& store_;
  const Limits limits_;
  RateLimiter limiter_;
  std::ostream& log_;
  std::mutex log_mutex_;
  std::function<void()> mail_arrived_;
};

}  // namespace server

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

#include "game/replay_check.h"
#include "server/rate_limiter.h"
#include "server/store.h"

namespace httplib {
class Server;
}

namespace server {

struct Limits {
  // Largest request body of each route; 413 beyond. Reports carry the game's log files, score
  // tables their games' replays.
  size_t submit_bytes = 4 * 1024 * 1024;
  size_t report_bytes = 4 * 1024 * 1024;
  size_t tell_bytes = 64 * 1024;
  // Requests per second and address, and how many may come at once; 429 beyond.
  double requests_per_second = 2;
  int burst = 20;
  // Most rows one table request may ask for, and the rows of the web page.
  int table_rows = 1000;
  int page_rows = 100;
  // One replay sent with a score: its bytes (a ten-minute game takes far less than 50 KB), its
  // update steps (over four hours at 60 a second) and the processor time its check may take
  // (a ten-minute game takes under a tenth of a second).
  size_t replay_bytes = 256 * 1024;
  uint64_t replay_steps = 1'000'000;
  double replay_cpu_seconds = 2.0;
};

// What the server does with the replays sent with scores. Without a check, replays are not
// read and every row stays unverified.
struct ReplayPolicy {
  CReplayCheck* check = nullptr;
  // The tables show only the rows whose replay the server played to their score.
  bool required = false;
  // The operator's secret the daily challenge's seeds come from; empty: no daily challenge.
  std::string daily_secret;
};

// The server's routes on one store: the score table, reports, tell-a-friend mail, the web
// leaderboard and the health check, each guarded by the limits. Logs one line per request.
class ScoreService {
 public:
  ScoreService(ScoreStore& store, const Limits& limits, std::ostream& log, ReplayPolicy replays = {});

  // Adds the routes, the limits and the request log to |server|.
  void Install(httplib::Server& server);

  // Writes one line to the log, whole.
  void Log(const std::string& line);

  // Called after every mail the tell route takes.
  void OnMail(std::function<void()> mail_arrived) { mail_arrived_ = std::move(mail_arrived); }

 private:
  // Why |encoded|, the replay sent as |field| with |row|, does not prove it; empty when it does,
  // and |header| is then the replay's.
  std::string RefuseReplay(const SubmittedScore& row, std::string_view encoded, const std::string& field,
                           CReplay::Header& header);
  bool HasDaily() const { return replays_.check && !replays_.daily_secret.empty(); }

  ScoreStore& store_;
  const Limits limits_;
  const ReplayPolicy replays_;
  std::mutex replay_mutex_;  // the check plays one replay at a time
  RateLimiter limiter_;
  std::ostream& log_;
  std::mutex log_mutex_;
  std::function<void()> mail_arrived_;
};

}  // namespace server

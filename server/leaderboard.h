#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/daily.h"
#include "server/store.h"

namespace server {

// The daily challenge's table of today: its verified games, best first.
struct DailyBoard {
  DailyChallenge challenge;
  std::vector<RankedScore> rows;
};

// The web leaderboard: one self-contained HTML page (its style inline, no outside files) with
// the rows best first, each with its rank, name, score and the day and time it arrived (UTC),
// and beside them today's challenge when |daily| is given. |now| is the time the page says it
// was made.
std::string RenderLeaderboard(const std::vector<RankedScore>& rows, const DailyBoard* daily, int64_t now);

}  // namespace server

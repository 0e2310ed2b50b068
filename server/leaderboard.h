#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/store.h"

namespace server {

// The web leaderboard: one self-contained HTML page (its style inline, no outside files) with
// the rows best first, each with its rank, name, score and the day and time it arrived (UTC).
// |now| is the time the page says it was made.
std::string RenderLeaderboard(const std::vector<RankedScore>& rows, int64_t now);

}  // namespace server

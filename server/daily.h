#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// The daily challenge of one UTC day: every player gets the same seed and game that day.
struct DailyChallenge {
  std::string day;  // as 2026-12-16
  uint32_t seed = 0;
  int game_type = 0;
  int difficulty = 0;
};

// The challenge of the UTC day |now| (seconds since 1970) falls in. The seed comes from the day
// and the operator's |secret| through SHA-256, so that nobody without the secret can work out
// tomorrow's seed, and play tomorrow's game, from today's. The game type goes round the three
// by day; the difficulty is the game's second, its default.
DailyChallenge DailyChallengeOf(std::string_view secret, int64_t now);

}  // namespace server

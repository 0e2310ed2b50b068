/*
 * Hashes the secret, a newline and the UTC date text, and takes the digest's first four bytes,
 * lowest first, as the seed.
 */
#include "server/daily.h"

#include <ctime>

#include "platform/crypto/crypto.h"

namespace server {

DailyChallenge DailyChallengeOf(std::string_view secret, int64_t now) {
  constexpr int64_t kDay = 24 * 60 * 60;
  // Floor division: one second before 1970 falls on day -1, not day 0.
  const int64_t day_number = (now >= 0 ? now : now - kDay + 1) / kDay;
  const std::time_t time = static_cast<std::time_t>(now);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char day[16];
  std::strftime(day, sizeof day, "%Y-%m-%d", &parts);

  platform::crypto::Sha256 hash;
  hash.Update(secret);
  hash.Update("\n");
  hash.Update(day);
  const platform::crypto::Digest digest = hash.Final();
  DailyChallenge challenge;
  challenge.day = day;
  for (int i = 0; i < 4; ++i)
    challenge.seed |= static_cast<uint32_t>(digest[static_cast<size_t>(i)]) << (8 * i);
  // Day -1 gives -1 % 3 = -1 in C++; adding 3 first makes it 2.
  challenge.game_type = static_cast<int>(((day_number % 3) + 3) % 3);
  challenge.difficulty = 1;
  return challenge;
}

}  // namespace server

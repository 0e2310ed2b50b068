#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/replay.h"

// Games the placing bot played and sim recorded, one of each game type, for tests that send
// replays to the server. Bonus figures come every ten seconds, so bombs and bad figures are in
// them. Recorded once per test program, in a folder of its own.
namespace server_testing {

struct BotGame {
  std::string type;  // simple, color, pentix
  CReplay replay;
  std::string bytes;  // the file as sim wrote it
};

const std::vector<BotGame>& BotGames();

// The game folder the server plays replays in: the one the tests run against.
std::string GameFolder();

}  // namespace server_testing

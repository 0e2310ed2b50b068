#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/replay.h"

// Games the placing bot played and sim recorded by the rule script's rules, one of each game
// type at the default difficulty, three minutes at most, for tests that send replays to the
// server. Recorded once per test program, in a folder of its own.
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

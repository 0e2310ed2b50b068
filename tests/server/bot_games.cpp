/*
 * Records one bot game of each type by running the simulator once with a fixed seed, then loads
 * each replay together with its raw bytes; the list is built on the first call and shared by every
 * later one.
 */
#include "bot_games.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "processes.h"
#include "scratch_dir.h"

namespace server_testing {

const std::vector<BotGame>& BotGames() {
  // As a function static, the scratch folder and the replays in it stay until the test program
  // exits.
  static const std::unique_ptr<testing_support::ScratchDir> folder = std::make_unique<testing_support::ScratchDir>();
  static const std::vector<BotGame> games = [] {
    std::vector<BotGame> recorded;
    const std::filesystem::path replays = folder->path() / "replays";
    const int status = RunToEnd({CUBRIX_SIM_PATH, "--type", "all", "--games", "1", "--seed", "7", "--max-game-minutes",
                                 "3", "--record", replays.string()},
                                folder->path() / "sim.txt");
    EXPECT_EQ(status, 0) << testing_support::ReadFile(folder->path() / "sim.txt");
    // A replay that fails to load fails the test and is left out, so the list can hold fewer than
    // three games.
    for (const char* type : {"simple", "color", "pentix"}) {
      const std::filesystem::path file = replays / (std::string(type) + "-d1-7.replay");
      const std::optional<CReplay> replay = CReplay::Load(file);
      EXPECT_TRUE(replay) << file;
      if (replay) recorded.push_back({type, *replay, testing_support::ReadFile(file)});
    }
    return recorded;
  }();
  return games;
}

std::string GameFolder() {
  return std::getenv("CUBRIX_GAME_DIR");
}

}  // namespace server_testing

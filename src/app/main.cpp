#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/online_update_command.h"
#include "app/startup.h"
#include "common/player_folders.h"
#include "themes/theme_install.h"

// Without arguments the game; the two commands open no window.
int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  // Decided before anything logs: the log is one of the player's files.
  PlayerFolders::Use(PlayerFolders::Decide(PlayerFolders::Sources::OfThisProcess()));
  if (argc == 1) return RunGame();
  // The desktop opens a theme archive with "cubrix --install-theme FILE".
  if (command == "--install-theme" && argc == 3) return RunInstallThemeCommand(argv[2]);
  if (command == "--online-update" && argc == 2) return RunOnlineUpdateCommand(stdout, stderr);
  // "cubrix --replay FILE [--speed N]" plays a recorded game back, N times faster.
  if (command == "--replay" && (argc == 3 || (argc == 5 && std::string_view(argv[3]) == "--speed"))) {
    ReplayRequest replay{argv[2]};
    if (argc == 5) replay.speed = std::atoi(argv[4]);
    if (replay.speed >= 1 && replay.speed <= 64) return RunGame(replay);
  }
  std::fprintf(stderr, "usage: cubrix [--install-theme FILE | --online-update | --replay FILE [--speed 1..64]]\n");
  return 2;
}

/*
 * Makes the game folder the working folder: CUBRIX_GAME_DIR when set and non-empty, otherwise the
 * build's folder; reports failure on stderr.
 */
#include "game_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

bool EnterGameFolder() {
  const char* chosen = std::getenv("CUBRIX_GAME_DIR");
  const char* folder = chosen && *chosen ? chosen : CUBRIX_BUILD_GAME_DIR;
  std::error_code ec;
  std::filesystem::current_path(folder, ec);
  if (ec) std::fprintf(stderr, "cannot enter the game folder %s: %s\n", folder, ec.message().c_str());
  return !ec;
}

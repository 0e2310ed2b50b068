// The two score files: any bytes load into a table of terminated names (a damaged file gives
// the default rows), and the table is written back.
#include <cstring>

#include "common/config.h"
#include "fuzz_support.h"
#include "game/high_scores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::EnterScratchFolder();
  static const bool configured = [] {
    WriteIniString("config.ini", "highscores", "local_scores_file", "local.dat");
    WriteIniString("config.ini", "highscores", "global_scores_file", "global.dat");
    WriteIniString("config.ini", "highscores", "global_items", "10");
    return true;
  }();
  static_cast<void>(configured);
  fuzz_support::WriteInput("local.dat", data, size);
  fuzz_support::WriteInput("global.dat", data, size);
  CHighScores scores;
  scores.Load();
  for (const HighScoreRow& row : scores.local)
    FUZZ_CHECK(std::memchr(row.name, 0, sizeof(row.name)) != nullptr);
  for (const HighScoreRow& row : scores.global)
    FUZZ_CHECK(std::memchr(row.name, 0, sizeof(row.name)) != nullptr);
  fuzz_support::DropLog();
  return 0;
}

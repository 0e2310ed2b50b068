// Times the online scores dialog's Update as the player feels it: from the press of the button
// to the refilled list painted, with the exchange against a score server. Run it through
// tools/bench-online-scores/bench-online-scores, which starts cubrix-server on 127.0.0.1, or
// by hand against any server (it sends score tables to it):
//
//   DISPLAY=:93 bench_online_scores --url http://127.0.0.1:8642 [--runs N] [--hold SECONDS]
//
// Prints each run in milliseconds, then the median, minimum and maximum. The table has the
// shipped 100 rows; before timing, ten players' tables are sent so that the list is full.
// --hold keeps the filled dialog on screen that long after the runs, for a picture of it
// (tools/grab-screen).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/config.h"
#include "game/high_scores.h"
#include "launcher/online_scores_dialog.h"
#include "platform/dialogs/dialogs.h"
#include "platform/fs/fs.h"

namespace {

using namespace platform::dialogs;
using Clock = std::chrono::steady_clock;

constexpr int kUpdate = 2, kClose = 1027, kList = 1091;
constexpr int kRows = 100;

// Sends ten players' local tables, so that the server's table has |kRows| rows and more.
bool FillServer() {
  std::vector<ITEM> result(kRows);
  for (int player = 0; player < 10; ++player) {
    WriteIniString("config.ini", "online", "client_id", ("bench-player-" + std::to_string(player)).c_str());
    ITEM items[CHighScores::kLocalRows] = {};
    for (int i = 0; i < CHighScores::kLocalRows; ++i) {
      std::snprintf(items[i].name, sizeof(items[i].name), "Player %d-%d", player + 1, i + 1);
      items[i].score = 100000 - 997 * (player * 10 + i);
    }
    const std::string script = ReadIniString("config.ini", "highscores", "online_scores_script");
    const std::string xml = ReadIniString("config.ini", "highscores", "online_scores_xml");
    const HS_RESULT r =
        UpdateHighscores(script.c_str(), xml.c_str(), items, CHighScores::kLocalRows, kRows, result.data());
    if (r != 0) {
      std::fprintf(stderr, "bench_online_scores: the server did not take the tables (error %d)\n", r);
      return false;
    }
  }
  WriteIniString("config.ini", "online", "client_id", "bench-this-player");
  return true;
}

// Presses Update |runs| times, timing each press until the list is refilled and painted.
class Timer : public StandIn {
 public:
  Timer(int runs, double hold) : runs_(runs), hold_(hold) {}
  void Shown(Dialog& dialog) override {
    if (std::strcmp(dialog.name(), "online scores") != 0) return;  // the wait box
    for (int run = 0; run < runs_; ++run) {
      const auto start = Clock::now();
      dialog.Press(kUpdate);
      dialog.Pump();
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      rows = dialog.RowCount(kList);
    }
    for (const auto until = Clock::now() + std::chrono::duration<double>(hold_); Clock::now() < until;) {
      dialog.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    dialog.Press(kClose);
  }
  Answer Message(const char* caption, const char* text, Icon, Buttons) override {
    std::fprintf(stderr, "bench_online_scores: %s: %s\n", caption, text);
    failed = true;
    return Answer::kOk;
  }
  void Beeped(Icon) override {}

  std::vector<double> times;
  int rows = 0;
  bool failed = false;

 private:
  int runs_;
  double hold_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string url;
  int runs = 15;
  double hold = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--url")
      url = argv[i + 1];
    else if (option == "--runs")
      runs = std::max(1, std::atoi(argv[i + 1]));
    else if (option == "--hold")
      hold = std::atof(argv[i + 1]);
  }
  if (url.empty()) {
    std::fprintf(stderr, "usage: bench_online_scores --url http://HOST:PORT [--runs N] [--hold SECONDS]\n");
    return 2;
  }
  if (!Start()) {
    std::fprintf(stderr, "bench_online_scores: no desktop (set DISPLAY)\n");
    return 1;
  }
  char folder_template[] = "/tmp/bench-online-scores-XXXXXX";
  if (!mkdtemp(folder_template)) return 1;
  const std::filesystem::path folder = folder_template;
  int status = 1;
  {
    const platform::fs::WorkingFolderGuard guard(folder);
    std::ofstream(folder / "config.ini") << "[highscores]\nlocal_scores_file=local.dat\nglobal_scores_file=global.dat\n"
                                         << "global_items=" << kRows << "\nonline_scores_script=" << url
                                         << "/scores/submit\nonline_scores_xml=" << url << "/scores/table.xml\n";
    if (FillServer()) {
      CHighScores::Instance()->Load();
      Timer timer(runs, hold);
      SetStandIn(&timer);
      RunOnlineScoresDialog(nullptr);
      SetStandIn(nullptr);
      CHighScores::Delete();
      if (!timer.failed && !timer.times.empty()) {
        for (size_t i = 0; i < timer.times.size(); ++i)
          std::printf("run %zu: %.1f ms\n", i + 1, timer.times[i]);
        std::vector<double> sorted = timer.times;
        std::sort(sorted.begin(), sorted.end());
        std::printf("update to refilled list (%d rows), %zu runs: median %.1f ms, min %.1f ms, max %.1f ms\n",
                    timer.rows, sorted.size(), sorted[sorted.size() / 2], sorted.front(), sorted.back());
        status = 0;
      }
    }
  }
  std::filesystem::remove_all(folder);
  Shutdown();
  return status;
}

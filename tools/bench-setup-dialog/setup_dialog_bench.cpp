// Times the opening of the setup dialog as the player feels it: from the press of the launcher's
// button to the dialog painted with its mode and port lists filled, over a window standing for
// the launcher (the toolkit is up when the player gets there). Works on a copy of a game
// folder's settings (the dialog writes them as it closes):
//
//   DISPLAY=:93 bench_setup_dialog --game build/release/game [--runs N] [--hold SECONDS]
//
// Prints each run in milliseconds, then the median, minimum and maximum. --hold keeps the last
// dialog on screen that long, for a picture of it (tools/grab-screen).
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "launcher/setup_dialog.h"
#include "platform/dialogs/dialogs.h"
#include "platform/fs/fs.h"

namespace {

using namespace platform::dialogs;
using Clock = std::chrono::steady_clock;

using setup_dialog::kMidiBox;
using setup_dialog::kModeBox;

class Timer : public StandIn {
 public:
  explicit Timer(double hold_seconds) : hold(hold_seconds) {}
  void Shown(Dialog& dialog) override {
    if (std::strcmp(dialog.name(), "setup") != 0) return;  // the launcher's stand-in
    dialog.Pump();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    modes = dialog.ItemCount(kModeBox);
    ports = dialog.ItemCount(kMidiBox);
    for (const auto until = Clock::now() + std::chrono::duration<double>(hold); Clock::now() < until;) {
      dialog.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    dialog.Close();
  }
  Answer Message(const char* caption, const char* text, Icon, Buttons) override {
    std::fprintf(stderr, "bench_setup_dialog: %s: %s\n", caption, text);
    return Answer::kOk;
  }
  void Beeped(Icon) override {}

  Clock::time_point start;
  std::vector<double> times;
  int modes = 0, ports = 0;
  double hold;
};

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path game;
  int runs = 15;
  double hold = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--game")
      game = std::filesystem::absolute(argv[i + 1]);
    else if (option == "--runs")
      runs = std::max(1, std::atoi(argv[i + 1]));
    else if (option == "--hold")
      hold = std::atof(argv[i + 1]);
  }
  if (game.empty() || !std::filesystem::exists(game / "config.ini")) {
    std::fprintf(stderr, "usage: bench_setup_dialog --game GAME_FOLDER [--runs N] [--hold SECONDS]\n");
    return 2;
  }
  if (!Start()) {
    std::fprintf(stderr, "bench_setup_dialog: no desktop (set DISPLAY)\n");
    return 1;
  }
  char folder_template[] = "/tmp/bench-setup-dialog-XXXXXX";
  if (!mkdtemp(folder_template)) return 1;
  const std::filesystem::path folder = folder_template;
  for (const char* file : {"config.ini", "playlist.ini"})
    if (std::filesystem::exists(game / file)) std::filesystem::copy_file(game / file, folder / file);
  std::filesystem::create_directory_symlink(game / "data", folder / "data");
  Timer timer(0);
  {
    const platform::fs::WorkingFolderGuard guard(folder);
    SetStandIn(&timer);
    // The launcher is on screen when its button is pressed: the toolkit's first window is its.
    constexpr std::array<ControlSpec, 0> kNothing{};
    Dialog launcher({"launcher", 100, 50, kNothing}, nullptr);
    launcher.ShowModeless();
    for (int run = 0; run < runs; ++run) {
      if (run == runs - 1) timer.hold = hold;
      timer.start = Clock::now();
      RunSetupDialog(&launcher);
    }
    SetStandIn(nullptr);
  }
  std::filesystem::remove_all(folder);
  Shutdown();
  if (timer.times.empty()) return 1;
  for (size_t i = 0; i < timer.times.size(); ++i)
    std::printf("run %zu: %.1f ms\n", i + 1, timer.times[i]);
  std::vector<double> sorted = timer.times;
  std::sort(sorted.begin(), sorted.end());
  std::printf("setup dialog open (%d modes, %d ports), %zu runs: median %.1f ms, min %.1f ms, max %.1f ms\n",
              timer.modes, timer.ports, sorted.size(), sorted[sorted.size() / 2], sorted.front(), sorted.back());
  return 0;
}

#include "game_scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "frame_timing.h"
#include "game/game_flow.h"
#include "game/game_settings.h"
#include "game/states.h"
#include "platform/image/image.h"

namespace {

// Overrides the frame the new game chose; "none" is a frame type the frame does not draw, to
// measure what the frame costs.
void ChooseFrame(const GameSceneFrame& frame) {
  if (frame.type == "segmented") {
    g_game_settings.frame_type = 1;
    g_game_settings.frame_opacity = 0.65f;
  } else if (frame.type == "solid") {
    g_game_settings.frame_type = 0;
    g_game_settings.frame_opacity = 0.9f;
  } else if (frame.type == "none") {
    g_game_settings.frame_type = -1;
  }
  if (frame.details >= 0) g_details.frame_details = frame.details;
}

const char* FrameName() {
  switch (g_game_settings.frame_type) {
    case 0:
      return "solid";
    case 1:
      return "segmented";
    default:
      return "none";
  }
}

bool SaveShot(const CPlayedGame& game, const std::string& file) {
  platform::image::Image shot;
  if (game.device().ReadBackBuffer(shot) && platform::image::SavePng(file, shot)) return true;
  std::fprintf(stderr, "bench-render: couldn't save %s\n", file.c_str());
  return false;
}

struct FrameTimes {
  std::vector<double> wall_ms, cpu_ms;
  std::vector<double> work_wall_ms, work_cpu_ms;  // the frames that show the special figure at work
};

// Turns of |game| for |seconds| of real time; only the turns that drew a frame are counted. The
// first frame with the special figure at work goes to |screenshot| unless |shot_taken|.
FrameTimes Measure(CPlayedGame& game, double seconds, const std::string& screenshot, bool& shot_taken) {
  FrameTimes times;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
    const auto begin = std::chrono::steady_clock::now();
    const double cpu_begin = CpuSeconds();
    if (!game.Turn()) continue;
    times.wall_ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    times.cpu_ms.push_back((CpuSeconds() - cpu_begin) * 1000.0);
    if (game.SpecialAtWork()) {
      times.work_wall_ms.push_back(times.wall_ms.back());
      times.work_cpu_ms.push_back(times.cpu_ms.back());
      if (!shot_taken && !screenshot.empty()) shot_taken = SaveShot(game, screenshot);
    }
  }
  return times;
}

}  // namespace

int RunGameScene(double seconds, const std::string& screenshot, const GameSceneOptions& options) {
  const bool menu_open = options.menu_open;
  const bool special = options.special != CPlayedGame::Special::kNone;
  const std::unique_ptr<CPlayedGame> game = CPlayedGame::Start(options.flash, options.theme_folder, options.special);
  if (!game) {
    std::fprintf(stderr, "bench-render: the game or its theme did not start (see log.txt)\n");
    return 1;
  }
  ChooseFrame(options.frame);
  bool shot_taken = false;
  FrameTimes without_menu;
  if (menu_open) {
    without_menu = Measure(*game, seconds / 2, screenshot, shot_taken);
    ActivateMenu();
    while (CStates::Instance()->menu != CStates::kMenuShown)
      game->Turn();
  }
  const FrameTimes times = Measure(*game, menu_open ? seconds / 2 : seconds, screenshot, shot_taken);
  if (!screenshot.empty() && !special) SaveShot(*game, screenshot);
  const double frame_ms = Median(times.wall_ms);
  std::printf("bench-render: scene %s (%s style, frame %s, frame details %d", menu_open ? "menu" : "game",
              options.flash ? "flash" : "fuss", FrameName(), g_details.frame_details);
  if (!options.theme_folder.empty()) std::printf(", theme %s", options.theme_folder.c_str());
  std::printf("), %zu frames, 1024x768\n", times.wall_ms.size());
  std::printf("frames per second (median): %.1f\n", frame_ms > 0 ? 1000.0 / frame_ms : 0.0);
  std::printf("CPU ms per frame (median, all threads): %.2f\n", Median(times.cpu_ms));
  if (menu_open)
    std::printf("menu's CPU ms per frame (median with the menu less median without, %zu frames): %.2f\n",
                without_menu.cpu_ms.size(), Median(times.cpu_ms) - Median(without_menu.cpu_ms));
  if (special) {
    const double work_ms = Median(times.work_wall_ms);
    std::printf("with the special figure at work: %zu frames, %.1f frames per second, %.2f CPU ms (medians)\n",
                times.work_wall_ms.size(), work_ms > 0 ? 1000.0 / work_ms : 0.0, Median(times.work_cpu_ms));
  }
  std::printf("renderer: %s\n", game->device().caps().renderer.c_str());
  return 0;
}

#include "game_scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "frame_timing.h"
#include "game/game_settings.h"
#include "platform/image/image.h"
#include "played_game.h"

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

}  // namespace

int RunGameScene(double seconds, const std::string& screenshot, bool flash, const GameSceneFrame& frame) {
  const std::unique_ptr<CPlayedGame> game = CPlayedGame::Start(flash);
  if (!game) {
    std::fprintf(stderr, "bench-render: the game did not start (see log.txt)\n");
    return 1;
  }
  ChooseFrame(frame);
  std::vector<double> wall_ms, cpu_ms;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
    const auto begin = std::chrono::steady_clock::now();
    const double cpu_begin = CpuSeconds();
    if (!game->Turn()) continue;
    wall_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    cpu_ms.push_back((CpuSeconds() - cpu_begin) * 1000.0);
  }
  if (!screenshot.empty()) {
    platform::image::Image shot;
    if (!game->device().ReadBackBuffer(shot) || !platform::image::SavePng(screenshot, shot))
      std::fprintf(stderr, "bench-render: couldn't save %s\n", screenshot.c_str());
  }
  const double frame_ms = Median(wall_ms);
  std::printf("bench-render: scene game (%s style, frame %s, frame details %d), %zu frames, 1024x768\n",
              flash ? "flash" : "fuss", FrameName(), g_details.frame_details, wall_ms.size());
  std::printf("frames per second (median): %.1f\n", frame_ms > 0 ? 1000.0 / frame_ms : 0.0);
  std::printf("CPU ms per frame (median, all threads): %.2f\n", Median(cpu_ms));
  std::printf("renderer: %s\n", game->device().caps().renderer.c_str());
  return 0;
}

#include "game_scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "frame_timing.h"
#include "platform/image/image.h"

namespace {

bool SaveShot(const CPlayedGame& game, const std::string& file) {
  platform::image::Image shot;
  if (game.device().ReadBackBuffer(shot) && platform::image::SavePng(file, shot)) return true;
  std::fprintf(stderr, "bench-render: couldn't save %s\n", file.c_str());
  return false;
}

}  // namespace

int RunGameScene(double seconds, const std::string& screenshot, bool flash, CPlayedGame::Special special) {
  const std::unique_ptr<CPlayedGame> game = CPlayedGame::Start(flash, special);
  if (!game) {
    std::fprintf(stderr, "bench-render: the game did not start (see log.txt)\n");
    return 1;
  }
  std::vector<double> wall_ms, cpu_ms, work_wall_ms, work_cpu_ms;
  bool shot_taken = false;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
    const auto begin = std::chrono::steady_clock::now();
    const double cpu_begin = CpuSeconds();
    if (!game->Turn()) continue;
    wall_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    cpu_ms.push_back((CpuSeconds() - cpu_begin) * 1000.0);
    if (game->SpecialAtWork()) {
      work_wall_ms.push_back(wall_ms.back());
      work_cpu_ms.push_back(cpu_ms.back());
      if (!shot_taken && !screenshot.empty()) shot_taken = SaveShot(*game, screenshot);
    }
  }
  if (!screenshot.empty() && special == CPlayedGame::Special::kNone) SaveShot(*game, screenshot);
  const double frame_ms = Median(wall_ms);
  std::printf("bench-render: scene game (%s style), %zu frames, 1024x768\n", flash ? "flash" : "fuss", wall_ms.size());
  std::printf("frames per second (median): %.1f\n", frame_ms > 0 ? 1000.0 / frame_ms : 0.0);
  std::printf("CPU ms per frame (median, all threads): %.2f\n", Median(cpu_ms));
  if (special != CPlayedGame::Special::kNone) {
    const double work_ms = Median(work_wall_ms);
    std::printf("with the special figure at work: %zu frames, %.1f frames per second, %.2f CPU ms (medians)\n",
                work_wall_ms.size(), work_ms > 0 ? 1000.0 / work_ms : 0.0, Median(work_cpu_ms));
  }
  std::printf("renderer: %s\n", game->device().caps().renderer.c_str());
  return 0;
}

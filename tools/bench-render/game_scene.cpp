#include "game_scene.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "frame_timing.h"
#include "game/game_flow.h"
#include "game/game_settings.h"
#include "game/states.h"
#include "platform/gfx/gfx.h"
#include "platform/image/image.h"
#include "render/graphics_engine.h"
#include "themes/themes_manager.h"

namespace {

// Frames just after the theme comes or goes load its pictures and paint its backdrop: a cost
// paid once, not per frame.
constexpr int kSettlingFrames = 3;
constexpr double kBlockSeconds = 1.0;  // how long each block of frames with or without the theme lasts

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

bool SaveShot(const std::string& file) {
  platform::image::Image shot;
  if (CGraphicsEngine::Instance()->device()->ReadBackBuffer(shot) && platform::image::SavePng(file, shot)) return true;
  std::fprintf(stderr, "bench-render: couldn't save %s\n", file.c_str());
  return false;
}

struct Samples {
  std::vector<double> wall_ms, cpu_ms;

  void Add(double wall, double cpu) {
    wall_ms.push_back(wall);
    cpu_ms.push_back(cpu);
  }
  double Fps() const {
    const double ms = Median(wall_ms);
    return ms > 0 ? 1000.0 / ms : 0.0;
  }
  double Cpu() const { return Median(cpu_ms); }
};

struct FrameTimes {
  Samples all;       // with the theme, when there is one
  Samples no_theme;  // the same frames with the theme released, when there is one
  Samples work;      // the frames that show the special figure at work
};

// Switches the theme in |folder| on or off between blocks of frames.
void ShowTheme(const std::string& folder, bool on) {
  if (on)
    CThemesManager::Instance()->Load(folder, true);
  else
    CThemesManager::Instance()->Release();
}

// Runs |frame| (true when it drew a frame) for |seconds| of real time and times the frames it
// drew. With a theme in |alternate|, blocks of frames with the theme and without it take turns,
// so the machine's load falls on both alike; it ends with the theme shown. |on_frame| sees each
// frame counted with the theme.
template <class Frame, class OnFrame>
FrameTimes Measure(double seconds, const std::string& alternate, Frame frame, OnFrame on_frame) {
  FrameTimes times;
  bool theme_on = true;
  int settling = 0;
  const auto start = std::chrono::steady_clock::now();
  auto block_end = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(kBlockSeconds));
  for (;;) {
    const auto begin = std::chrono::steady_clock::now();
    if (std::chrono::duration<double>(begin - start).count() >= seconds) break;
    if (!alternate.empty() && begin >= block_end) {
      theme_on = !theme_on;
      ShowTheme(alternate, theme_on);
      settling = kSettlingFrames;
      block_end = begin + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(kBlockSeconds));
      continue;
    }
    const double cpu_begin = CpuSeconds();
    if (!frame()) continue;
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    const double cpu = (CpuSeconds() - cpu_begin) * 1000.0;
    if (settling > 0) {
      --settling;
      continue;
    }
    (theme_on ? times.all : times.no_theme).Add(wall, cpu);
    if (theme_on) on_frame(times, wall, cpu);
  }
  if (!theme_on) {
    ShowTheme(alternate, true);
    for (int i = 0; i < kSettlingFrames; ++i)
      frame();
  }
  return times;
}

void PrintTheme(const std::string& folder, const FrameTimes& times) {
  std::printf("without the theme (%zu frames): %.1f frames per second, %.2f CPU ms per frame (medians)\n",
              times.no_theme.wall_ms.size(), times.no_theme.Fps(), times.no_theme.Cpu());
  std::printf("theme %s: %.2f CPU ms per frame (median with it less median without), frame rate %.2f times without\n",
              folder.c_str(), times.all.Cpu() - times.no_theme.Cpu(),
              times.no_theme.Fps() > 0 ? times.all.Fps() / times.no_theme.Fps() : 0.0);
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
  const auto on_frame = [&](FrameTimes& times, double wall, double cpu) {
    if (!game->SpecialAtWork()) return;
    times.work.Add(wall, cpu);
    if (!shot_taken && !screenshot.empty()) shot_taken = SaveShot(screenshot);
  };
  const auto turn = [&] { return game->Turn(); };
  FrameTimes without_menu;
  if (menu_open) {
    without_menu = Measure(seconds / 2, "", turn, on_frame);
    ActivateMenu();
    while (CStates::Instance()->menu != CStates::kMenuShown)
      game->Turn();
  }
  const FrameTimes times = Measure(menu_open ? seconds / 2 : seconds, options.theme_folder, turn, on_frame);
  if (!screenshot.empty() && !special) SaveShot(screenshot);
  std::printf("bench-render: scene %s (%s style, frame %s, frame details %d", menu_open ? "menu" : "game",
              options.flash ? "flash" : "fuss", FrameName(), g_details.frame_details);
  if (!options.theme_folder.empty()) std::printf(", theme %s", options.theme_folder.c_str());
  std::printf("), %zu frames, 1024x768\n", times.all.wall_ms.size());
  std::printf("frames per second (median): %.1f\n", times.all.Fps());
  std::printf("CPU ms per frame (median, all threads): %.2f\n", times.all.Cpu());
  if (!options.theme_folder.empty()) PrintTheme(options.theme_folder, times);
  if (menu_open)
    std::printf("menu's CPU ms per frame (median with the menu less median without, %zu frames): %.2f\n",
                without_menu.all.cpu_ms.size(), times.all.Cpu() - without_menu.all.Cpu());
  if (special)
    std::printf("with the special figure at work: %zu frames, %.1f frames per second, %.2f CPU ms (medians)\n",
                times.work.wall_ms.size(), times.work.Fps(), times.work.Cpu());
  std::printf("renderer: %s\n", game->device().caps().renderer.c_str());
  return 0;
}

int RunThemeScene(double seconds, const std::string& screenshot, const std::string& theme_folder) {
  const std::unique_ptr<CPlayedGame> game = CPlayedGame::Start(false, theme_folder);
  if (!game) {
    std::fprintf(stderr, "bench-render: the game or its theme did not start (see log.txt)\n");
    return 1;
  }
  CGraphicsEngine& engine = *CGraphicsEngine::Instance();
  // The theme's own update and frame and nothing else; the game's logic steps on unseen.
  const auto frame = [&engine] {
    engine.UpdateTime();
    if (!engine.StartRender(false)) return false;
    CThemesManager::Instance()->Draw();
    engine.EndRender();
    return true;
  };
  const FrameTimes times = Measure(seconds, theme_folder, frame, [](FrameTimes&, double, double) {});
  if (!screenshot.empty()) {
    engine.UpdateTime();
    if (engine.StartRender(false)) {
      CThemesManager::Instance()->Draw();
      SaveShot(screenshot);
      engine.EndRender();
    }
  }
  std::printf("bench-render: scene theme (theme %s alone), %zu frames, 1024x768\n", theme_folder.c_str(),
              times.all.wall_ms.size());
  std::printf("frames per second (median): %.1f\n", times.all.Fps());
  std::printf("CPU ms per frame (median, all threads): %.2f\n", times.all.Cpu());
  PrintTheme(theme_folder, times);
  std::printf("renderer: %s\n", engine.device()->caps().renderer.c_str());
  return 0;
}

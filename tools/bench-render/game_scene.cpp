#include "game_scene.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/loading_screen.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "common/log.h"
#include "common/script_host.h"
#include "game/field.h"
#include "game/game_flow.h"
#include "game/game_settings.h"
#include "game/game_stat.h"
#include "game/play_host.h"
#include "game/states.h"
#include "platform/image/image.h"
#include "render/graphics_engine.h"

namespace {

constexpr int kRows = 12;  // over half the well: the figures need room to fall at level 10

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Fills the well's lower rows in all eight colours, one gap in each, and makes the top one of
// them full, so the game's own scan marks it for the destroyers; what landed above is cleared.
void FillWell() {
  CField& field = *CField::Instance();
  const int first = std::max(field.size_h - kRows, 0);
  for (int row = 0; row < first; ++row)
    for (int column = 0; column < field.size_w; ++column)
      if (!field.Cell(column, row).IsWall()) field.Cell(column, row).value = -1;
  for (int row = first; row < field.size_h; ++row) {
    const int gap = row == first ? -1 : 1 + (row * 7) % (field.size_w - 2);
    for (int column = 0; column < field.size_w; ++column) {
      FieldCell& cell = field.Cell(column, row);
      if (cell.IsWall()) continue;
      cell.value = column == gap ? -1 : (row * 3 + column) % kBlockMaterialCount;
    }
  }
}

bool StartGame(CGraphicsEngine& engine) {
  GeneralParams params;
  params.caption = "bench-render";
  params.icon_id = 113;
  params.window_proc = Main_WindowProc;
  params.width = 1024;
  params.height = 768;
  params.vsync = false;
  params.update_callback = Main_Update;
  if (!StartScriptHost()) return false;
  ReadGameSettings();
  CurrentScheme() = DefaultScheme();
  if (!engine.Init(&params)) return false;
  ReadControlSettings(true);
  SetManagerFolders();
  if (!LoadMainFont()) return false;
  SetShaderFolders();
  LoadLoadingScreen();
  CreateGameObjects();
  engine.GetViewProjection();
  engine.ResumeTime();
  Main_WindowProc(nullptr, platform::WM_ACTIVATEAPP, 1, 0);
  return true;
}

}  // namespace

int RunGameScene(double seconds, const std::string& screenshot, bool flash) {
  CLog::Instance().SetBuffered(false);
  CGraphicsEngine& engine = *CGraphicsEngine::Instance();
  if (!StartGame(engine)) {
    std::fprintf(stderr, "bench-render: the game did not start (see log.txt)\n");
    ReleaseProcess();
    return 1;
  }
  g_game_settings.lines_destruction = flash;
  g_game_settings.draw_fps = true;
  Main_NewGame();
  platform::MessageQueue& messages = *engine.messages();
  // Through the well's intro, as a player would wait for it.
  const auto intro_end = std::chrono::steady_clock::now() + std::chrono::duration<double>(CField::kIntroTime + 0.2);
  while (std::chrono::steady_clock::now() < intro_end)
    Main_Turn(messages);
  CStates::Instance()->menu = CStates::kMenuHidden;
  CGameStat::Instance()->level = 10;

  std::vector<double> wall_ms, cpu_ms;
  double next_fill = 0, next_text = 0;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (elapsed >= next_fill) {
      FillWell();
      next_fill += 1.0;
    }
    if (elapsed >= next_text) {
      PlayHost().ShowFlyingText(CentredFlyingText("Level 10", 0.3f, 0.05f));
      next_text += 2.0;
    }
    const auto begin = std::chrono::steady_clock::now();
    const double cpu_begin = CpuSeconds();
    if (Main_Turn(messages) != TurnResult::kFrame) continue;
    wall_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    cpu_ms.push_back((CpuSeconds() - cpu_begin) * 1000.0);
    if (elapsed >= seconds) break;
  }
  if (!screenshot.empty()) {
    platform::image::Image shot;
    if (!engine.device()->ReadBackBuffer(shot) || !platform::image::SavePng(screenshot, shot))
      std::fprintf(stderr, "bench-render: couldn't save %s\n", screenshot.c_str());
  }
  const double frame_ms = Median(wall_ms);
  std::printf("bench-render: scene game (%s style), %zu frames, 1024x768\n", flash ? "flash" : "fuss", wall_ms.size());
  std::printf("frames per second (median): %.1f\n", frame_ms > 0 ? 1000.0 / frame_ms : 0.0);
  std::printf("CPU ms per frame (median, all threads): %.2f\n", Median(cpu_ms));
  std::printf("renderer: %s\n", engine.device()->caps().renderer.c_str());
  ReleaseProcess();
  return 0;
}

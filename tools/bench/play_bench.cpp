// One update step of play (figures manager, then field) with a nearly full well and a falling
// figure, with a saw cutting through the full well, and with a bomb exploding in it; what
// recording the game adds to a step; and the score server's check of a ten-minute game's
// replay. It plays from the game folder of its build: build/release/tools/bench/bench_play

#include <benchmark/benchmark.h>

#include <chrono>

#include "common/script_host.h"
#include "game/bomb_figure.h"
#include "game/field.h"
#include "game/figures_manager.h"
#include "game/game_rules.h"
#include "game/game_stat.h"
#include "game/headless_game.h"
#include "game/replay.h"
#include "game/replay_check.h"
#include "game/replay_game.h"
#include "game/saw_figure.h"
#include "game_folder.h"
#include "placing_bot.h"
#include "platform/input/key_numbers.h"

namespace {

// Fills every row below the top six with blocks, leaving one gap per row so no line clears.
void FillWell(CField& field) {
  for (int row = 6; row < field.size_h; ++row) {
    const int gap = 1 + row % (field.size_w - 2);
    for (int column = 0; column < field.size_w; ++column) {
      FieldCell& cell = field.Cell(column, row);
      if (cell.IsWall() || column == gap) continue;
      ClearCell(cell);
      cell.value = (row + column) % 8;
    }
  }
}

void BM_UpdateStepFullWell(benchmark::State& state) {
  CManualPlayHost host;
  host.rules = CHeadlessGame::DefaultRules();
  CHeadlessGame game(host);
  game.NewGame(1);
  FillWell(*CField::Instance());
  for (auto _ : state) {
    game.Step(0.02f);
    CFigure* figure = CFiguresManager::Instance()->GetCurrentFigure();
    if (!figure) {
      state.SkipWithError("the figure landed");
      break;
    }
    figure->y = 1.0f;  // keeps it falling above the stack, step after step
  }
}
BENCHMARK(BM_UpdateStepFullWell)->Repetitions(5)->ReportAggregatesOnly(true);

// What recording a game adds to each update step: the keys read from the host and the step
// added to the replay, steps of a drawn game's wobbling lengths with a key now and then.
void BM_RecordStep(benchmark::State& state) {
  CManualPlayHost host;
  CReplay replay;
  uint32_t step = 0;
  for (auto _ : state) {
    host.fired[kActionLeft] = step % 40 == 0;
    host.keys[platform::input::kKeySpace] = step % 90 < 3;
    replay.AddStep({static_cast<uint16_t>(step % 3 == 2 ? 16 : 17), ReadInput(host)});
    ++step;
  }
  benchmark::DoNotOptimize(replay.step_count());
}
BENCHMARK(BM_RecordStep)->Repetitions(5)->ReportAggregatesOnly(true);

// Steps until the manager's falling figure is of type |T|; null if none came within a minute.
template <class T>
T* StepUntilCurrent(CHeadlessGame& game) {
  for (int i = 0; i < 3000; ++i) {
    if (auto* figure = dynamic_cast<T*>(CFiguresManager::Instance()->GetCurrentFigure())) return figure;
    game.Step(0.02f);
  }
  return nullptr;
}

// A saw falling through a full well, cutting its 5x5 area on every step; the well is refilled
// (untimed) and the saw lifted whenever it nears the floor.
void BM_UpdateStepSawInFullWell(benchmark::State& state) {
  CManualPlayHost host;
  host.rules = CHeadlessGame::DefaultRules();
  CHeadlessGame game(host);
  game.NewGame(1);
  CFiguresManager::Instance()->RequestSaw();
  CSawFigure* saw = StepUntilCurrent<CSawFigure>(game);
  if (!saw) {
    state.SkipWithError("no saw came");
    return;
  }
  for (auto _ : state) {
    if (saw->y > 16.0f) {
      state.PauseTiming();
      FillWell(*CField::Instance());
      saw->y = 6.0f;
      state.ResumeTiming();
    }
    game.Step(0.02f);
  }
}
BENCHMARK(BM_UpdateStepSawInFullWell)->Repetitions(5)->ReportAggregatesOnly(true);

// The step in which a bomb resting on a full well explodes: the blast, the field's debris for
// the destroyed blocks, and the field's update.
void BM_UpdateStepBombExplodes(benchmark::State& state) {
  CManualPlayHost host;
  host.rules = CHeadlessGame::DefaultRules();
  CHeadlessGame game(host);
  game.NewGame(1);
  for (auto _ : state) {
    if (!game.running()) game.NewGame(1);
    FillWell(*CField::Instance());
    CFiguresManager::Instance()->RequestBomb();
    CBombFigure* bomb = StepUntilCurrent<CBombFigure>(game);
    if (!bomb) {
      state.SkipWithError("no bomb came");
      return;
    }
    while (CFiguresManager::Instance()->GetCurrentFigure() == bomb && bomb->state() != CBombFigure::kFinal)
      game.Step(0.02f);
    // Only the step of the blast is timed.
    for (;;) {
      const auto begin = std::chrono::steady_clock::now();
      game.Step(0.02f);
      const auto end = std::chrono::steady_clock::now();
      if (CFiguresManager::Instance()->GetCurrentFigure() != bomb) {
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        break;
      }
    }
  }
}
BENCHMARK(BM_UpdateStepBombExplodes)->UseManualTime()->Iterations(40)->Repetitions(5)->ReportAggregatesOnly(true);

// The server's check of the replay of a ten-minute colour game played by the bot at 60 steps a
// second (of 17, 17 and 16 ms, as the game's clock counts a 60 Hz display's frames), by the rule
// script's rules: reading the file, the game folder's hashes, playing it through. The figure to
// read is the CPU time per check.
void BM_CheckTenMinuteReplay(benchmark::State& state) {
  constexpr int kSteps = 10 * 60 * 60;
  CReplayCheck check;
  if (!check.Open()) {
    state.SkipWithError("the rule script did not run");
    return;
  }
  std::string bytes;
  {
    CManualPlayHost host;
    host.settings.game_type = 1;
    host.settings.difficulty = 1;
    host.rules = LoadGameRules(*ScriptHost::Instance(), 1, 1);
    host.bounce_bombs_left = host.rules.bounce_bombs;
    host.stat = CGameStat::Instance();
    CHeadlessGame game(host);
    CPlacingBot bot(9, 0.9f);
    CReplay replay;
    replay.header = ReplayHeader(host, 9, 0.0f);
    replay.header.player = "bench";
    game.NewGame(9);
    for (int step = 0; step < kSteps && game.running(); ++step) {
      bot.Act(host);
      const uint16_t milliseconds = step % 3 == 2 ? 16 : 17;
      replay.AddStep({milliseconds, ReadInput(host)});
      game.Step(static_cast<float>(milliseconds) / 1000.0f);
    }
    if (!game.running()) {
      state.SkipWithError("the bot's game ended before ten minutes");
      return;
    }
    replay.result = {host.stat->score, host.stat->lines, host.stat->level};
    bytes = replay.Encode();
  }
  for (auto _ : state) {
    const CReplayCheck::Verdict verdict = check.Check(bytes, "bench", {});
    if (!verdict.verified()) {
      state.SkipWithError(verdict.refusal.c_str());
      break;
    }
  }
  state.counters["replay_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_CheckTenMinuteReplay)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  if (!EnterGameFolder()) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

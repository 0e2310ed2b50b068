// One update step of play (figures manager, then field) with a nearly full well and a falling
// figure. It plays from the game folder of its build: build/release/tools/bench/bench_play

#include <benchmark/benchmark.h>

#include "game/field.h"
#include "game/figures_manager.h"
#include "game_folder.h"
#include "headless_game.h"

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
  game.NewGame();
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

}  // namespace

int main(int argc, char** argv) {
  if (!EnterGameFolder()) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

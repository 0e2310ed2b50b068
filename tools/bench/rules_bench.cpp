// The rules of one new game: the rule script's game_NewGame and the reading back of its values.

#include <benchmark/benchmark.h>

#include "common/script_host.h"
#include "game/game_rules.h"

namespace {

void BM_NewGameRules(benchmark::State& state) {
  ScriptHost script;
  script.Open();
  script.Register();
  if (!script.RunFile("data\\scripts\\general\\init.txt")) {
    state.SkipWithError("no rule script in the game folder");
    return;
  }
  const int game_type = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const GameRules rules = LoadGameRules(script, game_type, 2);
    benchmark::DoNotOptimize(rules);
  }
}
BENCHMARK(BM_NewGameRules)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

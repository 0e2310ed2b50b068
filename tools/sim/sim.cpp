// sim: plays games headless with the placing bot and prints what they came to.
//
//   sim [--type 0|1|2] [--difficulty 0..3] [--fall 0|1] [--seed N] [--games N | --minutes M]
//       [--skill 0..1] [--step SECONDS] [--max-game-minutes M]
//
// Run it from the game folder. --games plays that many games to game over; --minutes plays
// until that much game time has passed. The bot acts only through the player's keys.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "app/log.h"
#include "game/figures_manager.h"
#include "headless_game.h"
#include "placing_bot.h"

namespace {

struct Options {
  int type = 0;
  int difficulty = 1;
  int fall = 0;
  unsigned seed = 1;
  int games = 1;
  float minutes = 0.0f;  // 0: play |games| games
  float skill = 0.9f;
  float step = 0.02f;
  float max_game_minutes = 60.0f;
};

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (arg == "--type") {
      o.type = std::atoi(value);
    } else if (arg == "--difficulty") {
      o.difficulty = std::atoi(value);
    } else if (arg == "--fall") {
      o.fall = std::atoi(value);
    } else if (arg == "--seed") {
      o.seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
    } else if (arg == "--games") {
      o.games = std::atoi(value);
    } else if (arg == "--minutes") {
      o.minutes = static_cast<float>(std::atof(value));
    } else if (arg == "--skill") {
      o.skill = static_cast<float>(std::atof(value));
    } else if (arg == "--step") {
      o.step = static_cast<float>(std::atof(value));
    } else if (arg == "--max-game-minutes") {
      o.max_game_minutes = static_cast<float>(std::atof(value));
    } else {
      return false;
    }
  }
  return o.type >= 0 && o.type <= 2 && o.games > 0 && o.step > 0.0f && o.step <= 0.1f && o.skill >= 0.0f;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {  // also --help
    std::fprintf(stderr,
                 "usage: sim [--type 0|1|2] [--difficulty 0..3] [--fall 0|1] [--seed N] [--games N | --minutes M]\n"
                 "           [--skill 0..1] [--step SECONDS (at most 0.1)] [--max-game-minutes M]\n");
    return 2;
  }
  std::srand(options.seed);
  CManualPlayHost host;
  host.settings.game_type = options.type;
  host.settings.difficulty = options.difficulty;
  host.settings.fall_type = options.fall;
  host.rules = CHeadlessGame::DefaultRules();
  CHeadlessGame game(host);
  CPlacingBot bot(options.seed, options.skill);

  const std::clock_t cpu_start = std::clock();
  const float total_limit = options.minutes * 60.0f;
  long total_lines = 0, total_figures = 0;
  int played = 0;
  while (options.minutes > 0.0f ? host.game_time < total_limit : played < options.games) {
    game.NewGame();
    const float game_start = host.game_time;
    int figures = 0;
    bool had_figure = false;
    while (game.running()) {
      if (options.minutes > 0.0f && host.game_time >= total_limit) break;
      if (host.game_time - game_start >= options.max_game_minutes * 60.0f) break;
      bot.Act(host);
      game.Step(options.step);
      host.samples.clear();
      host.texts.clear();
      const bool has_figure = CFiguresManager::Instance()->GetCurrentFigure() != nullptr;
      if (had_figure && !has_figure) ++figures;
      had_figure = has_figure;
    }
    ++played;
    total_lines += host.lines;
    total_figures += figures;
    std::printf("game %d: %s, lines %d, score %d, level %d, figures landed %d, %.1f s\n", played,
                game.running() ? "stopped" : "game over", host.lines, host.score, host.level, figures,
                static_cast<double>(host.game_time - game_start));
    CLog::Instance().Flush();
  }
  const double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  std::printf(
      "total: %d games, lines %ld, figures landed %ld, %.1f simulated s in %.2f CPU s, %.0f simulated s per CPU s\n",
      played, total_lines, total_figures, static_cast<double>(host.game_time), cpu,
      static_cast<double>(host.game_time) / cpu);
  return 0;
}

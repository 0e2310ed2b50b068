// sim: plays games headless with the placing bot by the rule script's rules and prints what
// they came to.
//
//   sim [--type 0|1|2|all] [--difficulty 0..3|all] [--fall 0|1] [--seed N]
//       [--games N | --minutes M] [--skill 0..1] [--reaction SECONDS] [--step SECONDS]
//       [--max-game-minutes M] [--bonus-every SECONDS] [--record DIR]
//   sim --replay FILE
//
// It plays from the game folder of its build (the rule script, the plug-in and the well come
// from there), or from the one CUBRIX_GAME_DIR names.
// --games plays that many games to game over for every chosen game type and difficulty;
// --minutes plays each until that much game time has passed. The bot acts only through the
// player's keys. --bonus-every shortens the bonus period to SECONDS (the bonus figures come
// that often), to put the bombs, saws and bad figures through long games. --record saves every
// game as a replay in DIR. --replay plays a replay headless, prints what it came to, and exits
// with 1 when that is not what the replay recorded (or the replay is refused: see log.txt).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/log.h"
#include "common/script_host.h"
#include "game/field.h"
#include "game/figures_manager.h"
#include "game/game_rules.h"
#include "game/game_stat.h"
#include "game/headless_game.h"
#include "game/replay_check.h"
#include "game/replay_game.h"
#include "game_folder.h"
#include "placing_bot.h"
#include "platform/fs/fs.h"

namespace {

constexpr const char* kTypeNames[] = {"simple", "color", "pentix"};

struct Options {
  int type = -1;       // -1: all three
  int difficulty = 1;  // -1: all four
  int fall = 0;
  unsigned seed = 1;
  int games = 1;
  float minutes = 0.0f;  // 0: play |games| games
  float skill = 0.9f;
  float reaction = 0.0f;  // seconds the bot looks at a new figure before its first key
  float step = 0.02f;
  float max_game_minutes = 60.0f;
  float bonus_every = 0.0f;  // 0: the rule script's bonus period
  std::string record;        // the folder for replays of the games; empty: none
  std::string replay;        // the replay to check; empty: play games
};

// A number, or "all" (-1).
int ChoiceOrAll(const char* value) {
  return std::strcmp(value, "all") == 0 ? -1 : std::atoi(value);
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (arg == "--type") {
      o.type = ChoiceOrAll(value);
    } else if (arg == "--difficulty") {
      o.difficulty = ChoiceOrAll(value);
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
    } else if (arg == "--reaction") {
      o.reaction = static_cast<float>(std::atof(value));
    } else if (arg == "--step") {
      // The game's clock runs in whole milliseconds, and so do the bot's steps.
      o.step = static_cast<float>(std::lround(std::atof(value) * 1000.0)) / 1000.0f;
    } else if (arg == "--max-game-minutes") {
      o.max_game_minutes = static_cast<float>(std::atof(value));
    } else if (arg == "--bonus-every") {
      o.bonus_every = static_cast<float>(std::atof(value));
    } else if (arg == "--record") {
      o.record = value;
    } else if (arg == "--replay") {
      o.replay = value;
    } else {
      return false;
    }
  }
  return o.type >= -1 && o.type <= 2 && o.difficulty >= -1 && o.difficulty <= 3 && o.games > 0 && o.step > 0.0f &&
         o.step <= 0.1f && o.skill >= 0.0f && o.reaction >= 0.0f && o.bonus_every >= 0.0f;
}

// What the games of one game type and difficulty came to.
struct Totals {
  int games = 0;
  long lines = 0, score = 0, levels = 0, figures = 0;
  int highest_level = 0;
  CHeadlessGame::Bonuses bonuses;
  double simulated = 0.0, cpu = 0.0;
};

Totals Play(const Options& options, int type, int difficulty, const GameRules& rules) {
  CManualPlayHost host;
  host.settings.game_type = type;
  host.settings.difficulty = difficulty;
  host.settings.fall_type = options.fall;
  host.rules = rules;
  host.stat = CGameStat::Instance();
  CHeadlessGame game(host);
  CPlacingBot bot(options.seed, options.skill, static_cast<int>(options.reaction / options.step + 0.5f));
  const CGameStat& stat = *host.stat;

  Totals totals;
  const std::clock_t cpu_start = std::clock();
  const float total_limit = options.minutes * 60.0f;
  while (options.minutes > 0.0f ? host.game_time < total_limit : totals.games < options.games) {
    host.bounce_bombs_left = rules.bounce_bombs;
    // Each game its own seed, the same on every run with the same --seed.
    const uint32_t seed = options.seed + static_cast<uint32_t>(totals.games);
    CReplay replay;
    replay.header = ReplayHeader(host, seed, options.bonus_every);
    replay.header.player = "sim";
    game.NewGame(seed);
    const float game_start = host.game_time;
    int figures = 0;
    bool had_figure = false;
    while (game.running()) {
      if (options.minutes > 0.0f && host.game_time >= total_limit) break;
      if (host.game_time - game_start >= options.max_game_minutes * 60.0f) break;
      bot.Act(host);
      if (!options.record.empty())
        replay.AddStep({static_cast<uint16_t>(std::lround(options.step * 1000.0f)), ReadInput(host)});
      game.Step(options.step);
      host.samples.clear();
      host.texts.clear();
      const bool has_figure = CFiguresManager::Instance()->GetCurrentFigure() != nullptr;
      if (had_figure && !has_figure) ++figures;
      had_figure = has_figure;
    }
    ++totals.games;
    if (!options.record.empty()) {
      replay.result = {stat.score, stat.lines, stat.level};
      const std::string name =
          std::string(kTypeNames[type]) + "-d" + std::to_string(difficulty) + "-" + std::to_string(seed) + ".replay";
      if (!replay.Save(std::filesystem::path(options.record) / name))
        std::fprintf(stderr, "sim: %s not saved\n", name.c_str());
    }
    const CHeadlessGame::Bonuses& b = game.bonuses();
    std::printf(
        "%s d%d game %d: %s, lines %d, score %d, level %d, figures landed %d, %.1f s, bonus figures: bad %d, bomb %d, "
        "saw %d, flips %d\n",
        kTypeNames[type], difficulty, totals.games, game.running() ? "stopped" : "game over", stat.lines, stat.score,
        stat.level, figures, static_cast<double>(host.game_time - game_start), b.bad_figures, b.bombs, b.saws, b.flips);
    totals.lines += stat.lines;
    totals.score += stat.score;
    totals.levels += stat.level;
    totals.figures += figures;
    totals.highest_level = std::max(totals.highest_level, stat.level);
    totals.bonuses.bad_figures += b.bad_figures;
    totals.bonuses.bombs += b.bombs;
    totals.bonuses.saws += b.saws;
    totals.bonuses.flips += b.flips;
    CLog::Instance().Flush();
  }
  totals.simulated = static_cast<double>(host.game_time);
  totals.cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  return totals;
}

// Plays the replay |path| headless and prints what it came to: 0 when that is what it
// recorded, 1 when not or when the replay is refused.
int CheckReplay(const std::string& path) {
  std::string bytes;
  if (platform::fs::ReadRegularFile(path, CReplay::kMaxFileSize, bytes) != platform::fs::ReadStatus::kRead) {
    std::fprintf(stderr, "sim: %s cannot be read (missing, not a file, or over %zu bytes)\n", path.c_str(),
                 CReplay::kMaxFileSize);
    return 1;
  }
  CReplayCheck check;
  if (!check.Open()) {
    std::fprintf(stderr, "sim: the rule script did not run (see log.txt in the game folder)\n");
    return 1;
  }
  const CReplayCheck::Verdict verdict = check.Check(bytes, path.c_str(), {});
  const CReplay::Header& header = verdict.header;
  const CReplay::Result& result = verdict.played;
  const CReplay::Result& recorded = verdict.recorded;
  if (verdict.played_through)
    std::printf("%s: %s d%d, %llu steps: score %d, lines %d, level %d (recorded: score %d, lines %d, level %d)\n",
                path.c_str(), kTypeNames[header.game_type], header.difficulty,
                static_cast<unsigned long long>(verdict.steps), result.score, result.lines, result.level,
                recorded.score, recorded.lines, recorded.level);
  if (verdict.verified()) return 0;
  std::printf("%s: %s\n", path.c_str(), verdict.refusal.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {  // also --help
    std::fprintf(stderr,
                 "usage: sim [--type 0|1|2|all] [--difficulty 0..3|all] [--fall 0|1] [--seed N]\n"
                 "           [--games N | --minutes M] [--skill 0..1] [--reaction SECONDS]\n"
                 "           [--step SECONDS (at most 0.1)] [--max-game-minutes M] [--bonus-every SECONDS]\n"
                 "           [--record DIR]\n"
                 "       sim --replay FILE\n");
    return 2;
  }
  if (!EnterGameFolder()) return 1;
  if (!options.replay.empty()) return CheckReplay(options.replay);
  ScriptHost& script = *ScriptHost::Instance();
  if (!script.Open()) {
    std::fprintf(stderr, "sim: no script state\n");
    return 1;
  }
  script.Register();
  if (!script.RunFile(CReplay::kRuleScript)) {
    std::fprintf(stderr, "sim: the rule script did not run (see log.txt in the game folder)\n");
    return 1;
  }

  struct Row {
    int type, difficulty;
    Totals totals;
  };
  std::vector<Row> rows;
  for (int type = 0; type < 3; ++type) {
    if (options.type != -1 && options.type != type) continue;
    for (int difficulty = 0; difficulty < 4; ++difficulty) {
      if (options.difficulty != -1 && options.difficulty != difficulty) continue;
      GameRules rules;
      try {
        rules = LoadGameRules(script, type, difficulty);
      } catch (const ScriptError& error) {
        std::fprintf(stderr, "sim: %s in the rule script (see log.txt)\n", error.what());
        return 1;
      }
      if (options.bonus_every > 0.0f) rules.bonus_time = options.bonus_every;
      rows.push_back({type, difficulty, Play(options, type, difficulty, rules)});
    }
  }

  std::printf("\n%-7s %4s %6s %10s %10s %10s %9s %9s %5s %5s %5s %6s %10s\n", "type", "diff", "games", "mean lines",
              "mean score", "mean level", "top level", "figures", "bad", "bomb", "saw", "flips", "sim s/CPU s");
  for (const Row& row : rows) {
    const Totals& t = row.totals;
    const double n = t.games;
    std::printf("%-7s %4d %6d %10.1f %10.0f %10.2f %9d %9ld %5d %5d %5d %6d %10.0f\n", kTypeNames[row.type],
                row.difficulty, t.games, static_cast<double>(t.lines) / n, static_cast<double>(t.score) / n,
                static_cast<double>(t.levels) / n, t.highest_level, t.figures, t.bonuses.bad_figures, t.bonuses.bombs,
                t.bonuses.saws, t.bonuses.flips, t.simulated / t.cpu);
  }
  script.Close();
  return 0;
}

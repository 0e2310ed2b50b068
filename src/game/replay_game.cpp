/*
 * Connects replays to a hand-driven play host. ApplyInput turns one recorded step back into the
 * host's key state, and ReplayHeader captures the settings and clock a recording starts with.
 * PlayReplayWithin rebuilds the host from a header, starts a headless game with the recorded seed,
 * and feeds it every step in order. It then reads the score, lines and level from the game
 * statistics.
 */
#include "game/replay_game.h"

#include <cmath>
#include <limits>

#include "game/field.h"
#include "game/figures_manager.h"
#include "game/headless_game.h"
#include "platform/input/key_numbers.h"
#include "platform/system/system.h"

void ApplyInput(const ReplayInput& input, CManualPlayHost& host) {
  // |fired| is indexed by slot number, 1..5, matching ActionBit.
  for (int slot = kActionLeft; slot <= kActionDrop; ++slot)
    host.fired[static_cast<size_t>(slot)] = (input.keys & ReplayInput::ActionBit(slot)) != 0;
  // All keys are cleared every step, so only space and down can ever be held during playback.
  host.keys.fill(false);
  host.keys[platform::input::kKeySpace] = (input.keys & ReplayInput::kSpaceHeld) != 0;
  host.keys[platform::input::kKeyDown] = (input.keys & ReplayInput::kDownHeld) != 0;
  host.mouse_buttons[0] = (input.keys & ReplayInput::kMouseLeft) != 0;
  host.mouse_buttons[1] = (input.keys & ReplayInput::kMouseRight) != 0;
  host.mouse_dx = input.mouse_dx;
  // The bomb is a one-time request to the figures manager, not part of the host's key state.
  if (input.keys & ReplayInput::kBounceBomb) CFiguresManager::Instance()->RequestBounceBomb();
}

CReplay::Header ReplayHeader(const CManualPlayHost& host, uint32_t seed, float bonus_time) {
  CReplay::Header header;
  header.rules_hash = CReplay::FileHash(CReplay::kRuleScript);
  header.well_hash = CReplay::FileHash(CField::kMatrixFile);
  header.game_type = host.settings.game_type;
  header.difficulty = host.settings.difficulty;
  header.fall_type = host.settings.fall_type;
  header.control_device = host.settings.control_device;
  header.mouse_sen = host.settings.mouse_sen;
  header.bonus_time = bonus_time;
  header.seed = seed;
  header.start_time = host.game_time;
  // Rounded to whole milliseconds, so a frame_time of 0.0167 s is stored as 17.
  header.start_milliseconds = static_cast<uint16_t>(std::lround(host.frame_time * 1000.0f));
  return header;
}

CReplay::Result PlayReplay(const CReplay& replay, const GameRules& rules) {
  // With an infinite budget the deadline is never passed, so the result is always present here.
  return *PlayReplayWithin(replay, rules, std::numeric_limits<double>::infinity());
}

std::optional<CReplay::Result> PlayReplayWithin(const CReplay& replay, const GameRules& rules, double cpu_seconds) {
  // The clock is read every so many steps: reading it costs about as much as a step.
  constexpr uint64_t kStepsBetweenClockReads = 256;
  const CReplay::Header& header = replay.header;
  CManualPlayHost host;
  host.settings.game_type = header.game_type;
  host.settings.difficulty = header.difficulty;
  host.settings.fall_type = header.fall_type;
  host.settings.control_device = header.control_device;
  host.settings.mouse_sen = header.mouse_sen;
  host.rules = rules;
  // A positive bonus_time from a tool replaces the rule script's bonus period; 0 keeps the
  // script's.
  if (header.bonus_time > 0.0f) host.rules.bonus_time = header.bonus_time;
  host.bounce_bombs_left = host.rules.bounce_bombs;
  host.stat = CGameStat::Instance();
  host.game_time = header.start_time;
  host.frame_time = header.start_milliseconds / 1000.0f;
  CHeadlessGame game(host);
  // The deadline is in this thread's CPU time, so a busy machine does not cut a replay short.
  const double deadline = platform::ThreadCpuSeconds() + cpu_seconds;
  bool out_of_time = false;
  uint64_t steps = 0;
  game.NewGame(header.seed);
  // The game pauses and resumes between steps, on the clock the step before left.
  bool paused = false;
  float pause_start = 0.0f;
  replay.ForEachStep([&](const ReplayStep& step) {
    // Steps after the game has ended, or after time ran out, are skipped without playing them.
    if (!game.running() || out_of_time) return;
    // For example, with kStepsBetweenClockReads at 256 the clock is read at steps 256, 512 and so
    // on, so a replay can overrun its budget by up to 255 steps.
    if (++steps % kStepsBetweenClockReads == 0 && platform::ThreadCpuSeconds() > deadline) {
      out_of_time = true;
      return;
    }
    const bool pause = (step.input.keys & ReplayInput::kPaused) != 0;
    // When a pause starts, its game time is noted. When it ends, the time that passed is handed to
    // the statistics to skip.
    if (pause && !paused) pause_start = host.game_time;
    if (!pause && paused) host.stat->SkipPause(host.game_time - pause_start);
    paused = pause;
    // The menu state is set before the input is applied and the step is run, so this step sees it.
    host.menu = step.input.keys & ReplayInput::kMenuOpen ? CStates::kMenuShown : CStates::kMenuHidden;
    ApplyInput(step.input, host);
    game.Step(step.dt(), paused);
  });
  if (out_of_time) return std::nullopt;
  return CReplay::Result{host.stat->score, host.stat->lines, host.stat->level};
}

/*
 * Runs the score, level, field-flip and bonus-period logic of a game one update at a time, taking
 * the clock, rules and local table from the play host. Reset starts a game, copying the bonus
 * thresholds from the host's rules. Update runs in order: the level caption, the score count-up,
 * the table position, level-up, the rotation bonus and the bonus period, so each later part reads
 * the shown score the count-up has just moved. SkipPause shifts the period and tick times forward,
 * so a pause costs no period time.
 */
#include "game/game_stat.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/log.h"
#include "game/field.h"
#include "game/figures_manager.h"
#include "game/play_host.h"

void CGameStat::LogLevel() const {
  LogMessage("Main: NextLevel");
  LogMessage("Main: level = %i", level);
}

void CGameStat::Reset() {
  // The rules and clock come through the play host, so a game played back starts from its recorded
  // rules.
  const CPlayHost& host = PlayHost();
  shown_score = 0.0f;
  position = 0;
  score = 0;
  lines = 0;
  level = 1;
  LogLevel();
  last_flip_score = 0;
  const GameRules& rules = host.Rules();
  bonus_time = rules.bonus_time;
  bomb_score = rules.bomb_score;
  saw_score = rules.saw_score;
  level_message = true;
  // The first bonus period starts at the game's clock now.
  period_start = host.GameTime();
  period_start_score = 0;
  // A period of the last game that was ticking must not tick on into this one.
  tick_on = false;
}

void CGameStat::SkipPause(float seconds) {
  period_start += seconds;
  tick_time += seconds;
}

void CGameStat::Update() {
  CPlayHost& host = PlayHost();
  // Outside a game the shown score snaps to the real one, and nothing else runs.
  if (host.GameState() != kGameInProgress) {
    shown_score = static_cast<float>(score);
    return;
  }
  // While the menu is open the caption waits, and level_message stays set until it can show.
  if (level_message && host.MenuState() == kMenuHidden) ShowLevelCaption(host);
  CountUp(host.FrameTime());
  UpdatePosition(host);
  LevelUp(host);
  RotationBonus(host);
  BonusPeriod(host);
}

// The caption for level 1 adds the bounce-bomb hint under it.
void CGameStat::ShowLevelCaption(CPlayHost& host) {
  if (level == 1) {
    host.ShowFlyingText(
        CentredFlyingText("You have <" + std::to_string(host.BounceBombsLeft()) + "> bounce bombs", 0.35f, 0.035f));
    host.ShowFlyingText(CentredFlyingText("Press \"Enter\" to activate", 0.42f, 0.035f));
  }
  level_message = false;
  host.PlaySample("next_level.ogg", 1.0f);
  host.ShowFlyingText(CentredFlyingText("Level " + std::to_string(level), 0.25f, 0.07f));
}

// A large gap closes at 1.5 times its size per second, and one of 10 points or less at 25 points
// per second. Example: score 1000, shown 0, dt 0.02 gives 30; a gap of 5 grows by 0.5. The result
// never passes the score.
void CGameStat::CountUp(float dt) {
  if (shown_score >= static_cast<float>(score)) return;
  const float d = static_cast<float>(score) - shown_score;
  shown_score += d > 10.0f ? dt * d * 1.5f : dt * 25.0f;
  shown_score = std::min(shown_score, static_cast<float>(score));
}

// Scans from row 0; the first row scoring no more than the shown score gives the place row + 1. If
// none does, the place is 0.
void CGameStat::UpdatePosition(const CPlayHost& host) {
  const int shown = static_cast<int>(shown_score);
  position = 0;
  for (int row = 0; row < 10; ++row) {
    if (host.LocalTableScore(row) <= shown) {
      position = row + 1;
      return;
    }
  }
}

// Level n ends at level_score × n points, computed in 64 bits. Example: a level score of 1000
// moves level 2 to 3 at 2000. At most one level is gained per update.
void CGameStat::LevelUp(const CPlayHost& host) {
  const int level_score = host.Rules().level_score;
  // Without a positive level score every update would be a level-up: the rule is off.
  if (level_score <= 0 || static_cast<int64_t>(shown_score) < static_cast<int64_t>(level_score) * level) return;
  ++level;
  LogLevel();
  level_message = true;
}

// Example: a rotation score of 5000 flips at 5030 and next at 10030 or more, since the count
// starts again from the score at the flip.
void CGameStat::RotationBonus(CPlayHost& host) {
  const int shown = static_cast<int>(shown_score);
  const int rotation_score = host.Rules().rotation_score;
  // Without a positive rotation score the well would flip on every update: the rule is off.
  if (rotation_score <= 0 || shown - last_flip_score < rotation_score) return;
  LogMessage("Main: Rotation bonus");
  last_flip_score = shown;
  // The flip itself is left to the field; this only marks it as due.
  CField::Instance()->flip_pending = true;
  host.PlaySample("voice4.ogg", 1.0f);
  host.ShowFlyingText(CentredFlyingText("Rotation bonus !", 0.3f, 0.06f));
}

// In the last period_warn seconds the timer ticks every tick_interval seconds. The first update in
// that window only starts the tick clock. Example: period 30 s, warn 3 s: the clock starts just
// after 27 s and ticks follow a second and two seconds later.
void CGameStat::BonusPeriod(CPlayHost& host) {
  // A period without length would end, and bring a bonus figure, on every update: no periods.
  if (bonus_time <= 0.0f) return;
  const float now = host.GameTime();
  const float elapsed = now - period_start;
  if (elapsed > bonus_time - period_warn) {
    if (!tick_on) {
      tick_on = true;
      tick_time = now;
    } else if (now - tick_time >= tick_interval) {
      host.PlaySample("timer.ogg", 1.0f);
      tick_time = now;
    }
  }
  // Rules with equal thresholds would divide by zero below; the panel then shows the gauge as full.
  period_fraction = std::min(elapsed / bonus_time, 1.0f);
  const int gained = static_cast<int>(shown_score) - period_start_score;
  // The saw is checked first. Example: bomb 500, saw 1500, 800 points gained gives 1, the bomb.
  bonus_state = gained >= saw_score ? 2 : gained >= bomb_score ? 1 : 0;
  // At the end of a period the bonus matching the state is requested, and a new period starts from
  // the current time and shown score.
  if (elapsed >= bonus_time) {
    host.PlaySample("drop.ogg", 1.0f);
    tick_on = false;
    CFiguresManager* figures = CFiguresManager::Instance();
    if (bonus_state == 2) {
      figures->RequestSaw();
    } else if (bonus_state == 1) {
      figures->RequestBomb();
    } else {
      figures->RequestBadFigure();
    }
    period_start = now;
    period_start_score = static_cast<int>(shown_score);
  }
  // The gauge runs from 0 to 0.5 towards the bomb score, then from 0.5 to 1 towards the saw.
  // Example: bomb 500, saw 1500: 250 points give 0.25 and 1000 give 0.75.
  if (gained < bomb_score) {
    gauge = bomb_score > 0 ? static_cast<float>(gained) * 0.5f / static_cast<float>(bomb_score) : 1.0f;
  } else {
    gauge = saw_score > bomb_score
                ? static_cast<float>(gained - bomb_score) * 0.5f / static_cast<float>(saw_score - bomb_score) + 0.5f
                : 1.0f;
  }
  gauge = std::min(gauge, 1.0f);
}

/*
 * Turns the rule script into the values a game plays by, and keeps the settings and rules within
 * what the game logic can take. LoadGameRules sets the game type and difficulty as script globals,
 * runs the new-game function and reads the globals it leaves. RefuseRunawayRules then logs each
 * rule value that switches a rule off, and zeroes a negative bounce-bomb count. ClampGameSettings
 * has to run before the game type picks which values are read. The tilt values go separately into
 * g_field_feedback.
 */
#include "game/game_rules.h"

#include <algorithm>

#include "common/log.h"
#include "common/script_host.h"

// These stay all zero until ReadFieldFeedback is called and its result is stored here.
FieldFeedback g_field_feedback;

namespace {

// Settles |value| into lo..hi; logs under |name| when it was outside.
void Clamp(int& value, int lo, int hi, const char* name) {
  // Example: a difficulty of 7 becomes 3 and is logged as out of range 0..3.
  const int clamped = std::clamp(value, lo, hi);
  if (clamped == value) return;
  LogMessage("Main: %s %d is out of range %d..%d, %d is played", name, value, lo, hi, clamped);
  value = clamped;
}

// Values that would raise a level, flip the well or bring a bonus figure on every update, or
// give bounce bombs without end.
void RefuseRunawayRules(GameRules& rules) {
  // The level score, rotation score and bonus time are only logged and kept as they are, because
  // CGameStat itself skips a rule whose value is 0 or less.
  if (rules.level_score <= 0)
    LogMessage("Rules: ext_LevelScore is %d, the level stays at 1 in this game", rules.level_score);
  if (rules.rotation_score <= 0)
    LogMessage("Rules: ext_RotateScore is %d, the well does not flip in this game", rules.rotation_score);
  if (rules.bonus_time <= 0.0f)
    LogMessage("Rules: ext_BonusTime is %.2f, no bonus figures in this game", rules.bonus_time);
  // Only the bounce-bomb count is changed: it is raised to 0.
  if (rules.bounce_bombs < 0) {
    LogMessage("Rules: ext_RubberBombs is %d, no bounce bombs in this game", rules.bounce_bombs);
    rules.bounce_bombs = 0;
  }
}

}  // namespace

void ClampGameSettings(GameSettings& settings) {
  // These ranges match the three game-type names and four difficulty names that the statistics
  // panel indexes.
  Clamp(settings.game_type, 0, 2, "game_type");
  Clamp(settings.difficulty, 0, 3, "difficulty");
}

FieldFeedback ReadFieldFeedback(const ScriptHost& script) {
  // The values are listed in the order of the FieldFeedback fields, which aggregate initialization
  // depends on.
  return {script.GetFloat("feedback_rotate_speed"), script.GetFloat("feedback_down_speed"),
          script.GetFloat("feedback_rotate_store"), script.GetFloat("feedback_down_store"),
          script.GetFloat("feedback_rotate_angle"), script.GetFloat("feedback_down_angle")};
}

GameRules LoadGameRules(ScriptHost& script, int game_type, int difficulty) {
  // Both globals are set before the call, so game_NewGame can read them.
  script.SetNumber("ext_GameType", game_type);
  script.SetNumber("ext_GameDifficulty", difficulty);
  script.Call("game_NewGame");

  GameRules rules;
  rules.bonus_time = script.GetFloat("ext_BonusTime");
  rules.bounce_bomb_time = script.GetFloat("ext_RubberTime");
  rules.start_speed = script.GetFloat("ext_StartSpeed");
  rules.speed_step = script.GetFloat("ext_DeltaLevelSpeed");
  rules.bomb_score = script.GetInt("ext_BombScore");
  rules.saw_score = script.GetInt("ext_SawScore");
  rules.bounce_bombs = script.GetInt("ext_RubberBombs");
  rules.level_score = script.GetInt("ext_LevelScore");
  rules.rotation_score = script.GetInt("ext_RotateScore");
  rules.figure_hit_score = script.GetInt("ext_FigureHitScore");
  // Only the values of the chosen game type are read; the others stay zero.
  if (game_type == 0 || game_type == 2) {
    const char* lines[] = {"ext_LineScore_1", "ext_LineScore_2", "ext_LineScore_3", "ext_LineScore_4",
                           "ext_LineScore_More"};
    // Index 4 holds the score for more than four lines.
    for (int i = 0; i < 5; ++i)
      rules.line_scores[i] = script.GetInt(lines[i]);
  }
  if (game_type == 1) {
    rules.colors = script.GetInt("ext_ColorsNum");
    const char* runs[] = {"ext_ColorsScore_3", "ext_ColorsScore_4", "ext_ColorsScore_5", "ext_ColorsScore_More"};
    const char* stages[] = {"ext_ColorsStageScore_2", "ext_ColorsStageScore_3", "ext_ColorsStageScore_4",
                            "ext_ColorsStageScore_5", "ext_ColorsStageScore_More"};
    // The last entry of each array covers the runs or stages beyond the listed counts.
    for (int i = 0; i < 4; ++i)
      rules.run_scores[i] = script.GetInt(runs[i]);
    for (int i = 0; i < 5; ++i)
      rules.stage_scores[i] = script.GetInt(stages[i]);
  }
  RefuseRunawayRules(rules);
  return rules;
}

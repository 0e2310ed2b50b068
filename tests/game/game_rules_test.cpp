#include "game/game_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/script_host.h"
#include "game_harness.h"
#include "platform/fs/fs.h"
#include "scratch_dir.h"

// The shipped rules: every value the game reads exists for every type and difficulty, and the
// game gets harder with difficulty.
TEST(GameRulesTest, ShippedRulesDefineEveryValue) {
  ScriptHost host;
  ASSERT_TRUE(host.Open());
  host.Register();
  const char* source_dir = std::getenv("CUBRIX_SOURCE_DIR");
  ASSERT_NE(source_dir, nullptr);
  platform::fs::WorkingFolderGuard game(std::string(source_dir) + "/data/..");
  ASSERT_TRUE(host.RunFile("data\\scripts\\general\\init.txt"));
  const FieldFeedback feedback = ReadFieldFeedback(host);
  EXPECT_GT(feedback.rotate_angle, 0.0f);
  EXPECT_LT(feedback.rotate_angle, 0.2f);  // radians: a lean, not a spin
  EXPECT_GT(DefaultScheme().score_value_color.a, 0.0f);

  const char* always[] = {"ext_BonusTime",   "ext_RubberTime",    "ext_StartSpeed",  "ext_DeltaLevelSpeed",
                          "ext_BombScore",   "ext_SawScore",      "ext_RubberBombs", "ext_LevelScore",
                          "ext_RotateScore", "ext_FigureHitScore"};
  const char* lines[] = {"ext_LineScore_1", "ext_LineScore_2", "ext_LineScore_3", "ext_LineScore_4",
                         "ext_LineScore_More"};
  const char* colors[] = {
      "ext_ColorsNum",          "ext_ColorsScore_3",        "ext_ColorsScore_4",      "ext_ColorsScore_5",
      "ext_ColorsScore_More",   "ext_ColorsStageScore_2",   "ext_ColorsStageScore_3", "ext_ColorsStageScore_4",
      "ext_ColorsStageScore_5", "ext_ColorsStageScore_More"};
  for (int type = 0; type < 3; ++type) {
    float previous_speed = 0;
    for (int difficulty = 0; difficulty < 4; ++difficulty) {
      SCOPED_TRACE("type " + std::to_string(type) + " difficulty " + std::to_string(difficulty));
      ASSERT_TRUE(host.Open());
      host.Register();
      ASSERT_TRUE(host.RunFile("data\\scripts\\general\\init.txt"));
      host.SetNumber("ext_GameType", type);
      host.SetNumber("ext_GameDifficulty", difficulty);
      host.Call("game_NewGame");
      for (const char* name : always)
        EXPECT_GT(host.GetFloat(name), 0.0f) << name;
      if (type == 1) {
        for (const char* name : colors)
          EXPECT_GT(host.GetInt(name), 0) << name;
        EXPECT_GE(host.GetInt("ext_ColorsNum"), 4);
        EXPECT_LE(host.GetInt("ext_ColorsNum"), 6);
      } else {
        for (const char* name : lines)
          EXPECT_GT(host.GetInt(name), 0) << name;
      }
      EXPECT_LT(host.GetInt("ext_BombScore"), host.GetInt("ext_SawScore"));
      const float speed = host.GetFloat("ext_StartSpeed") + 10 * host.GetFloat("ext_DeltaLevelSpeed");
      EXPECT_GT(speed, previous_speed);
      previous_speed = speed;
    }
  }
}

// A rule script that hands back what the test put in the given_ globals.
TEST(GameRulesTest, RunawayRuleValuesAreLoggedAndNegativeBounceBombsBecomeNone) {
  testing_support::ScratchDir dir;
  testing_support::WriteFile(dir / "rules.txt", R"(
function game_NewGame()
  ext_BonusTime = given_bonus_time
  ext_LevelScore = given_level_score
  ext_RotateScore = given_rotate_score
  ext_RubberBombs = given_bombs
  ext_RubberTime = 3
  ext_StartSpeed = 1
  ext_DeltaLevelSpeed = 0.2
  ext_BombScore = 300
  ext_SawScore = 700
  ext_FigureHitScore = 10
  ext_LineScore_1 = 1
  ext_LineScore_2 = 2
  ext_LineScore_3 = 3
  ext_LineScore_4 = 4
  ext_LineScore_More = 5
end
)");
  const struct {
    float bonus_time;
    int level_score, rotate_score, bombs;
    int bombs_played;
    bool refused;
  } cases[] = {
      {0.01f, 1, 1, 0, 0, false},  // the smallest values that work
      {0.0f, 0, 0, -1, 0, true},   // the first that do not
      {-5.0f, -1000, -1, -40, 0, true},
  };
  const char* lines[] = {"Rules: ext_LevelScore is ", "Rules: ext_RotateScore is ", "Rules: ext_BonusTime is ",
                         "Rules: ext_RubberBombs is "};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level_score);
    ScriptHost host;
    ASSERT_TRUE(host.Open());
    ASSERT_TRUE(host.RunFile((dir / "rules.txt").c_str()));
    host.SetNumber("given_bonus_time", c.bonus_time);
    host.SetNumber("given_level_score", c.level_score);
    host.SetNumber("given_rotate_score", c.rotate_score);
    host.SetNumber("given_bombs", c.bombs);
    const size_t log_start = testing_support::TestLogText().size();
    const GameRules rules = LoadGameRules(host, 0, 0);
    const std::string log = testing_support::TestLogText().substr(log_start);
    EXPECT_EQ(rules.bounce_bombs, c.bombs_played);
    for (const char* line : lines)
      EXPECT_EQ(log.find(line) != std::string::npos, c.refused) << line;
  }
}

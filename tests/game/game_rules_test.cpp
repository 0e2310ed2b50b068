#include "game/game_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/script_host.h"
#include "platform/fs/fs.h"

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

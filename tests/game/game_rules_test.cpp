/*
 * Tests how rule values reach the game from the rule script. The shipped init script is run once
 * per game type and difficulty, and each pass is checked for complete values that get harder with
 * difficulty. A scratch script with a distinct value per global checks which GameRules field each
 * one fills, and that the line or colour group is kept by type. A running game hands its type and
 * difficulty to game_NewGame before reading, and runaway values are logged.
 */
#include "game/game_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/script_host.h"
#include "game/field.h"
#include "game/game_flow.h"
#include "game/states.h"
#include "game_harness.h"
#include "platform/fs/fs.h"
#include "scratch_dir.h"

// The shipped rules: every value the game reads exists for every type and difficulty, and the
// game gets harder with difficulty.
TEST(GameRulesTest, ShippedRulesDefineEveryValue) {
  // Open must succeed before Register and RunFile, and the loop below repeats this sequence for
  // every type and difficulty pair.
  ScriptHost host;
  ASSERT_TRUE(host.Open());
  host.Register();
  const char* source_dir = std::getenv("CUBRIX_SOURCE_DIR");
  ASSERT_NE(source_dir, nullptr);
  // The guard moves the working folder for its lifetime, so the relative, backslashed script paths
  // below resolve inside the source tree.
  platform::fs::WorkingFolderGuard game(std::string(source_dir) + "/data/..");
  ASSERT_TRUE(host.RunFile("data\\scripts\\general\\init.txt"));
  const FieldFeedback feedback = ReadFieldFeedback(host);
  EXPECT_GT(feedback.rotate_angle, 0.0f);
  // An existing comment gives the unit; the upper bound keeps the feedback angle small.
  EXPECT_LT(feedback.rotate_angle, 0.2f);  // radians: a lean, not a spin
  EXPECT_GT(DefaultScheme().score_value_color.a, 0.0f);

  // Read for every type, and each must be above zero.
  const char* always[] = {"ext_BonusTime",   "ext_RubberTime",    "ext_StartSpeed",  "ext_DeltaLevelSpeed",
                          "ext_BombScore",   "ext_SawScore",      "ext_RubberBombs", "ext_LevelScore",
                          "ext_RotateScore", "ext_FigureHitScore"};
  // Checked only in the line games, types 0 and 2.
  const char* lines[] = {"ext_LineScore_1", "ext_LineScore_2", "ext_LineScore_3", "ext_LineScore_4",
                         "ext_LineScore_More"};
  // Checked only in the colour game, type 1.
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
      // The script computes these values inside game_NewGame from the two globals set just before,
      // so they must be set first.
      host.Call("game_NewGame");
      for (const char* name : always)
        EXPECT_GT(host.GetFloat(name), 0.0f) << name;
      if (type == 1) {
        for (const char* name : colors)
          EXPECT_GT(host.GetInt(name), 0) << name;
        // The colour count must lie from 4 to 6.
        EXPECT_GE(host.GetInt("ext_ColorsNum"), 4);
        EXPECT_LE(host.GetInt("ext_ColorsNum"), 6);
      } else {
        for (const char* name : lines)
          EXPECT_GT(host.GetInt(name), 0) << name;
      }
      EXPECT_LT(host.GetInt("ext_BombScore"), host.GetInt("ext_SawScore"));
      // A speed reached ten level steps in, so a bigger step can outweigh a smaller start: start 1
      // and step 0.2 give 3. It must rise strictly with difficulty, and previous_speed starts
      // again at 0 for each type.
      const float speed = host.GetFloat("ext_StartSpeed") + 10 * host.GetFloat("ext_DeltaLevelSpeed");
      EXPECT_GT(speed, previous_speed);
      previous_speed = speed;
    }
  }
}

// Every global its own value, so that a value read into the wrong rule shows; the line values
// only in the line games and the colour values only in the color game.
TEST(GameRulesTest, EveryGlobalReachesItsOwnRule) {
  testing_support::ScratchDir dir;
  // Each global gets its own value from 1.25 up to 25, so a value read into another field shows as
  // a mismatch.
  testing_support::WriteFile(
      dir / "rules.txt",
      "function game_NewGame()\n"
      "  ext_BonusTime = 1.25; ext_RubberTime = 2.5; ext_StartSpeed = 3.75\n"
      "  ext_DeltaLevelSpeed = 4.5; ext_BombScore = 5; ext_SawScore = 6; ext_RubberBombs = 7\n"
      "  ext_LevelScore = 8; ext_RotateScore = 9; ext_FigureHitScore = 10\n"
      "  ext_LineScore_1 = 11; ext_LineScore_2 = 12; ext_LineScore_3 = 13\n"
      "  ext_LineScore_4 = 14; ext_LineScore_More = 15; ext_ColorsNum = 16\n"
      "  ext_ColorsScore_3 = 17; ext_ColorsScore_4 = 18; ext_ColorsScore_5 = 19\n"
      "  ext_ColorsScore_More = 20; ext_ColorsStageScore_2 = 21; ext_ColorsStageScore_3 = 22\n"
      "  ext_ColorsStageScore_4 = 23; ext_ColorsStageScore_5 = 24; ext_ColorsStageScore_More = 25\n"
      "end\n");
  ScriptHost host;
  ASSERT_TRUE(host.Open());
  ASSERT_TRUE(host.RunFile((dir / "rules.txt").c_str()));
  for (int type = 0; type < 3; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    // These globals exist only after game_NewGame runs, so LoadGameRules must call it. The type
    // decides whether the line or the colour group is kept, and the other group reads as 0.
    const GameRules rules = LoadGameRules(host, type, 2);
    EXPECT_FLOAT_EQ(rules.bonus_time, 1.25f);
    // ext_RubberTime fills bounce_bomb_time and ext_RubberBombs fills bounce_bombs.
    EXPECT_FLOAT_EQ(rules.bounce_bomb_time, 2.5f);
    EXPECT_FLOAT_EQ(rules.start_speed, 3.75f);
    EXPECT_FLOAT_EQ(rules.speed_step, 4.5f);
    EXPECT_EQ(rules.bomb_score, 5);
    EXPECT_EQ(rules.saw_score, 6);
    EXPECT_EQ(rules.bounce_bombs, 7);
    EXPECT_EQ(rules.level_score, 8);
    EXPECT_EQ(rules.rotation_score, 9);
    EXPECT_EQ(rules.figure_hit_score, 10);
    const bool lines = type != 1;
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(rules.line_scores[i], lines ? 11 + i : 0) << "line score " << i;
    EXPECT_EQ(rules.colors, lines ? 0 : 16);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(rules.run_scores[i], lines ? 0 : 17 + i) << "run score " << i;
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(rules.stage_scores[i], lines ? 0 : 21 + i) << "stage score " << i;
  }
}

// The game hands its type and difficulty to the rule script before the new game's rules are
// read: a rule made from both arrives in the game as the script computed it.
TEST(GameRulesTest, TheNewGamePlaysByRulesMadeFromItsTypeAndDifficulty) {
  struct Case {
    int type, difficulty;
  };
  for (const Case c : {Case{0, 3}, Case{1, 2}, Case{2, 1}}) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " difficulty " + std::to_string(c.difficulty));
    testing_support::GameHarness game;
    // Wraps the shipped game_NewGame and then overrides two values computed from type and
    // difficulty. For type 1 and difficulty 2 this gives a level score of 1102 and 3 bounce bombs.
    testing_support::WriteFile(game.folder() / "mixed.txt",
                               "local shipped = game_NewGame\n"
                               "function game_NewGame()\n"
                               "  shipped()\n"
                               "  ext_LevelScore = 1000 + 100 * ext_GameType + ext_GameDifficulty\n"
                               "  ext_RubberBombs = 1 + ext_GameDifficulty\n"
                               "end\n");
    ASSERT_TRUE(ScriptHost::Instance()->RunFile("mixed.txt"));
    // Set before Main_NewGame, because the game hands them to the script when the new game starts.
    g_game_settings.game_type = c.type;
    g_game_settings.difficulty = c.difficulty;
    CStates::Instance()->menu = CStates::kMenuHidden;
    Main_NewGame();
    // Runs past the intro so the game is in progress and its rules have been loaded.
    game.RunFor(CField::kIntroTime + 0.1);
    ASSERT_EQ(CStates::Instance()->game, CStates::kGameInProgress);
    EXPECT_EQ(g_game_rules.level_score, 1000 + 100 * c.type + c.difficulty);
    EXPECT_EQ(g_game_rules.bounce_bombs, 1 + c.difficulty);
    // The bombs left at the start come from the rule just read.
    EXPECT_EQ(g_flow.bounce_bombs_left, 1 + c.difficulty);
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
  // The first case holds the smallest accepted values; 0 bounce bombs are accepted, but 0 for the
  // other three values is refused. When refused is set, all four log lines must appear, and
  // negative bombs are played as none.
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
    // The test log accumulates across cases, so only the text written after this point is checked.
    const size_t log_start = testing_support::TestLogText().size();
    const GameRules rules = LoadGameRules(host, 0, 0);
    const std::string log = testing_support::TestLogText().substr(log_start);
    EXPECT_EQ(rules.bounce_bombs, c.bombs_played);
    for (const char* line : lines)
      EXPECT_EQ(log.find(line) != std::string::npos, c.refused) << line;
  }
}

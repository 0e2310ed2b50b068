#include <gtest/gtest.h>

#include <string>

#include "game/field.h"
#include "game/game_flow.h"
#include "game/game_stat.h"
#include "game/high_scores.h"
#include "game/states.h"
#include "game_harness.h"

namespace {

constexpr uintptr_t kEnter = 13;

// A game ends with |score| against a table of 1000, 900, ..., 100: the outro runs, and the
// player types a name when the score entered the table.
TEST(GameOverTest, AScoreThatEntersTheTableIsNamedOnTheRowItTook) {
  const struct {
    int score;
    int row;  // -1: no row, no name entry
  } cases[] = {
      {650, 4},   // between rows 3 and 4
      {600, 4},   // equal to row 4: above it
      {599, 5},   // just below row 4
      {1000, 0},  // equal to the best
      {100, 9},   // equal to the last row
      {99, -1},   // below the whole table
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.score);
    testing_support::GameHarness game;
    CStates* states = CStates::Instance();
    states->menu = CStates::kMenuHidden;
    Main_NewGame();
    game.RunFor(CField::kIntroTime + 0.1);
    ASSERT_EQ(states->game, CStates::kGameInProgress);
    CHighScores* table = CHighScores::Instance();
    for (int i = 0; i < CHighScores::kLocalRows; ++i) {
      table->local[i].score = 1000 - 100 * i;
      SetRowName(table->local[i], ("player " + std::to_string(i)).c_str());
    }
    CGameStat::Instance()->score = c.score;

    Main_GameOver();
    game.RunFor(CField::kOutroTime + 0.1);
    ASSERT_EQ(states->field_state, CStates::kFieldIdle);
    EXPECT_EQ(g_flow.edit_hs, c.row != -1);
    if (c.row == -1) {
      EXPECT_EQ(table->local[9].score, 100);
      continue;
    }
    EXPECT_EQ(g_flow.hs_row, c.row);
    game.Type("Ann");
    game.Key(kEnter);
    EXPECT_FALSE(g_flow.edit_hs);
    EXPECT_STREQ(table->local[c.row].name, "Ann");
    EXPECT_EQ(table->local[c.row].score, c.score);
    if (c.row < 9) {
      EXPECT_STREQ(table->local[c.row + 1].name, ("player " + std::to_string(c.row)).c_str());
      EXPECT_EQ(table->local[c.row + 1].score, 1000 - 100 * c.row);
    }
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdlib>

#include "game_harness.h"
#include "headless_game.h"
#include "placing_bot.h"
#include "platform/fs/fs.h"
#include "play_fixture.h"

namespace {

// The bot plays a whole simple game through the keys, in the game folder's well.
TEST(WholeGameTest, BotPlaysASimpleGameToGameOverWithLinesCleared) {
  const char* game_dir = std::getenv("CUBRIX_GAME_DIR");
  ASSERT_NE(game_dir, nullptr);
  testing_support::TestLogText();  // the log in a folder of its own
  platform::fs::WorkingFolderGuard guard(game_dir);
  std::srand(7);
  CManualPlayHost host;
  host.rules = CHeadlessGame::DefaultRules();
  CHeadlessGame game(host);
  CPlacingBot bot(7, 1.0f);
  game.NewGame();
  const CField& field = *CField::Instance();
  ASSERT_EQ(field.size_w, 12);

  int steps = 0;
  while (game.running() && ++steps < 200000) {  // about an hour of game time
    bot.Act(host);
    game.Step(0.02f);
    host.samples.clear();
    host.texts.clear();
  }
  EXPECT_FALSE(game.running());
  EXPECT_EQ(host.game_overs, 1);
  EXPECT_GT(host.lines, 0);
  EXPECT_GE(host.score, host.lines * 100);  // every line is worth at least 100 with these rules
  EXPECT_EQ(CFiguresManager::Instance()->GetCurrentFigure(), nullptr);
  EXPECT_EQ(CFiguresManager::Instance()->GetNextFigure(), nullptr);

  // The well holds only walls where the matrix has them, and blocks of the seven colours.
  for (int row = 0; row < field.size_h; ++row) {
    for (int column = 0; column < field.size_w; ++column) {
      const FieldCell& cell = field.Cell(column, row);
      const bool wall_column = column == 0 || column == field.size_w - 1;
      EXPECT_EQ(cell.IsWall(), wall_column) << column << "," << row;
      if (!wall_column) {
        EXPECT_TRUE(cell.value >= -1 && cell.value <= 6) << column << "," << row;
      }
    }
  }
  EXPECT_TRUE(field.IsSettled());
}

}  // namespace

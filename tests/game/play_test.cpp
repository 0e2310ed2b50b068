#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "game/field.h"
#include "game/game_flow.h"
#include "game/game_settings.h"
#include "game/game_stat.h"
#include "game/headless_game.h"
#include "game/states.h"
#include "game_harness.h"
#include "placing_bot.h"
#include "platform/fs/fs.h"
#include "platform/input/key_numbers.h"
#include "play_fixture.h"
#include "render/keyboard.h"

namespace {

// The bot plays a whole simple game through the keys, in the game folder's well.
TEST(WholeGameTest, BotPlaysASimpleGameToGameOverWithLinesCleared) {
  const char* game_dir = std::getenv("CUBRIX_GAME_DIR");
  ASSERT_NE(game_dir, nullptr);
  testing_support::TestLogText();  // the log in a folder of its own
  platform::fs::WorkingFolderGuard guard(game_dir);
  CManualPlayHost host;
  host.rules = CHeadlessGame::DefaultRules();
  CHeadlessGame game(host);
  CPlacingBot bot(7, 1.0f);
  game.NewGame(7);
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

  // The well holds only walls where the matrix has them (the sides and the floor), and blocks
  // of the seven colours.
  for (int row = 0; row < field.size_h; ++row) {
    for (int column = 0; column < field.size_w; ++column) {
      const FieldCell& cell = field.Cell(column, row);
      const bool wall = column == 0 || column == field.size_w - 1 || row == field.size_h - 1;
      EXPECT_EQ(cell.IsWall(), wall) << column << "," << row;
      if (!wall) {
        EXPECT_TRUE(cell.value >= -1 && cell.value <= 6) << column << "," << row;
      }
    }
  }
  EXPECT_TRUE(field.IsSettled());
}

// Bonus figures every five seconds, bounce bombs launched between them, in all three game
// types: no game hangs with a special figure or a stack that cannot settle, the games end by
// the rules (a figure that cannot enter), and the well holds only walls and block colours.
TEST(WholeGameTest, GamesWithFrequentSpecialFiguresNeverHang) {
  const char* game_dir = std::getenv("CUBRIX_GAME_DIR");
  ASSERT_NE(game_dir, nullptr);
  testing_support::TestLogText();
  platform::fs::WorkingFolderGuard guard(game_dir);
  CHeadlessGame::Bonuses bonuses;
  int bounce_bombs = 0;
  for (int game_type = 0; game_type < 3; ++game_type) {
    SCOPED_TRACE(game_type);
    CManualPlayHost host;
    host.rules = CHeadlessGame::DefaultRules();
    host.rules.bonus_time = 5.0f;
    host.rules.bomb_score = 20;  // two landings in a period bring a bomb, six a saw
    host.rules.saw_score = 60;
    host.rules.bounce_bomb_time = 2.0f;
    host.settings.game_type = game_type;
    host.stat = CGameStat::Instance();
    CHeadlessGame game(host);
    // A clumsy bot, so that the stack mostly outgrows what the bombs and saws clear.
    CPlacingBot bot(static_cast<unsigned>(game_type + 1), 0.5f);
    for (int round = 0; round < 2; ++round) {
      game.NewGame(static_cast<uint32_t>(11 + game_type * 2 + round));
      int steps = 0, since_entry = 0, longest_wait = 0;
      const CFigure* current = nullptr;
      while (game.running() && ++steps < 30000) {  // 10 minutes of game time
        bot.Act(host);
        if (steps % 700 == 0 && !CFiguresManager::Instance()->IsBounceBombPending()) {
          CFiguresManager::Instance()->RequestBounceBomb();
          ++bounce_bombs;
        }
        game.Step(0.02f);
        host.samples.clear();
        host.texts.clear();
        // A figure that never finishes, or a well that never lets the next one in, is a hang.
        const CFigure* now = CFiguresManager::Instance()->GetCurrentFigure();
        since_entry = now != current ? 0 : since_entry + 1;
        longest_wait = std::max(longest_wait, since_entry);
        current = now;
      }
      EXPECT_LT(longest_wait, 1500) << "round " << round;  // 30 s: a figure falling the whole well at level 1
      bonuses.bad_figures += game.bonuses().bad_figures;
      bonuses.bombs += game.bonuses().bombs;
      bonuses.saws += game.bonuses().saws;
      const CField& field = *CField::Instance();
      for (int row = 0; row < field.size_h; ++row) {
        for (int column = 0; column < field.size_w; ++column) {
          const int value = field.Cell(column, row).value;
          EXPECT_TRUE(value >= -9 && value <= 7) << column << "," << row;
        }
      }
    }
    // The colour game's bot, helped by a saw or a bomb every few seconds, may well outlive the
    // ten minutes; the line games' bots do not.
    if (game_type != 1) {
      EXPECT_GE(host.game_overs, 1);
    }
  }
  EXPECT_GT(bonuses.bad_figures, 0);
  EXPECT_GT(bonuses.bombs, 0);
  EXPECT_GT(bonuses.saws, 0);
  EXPECT_GT(bounce_bombs, 0);
}

// The same through the whole game loop: the bot presses real keys on the input twin, the
// keyboard turns them into actions, and the game flow runs from new game to the outro.
TEST(WholeGameTest, BotPlaysThroughTheGameLoopWithRealKeys) {
  testing_support::GameHarness game;
  // The five game keys as the controls settings bind them (keyboard sensitivity 0.5).
  CKeyboard* keyboard = CKeyboard::Instance();
  keyboard->BindAction(1, platform::input::kKeyLeft, -1, 0.2f, 0.0f);
  keyboard->BindAction(2, platform::input::kKeyRight, -1, 0.2f, 0.0f);
  keyboard->BindAction(3, platform::input::kKeyUp, -1, 0.3f, 0.0f);
  keyboard->BindAction(4, platform::input::kKeyDown, -1, 0.0f, 0.0f);
  keyboard->BindAction(5, platform::input::kKeySpace, -1, 0.0f, 0.0f);
  const GameRules rules = CHeadlessGame::DefaultRules();
  g_game_rules.start_speed = rules.start_speed;
  g_game_rules.speed_step = rules.speed_step;
  g_game_rules.figure_hit_score = rules.figure_hit_score;
  for (int i = 0; i < 5; ++i)
    g_game_rules.line_scores[i] = rules.line_scores[i];
  g_flow.seed = 3;

  Main_NewGame();
  game.RunFor(CField::kIntroTime + 0.1, 0.02);
  CStates* states = CStates::Instance();
  ASSERT_EQ(states->game, CStates::kGameInProgress);
  states->menu = CStates::kMenuHidden;

  CPlacingBot bot(3, 1.0f);
  int held = 0;
  for (int frame = 0; states->game == CStates::kGameInProgress && frame < 100000; ++frame) {
    if (held) game.input().Release(held);
    held = CPlacingBot::KeyNumber(bot.Next());
    if (held) game.input().Press(held);
    game.Frame(0.02);
  }
  EXPECT_EQ(states->game, CStates::kNoGame);
  EXPECT_EQ(states->field_state, CStates::kFieldOutro);
  EXPECT_GT(CGameStat::Instance()->lines, 0);
  EXPECT_GE(CGameStat::Instance()->score, CGameStat::Instance()->lines * 100);
  EXPECT_NE(game.Log().find("Main: Main_GameOver"), std::string::npos);
}

}  // namespace

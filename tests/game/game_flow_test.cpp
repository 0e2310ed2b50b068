/*
 * Tests the game-flow functions that drive the game's life cycle against the shared singletons:
 * CStates, CFiguresManager, CField, CHighScores, g_flow, g_game_settings and g_game_rules. Each
 * test builds a GameHarness that advances engine time frame by frame, sends window and key
 * messages, and keeps the log. Main_NewGame starts a two-second field intro before play, and
 * Main_GameOver starts the outro and the high-score menu. The pause calls, the bounce-bomb launch,
 * name entry and key binding are checked on their own. Flying texts are captured by swapping in a
 * CManualPlayHost with SetPlayHost and resetting it to nullptr afterwards.
 */
#include "game/game_flow.h"

#include <gtest/gtest.h>

#include <string>

#include "common/script_host.h"
#include "game/bomb_figure.h"
#include "game/field.h"
#include "game/figures_manager.h"
#include "game/game_rules.h"
#include "game/game_settings.h"
#include "game/game_stat.h"
#include "game/high_scores.h"
#include "game/manual_play_host.h"
#include "game/states.h"
#include "game_harness.h"
#include "menu/menu_manager.h"
#include "menu/menu_tree.h"
#include "platform/input/key_numbers.h"
#include "render/graphics_engine.h"
#include "render/keyboard.h"

namespace {

using testing_support::GameHarness;

// Window-message character codes for Enter and Backspace, passed to game.Key and game.Send.
constexpr uintptr_t kEnter = 13, kBackspace = 8;

CStates& States() {
  return *CStates::Instance();
}

// The menu hidden and a game running, as after the intro of a new game.
void StartPlaying(GameHarness& game) {
  // The menu is hidden before Main_NewGame. Running the intro time plus 0.1 s gets past the end of
  // the intro into play.
  States().menu = CStates::kMenuHidden;
  Main_NewGame();
  game.RunFor(CField::kIntroTime + 0.1);
}

// At start-up there is no game, the field is idle and the menu is appearing. Main_NewGame does not
// start the game itself: the game stays kNoGame for the whole intro, still at 1.9 s, and is in
// progress by 2.1 s.
TEST(GameFlowTest, GameLifeCycleFollowsTheTransitionTable) {
  GameHarness game;
  EXPECT_EQ(States().game, CStates::kNoGame);
  EXPECT_EQ(States().field_state, CStates::kFieldIdle);
  EXPECT_EQ(States().menu, CStates::kMenuAppearing);  // the start-up state

  States().menu = CStates::kMenuHidden;
  Main_NewGame();
  EXPECT_EQ(States().game, CStates::kNoGame);
  EXPECT_EQ(States().field_state, CStates::kFieldIntro);
  game.RunFor(1.9);
  EXPECT_EQ(States().field_state, CStates::kFieldIntro) << "the intro takes 2 seconds of engine time";
  game.RunFor(0.2);
  EXPECT_EQ(States().game, CStates::kGameInProgress);
  EXPECT_EQ(States().field_state, CStates::kFieldRunning);

  // Every local row is set to 1000, so the game's 0 points enter none and no name entry begins.
  for (HighScoreRow& row : CHighScores::Instance()->local)
    row.score = 1000;  // a game of 0 points enters no row
  // The game ends at once. The field's 2 s outro then returns it to idle, and the menu appears on
  // the high-scores page.
  Main_GameOver();
  EXPECT_EQ(States().game, CStates::kNoGame);
  EXPECT_EQ(States().field_state, CStates::kFieldOutro);
  game.RunFor(2.1);
  EXPECT_EQ(States().field_state, CStates::kFieldIdle);
  EXPECT_EQ(States().menu, CStates::kMenuAppearing);
  EXPECT_EQ(CMenuManager::Instance()->current_page, g_menu.high_scores_page);
  EXPECT_FALSE(g_flow.edit_hs) << "a score that enters no row starts no name entry";

  const std::string log = game.Log();
  for (const char* line :
       {"Main: Main_NewGame\n", "Main: Main_NewGame_1\n", "Main: Main_NewGame_10\n", "Main: Main_NewGame1\n",
        "Time = 0.00\n", "Main: Main_GameOver\n", "Main: Main_GameOver1\n", "Menu: SetupHighScores\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

// A new game during play also clears a pending bounce bomb and starts the intro again from zero.
TEST(GameFlowTest, NewGameDuringPlayRestartsTheIntro) {
  GameHarness game;
  StartPlaying(game);
  g_flow.bounce_bombs_left = 1;
  LaunchBounceBomb();
  ASSERT_TRUE(CFiguresManager::Instance()->IsBounceBombPending());
  Main_NewGame();
  EXPECT_EQ(States().game, CStates::kNoGame);
  EXPECT_EQ(States().field_state, CStates::kFieldIntro);
  EXPECT_FALSE(CFiguresManager::Instance()->IsBounceBombPending());
  game.RunFor(2.1);
  EXPECT_EQ(States().field_state, CStates::kFieldRunning);
  EXPECT_FALSE(g_flow.edit_hs);
}

// While the application is inactive, a 30 s frame only waits and the intro does not advance. After
// reactivation, 1.0 + 0.1 s of intro have passed, so it is still running. One more second, 2.1 s
// in all, ends it.
TEST(GameFlowTest, IntroWaitsWhileTheApplicationIsInactive) {
  GameHarness game;
  States().menu = CStates::kMenuHidden;
  Main_NewGame();
  game.RunFor(1.0);
  game.Send(platform::WM_ACTIVATEAPP, 0);
  EXPECT_EQ(game.Frame(30.0), TurnResult::kWaiting);
  game.Send(platform::WM_ACTIVATEAPP, 1);
  game.Frame(0.1);
  EXPECT_EQ(States().field_state, CStates::kFieldIntro);
  game.RunFor(1.0);
  EXPECT_EQ(States().field_state, CStates::kFieldRunning);
}

// Main_NewGame derives the well frame from the style: style 1 gives frame 0 at 0.9 opacity, and
// style 0 gives frame 1 at 0.65.
TEST(GameFlowTest, StyleDecidesTheWellFrame) {
  GameHarness game;
  g_game_settings.style_type = 1;
  Main_NewGame();
  EXPECT_EQ(g_game_settings.frame_type, 0);
  EXPECT_FLOAT_EQ(g_game_settings.frame_opacity, 0.9f);
  g_game_settings.style_type = 0;
  Main_NewGame();
  EXPECT_EQ(g_game_settings.frame_type, 1);
  EXPECT_FLOAT_EQ(g_game_settings.frame_opacity, 0.65f);
}

struct DoPauseCase {
  int game, menu;
  bool toggles;
};

// DoPause toggles only when a game is in progress and the menu is not fully shown; appearing and
// disappearing count as not shown. A second call always leaves the game unpaused.
TEST(GameFlowTest, DoPauseTogglesOnlyDuringAGameWithTheMenuNotShown) {
  const DoPauseCase cases[] = {
      {CStates::kNoGame, CStates::kMenuHidden, false},
      {CStates::kNoGame, CStates::kMenuShown, false},
      {CStates::kGameInProgress, CStates::kMenuShown, false},
      {CStates::kGameInProgress, CStates::kMenuHidden, true},
      {CStates::kGameInProgress, CStates::kMenuAppearing, true},
      {CStates::kGameInProgress, CStates::kMenuDisappearing, true},
  };
  for (const DoPauseCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "game " << c.game << " menu " << c.menu);
    GameHarness game;
    States().game = c.game;
    States().menu = c.menu;
    DoPause();
    EXPECT_EQ(g_flow.paused, c.toggles);
    DoPause();
    EXPECT_FALSE(g_flow.paused);
  }
}

// A 10 s pause moves both clocks forward by 10 s. With Pause and Resume, a nested Pause keeps the
// first start, so the pause lasts 3 + 1 = 4 s and moves 15 to 19. A Resume when not paused moves
// nothing and logs code 0.
TEST(GameFlowTest, APauseDoesNotCountForTheStatisticsClocks) {
  GameHarness game;
  StartPlaying(game);
  CGameStat* stat = CGameStat::Instance();
  stat->period_start = 5.0f;
  stat->tick_time = 7.0f;
  DoPause();
  game.RunFor(10.0, 0.1);
  DoPause();
  EXPECT_NEAR(stat->period_start, 15.0f, 0.01f);
  EXPECT_NEAR(stat->tick_time, 17.0f, 0.01f);

  Pause();
  game.RunFor(3.0, 0.1);
  Pause();  // a second Pause keeps the first start
  game.RunFor(1.0, 0.1);
  Resume();
  EXPECT_NEAR(stat->period_start, 19.0f, 0.01f);
  Resume();  // not paused: nothing moves
  EXPECT_NEAR(stat->period_start, 19.0f, 0.01f);
  EXPECT_NE(game.Log().find("Main: Resume, 0\nMain: ResumeEnded\n"), std::string::npos);
}

// Drops the falling figure with the drop key and plays until a figure of |kind| (requested
// beforehand) falls; false when none comes within ten seconds.
bool PlayUntilCurrentIs(GameHarness& game, int kind) {
  // Pressing and releasing space around one 0.02 s frame drops the current figure. After that, up
  // to 500 frames of 0.02 s, which is ten seconds, are polled for the wanted kind.
  game.input().Press(platform::input::kKeySpace);
  game.Frame(0.02);
  game.input().Release(platform::input::kKeySpace);
  for (int frame = 0; frame < 500; ++frame) {
    const CFigure* current = CFiguresManager::Instance()->GetCurrentFigure();
    if (current && current->kind == kind) return true;
    game.Frame(0.02);
  }
  return false;
}

// The special figures keep time only while they run: a bounce bomb's flight and a bomb's fuse
// go on after a pause, through the menu or the Pause key, where they left off.
TEST(GameFlowTest, SpecialFiguresTimeStandsStillWhileTheGameIsPaused) {
  // Window-message key codes for Escape and Pause.
  constexpr uintptr_t kEscape = 27, kPause = 19;
  constexpr double kStep = 0.05;
  GameHarness game;
  StartPlaying(game);
  // The lower rows full but for one gap each: the bounce bomb has blocks to hit all its flight.
  CField& field = *CField::Instance();
  // The bottom six rows are filled with value 2, skipping walls. Each row keeps one gap, at column
  // 1 + row % 8, as value -1, so no row is full.
  for (int row = field.size_h - 6; row < field.size_h; ++row) {
    for (int column = 0; column < field.size_w; ++column) {
      FieldCell& cell = field.Cell(column, row);
      if (!cell.IsWall()) cell.value = column == 1 + row % 8 ? -1 : 2;
    }
  }
  const auto current_kind = [] {
    const CFigure* current = CFiguresManager::Instance()->GetCurrentFigure();
    return current ? current->kind : -1;
  };
  // The flight must last more than 1 s so that flight - 1.0 is a positive run time.
  const float flight = g_game_rules.bounce_bomb_time;
  ASSERT_GT(flight, 1.0f);
  g_flow.bounce_bombs_left = 1;
  LaunchBounceBomb();
  ASSERT_TRUE(PlayUntilCurrentIs(game, kFigureBounceBomb));
  // This stops with 1 s of flight left. After the menu closes, 1.5 s later the bomb is still
  // current. The remaining second outlasts those 1.5 s only because the figures wait while the
  // menu slides away.
  game.RunFor(flight - 1.0, kStep);
  game.Key(kEscape);  // the menu opens over the paused game
  game.RunFor(10.0, 0.1);
  game.Key(kEscape);  // "return to game": the figures wait for the menu to slide away
  game.RunFor(1.5, kStep);
  EXPECT_EQ(current_kind(), kFigureBounceBomb) << "the flight ended with the pause";
  game.RunFor(1.0, kStep);
  EXPECT_NE(current_kind(), kFigureBounceBomb) << "the flight never ends";

  // The bomb is played until it lands, within 1000 frames. After 0.6 s its fuse is burning. Ten
  // seconds under the Pause key, then 0.2 s more, must leave it still burning and still current.
  CFiguresManager::Instance()->RequestBomb();
  ASSERT_TRUE(PlayUntilCurrentIs(game, kFigureBombOrSaw));
  const auto* bomb = static_cast<const CBombFigure*>(CFiguresManager::Instance()->GetCurrentFigure());
  for (int frame = 0; frame < 1000 && bomb->state() == CBombFigure::kFalling; ++frame)
    game.Frame(kStep);
  ASSERT_EQ(bomb->state(), CBombFigure::kLanded);
  game.RunFor(0.6, kStep);  // the fuse burns
  ASSERT_EQ(bomb->state(), CBombFigure::kBurning);
  game.Key(kPause);
  game.RunFor(10.0, 0.1);
  game.Key(kPause);
  game.RunFor(0.2, kStep);
  ASSERT_EQ(current_kind(), kFigureBombOrSaw) << "the bomb went off with the pause";
  EXPECT_EQ(bomb->state(), CBombFigure::kBurning);
}

struct BounceBombCase {
  const char* name;
  void (*prepare)();
  bool launches;
};

// A launch needs bombs left, no name entry, a game in progress, the menu hidden (appearing is not
// enough) and no bounce bomb already pending. Each case breaks one of these conditions on top of
// the playing set-up.
TEST(GameFlowTest, BounceBombLaunchesOnlyInPlayWithBombsLeft) {
  const BounceBombCase cases[] = {
      {"three left", [] {}, true},
      {"none left", [] { g_flow.bounce_bombs_left = 0; }, false},
      {"name entry", [] { g_flow.edit_hs = true; }, false},
      {"no game", [] { States().game = CStates::kNoGame; }, false},
      {"menu appearing", [] { States().menu = CStates::kMenuAppearing; }, false},
      {"one pending", [] { CFiguresManager::Instance()->RequestBounceBomb(); }, false},
  };
  for (const BounceBombCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameHarness game;
    StartPlaying(game);
    g_flow.bounce_bombs_left = 3;
    c.prepare();
    const int before = g_flow.bounce_bombs_left;
    const bool was_pending = CFiguresManager::Instance()->IsBounceBombPending();
    // The manual host keeps the flying texts instead of animating them. The host is reset to
    // nullptr right after the call, before the singletons are checked.
    CManualPlayHost texts;  // records the flying texts
    SetPlayHost(&texts);
    LaunchBounceBomb();
    SetPlayHost(nullptr);
    // A launch takes one of the three bombs. A refused launch leaves the count as the case set it,
    // and a request that was already pending stays pending.
    EXPECT_EQ(g_flow.bounce_bombs_left, c.launches ? 2 : before);
    EXPECT_EQ(CFiguresManager::Instance()->IsBounceBombPending(), c.launches || was_pending);
    if (!c.launches) {
      EXPECT_TRUE(texts.texts.empty());
      continue;
    }
    ASSERT_EQ(texts.texts.size(), 1u);
    const FlyingText& text = texts.texts[0];
    EXPECT_EQ(text.text, "<2> bounce bombs remained");  // the count after the launch
    // Resting centred on the screen.
    EXPECT_NEAR(text.x[1] + text.letter_w * static_cast<float>(text.text.size()) * 0.5f, 0.5f, 1e-5f);
    EXPECT_NEAR(text.y[1] + text.letter_h * 0.5f, 0.5f, 1e-5f);
  }
}

TEST(GameFlowTest, GameOverSendsGameAndOverFlyingIn) {
  for (const bool details : {true, false}) {
    SCOPED_TRACE(details);
    GameHarness game;
    StartPlaying(game);
    CManualPlayHost texts;
    texts.settings.text_details = details;
    SetPlayHost(&texts);
    Main_GameOver();
    SetPlayHost(nullptr);
    ASSERT_EQ(texts.texts.size(), 2u);
    const float rest[] = {0.37f, 0.51f};
    for (size_t i = 0; i < 2; ++i) {
      const FlyingText& text = texts.texts[i];
      EXPECT_EQ(text.text, i == 0 ? "Game" : "over");
      EXPECT_EQ(text.letter_w, 0.09f);
      EXPECT_EQ(text.letter_h, 0.09f);
      EXPECT_EQ(text.x[1], rest[i]);
      // "Game" comes from and goes to beyond the left edge, "over" the right: neither shows
      // at the edge over the panel.
      EXPECT_EQ(text.x[0], text.x[2]);
      if (i == 0) {
        EXPECT_LE(text.x[0] + FlyingTextWidth(text.text, text.letter_w), 0.0f);
      } else {
        EXPECT_GE(text.x[0], 1.0f);
      }
      for (const float y : text.y)
        EXPECT_EQ(y, 0.06f);
      EXPECT_EQ(text.phase_time[0], 1.0f);
      EXPECT_EQ(text.phase_time[1], 3.0f);
      EXPECT_EQ(text.phase_time[2], 1.0f);
      // The trace effect values 400 and 0.3 are set only when text_details is on; otherwise both
      // are 0.
      EXPECT_EQ(text.effect[0], details ? 400.0f : 0.0f);
      EXPECT_EQ(text.effect[1], details ? 0.3f : 0.0f);
    }
  }
}

// Out-of-range values are clamped and logged: game_type to 0..2 and difficulty to 0..3. So 3
// becomes 2, 4 becomes 3, and -1 becomes 0 for either.
TEST(GameFlowTest, SettingsOutOfRangeAreClampedAndTheGamePlays) {
  const struct {
    int type, difficulty;
    int played_type, played_difficulty;
  } cases[] = {{3, 0, 2, 0}, {0, 4, 0, 3}, {-1, -1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " difficulty " << c.difficulty);
    GameHarness game;
    g_game_settings.game_type = c.type;
    g_game_settings.difficulty = c.difficulty;
    StartPlaying(game);
    EXPECT_EQ(States().game, CStates::kGameInProgress);
    EXPECT_EQ(g_game_settings.game_type, c.played_type);
    EXPECT_EQ(g_game_settings.difficulty, c.played_difficulty);
    EXPECT_NE(game.Log().find(" is out of range "), std::string::npos);
  }
}

// Button 2 launches on the press. Restart clears the pending bomb, so holding on could only be
// refused by the once-per-press rule. Releasing and pressing again launches the second bomb,
// leaving 1.
TEST(GameFlowTest, MiddleButtonLaunchesOncePerPress) {
  GameHarness game;
  StartPlaying(game);
  g_flow.bounce_bombs_left = 3;
  game.input().SetButton(2, true);
  game.RunFor(0.5);
  EXPECT_EQ(g_flow.bounce_bombs_left, 2);
  CFiguresManager::Instance()->Restart();  // the bomb has flown
  game.RunFor(0.5);
  EXPECT_EQ(g_flow.bounce_bombs_left, 2) << "holding the button launches nothing more";
  game.input().SetButton(2, false);
  game.RunFor(0.1);
  game.input().SetButton(2, true);
  game.RunFor(0.1);
  EXPECT_EQ(g_flow.bounce_bombs_left, 1);
}

struct NameCase {
  std::string typed;
  std::string stored;
};

// A space the drop key typed as the game ended, or one after the name, is not part of it.
TEST(GameFlowTest, NameEntryStoresTheTypedNameOrNoname) {
  const NameCase cases[] = {
      {"", "Noname"},
      {"    ", "Noname"},
      {" Player1", "Player1"},
      {"  Ann Lee ", "Ann Lee"},
      {std::string(300, 'x'), std::string(255, 'x')},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.typed);
    GameHarness game;
    StartNameEntry(4);
    EXPECT_TRUE(g_flow.edit_hs);
    EXPECT_TRUE(g_flow.caret_on);
    game.Type(c.typed);
    game.Key(kEnter);  // also tries a bounce bomb, which does nothing without a game
    EXPECT_FALSE(g_flow.edit_hs);
    EXPECT_EQ(std::string(CHighScores::Instance()->local[4].name), c.stored);
    EXPECT_EQ(g_flow.bounce_bombs_left, 0);
  }
}

// Typing before name entry is ignored, and Backspace on an empty name does nothing. A WM_CHAR of
// code 8 is not inserted, so "abc" less one letter is "ab". A 400-character burst is capped at
// 255.
TEST(GameFlowTest, BackspaceEditsTheNameAndCharactersOutsideNameEntryAreIgnored) {
  GameHarness game;
  game.Type("ab");
  StartNameEntry(0);
  game.Key(kBackspace);  // nothing to delete
  game.Type("abc");
  game.Send(platform::WM_CHAR, kBackspace);  // the character of Backspace is not text
  game.Key(kBackspace);
  EXPECT_EQ(g_flow.hs_name, "ab");
  game.Type(std::string(400, 'y'));
  EXPECT_EQ(g_flow.hs_name.size(), 255u);
  // Enter ends the entry and then writes the high-scores file. The log, after EndEditHS, shows row
  // 0 named "ab" and row 9 as "Empty" with 0 points.
  game.Key(kEnter);
  const std::string log = game.Log();
  const size_t end_edit = log.find("Main: EndEditHS\n");
  ASSERT_NE(end_edit, std::string::npos) << log;
  EXPECT_NE(log.find("Writing highscores file complete\nitem 0\n name ab", end_edit), std::string::npos) << log;
  EXPECT_NE(log.find("item 9\n name Empty\n0\n", end_edit), std::string::npos);
}

}  // namespace

// The rule script for each type sets level_score and the bounce-bomb count, and the count is
// copied into g_flow. Line scores are positive except in type 1, and colors is positive only in
// type 1.
TEST(GameFlowTest, NewGamePlaysByTheRuleScriptForItsTypeAndDifficulty) {
  struct Case {
    int type, difficulty;
  };
  for (const Case c : {Case{0, 0}, Case{1, 3}, Case{2, 1}}) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    GameHarness game;
    g_game_settings.game_type = c.type;
    g_game_settings.difficulty = c.difficulty;
    StartPlaying(game);
    EXPECT_GT(g_game_rules.level_score, 0);
    EXPECT_EQ(g_flow.bounce_bombs_left, g_game_rules.bounce_bombs);
    EXPECT_GT(g_game_rules.bounce_bombs, 0);
    EXPECT_EQ(g_game_rules.line_scores[0] > 0, c.type != 1);
    EXPECT_EQ(g_game_rules.colors > 0, c.type == 1);
  }
}

TEST(GameFlowTest, RuleScriptWithoutNewGameEndsTheRunWithAScriptError) {
  GameHarness game;
  // Reopening the script host gives a state without game_NewGame. The end of the intro then throws
  // ScriptError out of RunFor.
  ScriptHost::Instance()->Open();  // a fresh state: no game_NewGame
  States().menu = CStates::kMenuHidden;
  Main_NewGame();
  EXPECT_THROW(game.RunFor(CField::kIntroTime + 0.1), ScriptError);
}

// BindGameKeys binds slots 1 to 5 to left, right, up, down and space with no second key. It moves
// each repeat delay linearly from its value at 0 to its value at 1. For example, left at 0.5 gets
// 0.4 + (0 - 0.4) × 0.5 = 0.2 s and up gets 0.3 s, while down and space stay at 0.
TEST(GameFlowTest, GameKeysRepeatSoonerOnAMoreSensitiveKeyboard) {
  GameHarness game;
  struct Case {
    int slot, key;
    float delay_at_0, delay_at_1;
  };
  namespace keys = platform::input;
  const Case cases[] = {{1, keys::kKeyLeft, 0.4f, 0},
                        {2, keys::kKeyRight, 0.4f, 0},
                        {3, keys::kKeyUp, 0.6f, 0},
                        {4, keys::kKeyDown, 0, 0},
                        {5, keys::kKeySpace, 0, 0}};
  for (const float sensitivity : {0.0f, 0.5f, 1.0f}) {
    BindGameKeys(sensitivity);
    for (const Case& c : cases) {
      SCOPED_TRACE("slot " + std::to_string(c.slot) + " sensitivity " + std::to_string(sensitivity));
      EXPECT_EQ(CKeyboard::Instance()->action(c.slot).key1, c.key);
      EXPECT_EQ(CKeyboard::Instance()->action(c.slot).key2, -1);
      EXPECT_FLOAT_EQ(CKeyboard::Instance()->key(c.key).repeat_delay,
                      c.delay_at_0 + (c.delay_at_1 - c.delay_at_0) * sensitivity);
    }
  }
}

// At the leftmost column the well turns by the script's whole angle one way, at the rightmost
// the other way: yaw -feedback_rotate_angle on the left, +feedback_rotate_angle on the right.
TEST(GameFlowTest, TheWellLeansTowardsAFigureHeldToTheSide) {
  const struct {
    const char* side;
    int key;
    float sign;
  } cases[] = {{"left", platform::input::kKeyLeft, -1.0f}, {"right", platform::input::kKeyRight, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    GameHarness game;
    BindGameKeys(0.5f);
    // Holding the key for a second brings the figure to its leftmost or rightmost column. There
    // the well's yaw must equal the script's whole rotate_angle with the side's sign.
    g_game_settings.fall_type = 1;  // falling smoothly: the lean follows the figure every step
    StartPlaying(game);
    ASSERT_GT(g_field_feedback.rotate_angle, 0.0f) << "the general script's tilt values reach the well";
    game.input().Press(c.key);
    game.RunFor(1.0);  // to the wall, and the lean has all the time it needs
    const CFigure* figure = CFiguresManager::Instance()->GetCurrentFigure();
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->x, static_cast<float>(c.sign < 0 ? figure->leftmost : figure->rightmost));
    EXPECT_FLOAT_EQ(CField::Instance()->tilt.y, c.sign * g_field_feedback.rotate_angle);
  }
}

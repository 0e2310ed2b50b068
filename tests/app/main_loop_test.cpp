/*
 * Drives the program's main loop through GameHarness, a frame or a run of frames at a time, and
 * checks a turn's effects in the log text and in the globals g_loop, g_flow, g_menu and
 * g_game_settings, in CStates and in the menu manager. Each test builds its own harness. Many
 * tests set CStates fields directly so that the menu's slide animations need not run first. Log
 * checks search for whole blocks of consecutive lines, so both adjacency and order are tested.
 */
#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <string>

#include "app/cursor.h"
#include "app/startup.h"
#include "common/config.h"
#include "game/field.h"
#include "game/game_flow.h"
#include "game/game_settings.h"
#include "game/states.h"
#include "game_harness.h"
#include "menu/menu_actions.h"
#include "menu/menu_controls.h"
#include "menu/menu_manager.h"
#include "menu/menu_page.h"
#include "menu/menu_tree.h"
#include "render/graphics_engine.h"

namespace {

using platform::WM_ACTIVATEAPP;
using testing_support::GameHarness;

// Key codes sent as the key messages' parameter, one for each name.
constexpr uintptr_t kEscape = 27, kDown = 40, kF1 = 112, kF12 = 123, kPause = 19;

CStates& States() {
  return *CStates::Instance();
}
float GameTime() {
  return CGraphicsEngine::Instance()->game_time();
}

// The next search starts one character after the last match, so overlapping matches count: "aa"
// occurs twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

TEST(MainLoopTest, InactiveApplicationNeitherUpdatesNorDrawsAndTimeDoesNotJump) {
  GameHarness game;
  // Half a second of frames first, so the frame counter and game time have values to compare.
  game.RunFor(0.5);
  const int frames = g_loop.fps.frames;
  const float before = GameTime();
  game.Send(WM_ACTIVATEAPP, 0);
  EXPECT_FALSE(g_loop.g_bProgramActive);
  // Even with 60 s passing per call, an inactive turn only waits: no frame is counted and the game
  // time stands still.
  EXPECT_EQ(game.Frame(60.0), TurnResult::kWaiting);
  EXPECT_EQ(game.Frame(60.0), TurnResult::kWaiting);
  EXPECT_EQ(g_loop.fps.frames, frames);
  EXPECT_EQ(GameTime(), before);
  game.Send(WM_ACTIVATEAPP, 1);
  // After reactivation, the time advances by the 0.02 s frame alone, not by the 120 s spent
  // inactive.
  EXPECT_EQ(game.Frame(0.02), TurnResult::kFrame);
  EXPECT_NEAR(GameTime() - before, 0.02f, 1e-4f);
  EXPECT_EQ(g_loop.fps.frames, frames + 1);
  const std::string log = game.Log();
  EXPECT_NE(log.find("Main: WM_ACTIVATEAPP\nMain: g_bProgramActive = 0\nPauseTime\nCSoundEngine Pause\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Main: g_bProgramActive = 1\nMain: ResumeTime\nCSoundEngine: Start\n"), std::string::npos);
}

TEST(MainLoopTest, FirstUpdateAndFrameLogTheirStepsOnce) {
  GameHarness game;
  game.Frame(0.25);  // three update steps, one frame
  game.Frame(0.01);
  const std::string log = game.Log();
  EXPECT_EQ(Count(log, "Main: reached first update...\n"), 1u);
  // There are three lines, one for each update step, so the first turn's logging covers all of its
  // steps, not only the first.
  EXPECT_EQ(Count(log, "Update First: UpdateControls \n"), 3u) << "every step of the first turn logs";
  EXPECT_EQ(Count(log, "Draw First: CGraphicsEngine::EndRender complete\n"), 1u);
  const std::string update_order[] = {
      "Update First: bMustExit = 0",
      "Update First: CStates::game = 1",
      "Update First: paused = 0",
      "Update First: UpdateControls ",
      "Update First: CThemesManager::Update ",
      "Update First: CCursor::Update ",
      "Update First: CAnimatedObjectsManager::Update ",
      "Update First: CSoundEngine::MusicBoxUpdate ",
      "Update First: CGameStat::Update",
      "Update First: CFiguresManager::Update",
      "Update First: CField::Update",
      "Update First: varframe::Update",
      "Update First: CMenuManager::Update",
      "Update First: CParticleSystemManager::Update",
      "Update First: CStates::field_state=0",
      "Draw First: StartRender",
      "Draw First: CThemesManager::Draw",
      "Draw First: draw_fps",
      "Draw First: varframe::Draw",
      "Draw First: CFiguresManager::Draw",
      "Draw First: CField::Draw",
      "Draw First: CParticleSystemManager::Draw",
      "Draw First: CGameStat::Draw",
      "Draw First: CMenuManager::Draw",
      "Draw First: CAnimatedObjectsManager::Draw",
      "Draw First: CCursor::Draw",
      "Draw First: CGraphicsEngine::EndRender",
  };
  // Each search starts where the previous line was found. The lines must therefore appear in this
  // order, though other lines may sit between them.
  size_t at = 0;
  for (const std::string& line : update_order) {
    at = log.find(line + "\n", at);
    ASSERT_NE(at, std::string::npos) << line << " missing or out of order";
  }
}

TEST(MainLoopTest, PausedGameSkipsStatisticsAndFigures) {
  GameHarness game;
  game.Frame(0.01);
  States().game = CStates::kGameInProgress;
  States().menu = CStates::kMenuHidden;
  game.Key(kPause);
  EXPECT_TRUE(g_flow.paused);
  // Setting first_frame makes the next turn log its steps again.
  g_loop.first_frame = true;  // the logging variant shows which steps run
  // Only the lines written by the next frame are examined.
  const size_t before = game.Log().size();
  game.Frame(0.01);
  const std::string log = game.Log().substr(before);
  EXPECT_EQ(log.find("Update First: CGameStat::Update"), std::string::npos);
  EXPECT_EQ(log.find("Update First: CFiguresManager::Update"), std::string::npos);
  // The field still updates while the game is paused.
  EXPECT_NE(log.find("Update First: CField::Update"), std::string::npos);
}

TEST(MainLoopTest, EscapeTwiceOpensTheMenuPausedThenResumes) {
  GameHarness game;
  States().game = CStates::kGameInProgress;
  States().menu = CStates::kMenuHidden;
  // Escape during a game with the menu hidden opens the main page and pauses.
  game.Key(kEscape);
  EXPECT_EQ(States().menu, CStates::kMenuAppearing);
  EXPECT_EQ(CMenuManager::Instance()->current_page, g_menu.main_page);
  EXPECT_TRUE(g_flow.paused);
  // The second reaches the page, whose "return to game" closes the menu and resumes.
  game.Key(kEscape);
  EXPECT_FALSE(g_flow.paused);
  EXPECT_EQ(States().menu, CStates::kMenuDisappearing);
  EXPECT_NE(game.Log().find("Main: Activate menu\nMain: Pause\nMenu: ReturnToGame_Click\nMain: Resume, 1\n"
                            "Main: ResumeEnded\n"),
            std::string::npos)
      << game.Log();
}

// Escape on a page below the main one only goes back a page: the game stays paused behind the
// menu until the menu closes, and the Pause key's pause still ends with Escape.
TEST(MainLoopTest, EscapeOnASubPageGoesBackAndTheGameStaysPaused) {
  GameHarness game;
  CMenuManager* menu = CMenuManager::Instance();
  menu->Close();
  Main_NewGame();
  // Running past the intro leaves the game in progress before Escape is pressed.
  game.RunFor(CField::kIntroTime + 0.1, 0.1);
  ASSERT_EQ(States().game, CStates::kGameInProgress);
  ASSERT_EQ(States().menu, CStates::kMenuHidden);
  game.Key(kEscape);
  // 1.5 s lets the menu finish appearing.
  game.RunFor(1.5);
  ASSERT_EQ(States().menu, CStates::kMenuShown);
  // Only lines logged after the menu is shown are searched for a resume.
  const size_t since = game.Log().size();
  menu->ShowPage(g_menu.options_page);
  menu->ShowPage(g_menu.sound_page);
  game.Key(kEscape);
  EXPECT_EQ(menu->current_page, g_menu.options_page);
  game.Key(kEscape);
  EXPECT_EQ(menu->current_page, g_menu.main_page);
  EXPECT_TRUE(g_flow.paused);
  EXPECT_EQ(States().menu, CStates::kMenuShown);
  EXPECT_EQ(game.Log().find("Main: Resume,", since), std::string::npos) << game.Log().substr(since);
  game.Key(kEscape);
  EXPECT_EQ(States().menu, CStates::kMenuDisappearing);
  EXPECT_FALSE(g_flow.paused);

  game.RunFor(1.5);
  ASSERT_EQ(States().menu, CStates::kMenuHidden);
  // With the menu hidden, the Pause key pauses by itself, and Escape then resumes.
  game.Key(kPause);
  ASSERT_TRUE(g_flow.paused);
  game.Key(kEscape);
  EXPECT_FALSE(g_flow.paused);
}

// A held arrow moves the menu's highlight on the press, half a second later and then eight times
// a second, however fast the frames come; letting go stops it.
TEST(MainLoopTest, AHeldArrowRepeatsInTheMenuAtTheSameRateAtAnyFrameRate) {
  // rows counts the press plus each repeat. Held 0.5 s, the press and a repeat at 0.5 s give 2.
  // Held 0.75 s, repeats at 0.5, 0.625 and 0.75 s give 4. Just short of 0.75 s gives 3. At 1/32 s
  // and 1/16 s frames the count is still 4.
  struct Case {
    double frame;
    double held;
    int rows;  // rows the highlight moved
  };
  for (const Case& c : {Case{1.0 / 128, 0.25, 1}, Case{1.0 / 128, 0.5 - 1.0 / 128, 1}, Case{1.0 / 128, 0.5, 2},
                        Case{1.0 / 128, 0.75 - 1.0 / 128, 3}, Case{1.0 / 128, 0.75, 4}, Case{1.0 / 32, 0.75, 4},
                        Case{1.0 / 16, 0.75, 4}}) {
    SCOPED_TRACE(testing::Message() << "frames of " << c.frame << " s, held " << c.held << " s");
    GameHarness game;
    // One second lets the menu appear on its main page.
    game.RunFor(1.0);
    CMenuPage* page = g_menu.main_page;
    ASSERT_EQ(CMenuManager::Instance()->current_page, page);
    const int first = page->Find(page->selected);
    game.Send(platform::WM_KEYDOWN, kDown);
    game.RunFor(c.held, c.frame);
    game.Send(platform::WM_KEYUP, kDown);
    // The extra second after the release would reveal any repeat that kept going.
    game.RunFor(1.0, c.frame);
    EXPECT_EQ(page->Find(page->selected) - first, c.rows);
  }
}

TEST(MainLoopTest, HelpKeyOpensHelpAndGoesBack) {
  GameHarness game;
  States().menu = CStates::kMenuHidden;
  CMenuManager* menu = CMenuManager::Instance();
  game.Key(kF1);
  EXPECT_EQ(menu->current_page, g_menu.help_page);
  // A null return page marks help opened from the closed menu.
  EXPECT_EQ(g_menu.help_return_page, nullptr);
  EXPECT_TRUE(g_flow.paused);
  // Help opened from the closed menu goes back to the game, every row fading at once.
  game.Key(kF1);
  EXPECT_EQ(States().menu, CStates::kMenuDisappearing);
  EXPECT_TRUE(menu->close_all_at_once);
  EXPECT_FALSE(g_flow.paused);

  // The menu is marked shown directly, so that help opens from inside it.
  States().menu = CStates::kMenuShown;
  menu->ShowPage(g_menu.high_scores_page);
  game.Key(kF1);
  EXPECT_EQ(menu->current_page, g_menu.help_page);
  EXPECT_EQ(g_menu.help_return_page, g_menu.high_scores_page);
  game.Key(kF1);
  EXPECT_EQ(menu->current_page, g_menu.high_scores_page);
}

TEST(MainLoopTest, SystemKeysAreSwallowedAndCloseIsHandled) {
  GameHarness game;
  // A system key is swallowed (result 1) and does not end the program.
  EXPECT_EQ(Main_WindowProc(nullptr, platform::WM_SYSKEYDOWN, 121, 0), 1);
  EXPECT_FALSE(g_flow.bMustExit);
  States().game = CStates::kGameInProgress;
  EXPECT_EQ(Main_WindowProc(nullptr, platform::WM_CLOSE, 0, 0), 1);
  EXPECT_TRUE(g_flow.bMustExit);
  // WM_CLOSE during a game sets the exit flag and moves the game state from in progress to 1.
  EXPECT_EQ(States().game, 1);
}

// The frame as the player set it on the game page.
void ChooseFrame(int type, float opacity) {
  // The change handlers are called explicitly after the values are set.
  g_menu.frame_type_list->SetIndex(type);
  FrameType_Change();
  g_menu.frame_opacity_slider->SetValue(opacity);
  FrameOpacity_Change(g_menu.frame_opacity_slider);
}

TEST(MainLoopTest, F12EndsTheLoopThroughMainExitWhichSavesTheSettings) {
  GameHarness game;
  game.Frame(0.01);
  ChooseFrame(1, 0.65f);
  g_game_settings.draw_fps = true;
  g_game_settings.lines_destruction = false;
  game.Key(kF12);
  EXPECT_TRUE(g_flow.bMustExit);
  // The first frame after bMustExit returns kEnded having run Main_Exit. The settings are written
  // and the singletons are gone.
  EXPECT_EQ(game.Frame(0.01), TurnResult::kEnded);
  EXPECT_EQ(ReadIniInt("config.ini", "game", "frame_type"), 1);
  // The opacity is written with five decimals.
  EXPECT_EQ(ReadIniString("config.ini", "game", "frame_opacity"), "0.65000");
  EXPECT_EQ(ReadIniInt("config.ini", "game", "draw_fps"), 1);
  EXPECT_EQ(ReadIniInt("config.ini", "game", "lines_destruction"), 0);
  EXPECT_EQ(CStates::Existing(), nullptr);
  EXPECT_EQ(CGraphicsEngine::Existing(), nullptr);

  g_game_settings.saved_frame.type = 0;
  // The changed saved frame type is not written by this second call; config.ini keeps 1.
  Main_Exit();  // a second call only logs
  EXPECT_EQ(ReadIniInt("config.ini", "game", "frame_type"), 1);
  const std::string log = game.Log();
  EXPECT_EQ(Count(log, "Main: Main_Exit\n"), 2u);
  // The themes go with the game objects; the MIDI music with the sound engine, before the
  // graphics engine.
  EXPECT_NE(log.find("Main: Main_Exit\nDestroying themes manager\nDestroying complete\n"
                     "CMidiMusicManager: destroying\nCMidiMusicManager: complete\n"
                     "--------------------------------\n            Exiting             \n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Release keyboard device\nComplete\nRelease mouse device\nComplete\n"), std::string::npos);
  EXPECT_NE(log.find("Graphics engine ended !\n"), std::string::npos);
}

// A new game draws the frame its style calls for; config.ini keeps the one the player chose.
TEST(MainLoopTest, TheFrameAGamesStyleChoseIsNotSavedAsThePlayers) {
  GameHarness game;
  game.Frame(0.01);
  ChooseFrame(0, 0.3f);
  // Style 0 gives the game a segmented frame at 0.65, while the player's choice of 0 at 0.3 stays
  // in config.ini.
  g_game_settings.style_type = 0;
  States().menu = CStates::kMenuHidden;
  Main_NewGame();
  game.RunFor(CField::kIntroTime + 0.1);
  EXPECT_EQ(g_game_settings.frame_type, 1);  // segmented, at the style's opacity
  EXPECT_FLOAT_EQ(g_game_settings.frame_opacity, 0.65f);
  game.Key(kF12);
  EXPECT_EQ(game.Frame(0.01), TurnResult::kEnded);
  EXPECT_EQ(ReadIniInt("config.ini", "game", "frame_type"), 0);
  EXPECT_EQ(ReadIniString("config.ini", "game", "frame_opacity"), "0.30000");
}

TEST(MainLoopTest, CloseRequestWhileInactiveEndsWithoutWaitingForActivation) {
  GameHarness game;
  game.Frame(0.01);
  game.Send(WM_ACTIVATEAPP, 0);
  game.messages().Post(platform::WM_CLOSE);
  // The posted close is handled in the first turn even though the application is inactive; the
  // second turn ends the program.
  EXPECT_EQ(Main_Turn(game.messages()), TurnResult::kMessage);
  EXPECT_EQ(Main_Turn(game.messages()), TurnResult::kEnded);
  EXPECT_NE(game.Log().find("Main: Main_Exit\n"), std::string::npos);
}

TEST(MainLoopTest, FrameCounterShowsTheFramesOfThePreviousSecond) {
  GameHarness game;
  // Frames 1/16 s apart (exact in binary, one update step each): the first frame counts on its
  // own, and the frame that takes a count is not counted.
  constexpr double kStep = 1.0 / 16;
  // Sixteen frames take up the first second, and no count has been taken yet.
  game.RunFor(1.0, kStep);
  EXPECT_EQ(g_loop.fps.value, 0);
  game.Frame(kStep);  // 17/16 s: the frames at 2/16 .. 16/16
  EXPECT_EQ(g_loop.fps.value, 15);
  // Taking the count resets the frame tally to 0.
  EXPECT_EQ(g_loop.fps.frames, 0);
  // Sixteen frames are counted, from 18/16 to 33/16, and the frame at 34/16 takes the count.
  game.RunFor(1.0 + kStep, kStep);  // 18/16 .. 33/16 counted, 34/16 takes the count
  EXPECT_EQ(g_loop.fps.value, 16);
}

TEST(MainLoopTest, CursorFadesWhenTheMouseRestsAndShowsWhenItMoves) {
  GameHarness game;
  CCursor* cursor = CCursor::Instance();
  game.input().Move(5, 5);
  // The frame with motion shows the pointer, and the next frame without motion makes it still.
  game.Frame(0.05);
  EXPECT_EQ(cursor->phase(), CCursor::kShown);
  game.Frame(0.05);
  EXPECT_EQ(cursor->phase(), CCursor::kStill);
  // After 3.1 s at rest it fades, and after about a second more it is hidden.
  game.RunFor(3.1, 0.1);
  EXPECT_EQ(cursor->phase(), CCursor::kFading);
  game.RunFor(1.1, 0.1);
  EXPECT_EQ(cursor->phase(), CCursor::kHidden);
  game.input().Move(1, 0);
  game.Frame(0.05);
  EXPECT_EQ(cursor->phase(), CCursor::kShown);

  // Steering figures with the mouse during play hides the pointer even while it moves.
  g_controls.control_device = 1;
  Main_NewGame();
  game.RunFor(CField::kIntroTime + 0.1, 0.1);
  ASSERT_EQ(States().game, 2);
  States().menu = CStates::kMenuHidden;
  // Six seconds of steady mouse motion during play still leave the pointer hidden.
  for (int i = 0; i < 60; ++i) {
    game.input().Move(1, 0);
    game.Frame(0.1);
  }
  EXPECT_EQ(cursor->phase(), CCursor::kHidden);
}

// The pointer is drawn at 240 of 255 until it fades, and fades from 94 % to nothing over the
// fade time, rounded to the nearest step.
TEST(MainLoopTest, CursorAlphaFadesOverTheFadeTime) {
  struct Case {
    int phase;
    float fading_for;
    uint8_t alpha;
  };
  // The fade scales 240 linearly: 0.5 s gives 120, and 0.99 s gives 240 × 0.01 = 2.4, rounded to
  // 2; at 1 s and later it is 0.
  for (const Case& c : {Case{CCursor::kShown, 5.0f, 240},
                        {CCursor::kStill, 0.0f, 240},
                        {CCursor::kFading, 0.0f, 240},
                        {CCursor::kFading, 0.5f, 120},
                        {CCursor::kFading, 0.99f, 2},
                        {CCursor::kFading, 1.0f, 0},
                        {CCursor::kFading, 2.0f, 0}})
    EXPECT_EQ(CCursor::Alpha(c.phase, c.fading_for), c.alpha) << c.phase << " " << c.fading_for;
}

}  // namespace

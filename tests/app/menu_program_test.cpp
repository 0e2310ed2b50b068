// The menu of the whole program on a private X display, driven by real key presses and mouse
// motion: a game started and left through the menu, a volume dragged, window sizes applied.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "child_process.h"
#include "common/config.h"
#include "platform/fs/fs.h"
#include "program_fixture.h"
#include "x_key_press.h"

namespace {

class MenuProgramTest : public ProgramFixture {
 protected:
  // Starts the game and waits until the menu has slid in (mouse input reaches only an open menu).
  std::unique_ptr<testing_support::Process> StartWithMenuOpen() {
    auto game = StartGame();
    EXPECT_TRUE(WaitForLog("Main: reached first update...")) << Log();
    usleep(1500 * 1000);
    return game;
  }
  std::string Config(const char* section, const char* key) {
    std::string value;
    const platform::fs::WorkingFolderGuard in_folder(folder_.path());
    value = ReadIniString("config.ini", section, key);
    return value;
  }
};

TEST_F(MenuProgramTest, AGameStartedFromTheMenuIsPausedResumedAndLeft) {
  auto game = StartPlaying();
  Press({"Escape"});
  ASSERT_TRUE(WaitForLog("Main: Activate menu\nMain: Pause\n")) << Log();
  Press({"Escape"});  // "return to game"
  ASSERT_TRUE(WaitForLog("Menu: ReturnToGame_Click\nMain: Resume, 1\n")) << Log();
  usleep(1500 * 1000);                      // the menu has gone: Escape opens it again
  Press({"Escape", "Up", "Up", "Return"});  // "exit" is above "return to game"
  ASSERT_TRUE(WaitForLog("Menu: Exit_Click")) << Log();
  EXPECT_EQ(game->Wait(20), std::optional<int>(0)) << Log();
  EXPECT_NE(Log().find("Main: Main_Exit\n"), std::string::npos);
  EXPECT_EQ(Config("general", "was_error"), "0");
}

TEST_F(MenuProgramTest, AVolumeDraggedWithTheMouseIsSavedAtExit) {
  auto game = StartWithMenuOpen();
  Press({"Down", "Down", "Return", "Down", "Return"});  // options, sound
  ASSERT_TRUE(WaitForLog("Menu: SetupValuesForSound")) << Log();
  // The game's pointer starts in the middle and moves 0.005 of the screen per unit of motion:
  // 40 units right and 8 up put it on the game-sound track (0.7, 0.46).
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(MoveXPointer(display_, 2, i < 4 ? -2 : 0));
    usleep(50 * 1000);
  }
  usleep(300 * 1000);
  ASSERT_TRUE(SetXButton(display_, true));
  ASSERT_TRUE(WaitForLog("Menu: GameSound_Change")) << Log();
  ASSERT_TRUE(SetXButton(display_, false));
  Press({"F12"});
  EXPECT_EQ(game->Wait(20), std::optional<int>(0)) << Log();
  // (0.7 - 0.615) / 0.12 of the track.
  EXPECT_NEAR(std::atof(Config("sound", "game_volume").c_str()), 0.708, 0.03) << Config("sound", "game_volume");
}

TEST_F(MenuProgramTest, AppliedResolutionResizesTheWindow) {
  auto game = StartWithMenuOpen();
  ASSERT_EQ(FindXWindowSize(display_, "cubrix").width, 1024);
  Press({"Down", "Down", "Return", "Return"});  // options, graphics
  ASSERT_TRUE(WaitForLog("Menu: SetupValuesForGraphics:")) << Log();
  // Frame details alone, then back to the page ("graphics" is selected again on the way back).
  Press({"Down", "Down", "Down", "Down", "Right", "Down", "Down", "Down", "Return", "Return"});
  // The desktop is 1280 x 1024; the window of 1024 x 768 is offered the usual sizes within it.
  Press({"Right", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});  // next size, "Apply"
  ASSERT_TRUE(WaitForLog("restarting complete")) << Log();
  usleep(500 * 1000);  // the window has its new size before the next frame
  const XWindowSize size = FindXWindowSize(display_, "cubrix");
  Press({"F12"});
  EXPECT_EQ(game->Wait(20), std::optional<int>(0)) << Log();
  // The first Apply left the window alone: the only restart came with the second.
  const std::string log = Log();
  const size_t first_apply = log.find("Menu: ApplyClick");
  ASSERT_NE(first_apply, std::string::npos);
  const size_t second_apply = log.find("Menu: ApplyClick", first_apply + 1);
  ASSERT_NE(second_apply, std::string::npos) << log;
  EXPECT_GT(log.find("ReInitializing", first_apply), second_apply);
  // The size after 1024 x 768, and the settings written after the restart are the window's.
  EXPECT_EQ(size.width, 1152);
  EXPECT_EQ(size.height, 864);
  EXPECT_EQ(Config("graphics", "screen_w"), "1152");
  EXPECT_EQ(Config("graphics", "screen_h"), "864");
}

}  // namespace

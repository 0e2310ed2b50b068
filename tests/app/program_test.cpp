// The whole program on a private X display: a real window, real key presses, real signals, a
// real second copy.
#include <fcntl.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "common/config.h"
#include "platform/fs/fs.h"
#include "platform/window/window.h"
#include "scratch_dir.h"
#include "x_key_press.h"

namespace {

namespace stdfs = std::filesystem;
using testing_support::Process;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WaitForText;

// A game folder with the shipped settings, marked as a run not yet ended cleanly (as the
// launcher marks it), its own runtime folder and its own X server, so that no other test takes
// the focus away.
class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    // The shipped settings and the assembled game data.
    testing_support::MakeGameFolder(folder_.path());
    InFolder([] { WriteIniInt("config.ini", "general", "was_error", 1); });

    const stdfs::path number_file = folder_ / "display";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 3, number_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    xvfb_.emplace(
        std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
        folder_.path(), std::vector<std::string>{}, &files);
    posix_spawn_file_actions_destroy(&files);
    ASSERT_TRUE(xvfb_->started()) << "Xvfb is missing";
    ASSERT_TRUE(WaitForText(number_file, "\n", 20)) << "Xvfb did not start";
    std::string number = ReadFile(number_file);
    display_ = ":" + number.substr(0, number.find('\n'));
  }

  void InFolder(void (*action)()) {
    const platform::fs::WorkingFolderGuard in_folder(folder_.path());
    action();
  }

  std::unique_ptr<Process> StartGame() {
    return std::make_unique<Process>(
        std::vector<std::string>{(stdfs::path(std::getenv("CUBRIX_GAME_DIR")) / "cubrix")}, folder_.path(),
        std::vector<std::string>{"DISPLAY=" + display_, "XDG_RUNTIME_DIR=" + runtime_.path().string()});
  }

  std::string Log() const { return ReadFile(folder_ / "log.txt"); }

  // The end of a clean run: Main_Exit with the engine's release lines, was_error back to 0.
  void ExpectCleanEnd() {
    const std::string text = Log();
    EXPECT_NE(text.find("Main: Main_Exit\nCMidiMusicManager: destroying\nCMidiMusicManager: complete\n"
                        "--------------------------------\n            Exiting             \n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Release keyboard device\nComplete\nRelease mouse device\nComplete\n"), std::string::npos);
    EXPECT_NE(text.find("Graphics engine ended !\n"), std::string::npos);
    InFolder([] {
      EXPECT_EQ(ReadIniString("config.ini", "general", "was_error"), "0");
      EXPECT_EQ(ReadIniString("config.ini", "game", "frame_opacity"), "0.60000");
    });
  }

  ScratchDir folder_, runtime_;
  std::optional<Process> xvfb_;
  std::string display_;
};

TEST_F(ProgramTest, SecondCopyEndsAtOnceAndSigtermEndsTheGameInTheBackground) {
  auto game = StartGame();
  ASSERT_TRUE(game->started());
  ASSERT_TRUE(WaitForText(folder_ / "log.txt", "Main: reached first update...", 30)) << Log();

  const std::string log_before = Log();
  const std::string config_before = ReadFile(folder_ / "config.ini");
  {
    auto second = StartGame();
    ASSERT_TRUE(second->started());
    EXPECT_EQ(second->Wait(10), std::optional<int>(0));
  }
  EXPECT_FALSE(stdfs::exists(folder_ / "log2.txt")) << "the second copy rotated the logs";
  EXPECT_EQ(Log().substr(0, log_before.size()), log_before);
  EXPECT_EQ(ReadFile(folder_ / "config.ini"), config_before);

  // Another window takes the focus: the game goes inactive and blocks waiting for events.
  setenv("DISPLAY", display_.c_str(), 1);
  unsetenv("SDL_VIDEODRIVER");
  ASSERT_TRUE(platform::InitVideo());
  auto other = platform::Window::Create({"other", 200, 100, true, 1280, 1024}, platform::DefWindowProc);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(WaitForText(folder_ / "log.txt", "Main: g_bProgramActive = 0\n", 30)) << Log();

  game->Signal(SIGTERM);
  EXPECT_EQ(game->Wait(20), std::optional<int>(0)) << Log();
  ExpectCleanEnd();
  other.reset();
}

TEST_F(ProgramTest, F12ClosesTheGame) {
  auto game = StartGame();
  ASSERT_TRUE(WaitForText(folder_ / "log.txt", "Main: reached first update...", 30)) << Log();
  ASSERT_TRUE(PressXKey(display_, "F12"));
  EXPECT_EQ(game->Wait(20), std::optional<int>(0)) << Log();
  ExpectCleanEnd();
}

}  // namespace

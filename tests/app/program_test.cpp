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
#include "mesh_files.h"
#include "platform/fs/fs.h"
#include "platform/window/window.h"
#include "program_fixture.h"
#include "scratch_dir.h"
#include "x_key_press.h"

namespace {

namespace stdfs = std::filesystem;
using testing_support::Process;
using testing_support::ReadFile;
using testing_support::WaitForText;

class ProgramTest : public ProgramFixture {};

// One run for several things a damaged game folder must not stop: a window size no display
// gives (it falls back to a mode the display has) and a mesh file that is junk (it is logged
// and left out).
TEST_F(ProgramTest, SecondCopyEndsAtOnceAndSigtermEndsTheGameInTheBackground) {
  InFolder([] { WriteIniString("config.ini", "graphics", "screen_h", "99999999999"); });
  const stdfs::path meshes = folder_ / "data" / "meshes";
  const stdfs::path shipped = stdfs::read_symlink(meshes);
  stdfs::remove(meshes);
  stdfs::copy(shipped, meshes);
  testing_support::WriteFile(meshes / "bomb.x", kJunkMaterialListMesh);

  auto game = StartGame();
  ASSERT_TRUE(game->started());
  ASSERT_TRUE(WaitForText(folder_ / "log.txt", "Main: reached first update...", 30)) << Log();
  const std::string started = Log();
  EXPECT_NE(started.find("Window size 1024x"), std::string::npos) << started;
  EXPECT_NE(started.find(" does not fit the display, using "), std::string::npos) << started;
  EXPECT_NE(started.find("Couldn't load mesh: (data\\meshes\\bomb.x)"), std::string::npos) << started;

  const std::string log_before = Log();
  const std::string config_before = ReadFile(folder_ / "config.ini");
  {
    // The second copy says why it ends where whoever started it sees it, and touches nothing.
    auto second = StartGame(folder_ / "second.txt");
    ASSERT_TRUE(second->started());
    EXPECT_EQ(second->Wait(10), std::optional<int>(1));
    EXPECT_EQ(ReadFile(folder_ / "second.txt"), "cubrix: another copy of the game is running\n");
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

// The way scripts/run starts the game: the launcher first, here after a run that did not end
// cleanly (so the recovery dialog comes first and is closed), then its Start into the game. The
// game's own stand-in presses the buttons and says when the launcher is drawn. The game plays in
// a fresh image of the program: the same process, its log carried on, and none of the dialogs'
// toolkit mapped.
TEST_F(ProgramTest, LauncherStartLeadsIntoTheGame) {
  InFolder([] { WriteIniInt("config.ini", "general", "show_preloader", 1); });
  auto game = StartGame({}, {"CUBRIX_LAUNCHER_PRESS_START=1"});
  ASSERT_TRUE(game->started());
  ASSERT_TRUE(WaitForText(folder_ / "log.txt", "Main: reached first update...", 60)) << Log();
  const std::string maps = ReadFile("/proc/" + std::to_string(game->pid()) + "/maps");
  ASSERT_NE(maps.find("/cubrix\n"), std::string::npos) << maps;
  for (const char* library : {"cubrix_dialogs", "libwx_", "libgtk-3"})
    EXPECT_EQ(maps.find(library), std::string::npos) << library << " is mapped in play";
  const std::string log = Log();
  // One log from the start of the launcher to the game: one header, nothing rotated.
  const size_t handed_over = log.find("Main: the game starts in a fresh image of the program\n");
  ASSERT_NE(handed_over, std::string::npos) << log;
  EXPECT_NE(log.find("load 0\n", handed_over), std::string::npos) << log;
  EXPECT_EQ(log.find("System info"), log.rfind("System info")) << log;
  EXPECT_FALSE(stdfs::exists(folder_ / "log1.txt")) << "the fresh image began a log of its own";

  game->Signal(SIGTERM);
  EXPECT_EQ(game->Wait(20), std::optional<int>(0)) << Log();
  EXPECT_EQ(ReadFile(folder_ / "stdout.txt"), "cubrix: launcher drawn\n");
  ExpectCleanEnd();
}

// A dialogs module that cannot be loaded (here a damaged one beside a copy of the program) is
// said in the log and on standard error; there is no launcher then, and the game plays.
TEST_F(ProgramTest, DamagedDialogsModuleLeavesTheGamePlaying) {
  InFolder([] { WriteIniInt("config.ini", "general", "show_preloader", 1); });
  const stdfs::path program = folder_ / "program" / "cubrix";
  stdfs::create_directories(program.parent_path());
  std::error_code linked;
  stdfs::create_hard_link(stdfs::path(std::getenv("CUBRIX_GAME_DIR")) / "cubrix", program, linked);
  if (linked) stdfs::copy_file(stdfs::path(std::getenv("CUBRIX_GAME_DIR")) / "cubrix", program);
  testing_support::WriteFile(program.parent_path() / "cubrix_dialogs.so", "not a library");

  auto game = StartGame(folder_ / "errors.txt", {}, {}, program);
  ASSERT_TRUE(game->started());
  ASSERT_TRUE(WaitForText(folder_ / "log.txt", "Main: reached first update...", 30)) << Log();
  const std::string log = Log();
  EXPECT_NE(log.find("Main: couldn't load the dialogs (cubrix_dialogs.so): "), std::string::npos) << log;
  EXPECT_NE(log.find("; no dialog can be shown\nLauncher: no desktop to show the launcher on; starting the game\n"),
            std::string::npos)
      << log;
  EXPECT_NE(ReadFile(folder_ / "errors.txt").find("cubrix: couldn't load the dialogs (cubrix_dialogs.so): "),
            std::string::npos);

  game->Signal(SIGTERM);
  EXPECT_EQ(game->Wait(20), std::optional<int>(0)) << Log();
  ExpectCleanEnd();
}

TEST_F(ProgramTest, F12ClosesTheGame) {
  auto game = StartGame();
  ASSERT_TRUE(WaitForText(folder_ / "log.txt", "Main: reached first update...", 30)) << Log();
  ASSERT_TRUE(PressXKey(display_, "F12"));
  EXPECT_EQ(game->Wait(20), std::optional<int>(0)) << Log();
  ExpectCleanEnd();
}

}  // namespace

// The whole program under the X display that the test script starts: a real window, real
// signals, a real second copy.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/config.h"
#include "platform/fs/fs.h"
#include "platform/window/window.h"
#include "scratch_dir.h"

extern char** environ;

namespace {

namespace stdfs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScratchDir;

// The game started in |folder| with its own runtime folder and the real video driver.
class GameProcess {
 public:
  GameProcess(const stdfs::path& folder, const stdfs::path& runtime_folder) {
    const stdfs::path program = stdfs::path(std::getenv("CUBRIX_GAME_DIR")) / "cubrix";
    std::vector<std::string> env;
    for (char** var = environ; *var; ++var) {
      const std::string entry = *var;
      if (entry.rfind("SDL_VIDEODRIVER=", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0) env.push_back(entry);
    }
    env.push_back("XDG_RUNTIME_DIR=" + runtime_folder.string());
    std::vector<char*> envp;
    for (std::string& entry : env)
      envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};
    // The child starts in the game folder, as the game expects.
    const platform::fs::WorkingFolderGuard in_folder(folder);
    if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = -1;
  }
  ~GameProcess() {
    if (pid_ > 0 && !Wait(0)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool started() const { return pid_ > 0; }
  void Signal(int signal) const { kill(pid_, signal); }

  // The exit code once the game has ended normally within |seconds|.
  std::optional<int> Wait(double seconds) {
    if (status_) return status_;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < until);
    return std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

bool WaitForLog(const stdfs::path& log, const std::string& line, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (ReadFile(log).find(line) == std::string::npos) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

intptr_t NoProc(platform::WindowHandle, uint32_t, uintptr_t, intptr_t) {
  return 0;
}

TEST(ProgramTest, RunsEndsOnSigtermWhileInactiveAndRefusesASecondCopy) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (scripts/test starts one)";
  ScratchDir game_folder, runtime_folder;
  stdfs::copy_file(stdfs::path(std::getenv("CUBRIX_SOURCE_DIR")) / "data" / "config.ini", game_folder / "config.ini");
  {
    // A launcher marks every run as unfinished until it ends cleanly.
    const platform::fs::WorkingFolderGuard in_folder(game_folder.path());
    WriteIniInt("config.ini", "general", "was_error", 1);
  }
  const stdfs::path log = game_folder / "log.txt";

  GameProcess game(game_folder.path(), runtime_folder.path());
  ASSERT_TRUE(game.started());
  ASSERT_TRUE(WaitForLog(log, "Main: reached first update...", 30)) << ReadFile(log);

  const std::string log_before = ReadFile(log);
  const std::string config_before = ReadFile(game_folder / "config.ini");
  {
    GameProcess second(game_folder.path(), runtime_folder.path());
    ASSERT_TRUE(second.started());
    EXPECT_EQ(second.Wait(10), std::optional<int>(0));
  }
  EXPECT_FALSE(stdfs::exists(game_folder / "log2.txt")) << "the second copy rotated the logs";
  EXPECT_EQ(ReadFile(log).substr(0, log_before.size()), log_before);
  EXPECT_EQ(ReadFile(game_folder / "config.ini"), config_before);

  // Another window takes the focus: the game goes inactive and blocks waiting for events.
  unsetenv("SDL_VIDEODRIVER");
  ASSERT_TRUE(platform::InitVideo());
  const auto other = platform::Window::Create({"other", 200, 100, true, 1280, 1024}, NoProc);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(
      WaitForLog(log, "Main: g_bProgramActive = 0\nMain: CKeyboard Activate\nMain: CMouse Activate\nPauseTime\n", 30))
      << ReadFile(log);

  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(20), std::optional<int>(0)) << ReadFile(log);
  const std::string text = ReadFile(log);
  EXPECT_NE(text.find("Main: Main_Exit\n--------------------------------\n            Exiting             \n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Release keyboard device\nComplete\nRelease mouse device\nComplete\n"), std::string::npos);
  EXPECT_NE(text.find("Graphics engine ended !\n"), std::string::npos);
  const platform::fs::WorkingFolderGuard in_folder(game_folder.path());
  EXPECT_EQ(ReadIniString("config.ini", "general", "was_error"), "0");
  EXPECT_EQ(ReadIniString("config.ini", "game", "frame_opacity"), "0.60000");
}

}  // namespace

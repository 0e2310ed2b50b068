// The whole program on the ways out that skip Main_Exit. Each must release what it made while
// the log still lives and end with 0; in the sanitizer build a use after free or a leak on the
// way out fails the run.
#include <fcntl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "common/config.h"
#include "platform/fs/fs.h"
#include "scratch_dir.h"

namespace {

namespace stdfs = std::filesystem;
using testing_support::Process;
using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

class ProgramExitTest : public testing::Test {
 protected:
  void SetUp() override {
    testing_support::MakeGameFolder(folder_.path());
    const platform::fs::WorkingFolderGuard in_folder(folder_.path());
    WriteIniInt("config.ini", "general", "was_error", 1);
  }

  // Runs the game without a display to the end; its exit code, or nothing when it did not end.
  std::optional<int> RunGame() {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, (folder_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Process game({(stdfs::path(std::getenv("CUBRIX_GAME_DIR")) / "cubrix").string()}, folder_.path(),
                 {"SDL_VIDEODRIVER=dummy", "DISPLAY=", "XDG_RUNTIME_DIR=" + runtime_.path().string()}, &files);
    posix_spawn_file_actions_destroy(&files);
    EXPECT_TRUE(game.started());
    return game.Wait(60);
  }

  std::string Log() const { return ReadFile(folder_ / "log.txt"); }
  std::string Errors() const { return ReadFile(folder_ / "stderr.txt"); }
  std::string WasError() const {
    const platform::fs::WorkingFolderGuard in_folder(folder_.path());
    return ReadIniString("config.ini", "general", "was_error");
  }

  ScratchDir folder_, runtime_;
};

TEST_F(ProgramExitTest, GraphicsEngineThatCannotStartReleasesItselfWhileTheLogLives) {
  EXPECT_EQ(RunGame(), std::optional<int>(0)) << Errors();
  EXPECT_EQ(Errors().find("Sanitizer"), std::string::npos) << Errors();
  const std::string log = Log();
  EXPECT_NE(log.find("load 3\n"), std::string::npos) << log;
  // The engine's release sequence reached the file: it ran before the log went.
  EXPECT_NE(log.find("Graphics engine ended !\n"), std::string::npos) << log;
  EXPECT_EQ(WasError(), "1");  // the next launcher offers the recovery dialog
}

TEST_F(ProgramExitTest, ScriptErrorAtStartEndsThroughTheRecoveryPath) {
  // A general script that leaves the tilt values undefined, in a scripts folder of the test's own.
  const stdfs::path scripts = folder_ / "data" / "scripts";
  const stdfs::path shipped = stdfs::read_symlink(scripts);
  stdfs::remove(scripts);
  stdfs::copy(shipped, scripts, stdfs::copy_options::recursive);
  WriteFile(scripts / "general" / "init.txt", "-- nothing\n");
  EXPECT_EQ(RunGame(), std::optional<int>(0)) << Errors();
  EXPECT_EQ(Errors().find("Sanitizer"), std::string::npos) << Errors();
  EXPECT_NE(Log().find("Main: unhandled error: unable to make cast\n"), std::string::npos) << Log();
  EXPECT_EQ(WasError(), "0");
}

// A playlist.ini that never ends is not read at all, and the temporaries that writes killed
// half-way left behind are cleared away; the player's own files of similar names stay.
TEST_F(ProgramExitTest, StartSkipsAnEndlessPlaylistAndClearsInterruptedWrites) {
  stdfs::create_symlink("/dev/zero", folder_ / "playlist.ini");
  const std::vector<stdfs::path> leftovers = {folder_ / "config.ini.tmp-Ab12Cd", folder_ / "playlist.ini.tmp-000000",
                                              folder_ / "data" / "local_scores.dat.tmp-zZ9yY8"};
  const std::vector<stdfs::path> kept = {folder_ / "config.ini.backup", folder_ / "config.ini.tmp-Ab12C",
                                         folder_ / "data" / "local_scores.dat.tmp-zZ9yY8x"};
  for (const stdfs::path& file : leftovers)
    WriteFile(file, "[general]\nwas_error=1\n");
  for (const stdfs::path& file : kept)
    WriteFile(file, "mine");
  EXPECT_EQ(RunGame(), std::optional<int>(0)) << Errors();
  EXPECT_NE(Log().find("Error, couldn't read playlist.ini: it is not a regular file\n"), std::string::npos) << Log();
  EXPECT_TRUE(stdfs::is_symlink(folder_ / "playlist.ini"));
  for (const stdfs::path& file : leftovers)
    EXPECT_FALSE(stdfs::exists(file)) << file;
  for (const stdfs::path& file : kept)
    EXPECT_EQ(ReadFile(file), "mine") << file;
}

}  // namespace

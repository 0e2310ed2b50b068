// The whole program on the ways out that skip Main_Exit. Each must release what it made while
// the log still lives, tell the player why it ends and end with a failure status; in the
// sanitizer build a use after free or a leak on the way out fails the run.
#include <fcntl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "common/config.h"
#include "platform/fs/fs.h"
#include "scratch_dir.h"
#include "script_files.h"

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

  // Runs the game without a display to the end, on SDL's dummy video driver (no window can be
  // made) unless |extra| names another; its exit code, or nothing when it did not end.
  std::optional<int> RunGame(const std::vector<std::string>& extra = {}) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, (folder_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> environment = extra;
    for (const std::string setting : {"SDL_VIDEODRIVER=dummy", "DISPLAY="}) {
      const std::string name = setting.substr(0, setting.find('=') + 1);
      if (std::none_of(extra.begin(), extra.end(), [&](const std::string& e) { return e.rfind(name, 0) == 0; }))
        environment.push_back(setting);
    }
    environment.push_back("XDG_RUNTIME_DIR=" + runtime_.path().string());
    Process game({(stdfs::path(std::getenv("CUBRIX_GAME_DIR")) / "cubrix").string()}, folder_.path(), environment,
                 &files);
    posix_spawn_file_actions_destroy(&files);
    EXPECT_TRUE(game.started());
    return game.Wait(60);
  }

  // Makes the data folder |name| of the scratch game folder a copy of its own (it links to the
  // build's) so that the test may change what is in it.
  stdfs::path OwnDataFolder(const char* name) {
    const stdfs::path link = folder_ / "data" / name;
    const stdfs::path shipped = stdfs::read_symlink(link);
    stdfs::remove(link);
    stdfs::copy(shipped, link, stdfs::copy_options::recursive);
    return link;
  }

  std::string Log() const { return ReadFile(folder_ / "log.txt"); }
  std::string Errors() const { return ReadFile(folder_ / "stderr.txt"); }
  // Without a display the message box cannot be shown: its message reaches standard error, and
  // nothing else of ours does (the sanitizers report there).
  void ExpectTold(const std::string& message) const {
    const std::string errors = Errors();
    EXPECT_NE(errors.find(message), std::string::npos) << errors;
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find(": runtime error:"), std::string::npos) << errors;
  }
  std::string WasError() const {
    const platform::fs::WorkingFolderGuard in_folder(folder_.path());
    return ReadIniString("config.ini", "general", "was_error");
  }

  ScratchDir folder_, runtime_;
};

TEST_F(ProgramExitTest, GraphicsEngineThatCannotStartReleasesItselfWhileTheLogLives) {
  EXPECT_EQ(RunGame(), std::optional<int>(1)) << Errors();
  ExpectTold("Error !: Couldn't initialize graphics engine.\n See log.html for detail.\n");
  const std::string log = Log();
  EXPECT_NE(log.find("load 3\n"), std::string::npos) << log;
  // The engine's release sequence reached the file: it ran before the log went.
  EXPECT_NE(log.find("Graphics engine ended !\n"), std::string::npos) << log;
  EXPECT_EQ(WasError(), "1");  // the next launcher offers the recovery dialog
}

// A general script that is precompiled is refused unrun: the tilt values it was to set are
// missing, and the start ends through the recovery path.
TEST_F(ProgramExitTest, PrecompiledGeneralScriptIsRefusedAndTheStartEndsThroughTheRecoveryPath) {
  WriteFile(OwnDataFolder("scripts") / "general" / "init.txt", testing_support::ChunkWithABadConstant());
  EXPECT_EQ(RunGame(), std::optional<int>(1)) << Errors();
  ExpectTold("Error: Game Has Recovered from an Error.\nunable to make cast\n");
  const std::string log = Log();
  EXPECT_NE(log.find("Script error (load): attempt to load a binary chunk (mode is 't')\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Main: unhandled error: unable to make cast\n"), std::string::npos) << log;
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
  // The dummy video driver gives no graphics engine, so the start ends there with its failure
  // status; the settings were read and the leftovers cleared before that.
  EXPECT_EQ(RunGame(), std::optional<int>(1)) << Errors();
  EXPECT_NE(Log().find("Error, couldn't read playlist.ini: it is not a regular file\n"), std::string::npos) << Log();
  EXPECT_TRUE(stdfs::is_symlink(folder_ / "playlist.ini"));
  for (const stdfs::path& file : leftovers)
    EXPECT_FALSE(stdfs::exists(file)) << file;
  for (const stdfs::path& file : kept)
    EXPECT_EQ(ReadFile(file), "mine") << file;
}

// A game folder without its textures: the general script that would take gigabytes fails at
// its memory cap (start-up goes on with the values it set first), then the game font cannot
// load, which the game cannot start without. On SDL's offscreen driver, so that the graphics
// engine starts; the GL driver's own allocations are no leaks of ours.
TEST_F(ProgramExitTest, MissingFontEndsTheStartWithItsMessage) {
  WriteFile(OwnDataFolder("scripts") / "general" / "init.txt", testing_support::kMemoryHungryScript);
  stdfs::remove(folder_ / "data" / "textures");
  EXPECT_EQ(RunGame({"SDL_VIDEODRIVER=offscreen", "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"}),
            std::optional<int>(1))
      << Errors();
  ExpectTold("Error !: Couldn't load the game font.\n See log.txt for detail.\n");
  const std::string log = Log();
  EXPECT_NE(log.find("Script error (run): not enough memory\nload 3\n"), std::string::npos) << log;
  EXPECT_NE(log.find("loading font\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("loading font complete"), std::string::npos) << log;
  EXPECT_NE(log.find("Graphics engine ended !\n"), std::string::npos) << log;
  EXPECT_EQ(WasError(), "1");  // the next launcher offers the recovery dialog
}

}  // namespace

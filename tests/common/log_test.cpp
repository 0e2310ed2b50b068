/*
 * Checks CLog. Each log opens with a fixed header of system information, and building a log in a
 * folder shifts log.txt to log1.txt and log1.txt to log2.txt, unless the log is built as a
 * continuation. Lines wait in a buffer until Flush unless SetBuffered(false) is called, and long
 * messages are cut. The file stays in the folder given at construction, and a line that cannot be
 * written is dropped. LogMessage still works from destructors run during exit. Body skips the
 * header so each test compares only the messages.
 */
#include "common/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/fs/fs.h"
#include "scratch_dir.h"
#include "test_log.h"

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

namespace {

// The lines after the five-part header (rule, title, blank, rule, three info lines, rule).
std::string Body(const std::string& log) {
  size_t at = 0;
  // Each pass moves just past the next line end; eight passes cover every header line.
  for (int line = 0; line < 8; ++line)
    at = log.find('\n', at) + 1;
  return log.substr(at);
}

}  // namespace

TEST(LogTest, HeaderHasTheFixedShape) {
  ScratchDir dir;
  CLog log(dir.path());
  const std::string text = ReadFile(dir / "log.txt");
  const std::string long_rule(72, '-'), rule(71, '-');
  // rfind from position 0 checks that the text starts with this prefix. The first rule has 72
  // dashes and the later ones 71.
  EXPECT_EQ(text.rfind(long_rule + "\nSystem info: \n\n" + rule + "\ncpu name: ", 0), 0u) << text;
  EXPECT_NE(text.find(" Mhz)\nsystem memory free/total: "), std::string::npos);
  EXPECT_NE(text.find("MB\nvideo memory free/total:\t 0MB/0MB\n" + rule + "\n"), std::string::npos);
  EXPECT_EQ(Body(text), "");
}

TEST(LogTest, ThreeRunsKeepNewestFirst) {
  ScratchDir dir;
  // Each pass builds a new log in the same folder, which shifts the older files down.
  for (const char* run : {"first", "second", "third"}) {
    CLog log(dir.path());
    log.SetBuffered(false);
    log.Message("run %s", run);
  }
  EXPECT_EQ(Body(ReadFile(dir / "log.txt")), "run third\n");
  EXPECT_EQ(Body(ReadFile(dir / "log1.txt")), "run second\n");
  EXPECT_EQ(Body(ReadFile(dir / "log2.txt")), "run first\n");
}

// The game's fresh image after the launcher writes on at the end of the launcher's log.txt.
TEST(LogTest, ContinuedLogNeitherRotatesNorStartsAgain) {
  ScratchDir dir;
  {
    CLog launcher(dir.path());
    launcher.SetBuffered(false);
    launcher.Message("Main: the game starts in a fresh image of the program");
  }
  const std::string before = ReadFile(dir / "log.txt");
  // true continues the existing log.txt: no shift and no new header.
  CLog game(dir.path(), true);
  game.SetBuffered(false);
  game.Message("load 0");
  EXPECT_EQ(ReadFile(dir / "log.txt"), before + "load 0\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "log1.txt"));
}

TEST(LogTest, BufferedLinesWaitForFlushUnbufferedLinesDoNot) {
  ScratchDir dir;
  CLog log(dir.path());
  // Buffered by default, so the file holds only the header until Flush.
  log.Message("Main: Main_NewGame");
  EXPECT_EQ(Body(ReadFile(dir / "log.txt")), "");
  log.Flush();
  EXPECT_EQ(Body(ReadFile(dir / "log.txt")), "Main: Main_NewGame\n");

  log.SetBuffered(false);
  log.Message("%s %d", "load", 3);
  EXPECT_EQ(Body(ReadFile(dir / "log.txt")), "Main: Main_NewGame\nload 3\n");
}

TEST(LogTest, LongMessageIsCutAt1023Characters) {
  ScratchDir dir;
  CLog log(dir.path());
  log.SetBuffered(false);
  const std::string long_text(2000, 'x');
  log.Message("%s", long_text.c_str());
  log.Message("after");
  // 2000 characters are cut to 1023 and end their line; the next message is unaffected.
  EXPECT_EQ(Body(ReadFile(dir / "log.txt")), std::string(1023, 'x') + "\nafter\n");
}

TEST(LogTest, StaysInItsFolderWhenTheWorkingFolderChanges) {
  ScratchDir dir, elsewhere;
  platform::fs::WorkingFolderGuard start(dir.path());
  // The folder is fixed at construction, so later changes of working folder do not move the log.
  CLog log(std::filesystem::current_path());
  log.SetBuffered(false);
  {
    platform::fs::WorkingFolderGuard theme(elsewhere.path());
    log.Message("theme loaded");
  }
  EXPECT_EQ(Body(ReadFile(dir / "log.txt")), "theme loaded\n");
  EXPECT_FALSE(std::filesystem::exists(elsewhere / "log.txt"));
}

TEST(LogTest, LinesThatCannotBeWrittenAreDroppedNotKept) {
  ScratchDir dir;
  CLog log(dir.path());
  log.SetBuffered(false);
  // A folder where the file should be: every open fails until it goes.
  std::filesystem::remove(dir / "log.txt");
  // A folder in the file's place makes every open fail.
  std::filesystem::create_directory(dir / "log.txt");
  log.Message("lost while the file cannot be opened");
  std::filesystem::remove(dir / "log.txt");
  log.Message("written");
  // The lost line is not kept and written later.
  EXPECT_EQ(ReadFile(dir / "log.txt"), "written\n");

  CLog nowhere("/nonexistent-cubrix-folder");
  nowhere.SetBuffered(false);
  nowhere.Message("nobody reads this");
  // The log does not create a missing folder.
  EXPECT_FALSE(std::filesystem::exists("/nonexistent-cubrix-folder"));
}

namespace {

// Made before anything dynamic, so ended after it: like the game's singletons, which an exit()
// from a library (Xlib's, when the display goes away) deletes at the very end.
struct LogsAtExit {
  bool armed = false;
  ~LogsAtExit() {
    if (armed) LogMessage("logged on the way out");
  }
};
// constinit forces constant initialization, which places this object before every dynamically
// initialized one, so it is destroyed after them.
constinit LogsAtExit g_logs_at_exit;

}  // namespace

TEST(LogTest, ObjectsEndedAtExitStillReachTheLog) {
  const testing_support::LogWatch watch;
  // The block runs in a child process; exit(0) runs the static destructors there, so ~LogsAtExit
  // logs while the process ends.
  EXPECT_EXIT(
      {
        g_logs_at_exit.armed = true;
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  // The watch started before the child ran, so its lines include what the child wrote to the
  // shared file.
  EXPECT_NE(watch.Lines().find("logged on the way out\n"), std::string::npos);
}

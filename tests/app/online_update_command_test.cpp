// cubrix --online-update against cubrix-server started on 127.0.0.1 by the test: the table it
// prints, the files it leaves, and a failure's error number and reason.
#include "app/online_update_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/config.h"
#include "game/high_scores.h"
#include "platform/fs/fs.h"
#include "processes.h"
#include "scratch_dir.h"

namespace {

// What a stream written by the command holds.
std::string Text(std::FILE* stream) {
  // The command leaves the stream's position after its writes, so reading restarts at the
  // beginning and continues byte by byte to EOF.
  std::rewind(stream);
  std::string text;
  for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream))
    text += static_cast<char>(c);
  return text;
}

class OnlineUpdateCommandTest : public ::testing::Test {
 protected:
  // config.ini is rewritten whole for each test; global_items=3 is why the printed table has three
  // rows.
  void UseAddresses(const std::string& script, const std::string& xml) {
    testing_support::WriteFile(dir_ / "config.ini",
                               "[highscores]\nlocal_scores_file=local.dat\nglobal_scores_file=global.dat\n"
                               "global_items=3\nonline_scores_script=" +
                                   script + "\nonline_scores_xml=" + xml + "\n");
  }
  int Run() {
    const int code = RunOnlineUpdateCommand(out_, errors_);
    // The singleton is deleted so that the next Instance() reloads from the files rather than
    // reusing the command's state.
    CHighScores::Delete();
    return code;
  }
  void TearDown() override {
    std::fclose(out_);
    std::fclose(errors_);
  }

  testing_support::ScratchDir dir_;
  platform::fs::WorkingFolderGuard guard_{dir_.path()};
  // Both temporary streams are closed in TearDown.
  std::FILE* out_ = std::tmpfile();
  std::FILE* errors_ = std::tmpfile();
};

TEST_F(OnlineUpdateCommandTest, PrintsTheTableItReceivedAndKeepsItInTheGlobalFile) {
  // The server keeps its database and log in the scratch folder, and the folder is gone when the
  // test ends.
  server_testing::ServerProcess server("sqlite:" + (dir_ / "server.db").string(), dir_ / "server.log", {"--rate", "0"});
  UseAddresses(server.url() + "/scores/submit", server.url() + "/scores/table.xml");
  {
    CHighScores& scores = *CHighScores::Instance();
    scores.Load();
    // The one-byte name is saved in the local file. The command prints it converted to UTF-8
    // (702), while the global file keeps the original byte (705).
    SetRowName(scores.local[0], "Zo\xEB");
    scores.local[0].score = 700;
    scores.Save();
    // Deleting the instance before the run makes the command load what was just saved.
    CHighScores::Delete();
  }
  ASSERT_EQ(Run(), 0) << Text(errors_);
  EXPECT_EQ(Text(out_), "1. Zo\xC3\xAB 700\n2. Empty 0\n3. Empty 0\n");
  CHighScores& reread = *CHighScores::Instance();
  reread.Load();
  EXPECT_STREQ(reread.global[0].name, "Zo\xEB");
  EXPECT_EQ(reread.global[0].score, 700);
  CHighScores::Delete();
}

TEST_F(OnlineUpdateCommandTest, AFailureSaysItsNumberAndWhy) {
  // With no path after the host, the command fails with 1, prints nothing on out_, and its error
  // message starts with its number and the config.ini section.
  UseAddresses("http://127.0.0.1", "http://127.0.0.1/scores/table.xml");  // no path after the host
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Text(out_), "");
  EXPECT_EQ(Text(errors_).rfind("Error #1: config.ini [highscores]", 0), 0u) << Text(errors_);
}

}  // namespace

/*
 * Tests CHighScores against a config.ini and score files in a scratch folder. The cases cover a
 * fresh install writing default tables, saving and reloading, TryAdd ranking into the ten local
 * rows, and damaged or resized files resetting only their own table. They also cover failed writes
 * that keep the table in memory, and UpdateOnline going through an injected library function. The
 * score files shown hold rows of 260 bytes followed by one check byte, which is the XOR of all row
 * bytes.
 */
#include "game/high_scores.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/message_box.h"
#include "game_harness.h"
#include "platform/fs/fs.h"
#include "scratch_dir.h"
#include "test_log.h"

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

namespace {

// SetUp writes a config naming both files with three global rows, and tests that need other
// settings overwrite it before loading. TearDown drops any message box handler, so a handler that
// captured a test's locals is not left installed.
class HighScoresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseConfig("[highscores]\nlocal_scores_file=local.dat\nglobal_scores_file=global.dat\nglobal_items=3\n");
  }
  void TearDown() override { SetMessageBoxHandler(nullptr); }

  void UseConfig(const std::string& text) { WriteFile(dir / "config.ini", text); }

  // Sets only the first values.size() rows and leaves their names as they are, so callers pass at
  // most the table's ten rows.
  void SetLocalScores(CHighScores& scores, std::vector<int> values) {
    for (size_t i = 0; i < values.size(); ++i)
      scores.local[i].score = values[i];
  }

  std::vector<int> LocalScores(const CHighScores& scores) {
    std::vector<int> values;
    for (const HighScoreRow& row : scores.local)
      values.push_back(row.score);
    return values;
  }

  // Declared before the guard so the folder exists when the guard makes it the working folder.
  // Members are destroyed in reverse order, so the old folder is restored before the scratch
  // folder goes.
  ScratchDir dir;
  platform::fs::WorkingFolderGuard guard{dir.path()};
};

}  // namespace

// The log is compared only up to the first "Writing": both loads finish before Load writes the
// default files back.
TEST_F(HighScoresTest, FreshInstallWritesValidDefaultTables) {
  CHighScores scores;
  const testing_support::LogWatch log;
  scores.Load();
  // No file yet is how every table starts, not a fault.
  EXPECT_EQ(log.Lines().substr(0, log.Lines().find("Writing")),
            "Loading highscores file: local.dat\nhighscores is empty now\nLoading highscores file complete\n"
            "Loading highscores file: global.dat\nhighscores is empty now\nLoading highscores file complete\n");
  EXPECT_STREQ(scores.local[9].name, "Empty");
  EXPECT_EQ(scores.global.size(), 3u);
  EXPECT_STREQ(scores.global[2].name, "Empty");
  const std::string local = ReadFile(dir / "local.dat");
  // Ten rows of 260 bytes plus the check byte.
  EXPECT_EQ(local.size(), 2601u);
  // Three rows because global_items=3.
  EXPECT_EQ(ReadFile(dir / "global.dat").size(), 3u * 260 + 1);
  // "Empty" ten times: an even number of each byte, so the check byte is 0.
  EXPECT_EQ(local.back(), '\0');
}

// The files sit in a "scores" subfolder, written with a backslash separator, and the table still
// comes back after a restart.
TEST_F(HighScoresTest, TablesSurviveARestart) {
  UseConfig(
      "[highscores]\nlocal_scores_file=scores\\local.dat\nglobal_scores_file=scores\\global.dat\nglobal_items=3\n");
  {
    CHighScores scores;
    scores.Load();
    // TryAdd returns the row it filled; 1234 beats the all-zero defaults, so it takes row 0.
    ASSERT_EQ(scores.TryAdd(1234), 0);
    SetRowName(scores.local[0], "Ann");
    scores.Save();
  }
  CHighScores again;
  again.Load();
  EXPECT_STREQ(again.local[0].name, "Ann");
  EXPECT_EQ(again.local[0].score, 1234);
}

// 400 goes above the two existing 400s, at row 1. The old rows from 1 on shift down one, and 60
// falls off the end. The new row gets an empty name, while the shifted rows keep "Empty".
TEST_F(HighScoresTest, TryAddPlacesTiesAboveAndDropsTheLast) {
  CHighScores scores;
  SetLocalScores(scores, {500, 400, 400, 300, 200, 100, 90, 80, 70, 60});
  EXPECT_EQ(scores.TryAdd(400), 1);
  EXPECT_EQ(LocalScores(scores), (std::vector<int>{500, 400, 400, 400, 300, 200, 100, 90, 80, 70}));
  EXPECT_STREQ(scores.local[1].name, "");
  EXPECT_STREQ(scores.local[2].name, "Empty");

  // 10 is below the lowest score, 70, so it returns -1 and the table stays unchanged.
  EXPECT_EQ(scores.TryAdd(10), -1);
  EXPECT_EQ(scores.local[9].score, 70);

  // In an all-zero table a score of 0 ties every row and so goes to the top.
  CHighScores zeros;
  EXPECT_EQ(zeros.TryAdd(0), 0);
}

TEST_F(HighScoresTest, DamagedFilesResetOnlyTheirTable) {
  {
    CHighScores scores;
    scores.Load();
    scores.local[0].score = 777;
    scores.global[0].score = 888;
    scores.Save();
  }
  std::string local = ReadFile(dir / "local.dat");
  // Byte 300 lies in row 1. The check byte no longer matches, so only the local table resets and
  // the global 888 survives.
  local[300] ^= 0x01;  // one flipped bit
  WriteFile(dir / "local.dat", local);

  CHighScores scores;
  const testing_support::LogWatch log;
  scores.Load();
  EXPECT_EQ(scores.local[0].score, 0);
  EXPECT_EQ(scores.global[0].score, 888);
  EXPECT_NE(
      log.Lines().find("Loading highscores file: local.dat\nsomething wrong while read highscore file: local.dat\n"
                       "highscores is empty now\n"),
      std::string::npos)
      << log.Lines();
  EXPECT_EQ(ReadFile(dir / "local.dat").size(), 2601u);  // rewritten valid

  // An empty file, 100 bytes of the wrong size, and a valid file missing its check byte all reset
  // to "Empty" rows.
  for (const std::string& broken :
       {std::string(), std::string(100, 'x'), ReadFile(dir / "local.dat").substr(0, 2600)}) {
    WriteFile(dir / "local.dat", broken);
    CHighScores reread;
    reread.Load();
    EXPECT_STREQ(reread.local[0].name, "Empty");
  }
}

// Three rows saved give a file of 781 bytes. With global_items=2 the expected size is 521, so the
// old file counts as damaged and is rewritten at the new size.
TEST_F(HighScoresTest, ChangedGlobalItemsMakesTheOldGlobalFileUnreadable) {
  {
    CHighScores scores;
    scores.Load();
    scores.global[0].score = 5;
    scores.Save();
  }
  UseConfig("[highscores]\nlocal_scores_file=local.dat\nglobal_scores_file=global.dat\nglobal_items=2\n");
  CHighScores scores;
  scores.Load();
  EXPECT_EQ(scores.global[0].score, 0);
  EXPECT_EQ(ReadFile(dir / "global.dat").size(), 2u * 260 + 1);
}

TEST_F(HighScoresTest, MissingOrBrokenGlobalItemsGivesAnEmptyGlobalTable) {
  // No value, a negative one and a huge one all give zero global rows, so the file is just the
  // check byte of no rows, which is 0.
  for (const char* items : {"", "global_items=-4\n", "global_items=999999999\n"}) {
    UseConfig(std::string("[highscores]\nlocal_scores_file=local.dat\nglobal_scores_file=global.dat\n") + items);
    CHighScores scores;
    scores.Load();
    EXPECT_EQ(scores.global_count, 0) << items;
    EXPECT_EQ(ReadFile(dir / "global.dat"), std::string(1, '\0'));
  }
}

// Blocked paths that stop root as well as anyone: a file where the score folder should be, and
// a folder where the score file should be.
TEST_F(HighScoresTest, AFailedWriteIsLoggedAndKeepsTheTableForTheNextSave) {
  const struct {
    const char* file;
    const char* blocker;
    bool blocker_is_folder;
  } cases[] = {{"blocked\\local.dat", "blocked", false}, {"local.dat", "local.dat", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const ScratchDir folder;
    const platform::fs::WorkingFolderGuard in_folder(folder.path());
    WriteFile(folder / "config.ini", std::string("[highscores]\nlocal_scores_file=") + c.file +
                                         "\nglobal_scores_file=global.dat\nglobal_items=3\n");
    if (c.blocker_is_folder) {
      std::filesystem::create_directory(folder / c.blocker);
    } else {
      WriteFile(folder / c.blocker, "not a folder");
    }
    CHighScores scores;
    SetRowName(scores.local[0], "Ann");
    scores.local[0].score = 777;
    // Marks where Save's own log lines begin, so earlier lines don't enter the comparison.
    const size_t log_start = testing_support::TestLogText().size();
    scores.Save();
    // The failed local write still logs "complete", and Save goes on to write the global file.
    EXPECT_EQ(testing_support::TestLogText().substr(log_start),
              std::string("Writing highscores file: ") + c.file + "\n" +
                  "something wrong while write highscore file: " + c.file + "\n" +
                  "highscores will be erased !\n"
                  "Writing highscores file complete\n"
                  "Writing highscores file: global.dat\n"
                  "Writing highscores file complete\n");
    EXPECT_STREQ(scores.local[0].name, "Ann");
    EXPECT_EQ(scores.local[0].score, 777);
    EXPECT_EQ(ReadFile(folder / "global.dat").size(), 3u * 260 + 1) << "the other table is still written";
    // Collects every name left in the folder, to show the failed write left no partial file
    // behind.
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
      left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{c.blocker, "config.ini", "global.dat"})) << "no half-written file stays";

    // With the blocker gone, the next Save writes the table kept in memory.
    std::filesystem::remove(folder / c.blocker);
    scores.Save();
    CHighScores reread;
    reread.Load();
    EXPECT_STREQ(reread.local[0].name, "Ann");
    EXPECT_EQ(reread.local[0].score, 777);
  }
}

// Name bytes are filled to the end with no terminator, and the check byte is computed the same way
// the file format does. Load then keeps all but the field's last byte, which is 255 characters
// here.
TEST_F(HighScoresTest, UnterminatedNameFromAFileIsCut) {
  HighScoreRow rows[10] = {};
  std::memset(rows[0].name, 'A', sizeof(rows[0].name));
  std::string bytes(reinterpret_cast<const char*>(rows), sizeof(rows));
  char check = 0;
  for (char c : bytes)
    check ^= c;
  WriteFile(dir / "local.dat", bytes + check);
  CHighScores scores;
  scores.Load();
  EXPECT_EQ(std::string(scores.local[0].name), std::string(255, 'A'));
}

namespace {

// Stands in for the online library: records what it was given and answers with |answer|.
struct FakeLibrary {
  // Static members are used because UpdateOnline receives a plain function pointer, which can
  // reach only static state.
  static inline HS_RESULT answer = 0;
  static inline std::vector<ITEM> sent;
  static inline unsigned long asked = 0;
  static HS_RESULT Update(const char* script, const char* xml, const ITEM* items, unsigned long count,
                          unsigned long result_count, ITEM* result) {
    EXPECT_STREQ(script, "http://scores.invalid/submit");
    EXPECT_STREQ(xml, "http://scores.invalid/table");
    sent.assign(items, items + count);
    asked = result_count;
    if (answer != 0) {
      // Fills the result with 0x7f bytes on error, so a table that copied the result would show
      // it.
      std::memset(result, 0x7f, result_count * sizeof(ITEM));  // garbage that must not be used
      return answer;
    }
    for (unsigned long i = 0; i < result_count; ++i) {
      std::snprintf(result[i].name, sizeof(result[i].name), "online %lu", i);
      // Row i gets "online i" and score 1000 - i, so row 2 scores 998.
      result[i].score = static_cast<int32_t>(1000 - i);
    }
    return 0;
  }
};

}  // namespace

// Error 3 shows "Error #3" with the retry text and leaves the global table as it was loaded.
// Success replaces it and saves it.
TEST_F(HighScoresTest, OnlineUpdateReplacesTheGlobalTableOrShowsTheError) {
  UseConfig(
      "[highscores]\nlocal_scores_file=local.dat\nglobal_scores_file=global.dat\nglobal_items=3\n"
      "online_scores_script=http://scores.invalid/submit\nonline_scores_xml=http://scores.invalid/table\n");
  std::string caption, text;
  SetMessageBoxHandler([&](const char* c, const char* t, MessageIcon) { caption = c, text = t; });

  CHighScores scores;
  scores.Load();
  // A 250-character name reaches the library cut to 199 characters, while the local row keeps its
  // own copy.
  SetRowName(scores.local[0], std::string(250, 'n').c_str());
  scores.local[0].score = 42;
  scores.SetOnlineLibrary(&FakeLibrary::Update);

  FakeLibrary::answer = 3;
  scores.UpdateOnline();
  EXPECT_EQ(caption, "Error #3");
  EXPECT_EQ(text, "Couldn't update highscores.\nPlease try again later");
  EXPECT_STREQ(scores.global[0].name, "Empty");

  FakeLibrary::answer = 0;
  scores.UpdateOnline();
  ASSERT_EQ(FakeLibrary::sent.size(), 10u);
  EXPECT_EQ(std::string(FakeLibrary::sent[0].name), std::string(199, 'n'));
  EXPECT_EQ(FakeLibrary::sent[0].score, 42);
  // The library is asked for as many rows as global_items.
  EXPECT_EQ(FakeLibrary::asked, 3u);
  EXPECT_STREQ(scores.global[2].name, "online 2");
  EXPECT_EQ(scores.global[2].score, 998);
  EXPECT_EQ(scores.local[0].score, 42);

  CHighScores reread;  // saved
  reread.Load();
  EXPECT_STREQ(reread.global[0].name, "online 0");
}

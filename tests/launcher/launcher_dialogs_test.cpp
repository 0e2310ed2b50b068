// The launcher and its report dialogs on the desktop toolkit (the test's DISPLAY), used through
// their controls, with the reports received by cubrix-server on 127.0.0.1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/config.h"
#include "launcher/launcher.h"
#include "launcher/report_dialogs.h"
#include "platform/dialogs/dialogs.h"
#include "platform/fs/fs.h"
#include "processes.h"
#include "scratch_dir.h"
#include "scripted_player.h"
#include "server/store.h"
#include "test_log.h"

namespace {

using namespace platform::dialogs;
using testing_support::ReadFile;
using testing_support::WriteFile;

// The launcher's and the report dialogs' control ids.
constexpr int kStart = 1002, kThemes = 1028, kSetup = 1008, kScores = 1007, kWeb = 1003, kHistory = 1004, kTell = 1009,
              kProblem = 1013, kBar = 1061, kModify = 1030;
// Control ids of the problem report dialog; 1041 also cancels the recovery dialog below.
constexpr int kProblemName = 1047, kProblemEmail = 1048, kProblemType = 1057, kProblemText = 1010, kProblemSend = 1040,
              kProblemCancel = 1041;
constexpr int kRecoveryAgain = 1032, kRecoveryCancel = 1041;
constexpr int kSatisfactionSend = 1084;

using Player = testing_support::ScriptedPlayer;

// Each test runs in a scratch game folder that is the working folder, with dialogs answered by the
// scripted player; the report server runs only in tests that call StartServer.
class LauncherDialogsTest : public testing::Test {
 protected:
  void SetUp() override {
    // Start must succeed before any dialog can be shown, so without a display the test stops here.
    ASSERT_TRUE(Start()) << "the dialog tests need a DISPLAY";
    testing_support::MakeGameFolder(dir_.path());
    WriteIniInt("config.ini", "general", "show_preloader", 1);
    WriteIniInt("config.ini", "general", "preloader_first_run", 0);
    // Three aspects rated 1..10; Looks has value 0, which the tests below treat as unrated, shown
    // as "(n/a)" and left out of the bar.
    WriteFile(dir_ / "satisfaction.ini",
              "[texts]\nwindow_caption=Rate us\nwarning_text=Send without every mark?\nbad_text=bad\ngood_text=good\n"
              "[position]\nwindow_size_h=100\ncolumn_name_x=5\ncolumn_name_size=25\ncolumn_mark_x=30\n"
              "column_mark_size=12\ncolumn_bad_x=42\ncolumn_bad_size=8\ncolumn_scroll_x=50\ncolumn_scroll_size=35\n"
              "column_good_x=86\ncolumn_good_size=10\nbetween_row_dy=10\nypos=25\n"
              "[items]\nmin_mark=1\nmax_mark=10\nna_mark=(n/a)\nnum_items=3\nitem1=Music\nvalue1=10\n"
              "item2=Looks\nvalue2=0\nitem3=Speed\nvalue3=5\n");
  }

  // cubrix-server on 127.0.0.1, the address of its report script in both settings files.
  void StartServer() {
    server_ = std::make_unique<server_testing::ServerProcess>(db_, dir_ / "server.log");
    // Both the launcher's problem report and the satisfaction survey read their script address
    // from their own file, so both are pointed at the same server.
    UseScript(server_->url() + "/report");
  }
  void UseScript(const std::string& url) {
    WriteIniString("config.ini", "preloader_bug_report", "script_url", url.c_str());
    WriteIniString("satisfaction.ini", "other", "script_url", url.c_str());
  }
  // Stops the server before reading its store so every received report is in it; server_ must
  // exist, so call only after StartServer.
  std::vector<server::Report> Reports() {
    EXPECT_TRUE(server_->Stop()) << server_->Output();
    return server::OpenStore(db_)->Reports();
  }

  // Members initialise in declaration order: guard_ and db_ use dir_, so dir_ must stay declared
  // before them.
  testing_support::LogWatch log_;
  testing_support::ScratchDir dir_;
  platform::fs::WorkingFolderGuard guard_{dir_.path()};
  std::string db_ = "sqlite:" + (dir_ / "reports.db").string();
  std::unique_ptr<server_testing::ServerProcess> server_;
  Player player_;
};

TEST_F(LauncherDialogsTest, LauncherShowsTheSettingsTextsAndStartsOrEnds) {
  struct Case {
    int online;
    bool start;
  } cases[] = {{0, true}, {1, false}};
  for (const Case& c : cases) {
    WriteIniInt("config.ini", "preloader", "enable_online_highscores", c.online);
    WriteIniInt("config.ini", "general", "was_error", 0);
    // Every observed value starts at what would fail its check, so a launcher script that never
    // ran is caught.
    bool scores_shown = !c.online, others_shown = false;
    std::string caption, start_text;
    int bar = -1;
    // One script is queued for each launcher run of the loop.
    player_.scripts["launcher"].push_back([&](Dialog& launcher) {
      caption = launcher.GetCaption();
      start_text = launcher.GetText(kStart);
      scores_shown = launcher.IsShown(kScores);
      others_shown = launcher.IsShown(kThemes) && launcher.IsShown(kProblem);
      bar = launcher.GetValue(kBar);
      if (c.start)
        launcher.Press(kStart);
      else
        launcher.Close();
    });
    // RunLauncher returns true when Start is pressed and false when the window is closed.
    EXPECT_EQ(RunLauncher(), c.start);
    EXPECT_EQ(caption, "cubrix");
    EXPECT_EQ(start_text, "Start game");
    EXPECT_EQ(scores_shown, c.online != 0);
    EXPECT_TRUE(others_shown);
    // Only rated aspects count: (10 - 1 + 5 - 1) / (2 × 9) = 13 / 18 = 0.722, shown as 72.
    EXPECT_EQ(bar, 72);  // marks 10, none and 5 of 1..10
    // The run starting now is marked as not yet ended cleanly.
    EXPECT_EQ(ReadIniString("config.ini", "general", "was_error"), "1");
  }
  EXPECT_TRUE(player_.messages.empty());
}

TEST_F(LauncherDialogsTest, RecoveryIsOfferedOnceAfterARunThatDidNotEndCleanly) {
  WriteIniInt("config.ini", "general", "was_error", 1);
  WriteIniInt("config.ini", "general", "show_message_again", 1);
  bool box_shown = false;
  player_.scripts["recovery"].push_back([&](Dialog& recovery) {
    // The "show again" box must be visible and unchecked, so the press below checks it.
    box_shown = recovery.IsShown(kRecoveryAgain) && !recovery.IsChecked(kRecoveryAgain);
    recovery.Press(kRecoveryAgain);  // do not show it again
    recovery.Press(kRecoveryCancel);
  });
  player_.scripts["launcher"].push_back([](Dialog& launcher) { launcher.Press(kStart); });
  EXPECT_TRUE(RunLauncher());
  EXPECT_EQ(player_.shown, (std::vector<std::string>{"recovery", "launcher"}));
  // The recovery dialog comes with a single information beep.
  EXPECT_EQ(player_.beeps, std::vector<Icon>{Icon::kInformation});
  EXPECT_TRUE(box_shown);
  EXPECT_EQ(ReadIniString("config.ini", "general", "show_message_again"), "0");
  // was_error is 1 again because the run the launcher started is marked as not yet ended.
  EXPECT_EQ(ReadIniString("config.ini", "general", "was_error"), "1");

  // The run did not end cleanly again, but the player asked not to be told.
  player_.scripts["launcher"].push_back([](Dialog& launcher) { launcher.Close(); });
  EXPECT_FALSE(RunLauncher());
  // Only the launcher was shown on the second run, which makes three showings in all.
  EXPECT_EQ(player_.shown.size(), 3u);

  // After an error in the game the offer comes at once, without the box.
  ShowRecoveryCheckBox = false;
  player_.scripts["recovery"].push_back([&](Dialog& recovery) {
    box_shown = recovery.IsShown(kRecoveryAgain);
    recovery.Close();
  });
  EXPECT_TRUE(RunRecoveryDialog(nullptr));
  ShowRecoveryCheckBox = true;
  EXPECT_FALSE(box_shown);
}

TEST_F(LauncherDialogsTest, ProblemReportArrivesWholeWithTheLogs) {
  StartServer();
  WriteFile(dir_ / "log.txt", "Main: the last run\r\n");
  WriteIniInt("config.ini", "general", "was_error", 0);
  std::vector<std::string> types;
  player_.scripts["problem report"].push_back([&](Dialog& report) {
    // Records the type field as it is when the dialog opens, before it is overwritten.
    types.push_back(report.GetText(kProblemType));
    // The '&' and the brackets are removed on sending, so the name arrives as "AB x".
    report.SetText(kProblemName, "A&B [x]");
    report.SetText(kProblemEmail, "ab@example.org");
    report.SetText(kProblemType, "No sound or music");
    report.SetText(kProblemText, "1 & 2 = 3 + 4 % 5\nnext line");
    report.Press(kProblemSend);
  });
  player_.scripts["launcher"].push_back([](Dialog& launcher) {
    launcher.Press(kProblem);
    launcher.Close();
  });
  EXPECT_FALSE(RunLauncher());
  EXPECT_TRUE(player_.messages.empty()) << player_.messages.front();
  EXPECT_EQ(types, std::vector<std::string>{"What kind of problem did you have?"});
  const std::vector<server::Report> reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].myname, "AB x");
  EXPECT_EQ(reports[0].email, "ab@example.org");
  // The subject is the report kind, the game name and the chosen problem type, ending with a
  // space.
  EXPECT_EQ(reports[0].subject, "Cubrix-report :cubrix No sound or music ");
  const std::string rule(43, '-');
  EXPECT_NE(reports[0].message.find("Text Message"), std::string::npos);
  // The report's cleaning takes out the '&'; '=', '+', '%' and the line break arrive as typed,
  // and nothing after them is lost to the form's own separators.
  EXPECT_NE(reports[0].message.find("1  2 = 3 + 4 % 5\nnext line\n\n" + rule +
                                    "\n\nProblem type:  No sound or music\n\n" + rule + "\n\n"),
            std::string::npos)
      << reports[0].message;
  // The log file follows under a tab-padded title and a 71-dash rule, with its CRLF line end
  // arriving as LF.
  EXPECT_NE(
      reports[0].message.find("log.txt file\t\t\t\t\t\t\t\t\t\t\t\n" + std::string(71, '-') + "\nMain: the last run\n"),
      std::string::npos)
      << reports[0].message;
}

// With no reachable script, every Send reports an error and leaves the dialog open; two addresses
// with two presses each give four messages.
TEST_F(LauncherDialogsTest, ReportThatCannotBeSentSaysSoAndStaysOpen) {
  // An address without a path, then a port nobody listens on.
  for (const std::string& url : {std::string("http://127.0.0.1:1"),
                                 "http://127.0.0.1:" + std::to_string(server_testing::FreePort()) + "/report"}) {
    UseScript(url);
    WriteIniInt("config.ini", "general", "was_error", 0);
    int sends = 0;
    player_.scripts["problem report"].push_back([&](Dialog& report) {
      report.SetText(kProblemText, "It froze.");
      report.Press(kProblemSend);
      // The counter only grows if Press returned with the dialog still open.
      ++sends;
      report.Press(kProblemSend);  // still open: a second try
      ++sends;
      report.Press(kProblemCancel);
    });
    player_.scripts["launcher"].push_back([](Dialog& launcher) {
      launcher.Press(kProblem);
      launcher.Close();
    });
    EXPECT_FALSE(RunLauncher());
    EXPECT_EQ(sends, 2);
  }
  EXPECT_EQ(player_.messages, std::vector<std::string>(4, "Error|Couldn't send report|error"));
}

TEST_F(LauncherDialogsTest, SatisfactionRowsFollowTheFileAndTheMarksAreSent) {
  StartServer();
  WriteIniInt("config.ini", "general", "was_error", 0);
  std::vector<std::string> marks;
  int unrated_position = 0;
  const auto rows = [&](Dialog& dialog) {
    marks.clear();
    // Row t has its name at control 1000 + t, its mark text at 1100 + t and its slider at 1400 +
    // t.
    for (int t = 0; t < 3; ++t)
      marks.push_back(dialog.GetText(1000 + t) + " " + dialog.GetText(1100 + t));
  };
  player_.scripts["satisfaction"].push_back([&](Dialog& survey) {
    EXPECT_EQ(survey.GetCaption(), "Rate us");
    EXPECT_FALSE(survey.Has(1003));  // three rows only
    // The unrated Looks slider starts halfway, 5.
    unrated_position = survey.GetValue(1401);
    survey.Slide(1402, 1);  // the lowest mark is a mark too
    rows(survey);
    // Sending with an aspect unrated asks first; No keeps the dialog open.
    survey.Press(kSatisfactionSend);
    survey.Slide(1401, 7);
    // With every aspect marked, this send goes without a warning.
    survey.Press(kSatisfactionSend);
  });
  player_.answers = {Answer::kNo};
  int bar_after = -1;
  player_.scripts["launcher"].push_back([&](Dialog& launcher) {
    // Modify opens the survey, and the bar is read again after it closes.
    launcher.Press(kModify);
    bar_after = launcher.GetValue(kBar);
    launcher.Close();
  });
  EXPECT_FALSE(RunLauncher());
  EXPECT_EQ(unrated_position, 5);  // halfway: (10 - 1) / 2 + 1
  EXPECT_EQ(marks, (std::vector<std::string>{"Music (10/10)", "Looks (n/a)", "Speed (1/10)"}));
  EXPECT_EQ(player_.messages, std::vector<std::string>{"Warning !|Send without every mark?"});
  // The marks chosen are written back to the survey file.
  EXPECT_EQ(ReadIniString("satisfaction.ini", "items", "value2"), "7");
  EXPECT_EQ(ReadIniString("satisfaction.ini", "items", "value3"), "1");
  // Now all three count: (10 - 1 + 7 - 1 + 1 - 1) / (3 × 9) = 15 / 27.
  EXPECT_EQ(bar_after, 55);  // (10 + 7 + 1 - 3) / (30 - 3) = 0.5556
  const std::vector<server::Report> reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].subject, "Cubrix-satisfaction :cubrix");
  // The survey sends no name.
  EXPECT_EQ(reports[0].myname, "");
  // One line per aspect, name and mark separated by two spaces.
  EXPECT_EQ(reports[0].message, "Music  10/10\nLooks  7/10\nSpeed  1/10\n");
}

// The buttons that reach outside: the web page and the history through the desktop, tell from
// the game's folder, the themes, setup and scores buttons their dialogs.
TEST_F(LauncherDialogsTest, OutsideButtonsOpenWhatTheyNameAndTheOthersTheirDialogs) {
  WriteIniInt("config.ini", "general", "was_error", 0);
  // Writes a shell script that appends its arguments, each followed by '|', and then a line end to
  // the file "opened".
  const auto recorder = [&](const char* name) {
    WriteFile(dir_ / name, std::string("#!/bin/sh\nprintf '%s|' \"$@\" >> ") + (dir_ / "opened").string() +
                               "\necho >> " + (dir_ / "opened").string() + "\n");
    chmod((dir_ / name).c_str(), 0755);
  };
  recorder("xdg-open");
  recorder("tell");
  const std::string path = std::getenv("PATH");
  // The scratch folder goes first on PATH so the recording scripts are found instead of the real
  // programs.
  setenv("PATH", (dir_.path().string() + ":" + path).c_str(), 1);
  WriteIniInt("config.ini", "preloader", "enable_online_highscores", 1);
  player_.scripts["launcher"].push_back([](Dialog& launcher) {
    for (const int button : {kWeb, kHistory, kTell, kThemes, kSetup, kScores})
      launcher.Press(button);
    launcher.Close();
  });
  player_.scripts["themes"].push_back([](Dialog& themes) { themes.Close(); });
  player_.scripts["online scores"].push_back([](Dialog& scores) { scores.Close(); });
  player_.scripts["setup"].push_back([](Dialog& setup) { setup.Close(); });
  EXPECT_FALSE(RunLauncher());
  // Web, history and tell show no dialog; the other three show theirs in the order pressed.
  EXPECT_EQ(player_.shown, (std::vector<std::string>{"launcher", "themes", "setup", "online scores"}));
  // PATH is restored before waiting so the change does not outlast the launcher run.
  setenv("PATH", path.c_str(), 1);
  std::string opened;
  // The scripts run on their own, so poll up to 100 × 20 ms for three lines.
  for (int i = 0; i < 100 && std::count(opened.begin(), opened.end(), '\n') < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    opened = ReadFile(dir_ / "opened");
  }
  // Each started on its own, so they may arrive in any order.
  for (const std::string& line :
       {(dir_ / "data/launcher/web.html").string() + "|\n", (dir_ / "history.txt").string() + "|\n", std::string("\n")})
    EXPECT_NE(opened.find(line), std::string::npos) << opened;
  EXPECT_TRUE(player_.messages.empty());
}

}  // namespace

// The online scores dialog on the desktop toolkit (the test's DISPLAY), used through its
// controls, updating from cubrix-server on 127.0.0.1.
#include "launcher/online_scores_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/message_box.h"
#include "game/high_scores.h"
#include "platform/dialogs/dialogs.h"
#include "platform/fs/fs.h"
#include "processes.h"
#include "scratch_dir.h"
#include "server/store.h"
#include "silent_listener.h"
#include "test_log.h"

namespace {

using namespace platform::dialogs;

constexpr int kList = 1091, kUpdate = 2, kClose = 1027, kPleaseWait = 1000;

// One row of the list as the player reads it.
std::vector<std::string> Row(const Dialog& dialog, int row) {
  return {dialog.GetCell(kList, row, 0), dialog.GetCell(kList, row, 1), dialog.GetCell(kList, row, 2)};
}

// Stands in for the player: each dialog, by name, gets the next of the test's actions for it.
class Player : public StandIn {
 public:
  Player() { SetStandIn(this); }
  ~Player() override { SetStandIn(nullptr); }
  void Shown(Dialog& dialog) override {
    std::vector<std::function<void(Dialog&)>>& queue = acts[dialog.name()];
    ASSERT_FALSE(queue.empty()) << "nothing to do in " << dialog.name();
    const std::function<void(Dialog&)> act = queue.front();
    queue.erase(queue.begin());
    act(dialog);
  }
  Answer Message(const char*, const char*, Icon, Buttons) override { return Answer::kOk; }
  void Beeped(Icon) override {}

  std::map<std::string, std::vector<std::function<void(Dialog&)>>> acts;
};

class OnlineScoresDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start()) << "the dialog tests need a DISPLAY";
    SetMessageBoxHandler([this](const char* caption, const char* text, MessageIcon) {
      messages_.push_back(std::string(caption) + ": " + text);
    });
  }
  void TearDown() override {
    SetMessageBoxHandler(nullptr);
    CHighScores::Delete();
  }

  // config.ini's score settings with |rows| global rows (none: the key left out) and the
  // server at |base|; the tables are loaded as start-up loads them.
  CHighScores& UseTable(const std::string& rows, const std::string& base) {
    std::string ini = "[highscores]\nlocal_scores_file=local.dat\nglobal_scores_file=global.dat\n";
    if (!rows.empty()) ini += "global_items=" + rows + "\n";
    ini += "online_scores_script=" + base + "/scores/submit\nonline_scores_xml=" + base + "/scores/table.xml\n";
    testing_support::WriteFile(dir_ / "config.ini", ini);
    CHighScores& table = *CHighScores::Instance();
    table.Load();
    return table;
  }

  // The wait box as the player sees it, each time it comes up.
  void WatchWaitBox() {
    player_.acts["updating scores"].assign(4, [this](Dialog& box) {
      waits_.push_back(box.GetCaption() + " / " + (box.IsShown(kPleaseWait) ? box.GetText(kPleaseWait) : "hidden"));
    });
  }

  testing_support::LogWatch log_;
  testing_support::ScratchDir dir_;
  platform::fs::WorkingFolderGuard guard_{dir_.path()};
  Player player_;
  std::vector<std::string> messages_, waits_;
};

// 45 scores on the server and this player's own; a table of 40 rows shows 40 numbered rows, and
// each Update refills them (the player's score sent along and back) without adding any.
TEST_F(OnlineScoresDialogTest, FortyRowsNumberedInOrderAndUpdateRefillsThem) {
  const std::string db = "sqlite:" + (dir_ / "server.db").string();
  {
    std::unique_ptr<server::ScoreStore> store = server::OpenStore(db);
    for (int client = 0; client < 5; ++client) {
      std::vector<server::SubmittedScore> rows;
      for (int i = 0; i < 9; ++i) {
        const int n = client * 9 + i;  // 0 .. 44, best first
        rows.push_back({"P" + std::to_string(n + 1), 1000 - 10 * n, 0});
      }
      store->Submit("seed" + std::to_string(client), rows, 1);
    }
  }
  server_testing::ServerProcess server(db, dir_ / "server.log", {"--rate", "0"});
  CHighScores& table = UseTable("40", server.url());
  SetRowName(table.local[0], "Zo\xEB <b>");
  table.local[0].score = 995;
  WatchWaitBox();

  std::vector<std::vector<std::string>> before, first, second;
  int rows_before = 0, rows_first = 0, rows_second = 0;
  player_.acts["online scores"].push_back([&](Dialog& dialog) {
    rows_before = dialog.RowCount(kList);
    before = {Row(dialog, 0), Row(dialog, 39)};
    dialog.Press(kUpdate);
    rows_first = dialog.RowCount(kList);
    first = {Row(dialog, 0), Row(dialog, 1), Row(dialog, 2), Row(dialog, 39)};
    dialog.Press(kUpdate);
    rows_second = dialog.RowCount(kList);
    second = {Row(dialog, 0), Row(dialog, 1), Row(dialog, 2), Row(dialog, 39)};
    dialog.Press(kClose);
  });
  RunOnlineScoresDialog(nullptr);

  EXPECT_EQ(rows_before, 40);
  const std::vector<std::vector<std::string>> empty = {{"1", "Empty", "0"}, {"40", "Empty", "0"}};
  EXPECT_EQ(before, empty) << "a fresh global table";
  const std::vector<std::vector<std::string>> expected = {
      {"1", "P1", "1000"}, {"2", "Zo\xEB <b>", "995"}, {"3", "P2", "990"}, {"40", "P39", "620"}};
  EXPECT_EQ(rows_first, 40);
  EXPECT_EQ(first, expected);
  EXPECT_EQ(rows_second, 40) << "a second update adds no rows";
  EXPECT_EQ(second, expected);
  EXPECT_EQ(waits_, std::vector<std::string>(2, "Updating highscores / Please wait..."));
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_EQ(table.global[39].score, 620) << "the global table took the rows in";
  EXPECT_EQ(std::filesystem::file_size(dir_ / "global.dat"), 40u * 260 + 1);
}

TEST_F(OnlineScoresDialogTest, WithoutTheRowCountTheListIsEmpty) {
  server_testing::ServerProcess server("sqlite:" + (dir_ / "server.db").string(), dir_ / "server.log");
  UseTable("", server.url());
  WatchWaitBox();
  std::vector<int> rows;
  player_.acts["online scores"].push_back([&](Dialog& dialog) {
    rows.push_back(dialog.RowCount(kList));
    dialog.Press(kUpdate);
    rows.push_back(dialog.RowCount(kList));
    dialog.Close();
  });
  RunOnlineScoresDialog(nullptr);
  EXPECT_EQ(rows, (std::vector<int>{0, 0}));
  EXPECT_EQ(waits_.size(), 1u);
  EXPECT_TRUE(messages_.empty()) << messages_.front();
}

// A server that is gone: the player is told the error number, and the list keeps its rows.
TEST_F(OnlineScoresDialogTest, AFailedUpdateSaysItsNumberAndKeepsTheList) {
  std::string down;
  {
    const testing_support::SilentListener gone;
    down = gone.url();
  }
  CHighScores& table = UseTable("3", down);
  SetRowName(table.global[2], "Kept");
  table.global[2].score = 7;
  WatchWaitBox();
  std::vector<std::string> last;
  player_.acts["online scores"].push_back([&](Dialog& dialog) {
    dialog.Press(kUpdate);
    last = Row(dialog, 2);
    dialog.Press(kClose);
  });
  RunOnlineScoresDialog(nullptr);
  EXPECT_EQ(messages_, std::vector<std::string>{"Error #2: Couldn't update highscores.\nPlease try again later"});
  EXPECT_EQ(last, (std::vector<std::string>{"3", "Kept", "7"}));
  EXPECT_EQ(waits_.size(), 1u);
}

}  // namespace

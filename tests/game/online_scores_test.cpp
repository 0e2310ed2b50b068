// The online score client against cubrix-server started on 127.0.0.1 by the test, and against
// servers that are down, refuse, or answer with something that is no score table.
#include "game/online_scores.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bot_games.h"
#include "common/config.h"
#include "game/high_scores.h"
#include "game/replay_shelf.h"
#include "platform/fs/fs.h"
#include "processes.h"
#include "scratch_dir.h"
#include "silent_listener.h"

namespace {

constexpr platform::http::Timeouts kQuick{std::chrono::milliseconds(500), std::chrono::milliseconds(1500)};

ITEM Item(const char* name, int32_t score) {
  ITEM item{};
  std::strncpy(item.name, name, sizeof(item.name) - 1);
  item.score = score;
  return item;
}

class OnlineScoresTest : public ::testing::Test {
 protected:
  // One update with the local |items| and |rows| rows asked for, against |base|'s routes.
  HS_RESULT Update(const std::string& base, const std::vector<ITEM>& items, size_t rows) {
    result_.assign(rows, Item("unfilled", -1));
    const std::string script = base + "/scores/submit", xml = base + "/scores/table.xml";
    return UpdateHighscoresWithin(kQuick, script.c_str(), xml.c_str(), items.data(), items.size(), rows,
                                  result_.data());
  }

  testing_support::ScratchDir dir_;
  platform::fs::WorkingFolderGuard guard_{dir_.path()};
  std::vector<ITEM> result_;
};

class OnlineScoresServerTest : public OnlineScoresTest {
 protected:
  server_testing::ServerProcess server_{
      "sqlite:" + (dir_ / "server.db").string(), dir_ / "server.log", {"--rate", "0"}};
};

// Two players send their tables; each gets the merged table back, names as they were typed
// (accents in the game's code page, markup characters), best first, the rest of the asked
// rows filled with the default row; sending the same table again adds nothing.
TEST_F(OnlineScoresServerTest, TablesGoUpAndTheMergedTableComesBack) {
  const std::vector<ITEM> first = {Item("Zo\xEB <b>&amp;</b>", 900), Item("Empty", 0), Item("Ana \"A\"", 300)};
  ASSERT_EQ(Update(server_.url(), first, 4), kOnlineDone);
  const std::string id = ReadIniString("config.ini", "online", "client_id");
  EXPECT_EQ(id.size(), 32u) << "the player's id is made and kept";
  ASSERT_EQ(Update(server_.url(), first, 4), kOnlineDone);
  EXPECT_EQ(ReadIniString("config.ini", "online", "client_id"), id);

  WriteIniString("config.ini", "online", "client_id", "someone-else");
  ASSERT_EQ(Update(server_.url(), {Item("Bj\xF6rn", 500)}, 4), kOnlineDone);
  ASSERT_EQ(result_.size(), 4u);
  EXPECT_STREQ(result_[0].name, "Zo\xEB <b>&amp;</b>");
  EXPECT_EQ(result_[0].score, 900);
  EXPECT_STREQ(result_[1].name, "Bj\xF6rn");
  EXPECT_EQ(result_[1].score, 500);
  EXPECT_STREQ(result_[2].name, "Ana \"A\"");
  EXPECT_EQ(result_[2].score, 300);
  EXPECT_STREQ(result_[3].name, "Empty") << "a table shorter than the rows asked for";
  EXPECT_EQ(result_[3].score, 0);

  WriteIniString("config.ini", "online", "client_id", id.c_str());
  ASSERT_EQ(Update(server_.url(), first, 2), kOnlineDone);
  ASSERT_EQ(result_.size(), 2u);
  EXPECT_EQ(result_[1].score, 500) << "the first player's table again changes nothing";
}

// A row whose game the player's shelf keeps goes up with its replay, and a server that checks
// replays marks it verified; a row without one goes up as before.
TEST_F(OnlineScoresTest, ARowGoesUpWithItsReplayAndTheServerProvesIt) {
  server_testing::ServerProcess server("sqlite:" + (dir_ / "server.db").string(), dir_ / "server.log",
                                       {"--rate", "0", "--game-folder", server_testing::GameFolder()});
  const server_testing::BotGame& game = server_testing::BotGames().at(2);
  const int32_t score = game.replay.result.score;
  HighScoreRow row{};
  SetRowName(row, game.replay.header.player.c_str());
  row.score = score;
  const CReplayShelf shelf = CReplayShelf::Players();
  std::filesystem::create_directories(shelf.folder());
  shelf.KeepForTable(game.replay, {&row, 1});
  ASSERT_EQ(Update(server.url(), {Item("Ann", score + 1), Item(row.name, score), Item("Bob", score)}, 3), kOnlineDone);
  const httplib::Result table = httplib::Client("127.0.0.1", server.port()).Get("/scores/table.xml?count=3");
  ASSERT_TRUE(table);
  const std::string s = std::to_string(score);
  EXPECT_NE(table->body.find("<item pos=\"1\" name=\"Ann\" score=\"" + std::to_string(score + 1) + "\"/>\n" +
                             "<item pos=\"2\" name=\"sim\" score=\"" + s + "\" verified=\"1\"/>\n" +
                             "<item pos=\"3\" name=\"Bob\" score=\"" + s + "\"/>\n"),
            std::string::npos)
      << table->body;
  EXPECT_TRUE(server.Stop()) << server.Output();
}

TEST_F(OnlineScoresServerTest, ARefusalIsErrorThree) {
  std::vector<ITEM> items = {Item("x", 1)};
  const std::string script = server_.url() + "/no/such/route", xml = server_.url() + "/scores/table.xml";
  ITEM row{};
  EXPECT_EQ(UpdateHighscoresWithin(kQuick, script.c_str(), xml.c_str(), items.data(), 1, 1, &row), kOnlineRefused);
}

TEST_F(OnlineScoresTest, AnAddressItCannotUseIsErrorOneAndNothingIsSent) {
  testing_support::SilentListener listener;
  const std::string good = listener.url() + "/scores/submit";
  const std::string without_path = listener.url();
  ITEM row{};
  EXPECT_EQ(UpdateHighscoresWithin(kQuick, without_path.c_str(), good.c_str(), nullptr, 0, 1, &row), kOnlineBadAddress);
  EXPECT_EQ(UpdateHighscoresWithin(kQuick, good.c_str(), "", nullptr, 0, 1, &row), kOnlineBadAddress);
  EXPECT_EQ(listener.Accepted(), 0);
}

TEST_F(OnlineScoresTest, AServerThatIsDownOrSilentIsErrorTwo) {
  std::string down;
  {
    const testing_support::SilentListener gone;
    down = gone.url();
  }
  EXPECT_EQ(Update(down, {Item("x", 1)}, 1), kOnlineNoAnswer);
  testing_support::SilentListener silent;
  EXPECT_EQ(Update(silent.url(), {Item("x", 1)}, 1), kOnlineNoAnswer);
  EXPECT_EQ(silent.Accepted(), 1);
}

// A server that takes the scores and answers the table's address with pages that are no table.
TEST_F(OnlineScoresTest, AnAnswerThatIsNoTableIsErrorFour) {
  httplib::Server fake;
  std::string page;
  fake.Post("/scores/submit",
            [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  fake.Get("/scores/table.xml",
           [&](const httplib::Request&, httplib::Response& res) { res.set_content(page, "application/xml"); });
  const int port = fake.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { fake.listen_after_bind(); });
  while (!fake.is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  const char* pages[] = {
      "hello",
      "<scores><item name=\"a\" score=\"1\"/></scores>",
      "<highscores><item name=\"a\"/></highscores>",
      "<highscores><item name=\"a\" score=\"12x\"/></highscores>",
      "<highscores><item name=\"a\" score=\"99999999999\"/></highscores>",
      "<highscores><item name=\"a\" score=\"1\"/>",
  };
  for (const char* p : pages) {
    page = p;
    EXPECT_EQ(Update(base, {Item("x", 1)}, 2), kOnlineNotATable) << p;
  }
  page = "<highscores count=\"1\"><item pos=\"1\" name=\"a\" score=\"-5\"/></highscores>";
  EXPECT_EQ(Update(base, {Item("x", 1)}, 2), kOnlineDone);
  EXPECT_EQ(result_[0].score, -5);
  fake.stop();
  serving.join();
}

// Each request alone answers within the exchange's time, but the two together do not: the
// table is asked for only within what the scores sent left, so the exchange ends in time.
TEST_F(OnlineScoresTest, TheTwoRequestsShareTheExchangesTime) {
  constexpr auto kSlow = std::chrono::milliseconds(900);  // of kQuick's 1500 ms in all
  httplib::Server slow;
  slow.Post("/scores/submit", [&](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(kSlow);
    res.set_content("ok", "text/plain");
  });
  slow.Get("/scores/table.xml", [&](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(kSlow);
    res.set_content("<highscores count=\"1\"><item pos=\"1\" name=\"a\" score=\"1\"/></highscores>", "application/xml");
  });
  const int port = slow.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { slow.listen_after_bind(); });
  while (!slow.is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(Update("http://127.0.0.1:" + std::to_string(port), {Item("x", 1)}, 1), kOnlineNoAnswer);
  slow.stop();
  serving.join();
}

}  // namespace

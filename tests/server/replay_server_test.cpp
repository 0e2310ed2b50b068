// Scores proved by their replays, end to end: sim records the bot's games, cubrix-server with the
// game folder plays the replays sent with a table, and keeps and marks, or refuses, each row.
#include <gtest/gtest.h>
#include <httplib.h>

#include <ctime>
#include <regex>

#include "bot_games.h"
#include "processes.h"
#include "scratch_dir.h"
#include "server/text.h"

namespace server_testing {

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Row {
  std::string name;
  int score = 0;
  std::string replay;  // the file's bytes; empty: sent without one
  bool as_is = false;  // |replay| is sent as it is, not encoded
};

httplib::Result Submit(const ServerProcess& server, const std::string& client, const std::vector<Row>& rows) {
  Fields fields = {{"client", client}, {"count", std::to_string(rows.size())}};
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    fields.emplace_back("name" + n, rows[i].name);
    fields.emplace_back("score" + n, std::to_string(rows[i].score));
    if (!rows[i].replay.empty())
      fields.emplace_back("replay" + n,
                          rows[i].as_is ? rows[i].replay : platform::http::EncodeBase64Url(rows[i].replay));
  }
  return httplib::Client("127.0.0.1", server.port())
      .Post("/scores/submit", server::EncodeForm(fields), platform::http::kFormContentType);
}

std::string Table(const ServerProcess& server) {
  const httplib::Result result = httplib::Client("127.0.0.1", server.port()).Get("/scores/table.xml?count=50");
  EXPECT_TRUE(result);
  return result ? result->body : "";
}

std::string Item(int pos, const std::string& name, int score, bool verified) {
  return "<item pos=\"" + std::to_string(pos) + "\" name=\"" + name + "\" score=\"" + std::to_string(score) + "\"" +
         (verified ? " verified=\"1\"/>" : "/>");
}

// The row a bot game makes: sim's name for its player, the score the game came to.
Row HonestRow(const BotGame& game) {
  return {game.replay.header.player, game.replay.result.score, game.bytes};
}

class ReplayServerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(BotGames().size(), 3u); }

  std::vector<std::string> Options(bool required = false) const {
    std::vector<std::string> options = {"--rate", "0", "--game-folder", GameFolder()};
    if (required) options.push_back("--require-replays");
    return options;
  }

  testing_support::ScratchDir scratch_;
};

TEST_F(ReplayServerTest, TheBotsGamesOfEveryTypeAreVerifiedAndMarked) {
  ServerProcess server("sqlite:" + (scratch_ / "scores.db").string(), scratch_ / "server.log", Options());
  std::vector<Row> rows;
  for (const BotGame& game : BotGames())
    rows.push_back(HonestRow(game));
  rows.push_back({"Ann", 1, ""});  // no replay: taken, unverified
  const httplib::Result result = Submit(server, "bot", rows);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200) << result->body;
  // The colour game scores most, then the simple one, then the pentix one (seed 7).
  const std::string table = Table(server);
  const auto& games = BotGames();
  EXPECT_NE(table.find(Item(1, "sim", games[1].replay.result.score, true) + "\n" +
                       Item(2, "sim", games[0].replay.result.score, true) + "\n" +
                       Item(3, "sim", games[2].replay.result.score, true) + "\n" + Item(4, "Ann", 1, false)),
            std::string::npos)
      << table;
  // No daily challenge without the operator's secret.
  EXPECT_EQ(httplib::Client("127.0.0.1", server.port()).Get("/daily")->status, 404);
  EXPECT_TRUE(server.Stop()) << server.Output();
}

// Today's game, played with the seed, game type and difficulty /daily gives, goes to today's
// table as well as the all-time one; a verified game with another seed goes to the all-time one
// only.
TEST_F(ReplayServerTest, TodaysGameGoesToTheDailyTableBesideTheAllTimeOne) {
  testing_support::WriteFile(scratch_ / "secret", "the operator's own secret, long enough\n");
  std::vector<std::string> options = Options();
  options.insert(options.end(), {"--daily-secret-file", (scratch_ / "secret").string()});
  ServerProcess server("sqlite:" + (scratch_ / "scores.db").string(), scratch_ / "server.log", options);
  httplib::Client client("127.0.0.1", server.port());
  const httplib::Result daily = client.Get("/daily");
  ASSERT_TRUE(daily);
  ASSERT_EQ(daily->status, 200) << daily->body;
  std::smatch found;
  ASSERT_TRUE(std::regex_search(
      daily->body, found,
      std::regex(R"re(<daily day="(\d{4}-\d\d-\d\d)" seed="(\d+)" type="([012])" difficulty="1"/>)re")))
      << daily->body;
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char today[16];
  std::strftime(today, sizeof today, "%Y-%m-%d", &parts);
  EXPECT_EQ(found[1].str(), today);
  const std::string seed = found[2].str(), type = found[3].str();

  const std::filesystem::path replays = scratch_ / "today";
  ASSERT_EQ(RunToEnd({CUBRIX_SIM_PATH, "--type", type, "--difficulty", "1", "--seed", seed, "--games", "1",
                      "--max-game-minutes", "1", "--record", replays.string()},
                     scratch_ / "sim.txt"),
            0);
  const char* const kTypes[] = {"simple", "color", "pentix"};
  const std::string file =
      testing_support::ReadFile(replays / (std::string(kTypes[std::stoi(type)]) + "-d1-" + seed + ".replay"));
  const std::optional<CReplay> today_game = CReplay::Decode(file, "today");
  ASSERT_TRUE(today_game);
  const httplib::Result sent = Submit(server, "c", {{"sim", today_game->result.score, file}, HonestRow(BotGames()[2])});
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->status, 200) << sent->body;

  const std::string page = client.Get("/")->body;
  const size_t all_time = page.find("<table id=\"scores\">"), today_table = page.find("<table id=\"daily\">");
  ASSERT_NE(all_time, std::string::npos) << page;
  ASSERT_NE(today_table, std::string::npos) << page;
  const auto rows_in = [&](size_t table) {
    const std::string body = page.substr(table, page.find("</table>", table) - table);
    int rows = 0;
    for (size_t at = body.find("<td class=\"rank\">"); at != std::string::npos;
         at = body.find("<td class=\"rank\">", at + 1))
      ++rows;
    return rows;
  };
  EXPECT_EQ(rows_in(all_time), 2);
  EXPECT_EQ(rows_in(today_table), 1);
  EXPECT_NE(page.find(std::string(today) + " \xC2\xB7 " + (type == "1" ? "colour" : kTypes[std::stoi(type)]) + " game"),
            std::string::npos)
      << page;
  EXPECT_TRUE(server.Stop()) << server.Output();
}

// Each edit of an honest replay, sent in a table beside an honest row: the edited row is refused
// with its reason, the honest one taken.
TEST_F(ReplayServerTest, EditedReplaysAreRefusedWithTheirReasonAndTheOtherRowsKept) {
  const BotGame& honest = BotGames()[2];
  const BotGame& game = BotGames()[0];
  const Row row = HonestRow(game);
  const auto edited = [&](auto&& edit) {
    CReplay replay = game.replay;
    edit(replay);
    return replay.Encode();
  };
  // The first drop half a second (25 steps) later: the figure falls on elsewhere.
  const auto moved = edited([](CReplay& replay) {
    CReplay copy;
    copy.header = replay.header;
    copy.result = replay.result;
    int64_t drop_at = -1, index = 0;
    replay.ForEachStep([&](ReplayStep step) {
      if (drop_at < 0 && (step.input.keys & ReplayInput::kDrop)) {
        drop_at = index;
        step.input.keys &= static_cast<uint16_t>(~ReplayInput::kDrop);
      } else if (drop_at >= 0 && index == drop_at + 25) {
        step.input.keys |= ReplayInput::kDrop;
      }
      copy.AddStep(step);
      ++index;
    });
    replay = copy;
  });
  const struct {
    const char* what;
    Row row;
    const char* reason;
  } cases[] = {
      {"one input moved", {row.name, row.score, moved}, "plays to score"},
      {"the score raised",
       {row.name, row.score + 100, edited([](CReplay& replay) { replay.result.score += 100; })},
       "plays to score"},
      {"the seed changed",
       {row.name, row.score, edited([](CReplay& replay) { replay.header.seed ^= 1; })},
       "plays to score"},
      {"the file cut short",
       {row.name, row.score, game.bytes.substr(0, game.bytes.size() - 1)},
       "not a replay this game reads (another format, cut short or altered)"},
      {"another rule script",
       {row.name, row.score, edited([](CReplay& replay) { ++replay.header.rules_hash; })},
       "the replay was played with another rule script or well"},
      {"a shortened bonus period",
       {row.name, row.score, edited([](CReplay& replay) { replay.header.bonus_time = 10.0f; })},
       "the replay was played with a shortened bonus period"},
      {"the row claiming one point more", {row.name, row.score + 1, game.bytes}, "not the row's"},
      {"another player's game", {"Eve", row.score, game.bytes}, "the replay was played by another player"},
      // The size limit exactly: the largest file allowed is read (and is no replay), one byte more is not.
      {"256 KB of noise", {row.name, row.score, std::string(256 * 1024, 'x')}, "not a replay this game reads"},
      {"a byte more",
       {row.name, row.score, std::string(256 * 1024 + 1, 'x')},
       "the replay is larger than 262144 bytes"},
      {"not base64url", {row.name, row.score, "Zm+v", true}, "the replay is not base64url"},
  };
  ServerProcess server("sqlite:" + (scratch_ / "scores.db").string(), scratch_ / "server.log", Options());
  int client = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const httplib::Result result = Submit(server, "c" + std::to_string(++client), {HonestRow(honest), c.row});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
    EXPECT_NE(result->body.find(c.reason), std::string::npos) << result->body;
    EXPECT_EQ(result->body.find('\n'), result->body.size() - 1) << "one line";
  }
  // Only the honest rows, each verified, one per client that sent one.
  const std::string table = Table(server);
  EXPECT_NE(table.find("<highscores count=\"" + std::to_string(client) + "\">"), std::string::npos) << table;
  EXPECT_NE(table.find(Item(client, "sim", honest.replay.result.score, true)), std::string::npos) << table;
  EXPECT_EQ(table.find("score=\"" + std::to_string(row.score)), std::string::npos) << table;
  EXPECT_TRUE(server.Stop()) << server.Output();
}

TEST_F(ReplayServerTest, RequiredReplaysKeepUnverifiedRowsOutOfTheTable) {
  ServerProcess server("sqlite:" + (scratch_ / "scores.db").string(), scratch_ / "server.log", Options(true));
  const BotGame& game = BotGames()[2];
  ASSERT_EQ(Submit(server, "c", {{"Ann", 999999, ""}, HonestRow(game)})->status, 200);
  const std::string table = Table(server);
  EXPECT_NE(table.find("<highscores count=\"1\">\n" + Item(1, "sim", game.replay.result.score, true)),
            std::string::npos)
      << table;
  EXPECT_TRUE(server.Stop()) << server.Output();
  // Without the game folder no row could ever show: refused at start.
  EXPECT_EQ(RunToEnd({CUBRIX_SERVER_PATH, "--require-replays"}, scratch_ / "usage.txt"), 2);
}

}  // namespace

}  // namespace server_testing

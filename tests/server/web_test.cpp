// The web leaderboard in a real browser: headless Chromium loads the page from a running server;
// the rows it rendered are read back from the DOM it dumps, and a screenshot is kept beside the
// test (leaderboard.png in its scratch folder) for people to look at.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <regex>

#include "bot_games.h"
#include "processes.h"
#include "scratch_dir.h"
#include "server/text.h"

namespace server_testing {

namespace {

constexpr const char* kChromium = "/usr/bin/chromium";

std::vector<std::string> Chromium(const std::filesystem::path& profile, std::vector<std::string> more) {
  std::vector<std::string> argv = {kChromium,
                                   "--headless",
                                   "--no-sandbox",
                                   "--disable-gpu",
                                   "--hide-scrollbars",
                                   "--no-first-run",
                                   "--user-data-dir=" + profile.string()};
  argv.insert(argv.end(), more.begin(), more.end());
  return argv;
}

TEST(WebLeaderboardTest, BrowserShowsTheRowsBestFirstAndNamesAsText) {
  ASSERT_TRUE(std::filesystem::exists(kChromium)) << "scripts/install-deps installs chromium";
  testing_support::ScratchDir scratch;
  ServerProcess server("sqlite:" + (scratch / "scores.db").string(), scratch / "server.log",
                       {"--rate", "0", "--game-folder", GameFolder()});
  httplib::Client client("127.0.0.1", server.port());
  const std::vector<std::pair<std::string, int>> rows = {
      {"Ann", 1200}, {"<b>\"Tom\" & 'Jerry'</b>", 245358}, {"Zo\xC3\xAB", 99}, {"Ren\xE9", 1200}};
  std::vector<std::pair<std::string, std::string>> table = {{"client", "web"}, {"count", std::to_string(rows.size())}};
  for (size_t i = 0; i < rows.size(); ++i) {
    table.emplace_back("name" + std::to_string(i + 1), rows[i].first);
    table.emplace_back("score" + std::to_string(i + 1), std::to_string(rows[i].second));
  }
  // A bot's game sent with its replay: the one row the page marks verified.
  const BotGame& game = BotGames()[2];
  table[1].second = std::to_string(rows.size() + 1);
  table.emplace_back("name5", game.replay.header.player);
  table.emplace_back("score5", std::to_string(game.replay.result.score));
  table.emplace_back("replay5", platform::http::EncodeBase64Url(game.bytes));
  ASSERT_EQ(client.Post("/scores/submit", server::EncodeForm(table), "application/x-www-form-urlencoded")->status, 200);

  const std::string url = server.url() + "/";
  ASSERT_EQ(RunToEnd(Chromium(scratch / "profile", {"--dump-dom", url}), scratch / "dom.html"), 0);
  const std::string dom = testing_support::ReadFile(scratch / "dom.html");
  // The rows as the browser built them: rank, name as text, score grouped by thousands.
  static const std::regex kRow(
      R"re(<td class="rank"><span>(\d+)</span></td><td class="name">(.*?)</td><td class="score">([\d,]+)</td>)re");
  std::vector<std::string> seen;
  for (auto it = std::sregex_iterator(dom.begin(), dom.end(), kRow); it != std::sregex_iterator(); ++it)
    seen.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
  // The rows best first, of equal scores the first sent first; names as text, scores grouped by
  // thousands, the bot's row with its mark.
  std::vector<std::pair<int, std::string>> expected = {
      {1200, "Ann"}, {245358, "&lt;b&gt;\"Tom\" &amp; 'Jerry'&lt;/b&gt;"}, {99, "Zo\xC3\xAB"}, {1200, "Ren\xC3\xA9"}};
  expected.emplace_back(game.replay.result.score,
                        "sim<span class=\"verified\" title=\"Verified: the server replayed this game to its "
                        "score\">\xE2\x9C\x94</span>");
  std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> wanted;
  for (const auto& [score, name] : expected) {
    std::string grouped = std::to_string(score);
    for (int at = static_cast<int>(grouped.size()) - 3; at > 0; at -= 3)
      grouped.insert(static_cast<size_t>(at), ",");
    wanted.push_back(std::to_string(wanted.size() + 1) + " " + name + " " + grouped);
  }
  EXPECT_EQ(seen, wanted) << dom;
  // The name stayed text: no element came of it.
  EXPECT_EQ(dom.find("<b>"), std::string::npos);

  const std::filesystem::path picture = std::filesystem::current_path() / "leaderboard.png";
  std::filesystem::remove(picture);
  ASSERT_EQ(RunToEnd(Chromium(scratch / "profile", {"--window-size=900,640", "--screenshot=" + picture.string(), url}),
                     scratch / "screenshot.log"),
            0);
  EXPECT_GT(std::filesystem::file_size(picture), 10000u);
  EXPECT_TRUE(server.Stop()) << server.Output();
}

}  // namespace

}  // namespace server_testing

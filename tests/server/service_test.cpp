// The routes in-process on a SQLite store in a scratch folder, through real HTTP on 127.0.0.1.
#include <gtest/gtest.h>
#include <httplib.h>

#include <sstream>
#include <thread>

#include "scratch_dir.h"
#include "server/daily.h"
#include "server/service.h"
#include "server/store.h"
#include "server/text.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kForm = "application/x-www-form-urlencoded";

// Fixture that runs the real ScoreService behind an httplib server on a background thread. Start
// must come before any request. store_ and log_ are declared before service_, which is handed
// both, so the service is destroyed before them.
class ServiceTest : public ::testing::Test {
 protected:
  // Opens a fresh SQLite file in the scratch folder and installs the routes. It binds before
  // starting the listener thread, so port_ is known and clients can connect as soon as Start
  // returns. The default limits turn rate limiting off so that no test is refused with 429 by
  // accident.
  void Start(server::Limits limits = Unlimited()) {
    store_ = server::OpenStore("sqlite:" + (scratch_ / "scores.db").string());
    service_ = std::make_unique<server::ScoreService>(*store_, limits, log_);
    service_->Install(http_);
    // bind_to_any_port returns the port the system chose, or a non-positive value when binding
    // fails, which the assertion catches.
    port_ = http_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    // listen_after_bind blocks until stop is called, hence the thread of its own.
    thread_ = std::thread([this] { http_.listen_after_bind(); });
  }
  // Runs even when the test has already called Stop; the joinable check keeps the thread from
  // being joined twice.
  void TearDown() override { Stop(); }
  // Stops the server; its request threads, and their log lines, are done when this returns.
  void Stop() {
    http_.stop();
    if (thread_.joinable()) thread_.join();
  }

  // A rate of zero; the rate limiter's own test shows that zero lets every request through.
  static server::Limits Unlimited() {
    server::Limits limits;
    limits.requests_per_second = 0;
    return limits;
  }

  httplib::Client Client() const { return httplib::Client("127.0.0.1", port_); }

  // Fields are encoded in the order given, so a test can send a name twice or leave one out.
  httplib::Result Post(const std::string& path, const Fields& fields) {
    return Client().Post(path.c_str(), server::EncodeForm(fields), kForm);
  }
  httplib::Result Get(const std::string& path) { return Client().Get(path.c_str()); }

  // A local table of this client: the given rows, the rest the game's default rows.
  httplib::Result Submit(const std::string& client, const std::vector<std::pair<std::string, int>>& rows) {
    // The count is always 10 and the missing rows are filled in as "Empty" with score 0. For
    // example, Submit("beta", {{"Cid", 400}, {"Ann", 400}}) sends Cid, Ann and then eight Empty/0
    // rows, and the service must keep those eight out of the shared table.
    Fields fields = {{"client", client}, {"count", "10"}};
    for (size_t i = 0; i < 10; ++i) {
      const std::string n = std::to_string(i + 1);
      fields.emplace_back("name" + n, i < rows.size() ? rows[i].first : "Empty");
      fields.emplace_back("score" + n, i < rows.size() ? std::to_string(rows[i].second) : "0");
    }
    return Post("/scores/submit", fields);
  }

  // If the request fails, this records a failure and returns an empty string, so the comparison
  // that follows also fails and shows the difference.
  std::string Table(int count) {
    const httplib::Result result = Get("/scores/table.xml?count=" + std::to_string(count));
    EXPECT_TRUE(result);
    if (!result) return "";
    EXPECT_EQ(result->status, 200) << result->body;
    return result->body;
  }

  testing_support::ScratchDir scratch_;
  std::ostringstream log_;
  std::unique_ptr<server::ScoreStore> store_;
  std::unique_ptr<server::ScoreService> service_;
  httplib::Server http_;
  std::thread thread_;
  int port_ = 0;
};

// Builds the exact document the table route must return. Xml({}) gives count="0" with no item
// lines, and the trailing newline after the closing tag is part of the match.
std::string Xml(const std::vector<std::string>& items) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<highscores count=\"" + std::to_string(items.size()) + "\">\n";
  for (const std::string& item : items)
    xml += item + "\n";
  return xml + "</highscores>\n";
}

TEST_F(ServiceTest, TablesMergeInOrderWithoutDuplicates) {
  Start();
  // The table rows are Ann 500, Ann 400, Ann 400 and Bob 10. The two equal Ann 400 rows in one
  // table must both survive, and they stay apart from beta's Ann 400 because that comes from
  // another client.
  ASSERT_EQ(Submit("alpha", {{"Ann", 500}, {"Ann", 400}, {"Ann", 400}, {"Bob", 10}})->status, 200);
  ASSERT_EQ(Submit("beta", {{"Cid", 400}, {"Ann", 400}})->status, 200);
  // The same tables again, and the first client's table grown by one game, add only that game.
  ASSERT_EQ(Submit("beta", {{"Cid", 400}, {"Ann", 400}})->status, 200);
  // Dee 600 is the only row alpha has not sent before, so the expected table below has 4 + 2 + 1 =
  // 7 rows.
  ASSERT_EQ(Submit("alpha", {{"Dee", 600}, {"Ann", 500}, {"Ann", 400}, {"Ann", 400}, {"Bob", 10}})->status, 200);

  // Best first; equal scores in the order they arrived; the two equal rows of one table stay
  // two; nobody's default "Empty" rows.
  EXPECT_EQ(Table(100), Xml({
                            R"(<item pos="1" name="Dee" score="600"/>)",
                            R"(<item pos="2" name="Ann" score="500"/>)",
                            R"(<item pos="3" name="Ann" score="400"/>)",
                            R"(<item pos="4" name="Ann" score="400"/>)",
                            R"(<item pos="5" name="Cid" score="400"/>)",
                            R"(<item pos="6" name="Ann" score="400"/>)",
                            R"(<item pos="7" name="Bob" score="10"/>)",
                        }));
  // Fewer asked for: the best ones; none asked for: an empty table.
  EXPECT_EQ(Table(2), Xml({R"(<item pos="1" name="Dee" score="600"/>)", R"(<item pos="2" name="Ann" score="500"/>)"}));
  // A count of zero is valid and gives the empty document rather than an error.
  EXPECT_EQ(Table(0), Xml({}));
}

// 2147483647 is the largest 32-bit signed value. The refusal test below shows that 2147483648 and
// -1 are refused, so both ends of the accepted range are stored here.
TEST_F(ServiceTest, ScoresAtTheEdgesOfTheRange) {
  Start();
  ASSERT_EQ(Post("/scores/submit", {{"client", "c"},
                                    {"count", "2"},
                                    {"name1", "Top"},
                                    {"score1", "2147483647"},
                                    {"name2", "Zero"},
                                    {"score2", "0"}})
                ->status,
            200);
  EXPECT_EQ(Table(5),
            Xml({R"(<item pos="1" name="Top" score="2147483647"/>)", R"(<item pos="2" name="Zero" score="0"/>)"}));
}

TEST_F(ServiceTest, HostileNamesAreEscapedEverywhere) {
  Start();
  // Holds each of the characters the escaper must change: <, >, ", & and '.
  const std::string name = R"(<script>alert("x")</script> & 'Tom')";
  ASSERT_EQ(Submit("c", {{name, 7}})->status, 200);
  const std::string escaped = "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#39;Tom&#39;";
  EXPECT_EQ(Table(1), Xml({"<item pos=\"1\" name=\"" + escaped + "\" score=\"7\"/>"}));
  const httplib::Result page = Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  // The HTML page uses the same escaping as the XML table.
  EXPECT_NE(page->body.find("<td class=\"name\">" + escaped + "</td>"), std::string::npos);
  EXPECT_EQ(page->body.find("<script>"), std::string::npos);
}

TEST_F(ServiceTest, Windows1252NamesArriveAsUtf8) {
  Start();
  // A lone \xE9 is not valid UTF-8, so it is read as Windows-1252 and stored as \xC3\xA9.
  // "Zo\xC3\xAB" is already valid UTF-8 and must pass through unchanged rather than be converted a
  // second time.
  ASSERT_EQ(Submit("c", {{"Ren\xE9", 3}, {"Zo\xC3\xAB", 2}})->status, 200);
  EXPECT_EQ(Table(2), Xml({"<item pos=\"1\" name=\"Ren\xC3\xA9\" score=\"3\"/>",
                           "<item pos=\"2\" name=\"Zo\xC3\xAB\" score=\"2\"/>"}));
}

TEST_F(ServiceTest, RefusesWhatItCannotTake) {
  server::Limits limits = Unlimited();
  // The submit body limit is set to 300 bytes so the exact boundary can be built below.
  limits.submit_bytes = 300;
  Start(limits);
  const Fields good_submit = {{"client", "c"}, {"count", "1"}, {"name1", "A"}, {"score1", "1"}};
  const auto with = [&](const std::string& name, const std::string& value) {
    Fields fields = good_submit;
    for (auto& field : fields)
      if (field.first == name) field.second = value;
    return server::EncodeForm(fields);
  };
  const std::string good_report =
      server::EncodeForm({{"myname", "A"}, {"email", "a@b"}, {"subject", "s"}, {"message", "m"}});
  const Fields good_tell = {{"myname", "A"}, {"email", "a@b.c"}, {"to", "f@d.e"}, {"subject", "s"}, {"message", "m"}};
  const auto tell_to = [&](const std::string& to) {
    Fields fields = good_tell;
    // Replaces the "to" field by its index, so this depends on good_tell keeping "to" third.
    fields[2].second = to;
    return server::EncodeForm(fields);
  };
  // A body of exactly the limit is read; one byte more is not.
  const std::string at_limit = with("name1", std::string(300 - with("name1", "").size(), 'n'));
  // The body is padded through name1. If the body with an empty name is L bytes long, 300 - L
  // letters 'n' are added, and because 'n' needs no percent escape each adds exactly one byte.
  ASSERT_EQ(at_limit.size(), 300u);

  // Each case gives a method, path, content type and body, the status expected, and a piece of
  // text the response body must contain.
  const struct {
    const char* method;
    std::string path;
    std::string type;
    std::string body;
    int status;
    std::string reason;
  } cases[] = {
      {"POST", "/scores/submit", kForm, server::EncodeForm(good_submit), 200, "ok"},
      {"POST", "/scores/submit", kForm, at_limit, 200, "ok"},
      {"POST", "/scores/submit", kForm, at_limit + "x", 413, "too large"},
      {"POST", "/scores/submit", "text/plain", server::EncodeForm(good_submit), 400, "expected a form"},
      {"POST", "/scores/submit", kForm, "client=c&count=1&name1=A&score1=%zz", 400, "percent escape"},
      {"POST", "/scores/submit", kForm, "client=c&count=1&count=1", 400, "given twice"},
      {"POST", "/scores/submit", kForm, with("client", ""), 400, "client must be"},
      {"POST", "/scores/submit", kForm, with("client", "a b"), 400, "client must be"},
      {"POST", "/scores/submit", kForm, with("count", "11"), 400, "count must be"},
      {"POST", "/scores/submit", kForm, with("count", "-1"), 400, "count must be"},
      {"POST", "/scores/submit", kForm, with("count", "2"), 400, "missing name2 or score2"},
      {"POST", "/scores/submit", kForm, with("score1", "2147483648"), 400, "score1 must be"},
      {"POST", "/scores/submit", kForm, with("score1", "-1"), 400, "score1 must be"},
      {"POST", "/scores/submit", kForm, with("score1", "1e3"), 400, "score1 must be"},
      {"POST", "/scores/submit", kForm, with("score1", ""), 400, "score1 must be"},
      {"GET", "/scores/submit", "", "", 405, "use POST"},
      {"POST", "/scores/table.xml?count=1", kForm, "", 405, "use GET"},
      {"GET", "/scores/table.xml?count=1000", "", "", 200, "<highscores"},
      {"GET", "/scores/table.xml?count=1001", "", "", 400, "count must be"},
      {"GET", "/scores/table.xml", "", "", 400, "count must be"},
      {"GET", "/scores/table.xml?count=x", "", "", 400, "count must be"},
      {"POST", "/report", kForm, good_report, 200, "ok"},
      {"POST", "/report", kForm, "myname=A&email=a%40b&subject=s", 400, "missing field message"},
      {"DELETE", "/report", "", "", 405, "use POST"},
      {"POST", "/tell", kForm, server::EncodeForm(good_tell), 200, "ok"},
      {"POST", "/tell", kForm, tell_to(""), 400, "one mail address"},
      {"POST", "/tell", kForm, tell_to("f@d.e\r\nBcc: many@x.y"), 400, "one mail address"},
      {"POST", "/tell", kForm, tell_to("f@d.e, g@h.i"), 400, "one mail address"},
      {"POST", "/tell", kForm, tell_to("@d.e"), 400, "one mail address"},
      {"GET", "/nothing-here", "", "", 404, ""},
  };
  for (const auto& c : cases) {
    httplib::Request request;
    request.method = c.method;
    request.path = c.path;
    request.body = c.body;
    if (!c.type.empty()) request.set_header("Content-Type", c.type);
    // send transmits the request exactly as built, so wrong methods, missing content types and odd
    // bodies reach the service as listed.
    const httplib::Result result = Client().send(request);
    ASSERT_TRUE(result) << c.method << " " << c.path;
    EXPECT_EQ(result->status, c.status) << c.method << " " << c.path << " " << c.body << ": " << result->body;
    // The 404 case has an empty reason, which matches any body because find of an empty string
    // returns 0.
    EXPECT_NE(result->body.find(c.reason), std::string::npos) << c.method << " " << c.path << ": " << result->body;
  }
  // Nothing refused reached the store; what was taken did, once each.
  EXPECT_EQ(store_->Best(100, false).size(), 2u);
  // The 2 rows counted above come from the two accepted submits (good_submit and at_limit), each
  // holding one row. Exactly one report and one tell were accepted.
  EXPECT_EQ(store_->Reports().size(), 1u);
  EXPECT_EQ(store_->Outbox().size(), 1u);
  // A wrong method is told which one is right.
  EXPECT_EQ(Get("/scores/submit")->get_header_value("Allow"), "POST");
}

TEST_F(ServiceTest, ReportsAndMailAreKeptWhole) {
  Start();
  // Over 200000 bytes, including form-special characters (&, =, %41, +), CRLF line ends and a lone
  // Windows-1252 byte. The report must come back whole and only converted to UTF-8.
  std::string logs = "-------\n\t\t\t   log.txt file\nline with & and = and %41 and + and \xE9\n";
  while (logs.size() < 200000)
    logs += "Loading highscores file: data\\local_scores.dat\r\n";
  ASSERT_EQ(
      Post(
          "/report",
          {{"myname", "Ann"}, {"email", "ann@example.org"}, {"subject", "cubrix The game crashed "}, {"message", logs}})
          ->status,
      200);
  ASSERT_EQ(Post("/tell", {{"myname", "Ann\r\nX-Evil: 1"},
                           {"email", "ann@example.org"},
                           {"to", "bob@example.org"},
                           {"subject", "Play\nthis"},
                           {"message", "Hi Bob,\n\ntry cubrix & see.\n"}})
                ->status,
            200);
  const std::vector<server::Report> reports = store_->Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].myname, "Ann");
  EXPECT_EQ(reports[0].email, "ann@example.org");
  EXPECT_EQ(reports[0].subject, "cubrix The game crashed ");
  EXPECT_EQ(reports[0].message, server::StoredText(logs));  // whole, the é as UTF-8
  EXPECT_GT(reports[0].when, 0);
  const std::vector<server::Mail> outbox = store_->Outbox();
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].myname, "Ann  X-Evil: 1");  // header lines cannot be smuggled in
  EXPECT_EQ(outbox[0].to, "bob@example.org");
  // A line break inside a field becomes a space, the same way the CRLF in myname became two
  // spaces.
  EXPECT_EQ(outbox[0].subject, "Play this");
  EXPECT_EQ(outbox[0].message, "Hi Bob,\n\ntry cubrix & see.\n");
  // A tell is only queued in the outbox; it is not marked as sent.
  EXPECT_FALSE(outbox[0].sent);
}

TEST_F(ServiceTest, RateLimitPerAddressSparesHealthChecks) {
  server::Limits limits;
  limits.requests_per_second = 0.01;  // nothing refills while the test runs
  limits.burst = 3;
  Start(limits);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Get("/scores/table.xml?count=1")->status, 200) << i;
  const httplib::Result refused = Get("/");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 429);
  // At 0.01 tokens a second, one token takes 1 / 0.01 = 100 seconds, and the wait is given in
  // whole seconds.
  EXPECT_EQ(refused->get_header_value("Retry-After"), "100");
  // Submits are counted against the same address too, so nothing reaches the store, as the last
  // check confirms.
  EXPECT_EQ(Submit("c", {{"A", 1}})->status, 429);
  // /health still answers after the bucket is empty, so health checks are not counted against the
  // limit.
  EXPECT_EQ(Get("/health")->status, 200);
  EXPECT_TRUE(store_->Best(10, false).empty());
}

TEST_F(ServiceTest, EveryRequestIsLoggedOnce) {
  Start();
  ASSERT_EQ(Get("/health")->status, 200);
  ASSERT_EQ(Get("/missing")->status, 404);
  // Stop joins the request threads, so both log lines are written before log_ is read. Reading the
  // log without stopping first could miss a line.
  Stop();
  const std::string log = log_.str();
  EXPECT_NE(log.find("127.0.0.1 GET /health 200 "), std::string::npos) << log;
  EXPECT_NE(log.find("127.0.0.1 GET /missing 404 "), std::string::npos) << log;
  // Exactly two lines, one for each request and nothing else.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

// The daily seed depends on the secret and the UTC day, the same all day; the game type goes
// round by day.
TEST(DailyChallengeTest, OneSeedADayThatTheSecretDecides) {
  constexpr int64_t kMidnight = 1797379200;  // 2026-12-16 00:00:00 UTC
  const server::DailyChallenge first = server::DailyChallengeOf("secret one", kMidnight);
  EXPECT_EQ(first.day, "2026-12-16");
  EXPECT_EQ(first.difficulty, 1);
  // 86399 seconds after midnight is the last second of the same UTC day, so the challenge must be
  // unchanged.
  const server::DailyChallenge last = server::DailyChallengeOf("secret one", kMidnight + 86399);
  EXPECT_EQ(last.day, first.day);
  EXPECT_EQ(last.seed, first.seed);
  EXPECT_EQ(last.game_type, first.game_type);
  const server::DailyChallenge next = server::DailyChallengeOf("secret one", kMidnight + 86400);
  EXPECT_EQ(next.day, "2026-12-17");
  EXPECT_NE(next.seed, first.seed);
  // The game type cycles through three values, so the next day is one step ahead and the day
  // before is two steps ahead modulo 3, which is one step back.
  EXPECT_EQ(next.game_type, (first.game_type + 1) % 3);
  EXPECT_EQ(server::DailyChallengeOf("secret one", kMidnight - 1).day, "2026-12-15");
  EXPECT_EQ(server::DailyChallengeOf("secret one", kMidnight - 1).game_type, (first.game_type + 2) % 3);
  // At the same moment, a different secret gives a different seed.
  EXPECT_NE(server::DailyChallengeOf("secret two", kMidnight).seed, first.seed);
}

}  // namespace

// The form post of reports and tell against cubrix-server, started on 127.0.0.1 by the test,
// and against listeners that show what goes over the wire or that never answer.
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "common/post_form.h"
#include "processes.h"
#include "scratch_dir.h"
#include "server/store.h"
#include "silent_listener.h"

namespace {

using platform::http::FormFields;

// Gathers each line PostForm logs, in order. The sink captures this, so a LogLines must outlive
// every post that uses its sink, as each one here does.
struct LogLines {
  std::vector<std::string> lines;
  PostFormLog Sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

// A good address splits into a scheme that keeps its "://", a host that keeps its port and a path
// that keeps its query. A host of 255 characters is accepted and one of 256 is refused, as are a
// missing path, an uppercase or other scheme, and empty text.
TEST(ScriptAddressTest, TakesTheAddressApartOrRefusesIt) {
  struct Case {
    std::string url;
    bool good;
    std::string scheme, host, path;
  };
  const std::string host255(255, 'h');
  const Case cases[] = {
      {"http://example.org/report.php", true, "http://", "example.org", "/report.php"},
      {"https://127.0.0.1:8642/a/b?c=d", true, "https://", "127.0.0.1:8642", "/a/b?c=d"},
      {"http://h/", true, "http://", "h", "/"},
      // The first scheme in the setting wins, wherever it stands.
      {"see http://a/x and https://b/y", true, "http://", "a", "/x and https://b/y"},
      {"http://" + host255 + "/p", true, "http://", host255, "/p"},
      {"http://" + host255 + "h/p", false, "", "", ""},
      {"http://example.org", false, "", "", ""},
      {"HTTP://example.org/x", false, "", "", ""},
      {"ftp://example.org/x", false, "", "", ""},
      {"", false, "", "", ""},
  };
  for (const Case& c : cases) {
    const std::optional<ScriptAddress> address = ParseScriptAddress(c.url);
    ASSERT_EQ(address.has_value(), c.good) << c.url;
    if (!address) continue;
    EXPECT_EQ(address->scheme, c.scheme) << c.url;
    EXPECT_EQ(address->host, c.host) << c.url;
    EXPECT_EQ(address->path, c.path) << c.url;
  }
}

// The members depend on one another in their declared order: the database lives in the scratch
// folder and the server is started on it with "--rate" "0", so each test gets a fresh server and
// store.
class PostFormServerTest : public ::testing::Test {
 protected:
  testing_support::ScratchDir scratch_;
  std::string db_ = "sqlite:" + (scratch_ / "server.db").string();
  server_testing::ServerProcess server_{db_, scratch_ / "server.log", {"--rate", "0"}};
  LogLines log_;
};

TEST_F(PostFormServerTest, AReportArrivesWholeWhateverItsTextHolds) {
  // The message holds characters that mean something in a form body (&, =, +, %20) and both kinds
  // of line break, so a stored copy equal to it shows that every byte was carried.
  const std::string message = "A&B=C+D%20E\nsecond line & more=1\r\nlast";
  const FormFields fields = {
      {"myname", "Zo\xEB & Co"}, {"email", "zoe@example.org"}, {"subject", "x=1&y=2"}, {"message", message}};
  ASSERT_TRUE(PostForm(fields, server_.url() + "/report", log_.Sink()));
  const std::string host = server_.url().substr(7);
  EXPECT_EQ(log_.lines, (std::vector<std::string>{"Domain: -" + host + "-", "Script: -/report-"}));
  // The server process is stopped before the store is opened, so the report is read only after the
  // server has finished with the database.
  ASSERT_TRUE(server_.Stop());
  const std::vector<server::Report> reports = server::OpenStore(db_)->Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].myname, "Zo\xC3\xAB & Co");
  EXPECT_EQ(reports[0].email, "zoe@example.org");
  EXPECT_EQ(reports[0].subject, "x=1&y=2");
  EXPECT_EQ(reports[0].message, message);
}

TEST_F(PostFormServerTest, ARefusalIsAFailure) {
  // The tell route wants two mail addresses.
  const FormFields fields = {
      {"myname", "Ann"}, {"email", "not an address"}, {"to", "b@example.org"}, {"subject", "s"}, {"message", "m"}};
  EXPECT_FALSE(PostForm(fields, server_.url() + "/tell", log_.Sink()));
  // A refusal logs three lines: the domain, the script, then the status with the server's text
  // after it.
  ASSERT_EQ(log_.lines.size(), 3u);
  EXPECT_TRUE(log_.lines[2].starts_with("The server refused the post: 400 ")) << log_.lines[2];
}

TEST(PostFormTest, ValuesTravelAsUtf8) {
  // cubrix-server reads Windows-1252 as well, so only the wire shows what was sent.
  httplib::Server capture;
  std::string body;
  capture.Post("/r", [&](const httplib::Request& req, httplib::Response&) { body = req.body; });
  // The port is chosen free and the server listens on its own thread because PostForm waits for
  // the answer. stop and join come before the checks, so the thread has ended before body is read.
  const int port = capture.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { capture.listen_after_bind(); });
  LogLines log;
  const bool posted = PostForm({{"name", "\xE9\x80"}}, "http://127.0.0.1:" + std::to_string(port) + "/r", log.Sink());
  capture.stop();
  thread.join();
  EXPECT_TRUE(posted);
  // The bytes E9 and 80, read as Windows-1252, are é and €; their UTF-8 bytes are sent
  // percent-encoded.
  EXPECT_EQ(body, "name=%C3%A9%E2%82%AC");
}

TEST(PostFormTest, AnAddressWithoutAPathFailsBeforeAnyConnection) {
  testing_support::SilentListener listener;
  LogLines log;
  // The listener's address has no path, so ParseScriptAddress refuses it: nothing is logged and no
  // connection is made.
  EXPECT_FALSE(PostForm({{"message", "m"}}, listener.url(), log.Sink()));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(listener.Accepted(), 0);
}

TEST(PostFormTest, AServerThatNeverAnswersFailsAtTheTimeOut) {
  testing_support::SilentListener listener;
  LogLines log;
  // The listener accepts but never answers, so the short timeouts end the post. It logs four
  // lines, the third of them "connection failed", after exactly one accepted connection.
  const platform::http::Timeouts quick{std::chrono::milliseconds(300), std::chrono::milliseconds(500)};
  EXPECT_FALSE(PostForm({{"message", "m"}}, listener.url() + "/report", log.Sink(), quick));
  ASSERT_EQ(log.lines.size(), 4u);
  EXPECT_EQ(log.lines[2], "connection failed");
  EXPECT_EQ(listener.Accepted(), 1);
}

}  // namespace

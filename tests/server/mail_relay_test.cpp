// The mail relay against a small SMTP server of the test's own on 127.0.0.1.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "processes.h"
#include "scratch_dir.h"
#include "server/mail_relay.h"
#include "server/text.h"

namespace server_testing {

namespace {

using namespace std::chrono_literals;

// Takes every mail offered on 127.0.0.1 and keeps the envelope and the text.
class FakeSmtp {
 public:
  // Binds to port 0 on the loopback address so the kernel picks a free port, which getsockname
  // reads back; the serving thread starts only after port_ is set, and a failed socket call
  // throws.
  FakeSmtp() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("no socket for the SMTP server");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // Serve sees stop_ within its 50 ms poll and Talk sees it before its next wait, so join returns
  // once a mail in progress finishes or its connection goes quiet.
  ~FakeSmtp() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }

  std::string url() const { return "smtp://127.0.0.1:" + std::to_string(port_); }
  std::string Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  // Takes one connection at a time and talks it through to the end before accepting the next.
  void Serve() {
    while (!stop_) {
      pollfd ready{listener_, POLLIN, 0};
      if (poll(&ready, 1, 50) <= 0) continue;
      const int connection = accept(listener_, nullptr, nullptr);
      if (connection >= 0) Talk(connection);
    }
  }

  // Plays just enough SMTP for a client: a 220 greeting, 250 for each command line and 354 after
  // DATA. The whole text up to the ending dot line is stored as one entry and answered 250, and
  // QUIT gets 221. Every line received, commands and text alike, is appended to received_.
  void Talk(int connection) {
    const auto say = [&](const std::string& line) { (void)!write(connection, line.data(), line.size()); };
    say("220 fake\r\n");
    std::string pending;
    bool in_data = false;
    char buffer[4096];
    for (;;) {
      pollfd ready{connection, POLLIN, 0};
      // A connection with nothing to read for five seconds, or a stop, ends the talk.
      if (stop_ || poll(&ready, 1, 5000) <= 0) break;
      const ssize_t got = read(connection, buffer, sizeof buffer);
      if (got <= 0) break;
      pending.append(buffer, static_cast<size_t>(got));
      size_t end;
      // Outside DATA a line ends at CRLF; inside DATA the text ends at CRLF dot CRLF, so
      // "Hi\r\n.\r\n" gives the entry "Hi" and drops 5 bytes, and lines within the text keep their
      // CRLF in the stored entry.
      while ((end = pending.find(in_data ? "\r\n.\r\n" : "\r\n")) != std::string::npos) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + (in_data ? 5 : 2));
        {
          // The test thread reads received_ through Received, hence the lock.
          std::lock_guard lock(mutex_);
          received_ += line + "\n";
        }
        if (in_data) {
          in_data = false;
          say("250 taken\r\n");
        } else if (line.starts_with("DATA")) {
          in_data = true;
          say("354 go on\r\n");
        } else if (line.starts_with("QUIT")) {
          say("221 bye\r\n");
          close(connection);
          return;
        } else {
          say("250 fine\r\n");
        }
      }
    }
    close(connection);
  }

  int listener_ = -1;
  int port_ = 0;
  // Atomic because the test thread sets it while the serving thread reads it.
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string received_;
  std::thread thread_;
};

class MailRelayTest : public ::testing::Test {
 protected:
  // scratch_ is declared before store_, so the folder exists when this initializer names a
  // database file in it; reordering the members would break that.
  MailRelayTest() : store_(server::OpenStore("sqlite:" + (scratch_ / "scores.db").string())) {}

  // Waits up to five seconds for |done|.
  template <typename Done>
  bool WaitFor(Done done) {
    // Polls every 20 ms and checks once more after the deadline, so a condition met right at the
    // end still counts.
    for (const auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
      if (done()) return true;
      std::this_thread::sleep_for(20ms);
    }
    return done();
  }
  std::string Log() {
    std::lock_guard lock(log_mutex_);
    return log_;
  }
  // The relay calls this from its own thread, so appends share log_mutex_ with Log.
  std::function<void(const std::string&)> Logger() {
    return [this](const std::string& line) {
      std::lock_guard lock(log_mutex_);
      log_ += line + "\n";
    };
  }

  testing_support::ScratchDir scratch_;
  std::unique_ptr<server::ScoreStore> store_;
  std::mutex log_mutex_;
  std::string log_;
};

TEST_F(MailRelayTest, MailGoesOutAndIsMarkedSent) {
  FakeSmtp smtp;
  store_->AddMail({"Ann", "ann@example.org", "bob@example.org", "Play this", "Hi Bob,\n.\ntry cubrix", 1, false, 0});
  server::MailRelay relay(*store_, smtp.url(), Logger());  // sends what waited at its start
  // An empty Unsent list shows the relay marked the mail sent, not only that it tried.
  ASSERT_TRUE(WaitFor([&] { return store_->Unsent(10).empty(); })) << Log();
  store_->AddMail({"Cid", "cid@example.org", "dee@example.org", "Second", "Hello", 2, false, 0});
  // A mail added after start waits until Wake tells the relay to look again.
  relay.Wake();
  ASSERT_TRUE(WaitFor([&] { return store_->Unsent(10).empty(); })) << Log();
  const std::string received = smtp.Received();
  EXPECT_NE(received.find("MAIL FROM:<ann@example.org>"), std::string::npos) << received;
  EXPECT_NE(received.find("RCPT TO:<bob@example.org>"), std::string::npos) << received;
  EXPECT_NE(received.find("From: Ann <ann@example.org>\r\nTo: <bob@example.org>\r\nSubject: Play this\r\n"),
            std::string::npos)
      << received;
  // Line ends as mail has them, and a line of one dot doubled so it does not end the text.
  EXPECT_NE(received.find("\r\n\r\nHi Bob,\r\n..\r\ntry cubrix"), std::string::npos) << received;
  EXPECT_NE(received.find("RCPT TO:<dee@example.org>"), std::string::npos) << received;
  EXPECT_NE(Log().find("mail 2 to dee@example.org sent"), std::string::npos) << Log();
}

TEST_F(MailRelayTest, MailWaitsWhileTheMailServerIsAway) {
  store_->AddMail({"Ann", "ann@example.org", "bob@example.org", "s", "m", 1, false, 0});
  {
    // FreePort gives a port nothing listens on, so the connection fails and the relay logs the
    // mail as not sent.
    server::MailRelay relay(*store_, "smtp://127.0.0.1:" + std::to_string(FreePort()), Logger());
    ASSERT_TRUE(WaitFor([&] { return Log().find("not sent") != std::string::npos; })) << Log();
  }
  // The relay ends with the scope, and the mail it could not deliver is still listed as unsent.
  EXPECT_EQ(store_->Unsent(10).size(), 1u);
}

// The program with --smtp: a tell-a-friend form goes out at once.
TEST_F(MailRelayTest, ServerRelaysTellMailWhenGivenAMailServer) {
  FakeSmtp smtp;
  // A server process on its own SQLite file, with the fake server's URL passed as --smtp.
  ServerProcess server("sqlite:" + (scratch_ / "relay.db").string(), scratch_ / "server.log", {"--smtp", smtp.url()});
  httplib::Client client("127.0.0.1", server.port());
  const std::string form = server::EncodeForm(
      {{"myname", "Ann"}, {"email", "ann@example.org"}, {"to", "bob@example.org"}, {"subject", "s"}, {"message", "m"}});
  ASSERT_EQ(client.Post("/tell", form, "application/x-www-form-urlencoded")->status, 200);
  EXPECT_TRUE(WaitFor([&] { return smtp.Received().find("RCPT TO:<bob@example.org>") != std::string::npos; }))
      << smtp.Received();
  // The first mail in this fresh database is logged as mail 1.
  EXPECT_TRUE(WaitFor([&] { return server.Output().find("mail 1 to bob@example.org sent") != std::string::npos; }))
      << server.Output();
  // Stop is true only for a clean exit with the server's stopped line in its output.
  EXPECT_TRUE(server.Stop()) << server.Output();
}

}  // namespace

}  // namespace server_testing

// cubrix-server: the game's online tables, problem reports and tell-a-friend mail, and a web
// leaderboard. See usage below.
#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>

#include "common/log.h"
#include "game/replay_check.h"
#include "server/mail_relay.h"
#include "server/service.h"
#include "server/store.h"

namespace {

constexpr const char* kUsage =
    "usage: cubrix-server [--listen HOST:PORT] [--db ADDRESS] [--smtp smtp://HOST:PORT] [--threads N] [--rate N]\n"
    "                     [--burst N] [--game-folder DIR [--require-replays] [--daily-secret-file FILE]]\n"
    "       cubrix-server reports [--db ADDRESS]   list the problem reports\n"
    "       cubrix-server outbox [--db ADDRESS]    list the tell-a-friend mail\n"
    "  --listen   where to serve (127.0.0.1:8642; port 0 picks a free one)\n"
    "  --db       sqlite:PATH (sqlite:cubrix-scores.db) or postgresql://USER@HOST:PORT/DATABASE\n"
    "  --smtp     relay tell-a-friend mail through this mail server (without it, mail waits in the outbox)\n"
    "  --threads  request threads (32)\n"
    "  --rate     requests per second and client address (2; 0 for no limit)\n"
    "  --burst    requests a client address may make at once (20)\n"
    "  --game-folder  check the replays sent with scores by playing them with the game in DIR (a game\n"
    "             folder of the same build: its rule script, well and figure plug-in); rows whose replay\n"
    "             plays to their score are marked verified, rows whose replay does not are refused.\n"
    "             Without it replays are not read and every row stays unverified. The checks log to\n"
    "             log.txt in the folder the server starts in.\n"
    "  --require-replays  the tables show verified rows only\n"
    "  --daily-secret-file  serve a daily challenge (GET /daily: today's seed, game type and\n"
    "             difficulty; UTC days) with a table of its verified games beside the all-time one on\n"
    "             the web page. The seeds come from the day and the secret in FILE (16 bytes or more),\n"
    "             so nobody can work out tomorrow's; servers sharing a database share the file.\n";

// The shortest secret the daily seeds are taken from.
constexpr size_t kDailySecretBytes = 16;

struct Options {
  std::string command = "serve";
  std::string host = "127.0.0.1";
  int port = 8642;
  std::string db = "sqlite:cubrix-scores.db";
  std::string smtp;
  int threads = 32;
  server::Limits limits;
  std::string game_folder;  // empty: replays are not checked
  bool require_replays = false;
  std::string daily_secret;  // empty: no daily challenge
};

template <typename Number>
bool ParseNumber(std::string_view text, Number& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseOptions(int argc, char** argv, Options& options) {
  int i = 1;
  if (i < argc && argv[i][0] != '-') options.command = argv[i++];
  if (options.command != "serve" && options.command != "reports" && options.command != "outbox") return false;
  for (; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name == "--require-replays") {
      options.require_replays = true;
      continue;
    }
    if (i + 1 == argc) return false;
    const std::string_view value = argv[++i];
    if (name == "--listen") {
      const size_t colon = value.rfind(':');
      if (colon == std::string_view::npos || !ParseNumber(value.substr(colon + 1), options.port) || options.port < 0 ||
          options.port > 65535)
        return false;
      options.host = value.substr(0, colon);
    } else if (name == "--db") {
      options.db = value;
    } else if (name == "--smtp") {
      if (!value.starts_with("smtp://")) return false;
      options.smtp = value;
    } else if (name == "--threads") {
      if (!ParseNumber(value, options.threads) || options.threads < 1) return false;
    } else if (name == "--rate") {
      if (!ParseNumber(value, options.limits.requests_per_second) || options.limits.requests_per_second < 0)
        return false;
    } else if (name == "--burst") {
      if (!ParseNumber(value, options.limits.burst) || options.limits.burst < 1) return false;
    } else if (name == "--game-folder") {
      options.game_folder = value;
    } else if (name == "--daily-secret-file") {
      std::ifstream file{std::string(value), std::ios::binary};
      options.daily_secret.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
      while (!options.daily_secret.empty() &&
             (options.daily_secret.back() == '\n' || options.daily_secret.back() == '\r'))
        options.daily_secret.pop_back();
      if (options.daily_secret.size() < kDailySecretBytes) {
        std::cerr << "cubrix-server: the daily secret in " << value << " is missing or shorter than "
                  << kDailySecretBytes << " bytes\n";
        return false;
      }
    } else {
      return false;
    }
  }
  // Without a check no row could ever be shown, nor a daily game be proved.
  return options.game_folder.empty() ? !options.require_replays && options.daily_secret.empty() : true;
}

// Moves into the game folder, where the game's play finds its files, and runs its rule script.
// A SQLite database named relative to the starting folder stays where it was named.
bool EnterGameFolder(Options& options, CReplayCheck& check) {
  constexpr std::string_view kSqlite = "sqlite:";
  if (options.db.starts_with(kSqlite))
    options.db = std::string(kSqlite) + std::filesystem::absolute(options.db.substr(kSqlite.size())).string();
  // The game logs what it makes of each replay; a server runs for long, so lines go out at once.
  CLog::Instance().SetBuffered(false);
  std::error_code error;
  std::filesystem::current_path(options.game_folder, error);
  if (error) {
    std::cerr << "cubrix-server: cannot enter the game folder " << options.game_folder << ": " << error.message()
              << "\n";
    return false;
  }
  if (!check.Open()) {
    std::cerr << "cubrix-server: the rule script of the game folder " << options.game_folder
              << " did not run (see log.txt)\n";
    return false;
  }
  return true;
}

std::string Utc(int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
  return text;
}

// Text from clients as it may reach a terminal: control characters (escape sequences could
// rewrite the screen or the terminal's title) become '?'; line breaks and tabs stay.
std::string Printable(std::string text) {
  for (char& c : text)
    if ((static_cast<unsigned char>(c) < ' ' && c != '\n' && c != '\t') || c == 0x7F) c = '?';
  return text;
}

void ListReports(server::ScoreStore& store) {
  const std::vector<server::Report> reports = store.Reports();
  for (size_t i = 0; i < reports.size(); ++i) {
    const server::Report& r = reports[i];
    std::cout << "report " << i + 1 << ", " << Utc(r.when) << "\nfrom: " << Printable(r.myname) << " <"
              << Printable(r.email) << ">\nsubject: " << Printable(r.subject) << "\n\n"
              << Printable(r.message) << "\n\n";
  }
  std::cout << reports.size() << " reports\n";
}

void ListOutbox(server::ScoreStore& store) {
  const std::vector<server::Mail> mails = store.Outbox();
  for (size_t i = 0; i < mails.size(); ++i) {
    const server::Mail& m = mails[i];
    std::cout << "mail " << i + 1 << ", " << Utc(m.when) << ", " << (m.sent ? "sent" : "waiting")
              << "\nfrom: " << Printable(m.myname) << " <" << m.email << ">\nto: " << m.to
              << "\nsubject: " << Printable(m.subject) << "\n\n"
              << Printable(m.message) << "\n\n";
  }
  std::cout << mails.size() << " mails\n";
}

sigset_t StopSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  return signals;
}

// SIGINT and SIGTERM go to one thread that stops the server; every other thread keeps working
// until the requests in hand are answered. Threads inherit this mask, so it is set before the
// first one starts (the store has threads of its own).
void BlockStopSignals() {
  const sigset_t signals = StopSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

int Serve(const Options& options, server::ScoreStore& store, CReplayCheck* check) {
  const sigset_t stop_signals = StopSignals();
  server::ScoreService service(store, options.limits, std::cout,
                               {check, options.require_replays, options.daily_secret});
  httplib::Server http;
  const int threads = options.threads;
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  service.Install(http);
  int listening = -1;
  http.set_socket_options([&listening](int sock) {
    httplib::default_socket_options(sock);
    listening = sock;
  });

  int port = options.port;
  if (port == 0)
    port = http.bind_to_any_port(options.host);
  else if (!http.bind_to_port(options.host, port))
    port = -1;
  if (port <= 0) {
    std::cerr << "cubrix-server: cannot listen on " << options.host << ":" << options.port << "\n";
    return 1;
  }

  // The library listens with a backlog of 5: a crowd of clients connecting at once would wait
  // for their connection attempts to be repeated, a second each. Listening again raises it.
  listen(listening, SOMAXCONN);

  std::unique_ptr<server::MailRelay> relay;
  if (!options.smtp.empty()) {
    relay =
        std::make_unique<server::MailRelay>(store, options.smtp, [&](const std::string& line) { service.Log(line); });
    service.OnMail([&] { relay->Wake(); });
  }

  std::thread stopper([&] {
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    service.Log(std::string("cubrix-server: stopping on ") + (signal_number == SIGINT ? "SIGINT" : "SIGTERM"));
    http.stop();
  });
  service.Log("cubrix-server: listening on http://" + options.host + ":" + std::to_string(port) + "/ with " +
              (options.db.starts_with("sqlite:") ? options.db : std::string("postgresql")) +
              (check ? std::string(", checking replays") + (options.require_replays ? " (required)" : "") : ""));
  const bool served = http.listen_after_bind();
  if (!served) kill(getpid(), SIGTERM);  // wakes the stopper, which has nothing left to stop
  stopper.join();
  relay.reset();
  service.Log("cubrix-server: stopped");
  return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::cout << kUsage;
    return 0;
  }
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::cerr << kUsage;
    return 2;
  }
  if (options.command == "serve") BlockStopSignals();
  CReplayCheck check;
  if (options.command == "serve" && !options.game_folder.empty() && !EnterGameFolder(options, check)) return 1;
  try {
    std::unique_ptr<server::ScoreStore> store = server::OpenStore(options.db);
    if (options.command == "reports") {
      ListReports(*store);
      return 0;
    }
    if (options.command == "outbox") {
      ListOutbox(*store);
      return 0;
    }
    return Serve(options, *store, options.game_folder.empty() ? nullptr : &check);
  } catch (const server::StoreError& error) {
    std::cerr << "cubrix-server: " << error.what() << "\n";
    return 1;
  }
}

// The load half of tools/bench-server: many clients at once submitting local tables and reading
// the global table from running servers, then the same submissions straight into a store as the
// anchor. Prints requests per second and the p50/p99 latency of each route.
//
//   bench_server_load --url http://127.0.0.1:PORT [--url ...] [--clients 200] [--seconds 10]
//                     [--read-every 5] [--rate SUBMISSIONS_PER_SECOND] [--anchor sqlite:PATH]
//
// Without --rate every client sends its next request as soon as the last is answered: the
// server's most. With --rate the clients together offer that many submissions a second, each on
// its own schedule, and a submission's time counts from when it was due, so that a server
// falling behind shows in the latency rather than in a slower offer.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/store.h"
#include "server/text.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::vector<std::string> urls;
  int clients = 200;
  double seconds = 10;
  int read_every = 5;  // one table read after every this many submissions
  double rate = 0;     // submissions per second offered by all clients together; 0 = at once
  std::string anchor;
};

struct Route {
  std::vector<double> ms;  // latency of every answered request
  long failed = 0;         // no answer, or not 200
};

// A local table of ten rows, best first, as a game keeps it.
std::vector<server::SubmittedScore> LocalTable(std::mt19937& random) {
  static const char* const kNames[] = {"Ann", "Bob", "Cid", "Dee", "Eve", "Fay", "Gus", "Hal", "Ivy", "Jon"};
  std::vector<server::SubmittedScore> rows;
  rows.reserve(10);
  for (int i = 0; i < 10; ++i)
    rows.push_back({kNames[random() % 10], static_cast<int32_t>(random() % 1000000), 0});
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (rows[j].name == rows[i].name && rows[j].score == rows[i].score) ++rows[i].copy;
  return rows;
}

std::string SubmitBody(const std::string& client, const std::vector<server::SubmittedScore>& rows) {
  std::vector<std::pair<std::string, std::string>> fields = {{"client", client}, {"count", "10"}};
  for (size_t i = 0; i < rows.size(); ++i) {
    fields.emplace_back("name" + std::to_string(i + 1), rows[i].name);
    fields.emplace_back("score" + std::to_string(i + 1), std::to_string(rows[i].score));
  }
  return server::EncodeForm(fields);
}

double Percentile(std::vector<double>& ms, double p) {
  if (ms.empty()) return 0;
  const size_t at = std::min(ms.size() - 1, static_cast<size_t>(p * static_cast<double>(ms.size())));
  std::nth_element(ms.begin(), ms.begin() + static_cast<long>(at), ms.end());
  return ms[at];
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i], value = argv[i + 1];
    const auto number = [&](auto& out) {
      return std::from_chars(value.data(), value.data() + value.size(), out).ec == std::errc();
    };
    if (name == "--url") {
      options.urls.emplace_back(value);
    } else if (name == "--anchor") {
      options.anchor = value;
    } else if (!(name == "--clients"      ? number(options.clients)
                 : name == "--seconds"    ? number(options.seconds)
                 : name == "--read-every" ? number(options.read_every)
                 : name == "--rate"       ? number(options.rate)
                                          : false)) {
      return false;
    }
  }
  return argc % 2 == 1 && !options.urls.empty() && options.clients > 0 && options.seconds > 0 && options.read_every > 0;
}

// Submissions per second straight into the store at |address|, one after another for |seconds|.
double StraightIntoStore(const std::string& address, double seconds) {
  const std::unique_ptr<server::ScoreStore> store = server::OpenStore(address);
  std::mt19937 random(7);
  long done = 0;
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  while (Clock::now() < end)
    store->Submit("anchor-" + std::to_string(done++), LocalTable(random), 0);
  return static_cast<double>(done) / std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: bench_server_load --url URL [--url URL ...] [--clients N] [--seconds S] [--read-every K] "
                 "[--rate R] [--anchor STORE]\n");
    return 2;
  }

  std::vector<Route> submits(static_cast<size_t>(options.clients)), reads(submits.size());
  std::atomic<bool> stop{false};
  std::vector<std::thread> clients;
  clients.reserve(submits.size());
  const auto start = Clock::now() + std::chrono::milliseconds(200);  // once every client is ready
  for (int c = 0; c < options.clients; ++c)
    clients.emplace_back([&, c] {
      const std::string& url = options.urls[static_cast<size_t>(c) % options.urls.size()];
      httplib::Client http(url);
      http.set_connection_timeout(5);
      http.set_read_timeout(15);
      std::mt19937 random(static_cast<unsigned>(c));
      Route& submit = submits[static_cast<size_t>(c)];
      Route& read = reads[static_cast<size_t>(c)];
      const auto timed = [](Route& route, Clock::time_point begin, auto&& request) {
        const httplib::Result result = request();
        if (result && result->status == 200)
          route.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        else
          ++route.failed;
      };
      const auto interval = std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(options.rate > 0 ? options.clients / options.rate : 0));
      Clock::time_point due = start + interval * c / options.clients;
      for (long k = 0; !stop.load(std::memory_order_relaxed); ++k) {
        // A new client id each time: every submission is ten new rows, the store's real work.
        const std::string body = SubmitBody("bench-" + std::to_string(c) + "-" + std::to_string(k), LocalTable(random));
        if (options.rate > 0) {
          std::this_thread::sleep_until(due);
        } else {
          due = Clock::now();
        }
        timed(submit, due, [&] { return http.Post("/scores/submit", body, "application/x-www-form-urlencoded"); });
        if (k % options.read_every == options.read_every - 1)
          timed(read, Clock::now(), [&] { return http.Get("/scores/table.xml?count=100"); });
        due += interval;
      }
    });
  std::this_thread::sleep_until(
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.seconds)));
  stop = true;
  for (std::thread& client : clients)
    client.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

  std::printf(
      "bench-server: %d clients on %zu server(s) for %.1f s, %s\n", options.clients, options.urls.size(), elapsed,
      options.rate > 0 ? ("offering " + std::to_string(static_cast<int>(options.rate)) + " submissions/s").c_str()
                       : "each as fast as answered");
  std::printf("%-24s %10s %10s %9s %9s %8s\n", "route", "answered", "per s", "p50 ms", "p99 ms", "failed");
  double submits_per_second = 0;
  for (const auto& [name, routes] :
       {std::pair{"POST /scores/submit", &submits}, std::pair{"GET /scores/table.xml", &reads}}) {
    Route all;
    for (Route& route : *routes) {
      all.ms.insert(all.ms.end(), route.ms.begin(), route.ms.end());
      all.failed += route.failed;
    }
    const double per_second = static_cast<double>(all.ms.size()) / elapsed;
    if (routes == &submits) submits_per_second = per_second;
    const double p50 = Percentile(all.ms, 0.50), p99 = Percentile(all.ms, 0.99);
    std::printf("%-24s %10zu %10.0f %9.1f %9.1f %8ld\n", name, all.ms.size(), per_second, p50, p99, all.failed);
  }
  if (!options.anchor.empty()) {
    const double straight = StraightIntoStore(options.anchor, std::min(options.seconds, 5.0));
    std::printf("straight into the store, one after another: %.0f submissions/s (10 rows each)\n", straight);
    std::printf("submissions through the server / straight: %.2f\n", submits_per_second / straight);
  }
  return 0;
}

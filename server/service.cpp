/*
 * Serves the game's HTTP routes over one ScoreStore: the score table as XML, submitting a client's
 * local table with optional replays, bug reports, tell-a-friend mail, the daily challenge and an
 * HTML leaderboard. Install first sets a pre-routing handler that, for every known path, applies
 * the per-address rate limit, checks the method and refuses a declared body that is too large;
 * only then do the route handlers run. POST handlers read their own bodies through ReadForm, and
 * every refusal is a single plain-text line sent by Reply. Replays are played one at a time under
 * replay_mutex_, and log lines are written whole under log_mutex_.
 */
#include "server/service.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <exception>
#include <optional>

#include "game/replay_check.h"
#include "server/daily.h"
#include "server/leaderboard.h"
#include "server/text.h"

namespace server {

namespace {

// Rows in one client's local table.
constexpr int kLocalRows = 10;
// The game's default row, which every fresh table is full of: not a game anybody played.
constexpr std::string_view kDefaultName = "Empty";
// The longest client id and e-mail address kept.
constexpr size_t kClientIdBytes = 64, kAddressBytes = 254;

// A body is parsed only when its Content-Type starts with this, so a trailing charset parameter
// still matches.
constexpr const char* kFormType = "application/x-www-form-urlencoded";

// One known path, the method it takes and, for POST routes, which Limits field caps its body; the
// pre-routing handler reads that cap through the member pointer.
struct Route {
  const char* path;
  const char* method;
  size_t Limits::*body_limit;  // null for routes without a body
};

// Every path the pre-routing handler checks; a path not listed passes through it untouched.
constexpr Route kRoutes[] = {
    {"/", "GET", nullptr},
    {"/health", "GET", nullptr},
    {"/scores/table.xml", "GET", nullptr},
    {"/daily", "GET", nullptr},
    {"/scores/submit", "POST", &Limits::submit_bytes},
    {"/report", "POST", &Limits::report_bytes},
    {"/tell", "POST", &Limits::tell_bytes},
};

// Exact, case-sensitive comparison over the short table; null when the path is none of them.
const Route* FindRoute(const std::string& path) {
  for (const Route& route : kRoutes)
    if (path == route.path) return &route;
  return nullptr;
}

// Every plain-text answer ends in one newline.
void Reply(httplib::Response& res, int status, const std::string& text) {
  res.status = status;
  res.set_content(text + "\n", "text/plain; charset=utf-8");
}

// Seconds since 1970, the unit the store's created and when values keep.
int64_t Now() {
  return static_cast<int64_t>(std::time(nullptr));
}

// A whole decimal number in 0..|most|, nothing else.
std::optional<int64_t> ParseCount(std::string_view text, int64_t most) {
  int64_t value = 0;
  // At most 12 digits go to from_chars, so the value always fits int64_t. Examples: "-3" parses
  // but fails value < 0, "7x" stops before the x and fails the end test, and "11" with most 10
  // fails value > most.
  if (text.empty() || text.size() > 12) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > most) return std::nullopt;
  return value;
}

// One to 64 bytes, each a letter or digit as isalnum sees it, '-' or '_'; the cast to unsigned
// char keeps isalnum defined for bytes above 127.
bool IsClientId(std::string_view id) {
  if (id.empty() || id.size() > kClientIdBytes) return false;
  for (const char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

// One mail address, as a mailer can put it in a header: something@something, no spaces or
// line breaks, nothing a header could be split at.
bool IsMailAddress(std::string_view address) {
  // Exactly one '@', neither first nor last: "a@b" passes, while "@b", "a@" and "a@b@c" fail.
  const size_t at = address.find('@');
  if (address.size() > kAddressBytes || at == 0 || at == std::string_view::npos || at + 1 == address.size() ||
      address.find('@', at + 1) != std::string_view::npos)
    return false;
  // Every byte up to space (so CR, LF, tab and NUL), DEL, and the separators of address lists are
  // refused, so the address cannot end or split a header line.
  for (const char c : address)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F || c == ',' || c == ';' || c == '<' || c == '>') return false;
  return true;
}

std::string TooLarge(size_t limit) {
  return "request body too large (at most " + std::to_string(limit) + " bytes)";
}

// The form of a POST, or a 400 with the reason (413 for a body past |limit| that came in
// chunks, without a length to refuse it by before it was read). The body is read here rather
// than by the HTTP library, which caps form bodies far below what a report with its log files
// needs.
std::optional<Form> ReadForm(const httplib::Request& req, const httplib::ContentReader& read, size_t limit,
                             httplib::Response& res) {
  std::string body;
  // The callback stops the read as soon as the next piece would pass limit, so at most limit bytes
  // are ever held; a body exactly limit long is taken whole.
  const bool whole = read([&](const char* data, size_t length) {
    if (body.size() + length > limit) return false;
    body.append(data, length);
    return true;
  });
  // A read that did not reach the end of the body is answered 413.
  if (!whole) {
    Reply(res, 413, TooLarge(limit));
    return std::nullopt;
  }
  if (!req.get_header_value("Content-Type").starts_with(kFormType)) {
    Reply(res, 400, std::string("expected a form (") + kFormType + ")");
    return std::nullopt;
  }
  std::string error;
  // ParseForm fills error with the reason when the body is not a valid form, and that reason is
  // sent back as is.
  std::optional<Form> form = ParseForm(body, &error);
  if (!form) Reply(res, 400, error);
  return form;
}

// The named fields of |form|, or a 400 naming the first one missing.
template <size_t N>
std::optional<std::array<std::string, N>> Fields(const Form& form, const std::array<const char*, N>& names,
                                                 httplib::Response& res) {
  std::array<std::string, N> values;
  // The first missing name ends the loop with a 400; each value found is passed through StoredText
  // before it is kept.
  for (size_t i = 0; i < N; ++i) {
    const auto found = form.find(names[i]);
    if (found == form.end()) {
      Reply(res, 400, std::string("missing field ") + names[i]);
      return std::nullopt;
    }
    values[i] = StoredText(found->second);
  }
  return values;
}

// A one-line subject: line breaks and other control characters become spaces.
std::string OneLine(std::string text) {
  // Bytes below space and DEL become spaces one for one, so the length is unchanged; bytes above
  // 127, as in UTF-8 text, are kept.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = ' ';
  return text;
}

}  // namespace

// Limits and the replay policy are copied in; the store and the log stream are held by reference
// and must outlive the service.
ScoreService::ScoreService(ScoreStore& store, const Limits& limits, std::ostream& log, ReplayPolicy replays)
    : store_(store),
      limits_(limits),
      replays_(std::move(replays)),
      limiter_(limits.requests_per_second, limits.burst),
      log_(log) {}

// Refusals come in order: size, encoding, the shortened bonus period, the check's verdict, the
// score, then the player. With the default 262144 bytes the size bound is 262144 / 3 * 4 + 4 =
// 349528 characters, just above the 349526 an unpadded encoding of that many bytes needs.
std::string ScoreService::RefuseReplay(const SubmittedScore& row, std::string_view encoded, const std::string& field,
                                       CReplay::Header& header) {
  // Four characters carry three bytes; anything longer is refused before it is decoded.
  if (encoded.size() > limits_.replay_bytes / 3 * 4 + 4)
    return "the replay is larger than " + std::to_string(limits_.replay_bytes) + " bytes";
  // Decoding happens only after the length test, so an oversized field is never decoded.
  const std::optional<std::string> bytes = platform::http::DecodeBase64Url(encoded);
  if (!bytes) return "the replay is not base64url";
  // The check gets the same byte limit, plus the step and processor-time budgets from Limits.
  const CReplayCheck::Budget budget{limits_.replay_bytes, limits_.replay_steps, limits_.replay_cpu_seconds};
  CReplayCheck::Verdict verdict;
  {
    // Concurrent submissions queue here; the lock is released before the verdict is examined.
    std::lock_guard lock(replay_mutex_);
    verdict = replays_.check->Check(*bytes, field.c_str(), budget);
  }
  // sim shortens the bonus period to put the bonus figures through their paces: not the game
  // everybody else plays, whatever it plays to.
  if (verdict.header.bonus_time != 0.0f) return "the replay was played with a shortened bonus period";
  // Only a verified verdict reaches the score and player tests; the check's own refusal text is
  // passed on unchanged.
  if (!verdict.verified()) return verdict.refusal;
  if (verdict.played.score != row.score)
    return "the replay plays to score " + std::to_string(verdict.played.score) + ", not the row's " +
           std::to_string(row.score);
  // The replay's player goes through the same PlayerName the row's name got, so both sides are
  // compared in one form.
  if (PlayerName(verdict.header.player) != row.name) return "the replay was played by another player";
  // header is written only on success; callers read it only when the returned text is empty.
  header = verdict.header;
  return {};
}

void ScoreService::Log(const std::string& line) {
  // The lock keeps lines from different request threads from interleaving, and endl flushes each
  // line.
  std::lock_guard lock(log_mutex_);
  log_ << line << std::endl;
}

void ScoreService::Install(httplib::Server& server) {
  // The library's own cap is the largest of the three route limits, so it never refuses a body
  // first; each route's smaller limit is enforced by the pre-routing handler and ReadForm.
  server.set_payload_max_length(std::max({limits_.submit_bytes, limits_.report_bytes, limits_.tell_bytes}));

  // The start of the request this thread works on, for the log line's milliseconds.
  struct Started {
    const httplib::Request* request = nullptr;
    std::chrono::steady_clock::time_point at;
  };
  // Each server thread handles one request at a time. The logger compares request addresses, so an
  // entry left from an earlier request gives 0 ms rather than a wrong time.
  static thread_local Started started;

  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // One clock reading serves both the rate limiter and the start time of the log line.
    const auto now = RateLimiter::Clock::now();
    started = {&req, now};
    const Route* route = FindRoute(req.path);
    if (!route) return httplib::Server::HandlerResponse::Unhandled;
    // Load balancers ask often; their checks are never refused.
    if (std::string_view(route->path) != "/health") {
      // The allowance is kept per remote address, and the rate limit comes before the method
      // check, so wrong-method requests spend it too; wait is whole seconds, at least 1, and is
      // also sent as Retry-After.
      if (const int wait = limiter_.Take(req.remote_addr, now); wait > 0) {
        res.set_header("Retry-After", std::to_string(wait));
        Reply(res, 429, "too many requests; try again in " + std::to_string(wait) + " s");
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    // GET routes take HEAD as well; any other mismatch is a 405 whose Allow header lists what the
    // route accepts.
    const bool get = std::string_view(route->method) == "GET";
    if (req.method != route->method && !(get && req.method == "HEAD")) {
      res.set_header("Allow", get ? "GET, HEAD" : route->method);
      Reply(res, 405, std::string("use ") + route->method + " here");
      return httplib::Server::HandlerResponse::Handled;
    }
    // Only routes with a body limit and a declared length are checked here. For example, a
    // declared 5000000 on /scores/submit passes 4194304 and is refused before any byte is read. A
    // chunked body, or a length that does not parse, is left to the limit ReadForm applies while
    // reading.
    if (route->body_limit && req.has_header("Content-Length")) {
      const std::optional<int64_t> length = ParseCount(req.get_header_value("Content-Length"), INT64_MAX / 2);
      if (length && static_cast<size_t>(*length) > limits_.*route->body_limit) {
        Reply(res, 413, TooLarge(limits_.*route->body_limit));
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    // Unhandled lets the library send the request on to the route handlers below.
    return httplib::Server::HandlerResponse::Unhandled;
  });

  server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    // A thread whose stored request is not this one reports 0 ms.
    const auto elapsed = started.request == &req ? std::chrono::steady_clock::now() - started.at
                                                 : std::chrono::steady_clock::duration::zero();
    const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
    char line[64];
    // The status and milliseconds fit easily in 64 bytes, and snprintf truncates rather than
    // overruns.
    std::snprintf(line, sizeof line, " %d %.1f ms", res.status, ms);
    Log(req.remote_addr + " " + req.method + " " + req.path + line);
  });

  server.set_exception_handler([this](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
    std::string what = "unknown error";
    // Rethrowing is the way to reach the exception's message; anything not derived from
    // std::exception is logged as unknown error.
    try {
      std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    Log("error: " + req.method + " " + req.path + ": " + what);
    // The client gets a generic text, while the details go only to the log.
    Reply(res, 500, "the server could not do that just now");
  });

  server.Get("/health", [](const httplib::Request&, httplib::Response& res) { Reply(res, 200, "ok"); });

  server.Get("/", [this](const httplib::Request&, httplib::Response& res) {
    const int64_t now = Now();
    std::optional<DailyBoard> daily;
    // The daily board is built only when HasDaily; it holds up to page_rows of the day's best, and
    // the overall table beside it is limited to verified rows when replays are required.
    if (HasDaily()) {
      daily.emplace();
      daily->challenge = DailyChallengeOf(replays_.daily_secret, now);
      daily->rows = store_.BestOfDay(daily->challenge.day, limits_.page_rows);
    }
    res.set_content(
        RenderLeaderboard(store_.Best(limits_.page_rows, replays_.required), daily ? &*daily : nullptr, now),
        "text/html; charset=utf-8");
  });

  server.Get("/daily", [this](const httplib::Request&, httplib::Response& res) {
    if (!HasDaily()) {
      Reply(res, 404, "no daily challenge on this server");
      return;
    }
    // The challenge is derived afresh from the secret and the current time on each request, so no
    // state is kept between days.
    const DailyChallenge daily = DailyChallengeOf(replays_.daily_secret, Now());
    res.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<daily day=\"" + daily.day + "\" seed=\"" +
                        std::to_string(daily.seed) + "\" type=\"" + std::to_string(daily.game_type) +
                        "\" difficulty=\"" + std::to_string(daily.difficulty) + "\"/>\n",
                    "application/xml; charset=utf-8");
  });

  server.Get("/scores/table.xml", [this](const httplib::Request& req, httplib::Response& res) {
    // An empty or absent count fails ParseCount; 0 is allowed and gives an empty list.
    const std::optional<int64_t> count = ParseCount(req.get_param_value("count"), limits_.table_rows);
    if (!count) {
      Reply(res, 400, "count must be a whole number from 0 to " + std::to_string(limits_.table_rows));
      return;
    }
    // The same verified-only filter as the web page, so both show the same ranking.
    const std::vector<RankedScore> rows = store_.Best(static_cast<int>(*count), replays_.required);
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<highscores count=\"" + std::to_string(rows.size()) + "\">\n";
    // Proved rows carry an attribute of their own, which the game's reader passes over.
    for (size_t i = 0; i < rows.size(); ++i)
      xml += "<item pos=\"" + std::to_string(i + 1) + "\" name=\"" + EscapeMarkup(rows[i].name) + "\" score=\"" +
             std::to_string(rows[i].score) + (rows[i].verified ? "\" verified=\"1\"/>\n" : "\"/>\n");
    xml += "</highscores>\n";
    res.set_content(xml, "application/xml; charset=utf-8");
  });

  server.Post("/scores/submit", [this](const httplib::Request& req, httplib::Response& res,
                                       const httplib::ContentReader& read) {
    const std::optional<Form> form = ReadForm(req, read, limits_.submit_bytes, res);
    if (!form) return;
    const auto client = form->find("client");
    if (client == form->end() || !IsClientId(client->second)) {
      Reply(res, 400, "client must be 1 to " + std::to_string(kClientIdBytes) + " letters, digits, '-' or '_'");
      return;
    }
    const auto count_field = form->find("count");
    // count is required and lies between 0 and 10, the size of a local table; a missing count is
    // refused like a malformed one.
    const std::optional<int64_t> count =
        count_field == form->end() ? std::nullopt : ParseCount(count_field->second, kLocalRows);
    if (!count) {
      Reply(res, 400, "count must be a whole number from 0 to " + std::to_string(kLocalRows));
      return;
    }
    // Every row is numbered among its equals before any is refused, so that a refused row does not
    // renumber the rows after it. A row whose replay is refused is left out and the others are
    // kept: one damaged file does not cost a player the rest of the table.
    std::vector<SubmittedScore> numbered, rows, daily_rows;
    std::string refusal;
    const int64_t now = Now();
    const std::optional<DailyChallenge> daily =
        HasDaily() ? std::optional(DailyChallengeOf(replays_.daily_secret, now)) : std::nullopt;
    // Rows arrive as name1/score1 to nameN/scoreN. A missing pair or a bad score refuses the whole
    // request before anything is stored.
    for (int i = 1; i <= *count; ++i) {
      const std::string index = std::to_string(i);
      const auto name = form->find("name" + index);
      const auto score_field = form->find("score" + index);
      if (name == form->end() || score_field == form->end()) {
        Reply(res, 400, std::string("missing name").append(index).append(" or score").append(index));
        return;
      }
      // The upper bound of INT32_MAX keeps the cast to int32_t below from narrowing.
      const std::optional<int64_t> score = ParseCount(score_field->second, INT32_MAX);
      if (!score) {
        Reply(res, 400, "score" + index + " must be a whole number from 0 to " + std::to_string(INT32_MAX));
        return;
      }
      SubmittedScore row{PlayerName(name->second), static_cast<int32_t>(*score), 0};
      // The default Empty/0 row is skipped before numbering, so it takes no copy number and is
      // never stored.
      if (row.name == kDefaultName && row.score == 0) continue;
      // Example: Ann 500, Bob 300, Ann 500 get copies 0, 0 and 1. The scan is quadratic, but over
      // at most 10 rows.
      for (const SubmittedScore& before : numbered)
        if (before.name == row.name && before.score == row.score) ++row.copy;
      numbered.push_back(row);
      const std::string field = "replay" + index;
      const auto replay = form->find(field);
      // Without a replay field, or without a check configured, the row is kept unverified.
      if (replay != form->end() && replays_.check) {
        CReplay::Header header;
        const std::string why = RefuseReplay(row, replay->second, field, header);
        if (!why.empty()) {
          std::string line = field;
          line.append(" refused: ").append(why);
          // Only the first refusal is sent back, but each one is logged with the client's address.
          if (refusal.empty()) refusal = line;
          Log(req.remote_addr + " " + line);
          continue;
        }
        // Only verified rows can join the daily table, and only when the replay's seed, game type
        // and difficulty all match today's.
        row.verified = true;
        // Today's game: today's seed, game type and difficulty.
        if (daily && header.seed == daily->seed && header.game_type == daily->game_type &&
            header.difficulty == daily->difficulty)
          daily_rows.push_back(row);
      }
      rows.push_back(std::move(row));
    }
    // The kept rows are stored before any refusal is answered, so a 400 here still means those
    // rows were saved.
    store_.Submit(client->second, rows, now);
    // daily is set whenever daily_rows is non-empty, since rows are added to it only when daily
    // holds a value.
    if (!daily_rows.empty()) store_.SubmitDaily(daily->day, client->second, daily_rows, now);
    if (!refusal.empty()) {
      Reply(res, 400, refusal + " (the other rows were taken)");
      return;
    }
    Reply(res, 200, "ok");
  });

  server.Post("/report",
              [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
                const std::optional<Form> form = ReadForm(req, read, limits_.report_bytes, res);
                if (!form) return;
                // All four fields are required. The message keeps its line breaks; only StoredText
                // is applied to it.
                const auto fields = Fields<4>(*form, {"myname", "email", "subject", "message"}, res);
                if (!fields) return;
                const auto& [myname, email, subject, message] = *fields;
                store_.AddReport({myname, email, subject, message, Now()});
                Reply(res, 200, "ok");
              });

  server.Post("/tell", [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
    const std::optional<Form> form = ReadForm(req, read, limits_.tell_bytes, res);
    if (!form) return;
    const auto fields = Fields<5>(*form, {"myname", "email", "to", "subject", "message"}, res);
    if (!fields) return;
    const auto& [myname, email, to, subject, message] = *fields;
    // Both addresses are checked because they may end up in mail headers. OneLine below flattens
    // the name and subject, while the message keeps its line breaks.
    if (!IsMailAddress(email) || !IsMailAddress(to)) {
      Reply(res, 400, "email and to must each be one mail address");
      return;
    }
    // The mail starts unsent with id 0; the store assigns the real id.
    store_.AddMail({OneLine(myname), email, to, OneLine(subject), message, Now(), false, 0});
    // The callback runs on this request thread after the mail is stored, so whatever it wakes
    // finds the row already there.
    if (mail_arrived_) mail_arrived_();
    Reply(res, 200, "ok");
  });
}

}  // namespace server

#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Where the server keeps what clients send: the global score table, the reports and the mail
// outbox. Every operation is safe to call from many request threads at once; a store that
// fails throws StoreError.
namespace server {

// One row of a client's local table. |copy| tells apart rows of one table with the same name
// and score (0 for the first, 1 for the next, ...), so that such rows stay separate while the
// same table sent again adds nothing. |verified| when the server played the game's replay to
// this score.
struct SubmittedScore {
  std::string name;
  int32_t score = 0;
  int copy = 0;
  bool verified = false;
};

struct RankedScore {
  std::string name;
  int32_t score = 0;
  int64_t when = 0;  // seconds since 1970, when the row first arrived
  bool verified = false;
};

struct Report {
  std::string myname, email, subject, message;
  int64_t when = 0;
};

struct Mail {
  std::string myname, email, to, subject, message;
  int64_t when = 0;
  bool sent = false;
  int64_t id = 0;  // given by the store
};

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ScoreStore {
 public:
  virtual ~ScoreStore() = default;

  // Adds the rows this client has not sent before; a row sent before unverified becomes
  // verified when it comes verified (it keeps its first arrival time), never the other way.
  virtual void Submit(std::string_view client, const std::vector<SubmittedScore>& rows, int64_t when) = 0;
  // The best |count| rows (only verified ones when |verified_only|), best first; of equal
  // scores the one that arrived first.
  virtual std::vector<RankedScore> Best(int count, bool verified_only) = 0;

  // The daily challenge's table of |day| (as 2026-12-16): adds the rows this client has not
  // sent for that day before; the best |count| of the day, as Best orders them.
  virtual void SubmitDaily(std::string_view day, std::string_view client, const std::vector<SubmittedScore>& rows,
                           int64_t when) = 0;
  virtual std::vector<RankedScore> BestOfDay(std::string_view day, int count) = 0;

  virtual void AddReport(const Report& report) = 0;
  // Every report, oldest first.
  virtual std::vector<Report> Reports() = 0;

  virtual void AddMail(const Mail& mail) = 0;
  // Every mail, oldest first.
  virtual std::vector<Mail> Outbox() = 0;
  // The oldest |count| mails not sent yet, and marking one sent.
  virtual std::vector<Mail> Unsent(int count) = 0;
  virtual void MarkSent(int64_t id) = 0;
};

// Opens (and creates or upgrades the schema of) the store at |address|: "sqlite:PATH" or a
// "postgresql://" connection address. Throws StoreError for anything else or when the
// database cannot be opened.
std::unique_ptr<ScoreStore> OpenStore(std::string_view address);

std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& path);
std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& address);

}  // namespace server

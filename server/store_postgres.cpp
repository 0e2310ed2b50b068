// The store for when one machine is not enough: PostgreSQL, shared by any number of stateless
// servers. Each request thread borrows a connection of its own from a small pool.
#include <pqxx/pqxx>

#include <mutex>

#include "server/schema.h"
#include "server/store.h"

namespace server {

namespace {

// The row id PostgreSQL numbers itself.
constexpr const char* kRowId = "BIGSERIAL PRIMARY KEY";

// Any number of servers may start at once on a fresh database: the first to take this lock
// creates the schema, the others find it done.
constexpr const char* kUpgradeLock = "SELECT pg_advisory_xact_lock(864200)";

class PostgresStore : public ScoreStore {
 public:
  // The schema upgrade runs in one transaction on a connection leased from the pool, so that
  // connection is also the first one pooled.
  explicit PostgresStore(std::string address) : address_(std::move(address)) {
    Lease lease(*this);
    pqxx::work work(lease.connection());
    // The lock is transaction-scoped: it is held until the commit below and released when the
    // transaction ends, including when a step throws.
    work.exec(kUpgradeLock);
    work.exec0("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    const pqxx::result rows = work.exec("SELECT version FROM schema_version");
    // No row means a fresh database at version 0. Example: a database at version 1 runs steps[1]
    // and steps[2] and is recorded at 3.
    const int version = rows.empty() ? 0 : rows[0][0].as<int>();
    const std::vector<std::string> steps = SchemaSteps(kRowId);
    const int newest = static_cast<int>(steps.size());
    // A database already upgraded by a newer server is refused rather than used.
    if (version > newest)
      throw StoreError("postgresql: the database has schema " + std::to_string(version) +
                       ", newer than this server's " + std::to_string(newest));
    for (int step = version; step < newest; ++step)
      work.exec0(steps[static_cast<size_t>(step)]);
    // The table keeps a single row. It is replaced in the same transaction as the steps, so a
    // failed step leaves the recorded version as it was.
    work.exec0("DELETE FROM schema_version");
    work.exec_params0("INSERT INTO schema_version (version) VALUES ($1)", newest);
    work.commit();
  }

  void Submit(std::string_view client, const std::vector<SubmittedScore>& rows, int64_t when) override {
    // An empty table would leave the VALUES list empty, so nothing is sent.
    if (rows.empty()) return;
    // One statement for the whole table, on its own as atomic as a transaction and one round
    // trip to the database instead of a dozen.
    std::string sql = "INSERT INTO scores (client, name, score, copy, created, verified) VALUES ";
    // $1 is the client and $2 the time, shared by every row; each row adds four parameters after
    // them.
    std::vector<std::string> values = {std::string(client), std::to_string(when)};
    for (const SubmittedScore& row : rows) {
      const size_t at = values.size();
      if (at > 2) sql += ", ";
      // Example: the first row sees at = 2 and reads ($1, $3, $4, $5, $2, $6); the second sees at
      // = 6 and reads ($1, $7, $8, $9, $2, $10).
      sql += "($1, $" + std::to_string(at + 1) + ", $" + std::to_string(at + 2) + ", $" + std::to_string(at + 3) +
             ", $2, $" + std::to_string(at + 4) + ")";
      values.push_back(row.name);
      values.push_back(std::to_string(row.score));
      values.push_back(std::to_string(row.copy));
      values.emplace_back(row.verified ? "true" : "false");
    }
    // A row sent before can only turn from unverified to verified; its created time, and any row
    // already verified, are left alone.
    sql +=
        " ON CONFLICT (client, name, score, copy) DO UPDATE SET verified = TRUE "
        "WHERE EXCLUDED.verified AND NOT scores.verified";
    Run([&](pqxx::connection& connection) {
      pqxx::nontransaction work(connection);
      work.exec_params0(sql, pqxx::prepare::make_dynamic_params(values));
    });
  }

  std::vector<RankedScore> Best(int count, bool verified_only) override {
    std::vector<RankedScore> ranked;
    Run([&](pqxx::connection& connection) {
      pqxx::read_transaction work(connection);
      // best and best_verified are prepared on each connection when Lease opens it.
      for (const pqxx::row& row : work.exec_prepared(verified_only ? "best_verified" : "best", count))
        ranked.push_back({row[0].as<std::string>(), row[1].as<int32_t>(), row[2].as<int64_t>(), row[3].as<bool>()});
    });
    return ranked;
  }

  void SubmitDaily(std::string_view day, std::string_view client, const std::vector<SubmittedScore>& rows,
                   int64_t when) override {
    Run([&](pqxx::connection& connection) {
      pqxx::work work(connection);
      // All the rows commit together, and a row already present for the same day, client, name,
      // score and copy is skipped by ON CONFLICT DO NOTHING.
      for (const SubmittedScore& row : rows)
        work.exec_params0(
            "INSERT INTO daily_scores (day, client, name, score, copy, created) VALUES ($1, $2, $3, $4, $5, $6) "
            "ON CONFLICT DO NOTHING",
            std::string(day), std::string(client), row.name, row.score, row.copy, when);
      work.commit();
    });
  }

  std::vector<RankedScore> BestOfDay(std::string_view day, int count) override {
    std::vector<RankedScore> ranked;
    Run([&](pqxx::connection& connection) {
      pqxx::read_transaction work(connection);
      for (const pqxx::row& row :
           work.exec_params("SELECT name, score, created FROM daily_scores WHERE day = $1 ORDER BY score DESC, id "
                            "LIMIT $2",
                            std::string(day), count))
        ranked.push_back({row[0].as<std::string>(), row[1].as<int32_t>(), row[2].as<int64_t>(), true});
    });
    return ranked;
  }

  void AddReport(const Report& report) override {
    Run([&](pqxx::connection& connection) {
      pqxx::work work(connection);
      work.exec_params0("INSERT INTO reports (created, myname, email, subject, message) VALUES ($1, $2, $3, $4, $5)",
                        report.when, report.myname, report.email, report.subject, report.message);
      work.commit();
    });
  }

  std::vector<Report> Reports() override {
    std::vector<Report> reports;
    Run([&](pqxx::connection& connection) {
      pqxx::read_transaction work(connection);
      // Ordering by id, which BIGSERIAL hands out in increasing order, gives oldest first.
      for (const pqxx::row& row : work.exec("SELECT myname, email, subject, message, created FROM reports ORDER BY id"))
        reports.push_back({row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<std::string>(),
                           row[3].as<std::string>(), row[4].as<int64_t>()});
    });
    return reports;
  }

  void AddMail(const Mail& mail) override {
    Run([&](pqxx::connection& connection) {
      pqxx::work work(connection);
      work.exec_params0(
          "INSERT INTO outbox (created, myname, email, recipient, subject, message, sent) "
          "VALUES ($1, $2, $3, $4, $5, $6, $7)",
          mail.when, mail.myname, mail.email, mail.to, mail.subject, mail.message, mail.sent);
      work.commit();
    });
  }

  // TRUE with ALL selects every mail; Unsent narrows that to unsent mails, at most count of them.
  std::vector<Mail> Outbox() override { return Mails("TRUE", "ALL"); }
  std::vector<Mail> Unsent(int count) override { return Mails("NOT sent", std::to_string(count)); }

  void MarkSent(int64_t id) override {
    Run([&](pqxx::connection& connection) {
      pqxx::nontransaction work(connection);
      // An id with no row updates nothing and raises no error.
      work.exec_params0("UPDATE outbox SET sent = TRUE WHERE id = $1", id);
    });
  }

 private:
  // The mails |where| holds, oldest first, at most |limit| ("ALL" for every one).
  std::vector<Mail> Mails(const std::string& where, const std::string& limit) {
    std::vector<Mail> mails;
    Run([&](pqxx::connection& connection) {
      pqxx::read_transaction work(connection);
      // The condition and the limit are part of the statement's text; the columns come back in the
      // order the Mail fields are filled below.
      const std::string sql =
          std::string("SELECT myname, email, recipient, subject, message, created, sent, id FROM outbox ")
              .append("WHERE ")
              .append(where)
              .append(" ORDER BY id LIMIT ")
              .append(limit);
      for (const pqxx::row& row : work.exec(sql))
        mails.push_back({row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<std::string>(),
                         row[3].as<std::string>(), row[4].as<std::string>(), row[5].as<int64_t>(), row[6].as<bool>(),
                         row[7].as<int64_t>()});
    });
    return mails;
  }

  // One connection taken from the pool for as long as the lease lives; a new one is opened when
  // the pool is empty, so the pool grows to the number of request threads.
  class Lease {
   public:
    explicit Lease(PostgresStore& store) : store_(store) {
      {
        // The pool lock is held only while an idle connection is taken, so opening a new one does
        // not hold up other threads.
        std::lock_guard lock(store_.mutex_);
        if (!store_.idle_.empty()) {
          connection_ = std::move(store_.idle_.back());
          store_.idle_.pop_back();
        }
      }
      // Only newly opened connections prepare the statements, since pooled ones already carry
      // them.
      if (!connection_) {
        connection_ = std::make_unique<pqxx::connection>(store_.address_);
        connection_->prepare("best",
                             "SELECT name, score, created, verified FROM scores ORDER BY score DESC, id LIMIT $1");
        connection_->prepare(
            "best_verified",
            "SELECT name, score, created, verified FROM scores WHERE verified ORDER BY score DESC, id LIMIT $1");
      }
    }
    ~Lease() {
      if (!connection_ || !connection_->is_open()) return;  // a broken connection is dropped
      std::lock_guard lock(store_.mutex_);
      store_.idle_.push_back(std::move(connection_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    pqxx::connection& connection() { return *connection_; }
    // Run calls this so that a connection which broke during the call is not handed back, even if
    // it still reports itself open.
    void Drop() { connection_.reset(); }

   private:
    PostgresStore& store_;
    std::unique_ptr<pqxx::connection> connection_;
  };

  // Runs |work| on a pooled connection; a database error becomes a StoreError, and a connection
  // that broke is not given back.
  template <typename Work>
  void Run(Work&& work) {
    try {
      // The lease sits inside the outer try, so failing to open a connection is converted as well.
      Lease lease(*this);
      try {
        work(lease.connection());
      } catch (const pqxx::broken_connection&) {
        lease.Drop();
        throw;
      }
    } catch (const std::exception& error) {
      // Every exception derived from std::exception, including the one rethrown above, leaves as a
      // StoreError carrying this prefix.
      throw StoreError(std::string("postgresql: ") + error.what());
    }
  }

  const std::string address_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<pqxx::connection>> idle_;
};

}  // namespace

// A StoreError from the constructor keeps its own text; anything else it throws, such as the first
// connection failing, gets the prefix.
std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& address) {
  try {
    return std::make_unique<PostgresStore>(address);
  } catch (const StoreError&) {
    throw;
  } catch (const std::exception& error) {
    throw StoreError(std::string("postgresql: ") + error.what());
  }
}

}  // namespace server

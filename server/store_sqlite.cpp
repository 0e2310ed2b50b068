// The default store: one embedded SQLite file, no set-up. Write-ahead logging with normal
// synchronisation: a crash of the server loses nothing; a power cut may lose the last
// transactions but never leaves a damaged file.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "server/schema.h"
#include "server/store.h"

namespace server {

namespace {

// The row id SQLite numbers itself (an alias of its own row number).
constexpr const char* kRowId = "INTEGER PRIMARY KEY";

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK)
      throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, std::string_view text) {
    Check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  Statement& Bind(int index, int64_t value) {
    Check(sqlite3_bind_int64(statement_, index, value));
    return *this;
  }
  // Steps once; true while a row is there to read. A failed step leaves the statement reset
  // for its next use.
  bool Step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) {
      const std::string reason = sqlite3_errmsg(db_);
      Reset();
      throw StoreError("sqlite: " + reason);
    }
    return false;
  }
  // Runs a statement that gives no rows, ready for the next use.
  void Run() {
    Step();
    Reset();
  }
  void Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
  }
  int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }

 private:
  void Check(int result) const {
    if (result != SQLITE_OK) throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
  }

  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

class SqliteStore : public ScoreStore {
 public:
  explicit SqliteStore(const std::string& path) {
    try {
      db_ = Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
      Execute("PRAGMA journal_mode = WAL");
      Execute("PRAGMA synchronous = NORMAL");
      // Commits never copy the log back into the file themselves, which would stall every
      // submission waiting on that commit: the checkpointer does, beside them.
      Execute("PRAGMA wal_autocheckpoint = 0");
      Upgrade();
      insert_score_ = std::make_unique<Statement>(
          db_,
          "INSERT INTO scores (client, name, score, copy, created, verified) VALUES (?, ?, ?, ?, ?, ?) "
          "ON CONFLICT (client, name, score, copy) DO UPDATE SET verified = TRUE "
          "WHERE excluded.verified AND NOT scores.verified");
      best_[0] = std::make_unique<Statement>(
          db_, "SELECT name, score, created, verified FROM scores ORDER BY score DESC, id LIMIT ?");
      best_[1] = std::make_unique<Statement>(
          db_, "SELECT name, score, created, verified FROM scores WHERE verified ORDER BY score DESC, id LIMIT ?");
      checkpointer_db_ = Open(path, SQLITE_OPEN_READWRITE);
      checkpointer_ = std::thread([this] { Checkpoint(); });
    } catch (...) {
      Close();
      throw;
    }
  }
  ~SqliteStore() override { Close(); }

  // A submission that arrives while another is being written waits, and goes into the next
  // transaction together with all others that came meanwhile: one commit for many tables, so
  // that a crowd of clients costs far fewer commits than submissions (a group commit). Each
  // caller returns once its rows are committed, or throws what the commit threw.
  void Submit(std::string_view client, const std::vector<SubmittedScore>& rows, int64_t when) override {
    Waiting me{client, &rows, when, false, nullptr};
    std::unique_lock lock(queue_mutex_);
    queue_.push_back(&me);
    while (!me.done) {
      if (writing_) {
        written_.wait(lock);
        continue;
      }
      writing_ = true;
      std::vector<Waiting*> batch;
      batch.swap(queue_);
      lock.unlock();
      std::exception_ptr error;
      try {
        Write(batch);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      for (Waiting* waiting : batch) {
        waiting->error = error;
        waiting->done = true;
      }
      writing_ = false;
      written_.notify_all();
    }
    if (me.error) std::rethrow_exception(me.error);
  }

  // The table is read far more often than it changes between two commits, so the last rows
  // read are kept until the next commit.
  std::vector<RankedScore> Best(int count, bool verified_only) override {
    std::lock_guard lock(mutex_);
    const auto wanted = static_cast<size_t>(count);
    Statement& best = *best_[verified_only];
    BestRead& read = best_read_[verified_only];
    if (!read.known || (read.rows.size() < wanted && read.count < count)) {
      read.rows.clear();
      best.Bind(1, count);
      while (best.Step())
        read.rows.push_back({best.Text(0), static_cast<int32_t>(best.Int(1)), best.Int(2), best.Int(3) != 0});
      best.Reset();
      read.count = count;
      read.known = true;
    }
    return {read.rows.begin(), read.rows.begin() + static_cast<std::ptrdiff_t>(std::min(wanted, read.rows.size()))};
  }

  // Daily rows are verified games only, a few a day per player: no group commit for them.
  void SubmitDaily(std::string_view day, std::string_view client, const std::vector<SubmittedScore>& rows,
                   int64_t when) override {
    std::lock_guard lock(mutex_);
    Transaction transaction(*this);
    Statement insert(db_,
                     "INSERT OR IGNORE INTO daily_scores (day, client, name, score, copy, created) "
                     "VALUES (?, ?, ?, ?, ?, ?)");
    for (const SubmittedScore& row : rows)
      insert.Bind(1, day).Bind(2, client).Bind(3, row.name).Bind(4, row.score).Bind(5, row.copy).Bind(6, when).Run();
    transaction.Commit();
  }

  std::vector<RankedScore> BestOfDay(std::string_view day, int count) override {
    std::lock_guard lock(mutex_);
    std::vector<RankedScore> rows;
    Statement select(db_,
                     "SELECT name, score, created FROM daily_scores WHERE day = ? ORDER BY score DESC, id LIMIT ?");
    select.Bind(1, day).Bind(2, count);
    while (select.Step())
      rows.push_back({select.Text(0), static_cast<int32_t>(select.Int(1)), select.Int(2), true});
    return rows;
  }

  void AddReport(const Report& report) override {
    std::lock_guard lock(mutex_);
    Statement(db_, "INSERT INTO reports (created, myname, email, subject, message) VALUES (?, ?, ?, ?, ?)")
        .Bind(1, report.when)
        .Bind(2, report.myname)
        .Bind(3, report.email)
        .Bind(4, report.subject)
        .Bind(5, report.message)
        .Run();
  }

  std::vector<Report> Reports() override {
    std::lock_guard lock(mutex_);
    std::vector<Report> reports;
    Statement select(db_, "SELECT myname, email, subject, message, created FROM reports ORDER BY id");
    while (select.Step())
      reports.push_back({select.Text(0), select.Text(1), select.Text(2), select.Text(3), select.Int(4)});
    return reports;
  }

  void AddMail(const Mail& mail) override {
    std::lock_guard lock(mutex_);
    Statement(db_,
              "INSERT INTO outbox (created, myname, email, recipient, subject, message, sent) "
              "VALUES (?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, mail.when)
        .Bind(2, mail.myname)
        .Bind(3, mail.email)
        .Bind(4, mail.to)
        .Bind(5, mail.subject)
        .Bind(6, mail.message)
        .Bind(7, mail.sent ? 1 : 0)
        .Run();
  }

  std::vector<Mail> Outbox() override { return Mails("1", -1); }
  std::vector<Mail> Unsent(int count) override { return Mails("NOT sent", count); }

  void MarkSent(int64_t id) override {
    std::lock_guard lock(mutex_);
    Statement(db_, "UPDATE outbox SET sent = 1 WHERE id = ?").Bind(1, id).Run();
  }

 private:
  class Transaction {
   public:
    explicit Transaction(SqliteStore& store) : store_(store) { store_.Execute("BEGIN IMMEDIATE"); }
    ~Transaction() {
      if (!done_) sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
      store_.Execute("COMMIT");
      done_ = true;
    }

   private:
    SqliteStore& store_;
    bool done_ = false;
  };

  // The mails |where| holds, oldest first, at most |count| (all for -1).
  std::vector<Mail> Mails(const char* where, int count) {
    std::lock_guard lock(mutex_);
    std::vector<Mail> mails;
    Statement select(db_,
                     (std::string("SELECT myname, email, recipient, subject, message, created, sent, id FROM outbox "
                                  "WHERE ") +
                      where + " ORDER BY id LIMIT ?")
                         .c_str());
    select.Bind(1, count);
    while (select.Step())
      mails.push_back({select.Text(0), select.Text(1), select.Text(2), select.Text(3), select.Text(4), select.Int(5),
                       select.Int(6) != 0, select.Int(7)});
    return mails;
  }

  struct Waiting {
    std::string_view client;
    const std::vector<SubmittedScore>* rows;
    int64_t when;
    bool done = false;
    std::exception_ptr error;
  };

  void Write(const std::vector<Waiting*>& batch) {
    std::lock_guard lock(mutex_);
    Transaction transaction(*this);
    for (const Waiting* waiting : batch)
      for (const SubmittedScore& row : *waiting->rows)
        insert_score_->Bind(1, waiting->client)
            .Bind(2, row.name)
            .Bind(3, row.score)
            .Bind(4, row.copy)
            .Bind(5, waiting->when)
            .Bind(6, row.verified ? 1 : 0)
            .Run();
    for (BestRead& read : best_read_)
      read.known = false;
    transaction.Commit();
  }

  // One connection to |path|, set up for this store's use; throws when it cannot be opened.
  static sqlite3* Open(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
      const std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close(db);
      throw StoreError("sqlite: cannot open " + path + ": " + reason);
    }
    try {
      Execute(db, "PRAGMA busy_timeout = 5000");
      // Pages read through a mapping and a larger cache rather than a system call each: the
      // table's index is read on every submission and every table request.
      Execute(db, "PRAGMA mmap_size = 268435456");
      Execute(db, "PRAGMA cache_size = -65536");
    } catch (...) {
      sqlite3_close(db);
      throw;
    }
    return db;
  }

  static void Execute(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string reason = message ? message : sqlite3_errmsg(db);
      sqlite3_free(message);
      throw StoreError("sqlite: " + reason);
    }
  }
  void Execute(const char* sql) { Execute(db_, sql); }

  // Copies the log back into the file about once a second while submissions come, without
  // waiting for readers or writers (a passive checkpoint), so the log stays small.
  void Checkpoint() {
    std::unique_lock lock(checkpoint_mutex_);
    while (!closing_) {
      checkpoint_wanted_.wait_for(lock, std::chrono::seconds(1));
      if (closing_) break;
      lock.unlock();
      sqlite3_wal_checkpoint_v2(checkpointer_db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
    }
  }

  void Close() {
    if (checkpointer_.joinable()) {
      {
        std::lock_guard lock(checkpoint_mutex_);
        closing_ = true;
      }
      checkpoint_wanted_.notify_all();
      checkpointer_.join();
    }
    sqlite3_close(checkpointer_db_);
    insert_score_.reset();
    for (auto& best : best_)
      best.reset();
    sqlite3_close(db_);
  }

  void Upgrade() {
    Transaction transaction(*this);
    Statement version_query(db_, "PRAGMA user_version");
    version_query.Step();
    const int version = static_cast<int>(version_query.Int(0));
    version_query.Reset();
    const std::vector<std::string> steps = SchemaSteps(kRowId);
    const int newest = static_cast<int>(steps.size());
    if (version > newest)
      throw StoreError("sqlite: the database has schema " + std::to_string(version) + ", newer than this server's " +
                       std::to_string(newest));
    for (int step = version; step < newest; ++step)
      Execute(steps[static_cast<size_t>(step)].c_str());
    Execute(("PRAGMA user_version = " + std::to_string(newest)).c_str());
    transaction.Commit();
  }

  sqlite3* db_ = nullptr;
  std::mutex mutex_;  // the connection's

  // The checkpointer's thread and connection, and the stop signal for it.
  sqlite3* checkpointer_db_ = nullptr;
  std::thread checkpointer_;
  std::mutex checkpoint_mutex_;
  std::condition_variable checkpoint_wanted_;
  bool closing_ = false;
  std::unique_ptr<Statement> insert_score_;
  std::unique_ptr<Statement> best_[2];  // of all rows, of verified rows

  // The rows the last table read gave for |count| asked, while no commit came since; one for
  // each statement of |best_|.
  struct BestRead {
    std::vector<RankedScore> rows;
    int count = 0;
    bool known = false;
  };
  BestRead best_read_[2];

  // Submissions waiting for the next transaction, and whether one is being written.
  std::mutex queue_mutex_;
  std::condition_variable written_;
  std::vector<Waiting*> queue_;
  bool writing_ = false;
};

}  // namespace

std::unique_ptr<ScoreStore> OpenSqliteStore(const std::string& path) {
  return std::make_unique<SqliteStore>(path);
}

}  // namespace server

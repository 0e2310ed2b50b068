// The SQLite store against the store contract, its own refusals, and the program on it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include "processes.h"
#include "scratch_dir.h"
#include "server/schema.h"
#include "server/store.h"
#include "server/text.h"
#include "store_contract.h"

namespace server_testing {

// Registers the SQLite store with the shared contract suite, so each contract test gets a database
// file named scores.db inside that test's scratch folder.
INSTANTIATE_TEST_SUITE_P(Sqlite, StoreContractTest,
                         ::testing::Values(StoreKind{"sqlite",
                                                     [](const std::filesystem::path& scratch) {
                                                       // An address of "sqlite:" followed by a file path is
                                                       // the form OpenStore reads as an SQLite database;
                                                       // the refusal test below relies on the same form.
                                                       return "sqlite:" + (scratch / "scores.db").string();
                                                     }}),
                         StoreKindName);

namespace {

TEST(SqliteStoreTest, RefusesWhatItCannotOpen) {
  testing_support::ScratchDir scratch;
  // The folder no-such-folder is never created, so the open must fail; the next two lines check an
  // unknown scheme and an empty path, and each must throw StoreError.
  EXPECT_THROW(server::OpenStore("sqlite:" + (scratch / "no-such-folder" / "scores.db").string()), server::StoreError);
  EXPECT_THROW(server::OpenStore("mysql://x"), server::StoreError);
  EXPECT_THROW(server::OpenStore("sqlite:"), server::StoreError);
  // A database from a newer server is left alone.
  const std::filesystem::path path = scratch / "newer.db";
  // Opening once creates the file at the current schema; the returned store is a temporary that
  // closes at the end of the statement, before the raw handle below touches the file.
  server::OpenStore("sqlite:" + path.string());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The store compares user_version with its own schema number; 4 is above the 3 that this
  // server's error names, so the reopen below must refuse the file.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 4", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  try {
    server::OpenStore("sqlite:" + path.string());
    ADD_FAILURE() << "opened a newer schema";
  } catch (const server::StoreError& error) {
    // The error text must name this server's schema number, so a refused database can be diagnosed
    // from the message alone.
    EXPECT_NE(std::string(error.what()).find("newer than this server's 3"), std::string::npos) << error.what();
  }
}

// A database of the first schema, from before rows were verified, keeps its rows unverified.
TEST(SqliteStoreTest, UpgradingKeepsTheRowsOfTheFirstSchema) {
  testing_support::ScratchDir scratch;
  const std::filesystem::path path = scratch / "old.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Step 0 of the schema steps builds the first schema; one row is inserted by hand and
  // user_version is set to 1, so OpenStore has to upgrade from there.
  const std::string first = server::SchemaSteps("INTEGER PRIMARY KEY")[0] +
                            "INSERT INTO scores (client, name, score, copy, created) VALUES ('c', 'Ann', 700, 0, 5);"
                            "PRAGMA user_version = 1;";
  ASSERT_EQ(sqlite3_exec(db, first.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  const std::unique_ptr<server::ScoreStore> store = server::OpenStore("sqlite:" + path.string());
  const std::vector<server::RankedScore> rows = store->Best(10, false);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "Ann");
  EXPECT_EQ(rows[0].when, 5);
  // The upgraded row carries no proof, so it stays out of the verified table until the same row
  // arrives marked verified.
  EXPECT_FALSE(rows[0].verified);
  EXPECT_TRUE(store->Best(10, true).empty());
  // The same client, name, score and copy as the old row, now verified: the store marks the
  // existing row instead of adding a second one.
  store->Submit("c", {{"Ann", 700, 0, true}}, 6);
  EXPECT_TRUE(store->Best(10, true).at(0).verified);
}

// The program itself: it serves, logs, stops cleanly on SIGTERM, and a restart keeps what came.
TEST(ServerProgramTest, RestartKeepsEverythingAndStopsCleanly) {
  testing_support::ScratchDir scratch;
  const std::string db = "sqlite:" + (scratch / "scores.db").string();
  {
    // This inner scope ends the first server process before the second process opens the same
    // database file.
    ServerProcess server(db, scratch / "first.log");
    httplib::Client client("127.0.0.1", server.port());
    const std::string table = server::EncodeForm({{"client", "c"}, {"count", "1"}, {"name1", "Ann"}, {"score1", "9"}});
    ASSERT_EQ(client.Post("/scores/submit", table, "application/x-www-form-urlencoded")->status, 200);
    ASSERT_EQ(
        client.Post("/report", "myname=A&email=a%40b&subject=s&message=m", "application/x-www-form-urlencoded")->status,
        200);
    // A terminal escape sequence in a report, which would clear the screen of whoever lists them.
    ASSERT_EQ(client
                  .Post("/report", "myname=B&email=b%40c&subject=t&message=x%1B%5B2Jy%0D%0Az",
                        "application/x-www-form-urlencoded")
                  ->status,
              200);
    // The log is read only after Stop returns, so it holds the request line and the shutdown line.
    ASSERT_TRUE(server.Stop()) << server.Output();
    const std::string log = server.Output();
    EXPECT_NE(log.find("127.0.0.1 POST /scores/submit 200 "), std::string::npos) << log;
    EXPECT_NE(log.find("cubrix-server: stopping on SIGTERM"), std::string::npos) << log;
  }
  ServerProcess server(db, scratch / "second.log");
  httplib::Client client("127.0.0.1", server.port());
  // A second process on the same file must still list Ann's row, which shows the first process
  // committed it before exiting.
  const httplib::Result table = client.Get("/scores/table.xml?count=5");
  ASSERT_TRUE(table);
  EXPECT_NE(table->body.find(R"(<item pos="1" name="Ann" score="9"/>)"), std::string::npos) << table->body;
  EXPECT_NE(table->body.find(R"(count="1")"), std::string::npos) << table->body;
  EXPECT_TRUE(server.Stop()) << server.Output();
  // The people who read the reports list them from the same database.
  EXPECT_EQ(RunToEnd({CUBRIX_SERVER_PATH, "reports", "--db", db}, scratch / "reports.txt"), 0);
  const std::string listing = testing_support::ReadFile(scratch / "reports.txt");
  EXPECT_NE(listing.find("from: A <a@b>\nsubject: s\n\nm\n"), std::string::npos) << listing;
  // The sent message was x, ESC, [2J, y, CR, LF, z; the listing shows ESC and CR as '?' and keeps
  // the LF, so listing reports cannot drive the reader's terminal.
  EXPECT_NE(listing.find("\n\nx?[2Jy?\nz\n"), std::string::npos) << listing;
  EXPECT_EQ(listing.find('\x1B'), std::string::npos) << listing;
  EXPECT_NE(listing.find("2 reports"), std::string::npos) << listing;
}

}  // namespace

}  // namespace server_testing

/*
 * Runs the same score, report and mail checks against every store kind a test program instantiates
 * StoreContractTest with. Each test opens a fresh database from the kind's fresh() address inside
 * its own scratch folder and uses the store only through the ScoreStore interface. Results are
 * read back with Best, BestOfDay, Reports, Outbox and Unsent. NamesAndScores reduces ranked rows
 * to name and score pairs, so one expectation can check a whole order. StoreKindName lets gtest
 * name each instantiation after its kind.
 */
#include "store_contract.h"

#include <thread>

#include "scratch_dir.h"
#include "server/store.h"

namespace server_testing {

// The kind's name becomes the last part of each test's name, for example
// Sqlite/StoreContractTest.ReopeningKeepsEverything/sqlite.
std::string StoreKindName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param.name;
}

namespace {

using server::RankedScore;
using server::SubmittedScore;

// Time and verification fields are dropped, so a test can compare the order of a whole table in
// one EXPECT_EQ.
std::vector<std::pair<std::string, int32_t>> NamesAndScores(const std::vector<RankedScore>& rows) {
  std::vector<std::pair<std::string, int32_t>> out;
  for (const RankedScore& row : rows)
    out.emplace_back(row.name, row.score);
  return out;
}

TEST_P(StoreContractTest, MergesTablesBestFirstWithoutDuplicates) {
  testing_support::ScratchDir scratch;
  const std::unique_ptr<server::ScoreStore> store = server::OpenStore(GetParam().fresh(scratch.path()));
  EXPECT_TRUE(store->Best(10, false).empty());
  // The two Ann rows differ only in their third field (0 and 1), so they count as two rows, not a
  // duplicate.
  const std::vector<SubmittedScore> first = {{"Ann", 300, 0}, {"Ann", 300, 1}, {"Bob", 100, 0}};
  store->Submit("one", first, 1000);
  // 2147483647 is the largest int32_t, so a score at the top of the range must store and sort
  // without overflow.
  store->Submit("two", {{"Cid", 300, 0}, {"Dee", 2147483647, 0}}, 1001);
  store->Submit("one", first, 1002);                             // sent again: nothing new
  store->Submit("one", {{"Ann", 300, 0}, {"Eve", 0, 0}}, 1003);  // one row new
  using Rows = std::vector<std::pair<std::string, int32_t>>;
  // Six rows: Dee first; then the three 300s by arrival, client one's two Ann rows at 1000 before
  // Cid at 1001; Bob; and Eve's 0 last.
  EXPECT_EQ(NamesAndScores(store->Best(100, false)),
            (Rows{{"Dee", 2147483647}, {"Ann", 300}, {"Ann", 300}, {"Cid", 300}, {"Bob", 100}, {"Eve", 0}}));
  EXPECT_EQ(NamesAndScores(store->Best(2, false)), (Rows{{"Dee", 2147483647}, {"Ann", 300}}));
  EXPECT_EQ(store->Best(7, false).size(), 6u);  // more than the last read asked for: all there are
  // A count of zero returns an empty table rather than every row.
  EXPECT_TRUE(store->Best(0, false).empty());
  // A row keeps the time it first arrived.
  EXPECT_EQ(store->Best(1, false)[0].when, 1001);
  // Eve is the sixth row; it first arrived in the submission at 1003, while Dee's first arrival
  // was 1001.
  EXPECT_EQ(store->Best(6, false)[5].when, 1003);
}

// A row sent again with its replay proved becomes verified and keeps its first arrival; sent
// again without, it stays verified. The verified table leaves the other rows out.
TEST_P(StoreContractTest, RowsBecomeVerifiedOnceAndFormATableOfTheirOwn) {
  testing_support::ScratchDir scratch;
  const std::unique_ptr<server::ScoreStore> store = server::OpenStore(GetParam().fresh(scratch.path()));
  store->Submit("one", {{"Ann", 500, 0, false}, {"Bob", 400, 0, true}, {"Cid", 300, 0, false}}, 10);
  // Ann goes from unverified to verified, Bob from verified to unverified, and Cid stays
  // unverified; only Ann's row changes.
  store->Submit("one", {{"Ann", 500, 0, true}, {"Bob", 400, 0, false}, {"Cid", 300, 0, false}}, 11);
  store->Submit("two", {{"Ann", 500, 0, false}}, 12);  // another client's row of its own
  const std::vector<RankedScore> all = store->Best(10, false);
  ASSERT_EQ(all.size(), 4u);
  // Order by score, then by arrival: client one's Ann (verified), client two's Ann (not), Bob
  // (verified), Cid (not).
  EXPECT_EQ((std::vector<bool>{all[0].verified, all[1].verified, all[2].verified, all[3].verified}),
            (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(all[0].when, 10);
  using Rows = std::vector<std::pair<std::string, int32_t>>;
  EXPECT_EQ(NamesAndScores(store->Best(10, true)), (Rows{{"Ann", 500}, {"Bob", 400}}));
  EXPECT_EQ(NamesAndScores(store->Best(1, true)), (Rows{{"Ann", 500}}));
  // Both tables are read afresh after a commit.
  store->Submit("two", {{"Ann", 500, 0, true}}, 13);
  // Client two's Ann is now verified too, so the verified table grows from 2 to 3 rows and the
  // second all-time row shows the flag.
  EXPECT_EQ(store->Best(10, true).size(), 3u);
  EXPECT_TRUE(store->Best(10, false)[1].verified);
}

// Each day's table holds that day's rows only, best first, each row once per client.
TEST_P(StoreContractTest, DailyTablesAreKeptApartByDay) {
  testing_support::ScratchDir scratch;
  const std::unique_ptr<server::ScoreStore> store = server::OpenStore(GetParam().fresh(scratch.path()));
  EXPECT_TRUE(store->BestOfDay("2026-12-16", 10).empty());
  // As in the all-time table, the third field makes these two Ann rows distinct on the same day
  // and client.
  store->SubmitDaily("2026-12-16", "one", {{"Ann", 300, 0, true}, {"Ann", 300, 1, true}}, 20);
  store->SubmitDaily("2026-12-16", "one", {{"Ann", 300, 0, true}}, 21);  // again: nothing new
  store->SubmitDaily("2026-12-16", "two", {{"Bob", 500, 0, true}}, 22);
  store->SubmitDaily("2026-12-17", "one", {{"Cid", 900, 0, true}}, 23);
  using Rows = std::vector<std::pair<std::string, int32_t>>;
  // Bob's 500 leads the 16th; the two Ann rows come from the submission at 20, and the one at 21
  // added nothing.
  EXPECT_EQ(NamesAndScores(store->BestOfDay("2026-12-16", 10)), (Rows{{"Bob", 500}, {"Ann", 300}, {"Ann", 300}}));
  EXPECT_EQ(NamesAndScores(store->BestOfDay("2026-12-16", 1)), (Rows{{"Bob", 500}}));
  EXPECT_EQ(NamesAndScores(store->BestOfDay("2026-12-17", 10)), (Rows{{"Cid", 900}}));
  EXPECT_EQ(store->BestOfDay("2026-12-17", 10)[0].when, 23);
  EXPECT_TRUE(store->Best(10, false).empty());  // the all-time table is its own
}

TEST_P(StoreContractTest, KeepsReportsAndMailInOrder) {
  testing_support::ScratchDir scratch;
  const std::unique_ptr<server::ScoreStore> store = server::OpenStore(GetParam().fresh(scratch.path()));
  // UTF-8, markup characters and CRLF are then padded past 100000 bytes, so the store must keep
  // long text byte for byte.
  std::string message = "caf\xC3\xA9 & <log>\r\n";
  while (message.size() < 100000)
    message += "a line of the log file\n";
  store->AddReport({"Ann", "ann@a.b", "crash", message, 5});
  // Empty name and email are accepted and kept as empty strings.
  store->AddReport({"", "", "satisfaction", "Graphics  7/10\n", 6});
  store->AddMail({"Bob", "bob@a.b", "cid@c.d", "Play", "Hello", 7, false, 0});
  const std::vector<server::Report> reports = store->Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].myname, "Ann");
  // The whole long message must come back unchanged, not cut or re-encoded.
  EXPECT_EQ(reports[0].message, message);
  EXPECT_EQ(reports[0].when, 5);
  EXPECT_EQ(reports[1].subject, "satisfaction");
  const std::vector<server::Mail> outbox = store->Outbox();
  ASSERT_EQ(outbox.size(), 1u);
  EXPECT_EQ(outbox[0].to, "cid@c.d");
  EXPECT_EQ(outbox[0].message, "Hello");
  EXPECT_EQ(outbox[0].when, 7);
  EXPECT_FALSE(outbox[0].sent);
}

TEST_P(StoreContractTest, MailIsMarkedSentOneByOne) {
  testing_support::ScratchDir scratch;
  const std::unique_ptr<server::ScoreStore> store = server::OpenStore(GetParam().fresh(scratch.path()));
  for (const char* to : {"a@x.y", "b@x.y", "c@x.y"})
    store->AddMail({"n", "me@x.y", to, "s", "m", 1, false, 0});
  // Unsent returns the oldest mail first and at most the count asked for, here 2 of 3.
  const std::vector<server::Mail> first = store->Unsent(2);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].to, "a@x.y");
  EXPECT_EQ(first[1].to, "b@x.y");
  // Only the middle mail is marked, so the unsent list keeps its order with a gap: a then c.
  store->MarkSent(first[1].id);
  const std::vector<server::Mail> left = store->Unsent(10);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].to, "a@x.y");
  EXPECT_EQ(left[1].to, "c@x.y");
  const std::vector<server::Mail> outbox = store->Outbox();
  ASSERT_EQ(outbox.size(), 3u);
  // Outbox keeps every mail, sent or not, in the order they were added.
  EXPECT_EQ((std::vector<bool>{outbox[0].sent, outbox[1].sent, outbox[2].sent}),
            (std::vector<bool>{false, true, false}));
}

TEST_P(StoreContractTest, ReopeningKeepsEverything) {
  testing_support::ScratchDir scratch;
  const std::string address = GetParam().fresh(scratch.path());
  // This store is a temporary destroyed at the end of the statement, so the row must be committed
  // before the next open.
  server::OpenStore(address)->Submit("one", {{"Ann", 5, 0}}, 1);
  {
    const std::unique_ptr<server::ScoreStore> store = server::OpenStore(address);
    store->AddReport({"a", "b", "c", "d", 2});
    store->AddMail({"a", "b@c", "d@e", "f", "g", 3, false, 0});
  }
  const std::unique_ptr<server::ScoreStore> store = server::OpenStore(address);
  // The same row from the same client at time 4 is recognised as already stored, so the table
  // keeps one row with its first arrival, 1.
  store->Submit("one", {{"Ann", 5, 0}}, 4);  // still known after the restart
  ASSERT_EQ(store->Best(10, false).size(), 1u);
  EXPECT_EQ(store->Best(10, false)[0].when, 1);
  EXPECT_EQ(store->Reports().size(), 1u);
  EXPECT_EQ(store->Outbox().size(), 1u);
}

TEST_P(StoreContractTest, ManyThreadsAtOnceLoseNothing) {
  testing_support::ScratchDir scratch;
  const std::unique_ptr<server::ScoreStore> store = server::OpenStore(GetParam().fresh(scratch.path()));
  // 8 threads each submit 25 tables under their own client names, 200 clients in all.
  constexpr int kThreads = 8, kTables = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int k = 0; k < kTables; ++k) {
        const std::string client = "c" + std::to_string(t) + "-" + std::to_string(k);
        // Client names are unique per thread and k, so each table adds 2 rows: 400 in all, with
        // scores t*100+k from 0 up to 724.
        store->Submit(client, {{"P", t * 100 + k, 0}, {"P", t * 100 + k, 1}}, 1);
        store->Submit(client, {{"P", t * 100 + k, 0}}, 2);  // again, from the same client
        // Reads run between writes from other threads, so reading must not lose or block a
        // concurrent submission.
        store->Best(5, false);
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  const std::vector<RankedScore> rows = store->Best(10000, false);
  ASSERT_EQ(rows.size(), static_cast<size_t>(kThreads * kTables * 2));
  // The best score is 7*100+24 = 724, from the last thread's last table; the lowest is 0, from
  // thread 0 and k 0.
  EXPECT_EQ(rows.front().score, (kThreads - 1) * 100 + kTables - 1);
  EXPECT_EQ(rows.back().score, 0);
}

}  // namespace

}  // namespace server_testing

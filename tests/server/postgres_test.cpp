// The PostgreSQL store against the store contract, and two servers sharing one database. All
// of it on one private cluster, started once for this program.
#include <gtest/gtest.h>
#include <httplib.h>

#include <pqxx/pqxx>

#include "processes.h"
#include "scratch_dir.h"
#include "server/schema.h"
#include "server/store.h"
#include "server/text.h"
#include "store_contract.h"

namespace server_testing {

namespace {

// Set by ClusterEnvironment before any test runs and deleted after all of them, so every test and
// the store contract factory share one cluster.
PostgresCluster* cluster = nullptr;

class ClusterEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { cluster = new PostgresCluster(); }
  void TearDown() override {
    delete cluster;
    cluster = nullptr;
  }
};

// Registered during static initialization; gtest takes ownership of the environment and runs its
// SetUp before the first test.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ClusterEnvironment);

}  // namespace

// Runs the shared store contract on PostgreSQL; the factory ignores the scratch path and gives
// each store a fresh database on the cluster.
INSTANTIATE_TEST_SUITE_P(Postgres, StoreContractTest,
                         ::testing::Values(StoreKind{
                             "postgresql", [](const std::filesystem::path&) { return cluster->CreateDatabase(); }}),
                         StoreKindName);

namespace {

// A database of the first schema, from before rows were verified, keeps its rows unverified.
TEST(PostgresStoreTest, UpgradingKeepsTheRowsOfTheFirstSchema) {
  const std::string db = cluster->CreateDatabase();
  {
    pqxx::connection connection(db);
    pqxx::work work(connection);
    // Only the first schema step and version 1 are created, so OpenStore finds an old database to
    // upgrade.
    work.exec0(server::SchemaSteps("BIGSERIAL PRIMARY KEY")[0]);
    work.exec0("CREATE TABLE schema_version (version INTEGER NOT NULL); INSERT INTO schema_version VALUES (1)");
    // The row is inserted with no verified value, which is the state the upgrade must keep.
    work.exec0("INSERT INTO scores (client, name, score, copy, created) VALUES ('c', 'Ann', 700, 0, 5)");
    work.commit();
  }
  const std::unique_ptr<server::ScoreStore> store = server::OpenStore(db);
  const std::vector<server::RankedScore> rows = store->Best(10, false);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "Ann");
  EXPECT_EQ(rows[0].when, 5);
  EXPECT_FALSE(rows[0].verified);
  // Best with true lists only verified rows, so the upgraded row is absent until it is submitted
  // again as verified.
  EXPECT_TRUE(store->Best(10, true).empty());
  store->Submit("c", {{"Ann", 700, 0, true}}, 6);
  EXPECT_TRUE(store->Best(10, true).at(0).verified);
}

TEST(PostgresServersTest, TwoServersShareOneTable) {
  testing_support::ScratchDir scratch;
  const std::string db = cluster->CreateDatabase();
  // Both start on the fresh database at once; one of them makes the schema.
  ServerProcess one(db, scratch / "one.log"), two(db, scratch / "two.log");
  // Each server listens on port 0, so the kernel gives them different ports.
  ASSERT_NE(one.port(), two.port());
  httplib::Client to_one("127.0.0.1", one.port()), to_two("127.0.0.1", two.port());
  const std::string table = server::EncodeForm(
      {{"client", "c"}, {"count", "2"}, {"name1", "Ann"}, {"score1", "70"}, {"name2", "Bob"}, {"score2", "60"}});
  ASSERT_EQ(to_one.Post("/scores/submit", table, "application/x-www-form-urlencoded")->status, 200);
  ASSERT_EQ(to_two.Post("/scores/submit", table, "application/x-www-form-urlencoded")->status, 200);
  // The expected XML holds two rows, not four, after the same client's table went through both
  // servers.
  const httplib::Result seen = to_two.Get("/scores/table.xml?count=10");
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->body,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<highscores count=\"2\">\n"
            "<item pos=\"1\" name=\"Ann\" score=\"70\"/>\n<item pos=\"2\" name=\"Bob\" score=\"60\"/>\n"
            "</highscores>\n");
  EXPECT_TRUE(one.Stop()) << one.Output();
  EXPECT_TRUE(two.Stop()) << two.Output();
}

}  // namespace

}  // namespace server_testing

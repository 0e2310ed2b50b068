#include "server/schema.h"

namespace server {

namespace {

// Version 1. A score is unique per client, name, score and copy (the rank among equal rows of
// one table), so a table sent again adds nothing. Times are seconds since 1970.
constexpr std::string_view kVersion1 = R"sql(
  CREATE TABLE scores (
    id ROW_ID,
    client TEXT NOT NULL,
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    copy INTEGER NOT NULL,
    created BIGINT NOT NULL,
    UNIQUE (client, name, score, copy));
  CREATE INDEX scores_rank ON scores (score DESC, id);
  CREATE TABLE reports (
    id ROW_ID,
    created BIGINT NOT NULL,
    myname TEXT NOT NULL, email TEXT NOT NULL, subject TEXT NOT NULL, message TEXT NOT NULL);
  CREATE TABLE outbox (
    id ROW_ID,
    created BIGINT NOT NULL,
    myname TEXT NOT NULL, email TEXT NOT NULL, recipient TEXT NOT NULL,
    subject TEXT NOT NULL, message TEXT NOT NULL,
    sent BOOLEAN NOT NULL DEFAULT FALSE);
)sql";

// Version 2: rows the server proved by playing the replay sent with them. Rows from before
// were never proved. The partial index serves the table of proved rows only.
constexpr std::string_view kVersion2 = R"sql(
  ALTER TABLE scores ADD COLUMN verified BOOLEAN NOT NULL DEFAULT FALSE;
  CREATE INDEX scores_verified_rank ON scores (score DESC, id) WHERE verified;
)sql";

// Version 3: the daily challenge's tables, one per UTC day (|day| as 2026-12-16), of verified
// games only.
constexpr std::string_view kVersion3 = R"sql(
  CREATE TABLE daily_scores (
    id ROW_ID,
    day TEXT NOT NULL,
    client TEXT NOT NULL,
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    copy INTEGER NOT NULL,
    created BIGINT NOT NULL,
    UNIQUE (day, client, name, score, copy));
  CREATE INDEX daily_rank ON daily_scores (day, score DESC, id);
)sql";

std::string WithRowId(std::string_view sql, std::string_view row_id) {
  constexpr std::string_view kMark = "ROW_ID";
  std::string out;
  for (size_t at = 0;;) {
    const size_t mark = sql.find(kMark, at);
    out += sql.substr(at, mark - at);
    if (mark == std::string_view::npos) return out;
    out += row_id;
    at = mark + kMark.size();
  }
}

}  // namespace

std::vector<std::string> SchemaSteps(std::string_view row_id) {
  return {WithRowId(kVersion1, row_id), std::string(kVersion2), WithRowId(kVersion3, row_id)};
}

}  // namespace server

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace server {

// The stores' tables, the same in SQLite and PostgreSQL but for the declaration of the
// self-numbering row id (|row_id|). Step k takes a database from schema version k to k + 1;
// the version a database is at is kept in it (each store has its own way).
std::vector<std::string> SchemaSteps(std::string_view row_id);

}  // namespace server

#include "server/store.h"

namespace server {

std::unique_ptr<ScoreStore> OpenStore(std::string_view address) {
  constexpr std::string_view kSqlite = "sqlite:";
  // A bare "sqlite:" with no path falls through to the error below.
  if (address.starts_with(kSqlite) && address.size() > kSqlite.size())
    return OpenSqliteStore(std::string(address.substr(kSqlite.size())));
  if (address.starts_with("postgresql://") || address.starts_with("postgres://"))
    return OpenPostgresStore(std::string(address));
  throw StoreError("unknown database address (want sqlite:PATH or postgresql://...): " + std::string(address));
}

}  // namespace server

// Choosing the store from a database URL.
#include "store.h"

#include "postgres_store.h"
#include "sqlite_store.h"
#include "engine/log/log.h"

namespace plumbelle::server {

StoreFactory MakeStoreFactory(const std::string& databaseUrl, std::string& error) {
  if (databaseUrl.rfind("sqlite:", 0) == 0) {
    const std::filesystem::path file = databaseUrl.substr(7);
    if (file.empty()) {
      error = "sqlite: wants a file path (sqlite:PATH)";
      return {};
    }
    return [file]() -> std::unique_ptr<PlayerStore> {
      std::string problem;
      auto store = OpenSqliteStore(file, problem);
      if (!store) log::Error(problem);
      return store;
    };
  }
  if (databaseUrl.rfind("postgresql://", 0) == 0 || databaseUrl.rfind("postgres://", 0) == 0) {
    return [databaseUrl]() -> std::unique_ptr<PlayerStore> {
      std::string problem;
      auto store = OpenPostgresStore(databaseUrl, problem);
      if (!store) log::Error(problem);
      return store;
    };
  }
  error = "--database wants sqlite:PATH or postgresql://..., got \"" + RedactedDatabaseUrl(databaseUrl) + "\"";
  return {};
}

std::string RedactedDatabaseUrl(const std::string& url) {
  // postgresql://user:secret@host/db -> postgresql://user:***@host/db
  const auto scheme = url.find("://");
  const auto at = url.find('@');
  if (scheme == std::string::npos || at == std::string::npos || at < scheme) return url;
  const auto colon = url.find(':', scheme + 3);
  if (colon == std::string::npos || colon > at) return url;
  return url.substr(0, colon + 1) + "***" + url.substr(at);
}

}  // namespace plumbelle::server

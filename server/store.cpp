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

std::string MigrateSchema(const SchemaConnection& c, const std::string& begin, std::span<const char* const> migrations) {
  const int latest = static_cast<int>(migrations.size());
  auto failed = [&](const std::string& doing) {
    const std::string why = c.lastError();
    c.exec("ROLLBACK");
    return "cannot " + doing + ": " + why;
  };
  if (!c.exec(begin) || !c.exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)")) {
    return failed("create the version table");
  }
  const auto version = c.readNumber("SELECT COALESCE(MAX(version), 0) FROM schema_version");
  if (!version) return failed("read the schema version");
  if (*version > latest) {
    c.exec("ROLLBACK");
    return "was written by a newer server (schema " + std::to_string(*version) + ")";
  }
  for (int step = *version; step < latest; ++step) {
    if (!c.exec(migrations[step])) return failed("migrate the schema");
  }
  if (*version < latest && !c.exec("INSERT INTO schema_version(version) VALUES(" + std::to_string(latest) + ")")) {
    return failed("migrate the schema");
  }
  if (!c.exec("COMMIT")) return failed("migrate the schema");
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

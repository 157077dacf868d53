// Import of a local game's SQLite database (read only; the local file is never changed).
#include "import.h"

#include <sqlite3.h>

#include <chrono>
#include <vector>

#include "platform/backend/backend_wire.h"
#include "platform/backend/player_database.h"
#include "security.h"

namespace plumbelle::server {

// Copies the accounts and saves of a local SQLite database into the store in two passes. The first
// reads the players into memory and closes the file, the second hands those with entries to
// store.ImportPlayer one at a time. A file that cannot be opened or prepared ends the import
// before the store is touched. A save conflict is counted and the loop goes on, while another
// store error stops it with the counts reached so far.
ImportReport ImportLocalGame(const std::filesystem::path& dataDirectory, const std::string& pepper,
                             PlayerStore& store) {
  ImportReport report;
  const auto file = dataDirectory / PlayerDatabase::kFileName;
  sqlite3* db = nullptr;
  if (!std::filesystem::is_regular_file(file) ||
      sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    report.Error = "No local game database at '" + file.string() + "'";
    // A failed open can still leave a handle that must be closed; when the file was missing db is
    // null and closing does nothing.
    sqlite3_close_v2(db);
    return report;
  }
  sqlite3_busy_timeout(db, 5000);
  struct Player {
    std::string customId;
    UserData entries;
  };
  std::vector<Player> players;
  sqlite3_stmt* accounts = nullptr;
  sqlite3_stmt* entries = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT custom_id, player_id FROM players", -1, &accounts, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "SELECT key, value FROM player_data WHERE player_id = ?1", -1, &entries, nullptr) !=
          SQLITE_OK) {
    report.Error = "'" + file.string() + "' is not a game database: " + sqlite3_errmsg(db);
  }
  auto text = [](sqlite3_stmt* s, int column) {
    // The text is fetched before its byte count, because the fetch may convert the column and
    // change its length. A NULL column becomes an empty string.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
  };
  while (report.Error.empty() && sqlite3_step(accounts) == SQLITE_ROW) {
    Player player{text(accounts, 0), {}};
    const std::string playerId = text(accounts, 1);
    // The statement is reused for each account, and SQLite refuses a new binding until the
    // previous run is reset.
    sqlite3_reset(entries);
    sqlite3_bind_text(entries, 1, playerId.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(entries) == SQLITE_ROW) {
      const std::string key = text(entries, 0);
      // Only the save entries travel; anything else a local game may hold stays behind.
      if (wire::CheckSaveEntry(key, text(entries, 1)).empty()) player.entries.emplace(key, text(entries, 1));
    }
    players.push_back(std::move(player));
  }
  sqlite3_finalize(accounts);
  sqlite3_finalize(entries);
  sqlite3_close_v2(db);
  if (!report.Error.empty()) return report;

  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  for (const auto& player : players) {
    // A player without an accepted entry gets no account in the store and appears in neither
    // count.
    if (player.entries.empty()) continue;
    auto result = store.ImportPlayer(PepperedHash(pepper, player.customId), player.entries, now);
    if (result.Ok()) {
      ++report.Imported;
    } else if (result.Error.Code == BackendErrorCode::SaveConflict) {
      ++report.KeptNewer;
    } else {
      report.Error = result.Error.Report();
      return report;
    }
  }
  return report;
}

}  // namespace plumbelle::server

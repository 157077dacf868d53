// What a player database file holds, read with the plain SQLite API the way the sqlite3 shell would: every
// player entry, and SQLite's integrity check of the file ("ok" when it is sound). Read-only unless `writable`
// (a file left by a power cut, with its log and no shared-memory index, is opened as the game would).
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

namespace plumbelle::test {

inline std::map<std::string, std::string> ReadSavedEntries(const std::filesystem::path& database,
                                                           std::string& integrity, bool writable = false) {
  std::map<std::string, std::string> entries;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    integrity = "cannot open";
    sqlite3_close(db);
    return entries;
  }
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
  integrity = sqlite3_step(statement) == SQLITE_ROW
                  ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
                  : sqlite3_errmsg(db);
  sqlite3_finalize(statement);
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM player_data", -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      entries[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
          reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return entries;
}

}  // namespace plumbelle::test

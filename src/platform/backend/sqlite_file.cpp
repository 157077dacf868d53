/*
 * Wraps a prepared statement and the opening of a database file over the SQLite C API. A statement
 * is prepared in its constructor and finalised in its destructor, and a failed prepare comes back
 * from Step. OpenSqliteFile gives the connection that UseWalJournal then works on, asking for the
 * journal through a statement and choosing the sync level from the answer.
 */
#include "platform/backend/sqlite_file.h"

#include <sqlite3.h>

namespace plumbelle {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql)
    : _code(sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr)) {}
SqliteStatement::~SqliteStatement() { sqlite3_finalize(_statement); }

bool SqliteStatement::Ok() const { return _code == SQLITE_OK; }

bool SqliteStatement::Bind(int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may be gone before Step
  // runs.
  return sqlite3_bind_text(_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
         SQLITE_OK;
}

bool SqliteStatement::Bind(int index, std::int64_t number) {
  return sqlite3_bind_int64(_statement, index, number) == SQLITE_OK;
}

int SqliteStatement::Step() { return _code == SQLITE_OK ? sqlite3_step(_statement) : _code; }

void SqliteStatement::Reset() {
  sqlite3_reset(_statement);
  sqlite3_clear_bindings(_statement);
}

std::string SqliteStatement::Text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(_statement, column))) : "";
}

std::int64_t SqliteStatement::Integer(int column) const { return sqlite3_column_int64(_statement, column); }

int OpenSqliteFile(const std::filesystem::path& file, int extraFlags, int busyTimeoutMs, sqlite3*& db) {
  db = nullptr;
  const int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | extraFlags, nullptr);
  if (code != SQLITE_OK) return code;
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, busyTimeoutMs);
  return SQLITE_OK;
}

int UseWalJournal(sqlite3* db, CommitFlush flush, std::string& mode) {
  {
    SqliteStatement journal(db, "PRAGMA journal_mode = WAL");
    const int code = journal.Step();
    if (code != SQLITE_ROW) return code == SQLITE_DONE ? SQLITE_ERROR : code;
    mode = journal.Text(0);
  }
  // OnlyWithoutWal with mode "wal" gives NORMAL; the same flush with mode "delete" gives FULL.
  const bool full = flush == CommitFlush::Always || mode != "wal";
  return sqlite3_exec(db, full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
}

}  // namespace plumbelle

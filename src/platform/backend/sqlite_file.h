// What our SQLite files share (the game's player database and the backend server's store): a statement
// that finalises itself, and the opening — extended result codes, a busy timeout, the WAL journal.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace plumbelle {

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const char* sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  int PrepareCode() const { return _code; }
  bool Ok() const;
  bool Bind(int index, const std::string& text);
  bool Bind(int index, std::int64_t number);
  // The step's code, or the prepare's error code when that failed.
  int Step();
  // Ready to run again, with no values bound.
  void Reset();
  std::string Text(int column) const;
  std::int64_t Integer(int column) const;

 private:
  sqlite3_stmt* _statement = nullptr;
  int _code;
};

// Opens (creating it when missing) `file` with `extraFlags` beside read-write; `db` is set even when it fails
// (close it then). SQLITE_OK or the failing code.
int OpenSqliteFile(const std::filesystem::path& file, int extraFlags, int busyTimeoutMs, sqlite3*& db);

// WAL keeps readers and the writer apart. Under WAL, NORMAL sync keeps every commit through a kill and the
// file sound through a power cut, which may only take the last few commits; FULL flushes every commit (a
// commit that was answered survives a power cut), and is the only sound choice without WAL.
enum class CommitFlush { Always, OnlyWithoutWal };
// Sets the journal and sync; `mode` is the journal SQLite took ("wal", or what the file system allowed).
// SQLITE_OK or the failing code.
int UseWalJournal(sqlite3* db, CommitFlush flush, std::string& mode);
// How the player's own database flushes on this target (sqlite_file_native.cpp, sqlite_file_web.cpp), and
// whether a worker thread of its own syncs and checkpoints it (WalSyncer) or every commit is flushed as made.
CommitFlush PlayerDatabaseFlush();
bool PlayerDatabaseSyncsOnAWorker();

}  // namespace plumbelle

// SQLite storage of accounts and player entries. Every statement binds its values; no SQL is built from data.
#include "platform/backend/player_database.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "platform/backend/sqlite_file.h"
#include "platform/system/file_io.h"
#include "platform/system/random_id.h"

namespace plumbelle {

namespace {

// The script runs when OpenOnce reads a lower version than kSchemaVersion. Its last line must
// store that same number: with the constant at 2 and this still at 1, the script would run again
// at every open. IF NOT EXISTS makes it harmless when another process has created the tables in
// the meantime.
constexpr const char* kCreateSchema = R"sql(
CREATE TABLE IF NOT EXISTS players(
  custom_id TEXT PRIMARY KEY,
  player_id TEXT UNIQUE NOT NULL);
CREATE TABLE IF NOT EXISTS player_data(
  player_id TEXT,
  key TEXT,
  value TEXT NOT NULL,
  updated INTEGER,
  PRIMARY KEY(player_id, key));
CREATE TABLE IF NOT EXISTS damaged_entries(
  id INTEGER PRIMARY KEY,
  player_id TEXT,
  key TEXT,
  value TEXT,
  reason TEXT,
  time INTEGER);
PRAGMA user_version = 1;
)sql";

// BEGIN IMMEDIATE takes the write lock up front, so a busy database fails here and not half way through.
class WriteTransaction {
 public:
  // Failing to begin throws nothing, so the caller has to look at BeginCode() before it writes.
  explicit WriteTransaction(sqlite3* db)
      : _db(db), _code(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) {}
  ~WriteTransaction() {
    // A login or save that returns early is undone here. A COMMIT that failed leaves _committed
    // false and is rolled back too; when BEGIN itself failed there is nothing to undo.
    if (_code == SQLITE_OK && !_committed) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  int BeginCode() const { return _code; }
  int Commit() {
    const int code = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    _committed = code == SQLITE_OK;
    return code;
  }

 private:
  sqlite3* _db;
  int _code;
  bool _committed = false;
};

}  // namespace

// The clock is borrowed and must outlive this object. It may be null; the system clock then stamps
// a file that is moved aside.
PlayerDatabase::PlayerDatabase(std::filesystem::path file, int busyTimeoutMs, const Clock* clock)
    : _path(std::move(file)), _busyTimeoutMs(busyTimeoutMs), _clock(clock) {}

PlayerDatabase::~PlayerDatabase() { Close(); }

void PlayerDatabase::Close() {
  // The _v2 form accepts a statement that is still alive, as when OpenOnce fails in the middle of
  // its version query; SQLite then frees the connection once that statement is finalized. Plain
  // sqlite3_close would refuse with SQLITE_BUSY.
  if (_db) sqlite3_close_v2(_db);
  // A null handle is what makes the next EnsureOpen open the file again.
  _db = nullptr;
}

namespace {

// Said last in every storage error, for the player: a full disk is a full disk, whatever SQLite made of the
// failed write.
std::string PlainReason(int code, int systemError) {
  // Extended codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
  // 0xff gives 5, SQLITE_BUSY.
  const int primary = code & 0xff;
  if (systemError == ENOSPC || primary == SQLITE_FULL) return "the disk is full";
  if (systemError == EROFS || systemError == EACCES || systemError == EPERM || primary == SQLITE_READONLY ||
      primary == SQLITE_CANTOPEN || primary == SQLITE_PERM) {
    return "the folder it is kept in cannot be written to";
  }
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return "another program is holding the saved game";
  return "the saved game cannot be written";
}

}  // namespace

// Has to be called before anything else uses the connection, because sqlite3_errmsg and
// sqlite3_system_errno tell only of the latest failure. Without a connection the text comes from
// the code alone.
BackendError PlayerDatabase::StorageError(const std::string& doing, int code) const {
  std::string detail = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(code);
  const std::string codeText = sqlite3_errstr(code);
  // The general text is added only when it says something else: "UNIQUE constraint failed:
  // players.player_id" gets " (constraint failed)", while "database is locked" is not said twice.
  if (detail != codeText) detail += " (" + codeText + ")";
  const int systemError = _db ? sqlite3_system_errno(_db) : 0;
  if (systemError == ENOSPC) detail = "the disk is full (" + detail + ")";
  BackendError error{BackendErrorCode::StorageFailure,
                     "Player database '" + _path.string() + "': cannot " + doing + ": " + detail + "; " +
                         PlainReason(code, systemError)};
  log::Error(error.Message);
  return error;
}

// Each public operation calls this before it touches _db; no error means the connection is ready.
// An open connection is kept as it is, without a new check of the file.
std::optional<BackendError> PlayerDatabase::EnsureOpen() {
  if (_db) return std::nullopt;
  bool notADatabase = false;
  auto error = OpenOnce(notADatabase);
  // Only a file that SQLite says is no database goes on to be replaced. A locked file, a full disk
  // or a newer schema returns its error here and leaves the file in place.
  if (!error || !notADatabase) return error;
  // Somebody's file all the same: it goes aside whole (with any journal of it) before a new database starts.
  const std::int64_t now = _clock ? _clock->NowUtcSeconds()
                                  : std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count();
  std::filesystem::path movedTo;
  // OpenOnce has closed its connection by now, so the file can be renamed. If the move fails, the
  // caller gets the error of the open; the reason for the failed move is only in the log.
  if (auto moved = MoveDamagedFileAside(_path, now, &movedTo); !moved) {
    log::Error("The player database '" + _path.string() + "' is not a database and cannot be moved aside: " +
               moved.Error);
    return error;
  }
  // SQLite finds these files by the database's name, so a leftover one would be taken as belonging
  // to the new database. Each gets the kept file's new name plus its own suffix, which keeps the
  // set together.
  for (const char* journal : {"-wal", "-shm", "-journal"}) {
    std::filesystem::path side = _path;
    side += journal;
    std::error_code ec;
    if (std::filesystem::exists(side, ec)) {
      std::filesystem::path sideMovedTo = movedTo;
      sideMovedTo += journal;
      std::filesystem::rename(side, sideMovedTo, ec);
    }
  }
  log::Error("The player database '" + _path.string() + "' is not a database; kept it as '" + movedTo.string() +
             "' and started a new one");
  _keptDamagedAs = movedTo;
  // Tried once more and no further: if this open fails as well, its error is returned and nothing
  // else is moved.
  return OpenOnce(notADatabase);
}

// Any failure leaves _db null, so a later call starts again from the first step. `notADatabase` is
// set only by the version query and tells EnsureOpen whether moving the file aside makes sense.
std::optional<BackendError> PlayerDatabase::OpenOnce(bool& notADatabase) {
  notADatabase = false;
  if (auto made = EnsureDirectory(_path.parent_path()); !made) {
    BackendError error{BackendErrorCode::StorageFailure, "Cannot open the player database: " + made.Error};
    log::Error(error.Message);
    return error;
  }
  int code = OpenSqliteFile(_path, 0, _busyTimeoutMs, _db);
  // The error is built before Close, while the connection can still give its message. `code` is
  // captured by reference, so the lambda reports the value it has at the time of the call.
  auto fail = [&](const std::string& doing) {
    auto error = StorageError(doing, code);
    Close();
    return error;
  };
  if (code != SQLITE_OK) return fail("open the file");

  // The version check is the first read: it is what finds out that a file is not a database at all.
  std::int64_t version = 0;
  {
    // The enclosing block ends this statement before the journal mode is changed below, which
    // SQLite does not allow while a read is open.
    SqliteStatement query(_db, "PRAGMA user_version");
    code = query.PrepareCode();
    if (code == SQLITE_OK) code = query.Step();
    if (code != SQLITE_ROW) {
      notADatabase = (code & 0xff) == SQLITE_NOTADB;
      return fail("read it");
    }
    version = query.Integer(0);
  }
  // SQLite itself has not failed here, so the message is written by hand instead of through
  // `fail`. `notADatabase` stays false: a file at version 2 is refused by a game that knows
  // version 1, but not moved or changed.
  if (version > kSchemaVersion) {
    BackendError error{BackendErrorCode::StorageFailure,
                       "The player database '" + _path.string() + "' was written by a newer version of the game"};
    log::Error(error.Message);
    Close();
    return error;
  }

  std::string journal;
  code = UseWalJournal(_db, PlayerDatabaseFlush(), journal);
  if (code != SQLITE_OK) return fail("set it up");
  // A journal mode other than WAL is only warned about; the database is used all the same.
  if (journal != "wal") {
    log::Warning("The player database '" + _path.string() + "' cannot use WAL here; using " + journal);
  }
  if (PlayerDatabaseSyncsOnAWorker()) {
    // A checkpoint syncs the disk: it is the local backend's sync worker's job, never a save's in a frame.
    sqlite3_exec(_db, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr);
  }

  // A new file reads as version 0 and gets its tables; one already at version 1 skips this, so
  // opening it needs no write lock here.
  if (version < kSchemaVersion) {
    WriteTransaction transaction(_db);
    code = transaction.BeginCode();
    if (code != SQLITE_OK) return fail("create the tables");
    code = sqlite3_exec(_db, kCreateSchema, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) code = transaction.Commit();
    if (code != SQLITE_OK) return fail("create the tables");
  }
  return std::nullopt;
}

// Needs an open connection. A missing player (SQLITE_DONE) is an ordinary UnknownPlayer answer and
// is not logged; a failed prepare or step falls through to the storage error.
std::optional<BackendError> PlayerDatabase::CheckPlayerExists(const std::string& playerId) {
  SqliteStatement query(_db, "SELECT 1 FROM players WHERE player_id = ?1");
  int code = query.PrepareCode();
  if (code == SQLITE_OK) {
    query.Bind(1, playerId);
    code = query.Step();
  }
  if (code == SQLITE_ROW) return std::nullopt;
  if (code == SQLITE_DONE) return BackendError{BackendErrorCode::UnknownPlayer, "No player with id " + playerId};
  return StorageError("look up the player", code);
}

BackendResult<LoginResult> PlayerDatabase::LoginWithCustomId(const std::string& customId) {
  using Result = BackendResult<LoginResult>;
  // The length is counted in bytes, not characters, and checked before the file is opened.
  if (customId.empty() || customId.size() > kMaxCustomIdBytes) {
    return Result::Failure(BackendErrorCode::InvalidRequest, "The login id must have 1 to 128 bytes");
  }
  if (auto error = EnsureOpen()) return {std::nullopt, *error};

  // An empty result has two meanings, told apart by `code`: SQLITE_DONE means there is no such
  // account, anything else is a failure. Callers must check it before they go on to create one.
  auto find = [&](int& code) -> std::optional<std::string> {
    SqliteStatement query(_db, "SELECT player_id FROM players WHERE custom_id = ?1");
    code = query.PrepareCode();
    if (code != SQLITE_OK) return std::nullopt;
    query.Bind(1, customId);
    code = query.Step();
    if (code == SQLITE_ROW) return query.Text(0);
    return std::nullopt;
  };

  // A returning player only reads, so logging in works even while another process holds the write lock.
  int code = SQLITE_OK;
  if (auto found = find(code)) return Result::Success({*found, false});
  if (code != SQLITE_DONE) return {std::nullopt, StorageError("look up the account", code)};

  WriteTransaction transaction(_db);
  if ((code = transaction.BeginCode()) != SQLITE_OK) return {std::nullopt, StorageError("create the account", code)};
  // Looked up again under the write lock, since the first lookup held none. Returning here rolls
  // back a transaction that wrote nothing.
  if (auto found = find(code)) return Result::Success({*found, false});  // made by another process meanwhile
  if (code != SQLITE_DONE) return {std::nullopt, StorageError("look up the account", code)};

  SqliteStatement insert(_db, "INSERT INTO players(custom_id, player_id) VALUES(?1, ?2)");
  if ((code = insert.PrepareCode()) != SQLITE_OK) return {std::nullopt, StorageError("create the account", code)};
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string playerId = RandomHexId(8);
    // A statement that has been stepped must be reset before it takes new values. The failed
    // INSERT undid only itself, so the next attempt goes on in the same transaction.
    insert.Reset();
    insert.Bind(1, customId);
    insert.Bind(2, playerId);
    code = insert.Step();
    if (code == SQLITE_DONE) {
      if ((code = transaction.Commit()) != SQLITE_OK) {
        return {std::nullopt, StorageError("create the account", code)};
      }
      return Result::Success({playerId, true});
    }
    // This needs extended result codes: against a plain SQLITE_CONSTRAINT the test would end the
    // loop at the first clash.
    if (code != SQLITE_CONSTRAINT_UNIQUE) break;  // a clash of random ids is retried with a new one
  }
  return {std::nullopt, StorageError("create the account", code)};
}

// A known player without entries gets an empty map and success; an unknown id is an error.
BackendResult<UserData> PlayerDatabase::ReadEntries(const std::string& playerId) {
  using Result = BackendResult<UserData>;
  if (auto error = EnsureOpen()) return {std::nullopt, *error};
  if (auto error = CheckPlayerExists(playerId)) return {std::nullopt, *error};

  SqliteStatement query(_db, "SELECT key, value FROM player_data WHERE player_id = ?1 ORDER BY key");
  int code = query.PrepareCode();
  if (code != SQLITE_OK) return {std::nullopt, StorageError("read the player's entries", code)};
  query.Bind(1, playerId);
  UserData entries;
  while ((code = query.Step()) == SQLITE_ROW) entries.emplace(query.Text(0), query.Text(1));
  // The loop also ends on a failure. What was read so far is then dropped, so that part of a save
  // is not taken for the whole.
  if (code != SQLITE_DONE) return {std::nullopt, StorageError("read the player's entries", code)};
  return Result::Success(std::move(entries));
}

// All entries are stored or none. Keys that are not named keep their stored values, since nothing
// is deleted here.
BackendResult<BackendDone> PlayerDatabase::UpdateEntries(const std::string& playerId, const UserData& entries,
                                                         std::int64_t nowUtcSeconds, int busyTimeoutMs) {
  using Result = BackendResult<BackendDone>;
  if (entries.size() > kMaxEntriesPerUpdate) {
    return Result::Failure(BackendErrorCode::InvalidRequest, "Too many entries in one update (" +
                                                                 std::to_string(entries.size()) + ", at most " +
                                                                 std::to_string(kMaxEntriesPerUpdate) + ")");
  }
  for (const auto& [key, value] : entries) {
    if (key.empty() || key.size() > kMaxKeyBytes) {
      return Result::Failure(BackendErrorCode::InvalidRequest, "Entry keys must have 1 to 128 bytes");
    }
    if (value.size() > kMaxValueBytes) {
      return Result::Failure(BackendErrorCode::InvalidRequest,
                             "Entry \"" + key + "\" is too large (" + std::to_string(value.size()) + " bytes)");
    }
  }
  if (auto error = EnsureOpen()) return {std::nullopt, *error};

  // The wait for another process comes at BEGIN IMMEDIATE, so the special timeout covers only
  // that: 0 fails at once when the lock is held, and -1 leaves the connection's own timeout.
  if (busyTimeoutMs >= 0) sqlite3_busy_timeout(_db, busyTimeoutMs);
  WriteTransaction transaction(_db);
  // Put back before the result is looked at, so a failed BEGIN does not leave the short timeout on
  // the connection.
  if (busyTimeoutMs >= 0) sqlite3_busy_timeout(_db, _busyTimeoutMs);
  int code = transaction.BeginCode();
  if (code != SQLITE_OK) return {std::nullopt, StorageError("save the player's entries", code)};
  // Checked inside the transaction, so no other process can change the players table between this
  // check and the commit.
  if (auto error = CheckPlayerExists(playerId)) return {std::nullopt, *error};

  SqliteStatement upsert(_db,
                   "INSERT INTO player_data(player_id, key, value, updated) VALUES(?1, ?2, ?3, ?4) "
                   "ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value, updated = excluded.updated");
  if ((code = upsert.PrepareCode()) != SQLITE_OK) {
    return {std::nullopt, StorageError("save the player's entries", code)};
  }
  for (const auto& [key, value] : entries) {
    upsert.Reset();
    upsert.Bind(1, playerId);
    upsert.Bind(2, key);
    upsert.Bind(3, value);
    upsert.Bind(4, nowUtcSeconds);
    // Leaving here drops the entries already written in this loop as well, because the transaction
    // is not committed.
    if ((code = upsert.Step()) != SQLITE_DONE) {
      return {std::nullopt, StorageError("save the player's entries", code)};
    }
  }
  if ((code = transaction.Commit()) != SQLITE_OK) {
    return {std::nullopt, StorageError("save the player's entries", code)};
  }
  return Result::Success({});
}

// Neither the player nor the sizes are checked. Each call adds a row with a new id, so keeping the
// same entry twice gives two rows. The single INSERT is its own transaction and waits for a lock
// as long as the connection's timeout allows.
BackendResult<BackendDone> PlayerDatabase::KeepDamagedEntry(const std::string& playerId, const std::string& key,
                                                            const std::string& value, const std::string& reason,
                                                            std::int64_t nowUtcSeconds) {
  using Result = BackendResult<BackendDone>;
  if (auto error = EnsureOpen()) return {std::nullopt, *error};
  SqliteStatement insert(_db, "INSERT INTO damaged_entries(player_id, key, value, reason, time) VALUES(?1, ?2, ?3, ?4, ?5)");
  int code = insert.PrepareCode();
  if (code == SQLITE_OK) {
    insert.Bind(1, playerId);
    insert.Bind(2, key);
    insert.Bind(3, value);
    insert.Bind(4, reason);
    insert.Bind(5, nowUtcSeconds);
    code = insert.Step();
  }
  if (code != SQLITE_DONE) return {std::nullopt, StorageError("keep a damaged entry", code)};
  return Result::Success({});
}

}  // namespace plumbelle

// SQLite store. Every statement binds its values; no SQL is built from data.
#include "sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/backend/backend_wire.h"
#include "platform/backend/sqlite_file.h"
#include "platform/system/random_id.h"

namespace plumbelle::server {

namespace {

// Each step moves the schema from version N to N + 1; a new release appends one.
constexpr const char* kMigrations[] = {
    R"sql(
CREATE TABLE IF NOT EXISTS players(custom_id TEXT PRIMARY KEY, player_id TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS players_by_player ON players(player_id);
CREATE TABLE IF NOT EXISTS player_data(player_id TEXT, key TEXT, value TEXT NOT NULL, updated INTEGER,
                                       PRIMARY KEY(player_id, key));
CREATE TABLE IF NOT EXISTS damaged_entries(id INTEGER PRIMARY KEY, player_id TEXT, key TEXT, value TEXT,
                                           reason TEXT, time INTEGER);
CREATE TABLE IF NOT EXISTS sessions(ticket_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL, expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS link_codes(code_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL UNIQUE,
                                      expires INTEGER NOT NULL);
)sql",
    R"sql(
CREATE INDEX IF NOT EXISTS damaged_by_player ON damaged_entries(player_id, id);
CREATE INDEX IF NOT EXISTS sessions_by_player ON sessions(player_id);
)sql",
    // Saves already stored count as the first revision.
    R"sql(
CREATE TABLE IF NOT EXISTS save_revisions(player_id TEXT PRIMARY KEY, revision INTEGER NOT NULL);
INSERT OR IGNORE INTO save_revisions(player_id, revision) SELECT DISTINCT player_id, 1 FROM player_data;
)sql",
};

// Every table holding a player's data, apart from its devices.
constexpr const char* kPlayerTables[] = {"player_data", "save_revisions", "damaged_entries", "sessions", "link_codes"};

// The server's statements bind and step without looking at each bind: a bind only fails for a wrong index.
class Statement : public SqliteStatement {
 public:
  using SqliteStatement::SqliteStatement;
  // Returns the derived type so that binds can be chained and followed by Step; the index is the
  // number after the ? in the SQL, from 1.
  Statement& Bind(int index, const std::string& text) {
    SqliteStatement::Bind(index, text);
    return *this;
  }
  Statement& Bind(int index, std::int64_t number) {
    SqliteStatement::Bind(index, number);
    return *this;
  }
};

// Holds one connection, which it owns and closes. Calls that write several rows together open a
// Transaction, work through the private helpers and commit last; returning before that leaves the
// rollback to the Transaction's destructor. The helpers begin no transaction themselves, because
// SQLite does not nest BEGIN, and those that write rely on the caller's. A transaction belongs to
// the whole connection and there is no lock here, so two threads must not use one store at the
// same time.
class SqliteStore final : public PlayerStore {
 public:
  explicit SqliteStore(sqlite3* db) : _db(db) {}
  ~SqliteStore() override { sqlite3_close_v2(_db); }

  BackendResult<LoginResult> Login(const std::string& idHash, const std::string& ticketHash,
                                   std::int64_t expiresAt) override {
    Transaction t(*this);
    if (!t.Ok()) return Fail<LoginResult>("log in");
    auto account = FindOrCreate(idHash);
    if (!account.Ok()) return account;
    // Account and session are committed together, so a failed session insert does not leave a new
    // account behind.
    if (!AddSession(ticketHash, account.Value->PlayerId, expiresAt) || !t.Commit()) return Fail<LoginResult>("log in");
    return account;
  }

  BackendResult<std::string> FindSession(const std::string& ticketHash, std::int64_t now) override {
    // A session with expires 1000 is found at 999 but not at 1000. PurgeExpired deletes with <=,
    // the exact opposite, so for the same `now` it takes no session that still passes here.
    Statement q(_db, "SELECT player_id FROM sessions WHERE ticket_hash = ?1 AND expires > ?2");
    q.Bind(1, ticketHash).Bind(2, now);
    const int code = q.Step();
    // The three outcomes stay apart: no row sends the client back to log in, while any other code
    // is a storage failure and must not look like an expired ticket.
    if (code == SQLITE_ROW) return BackendResult<std::string>::Success(q.Text(0));
    if (code == SQLITE_DONE) {
      return BackendResult<std::string>::Failure(BackendErrorCode::NotLoggedIn,
                                                 "The session ticket is unknown or has expired; log in again");
    }
    return Fail<std::string>("check the session");
  }

  BackendResult<RevisedSave> ReadSave(const std::string& playerId) override {
    // One read transaction: the entries and their revision as of one moment.
    if (sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return Fail<RevisedSave>("read the save");
    auto save = ReadSaveInTransaction(playerId);
    // Runs after a failed read too; otherwise the transaction could stay open and the next BEGIN
    // would fail. `save` already holds its error text, which this call might replace in the
    // connection.
    sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
    return save;
  }

  // Writes only when the stored save is still the one the update was made from. If two devices
  // both hold revision 4, the first stores 5 and the second is refused because 5 != 4. A player
  // without a save stands at 0, so the first update must name 0.
  BackendResult<std::int64_t> UpdateEntries(const std::string& playerId, const UserData& entries,
                                            std::int64_t baseRevision, std::int64_t now) override {
    Transaction t(*this);
    if (!t.Ok()) return Fail<std::int64_t>("save the player's entries");
    // Read under the write lock, so no other connection can change the revision between this check
    // and the commit.
    auto stored = ReadRevision(playerId);
    if (!stored.Ok()) return stored;
    if (*stored.Value != baseRevision) return {std::nullopt, NotFromStoredRevision()};
    const std::int64_t revision = baseRevision + 1;
    if (!Upsert(playerId, entries, revision, now) || !t.Commit()) return Fail<std::int64_t>("save the player's entries");
    return BackendResult<std::int64_t>::Success(revision);
  }

  BackendResult<BackendDone> KeepDamagedEntry(const std::string& playerId, const std::string& key,
                                              const std::string& value, const std::string& reason,
                                              std::int64_t now, const DamagedLimits& limits) override {
    Transaction t(*this);
    Statement q(_db, "INSERT INTO damaged_entries(player_id, key, value, reason, time) VALUES(?1, ?2, ?3, ?4, ?5)");
    q.Bind(1, playerId).Bind(2, key).Bind(3, value).Bind(4, reason).Bind(5, now);
    // Newest first: each entry's place and the bytes of it and every newer one.
    Statement trim(_db, R"sql(
DELETE FROM damaged_entries WHERE id IN (
  SELECT id FROM (
    SELECT id, time, ROW_NUMBER() OVER newest AS place,
           SUM(length(CAST(value AS BLOB)) + length(CAST(reason AS BLOB))) OVER newest AS bytes
    FROM damaged_entries WHERE player_id = ?1 WINDOW newest AS (ORDER BY id DESC))
  WHERE place > ?2 OR bytes > ?3 OR time < ?4))sql");
    // With MaxBytes 1000 and sizes 400, 500 and 300 from the newest back, the running sums are
    // 400, 900 and 1200, so the third goes and so does everything older. An entry larger than
    // MaxBytes by itself is removed in the same call that added it.
    trim.Bind(1, playerId).Bind(2, limits.MaxEntries).Bind(3, limits.MaxBytes).Bind(4, now - limits.RetentionSeconds);
    // The statements above do nothing until stepped, so a failed BEGIN can be noticed here. The
    // chain keeps the order: the new entry is inserted before trimming, so it counts towards the
    // limits.
    if (!t.Ok() || q.Step() != SQLITE_DONE || trim.Step() != SQLITE_DONE || !t.Commit()) {
      return Fail<BackendDone>("keep a damaged entry");
    }
    return BackendResult<BackendDone>::Success({});
  }

  BackendResult<BackendDone> AddLinkCode(const std::string& playerId, const std::string& codeHash,
                                         std::int64_t expiresAt) override {
    Transaction t(*this);
    Statement drop(_db, "DELETE FROM link_codes WHERE player_id = ?1");
    drop.Bind(1, playerId);
    Statement add(_db, "INSERT INTO link_codes(code_hash, player_id, expires) VALUES(?1, ?2, ?3)");
    add.Bind(1, codeHash).Bind(2, playerId).Bind(3, expiresAt);
    // The old code must go first, because player_id is unique in link_codes and the insert would
    // fail. A player therefore has at most one code, and a new one voids the last.
    if (!t.Ok() || drop.Step() != SQLITE_DONE || add.Step() != SQLITE_DONE || !t.Commit()) {
      return Fail<BackendDone>("make a link code");
    }
    return BackendResult<BackendDone>::Success({});
  }

  // Moves a device to the player who made the code and logs it in there. The code's row is deleted
  // in the same transaction, so it works once, yet a failure further on rolls back and leaves it
  // usable.
  BackendResult<LoginResult> ClaimLinkCode(const std::string& codeHash, const std::string& idHash,
                                           const std::string& ticketHash, std::int64_t expiresAt,
                                           std::int64_t now) override {
    Transaction t(*this);
    if (!t.Ok()) return Fail<LoginResult>("link the device");
    Statement find(_db, "SELECT player_id FROM link_codes WHERE code_hash = ?1 AND expires > ?2");
    find.Bind(1, codeHash).Bind(2, now);
    const int code = find.Step();
    if (code == SQLITE_DONE) {
      return BackendResult<LoginResult>::Failure(BackendErrorCode::InvalidRequest,
                                                 "The link code is unknown, used or expired");
    }
    if (code != SQLITE_ROW) return Fail<LoginResult>("link the device");
    const std::string playerId = find.Text(0);
    // Read before the upsert below overwrites it; afterwards nothing would tell which player the
    // device came from.
    auto before = FindPlayer(idHash);
    if (!before.Ok()) return {std::nullopt, before.Error};
    Statement use(_db, "DELETE FROM link_codes WHERE code_hash = ?1");
    use.Bind(1, codeHash);
    Statement link(_db,
                   "INSERT INTO players(custom_id, player_id) VALUES(?1, ?2) "
                   "ON CONFLICT(custom_id) DO UPDATE SET player_id = excluded.player_id");
    link.Bind(1, idHash).Bind(2, playerId);
    // DropIfOrphaned has to follow the link step: until then the device still counts for its old
    // player. A device of player A that claims a code of B takes A's data with it only if A has no
    // other device; a device already on B drops nothing.
    if (use.Step() != SQLITE_DONE || link.Step() != SQLITE_DONE || !AddSession(ticketHash, playerId, expiresAt) ||
        (!before.Value->empty() && *before.Value != playerId && !DropIfOrphaned(*before.Value)) || !t.Commit()) {
      return Fail<LoginResult>("link the device");
    }
    return BackendResult<LoginResult>::Success({playerId, false});
  }

  // Takes no base revision: the import is refused only when wire::IsOlderSave says so, and
  // otherwise becomes the next revision. A client still holding the earlier revision is then
  // refused at its next update.
  BackendResult<std::string> ImportPlayer(const std::string& idHash, const UserData& entries,
                                          std::int64_t now) override {
    Transaction t(*this);
    if (!t.Ok()) return Fail<std::string>("import the player");
    auto account = FindOrCreate(idHash);
    if (!account.Ok()) return {std::nullopt, account.Error};
    auto stored = ReadSaveInTransaction(account.Value->PlayerId);
    if (!stored.Ok()) return {std::nullopt, stored.Error};
    if (wire::IsOlderSave(stored.Value->Entries, entries)) return {std::nullopt, ImportConflict(stored.Value->Entries, entries)};
    if (!Upsert(account.Value->PlayerId, entries, stored.Value->Revision + 1, now) || !t.Commit()) {
      return Fail<std::string>("import the player");
    }
    return BackendResult<std::string>::Success(account.Value->PlayerId);
  }

  BackendResult<bool> DeletePlayer(const std::string& playerId) override {
    Transaction t(*this);
    Statement devices(_db, "DELETE FROM players WHERE player_id = ?1");
    devices.Bind(1, playerId);
    if (!t.Ok() || devices.Step() != SQLITE_DONE) return Fail<bool>("delete the player");
    // sqlite3_changes tells of the latest finished write, so it must be read before DropPlayerData
    // deletes more. False means no device pointed to this player; leftover data is removed all the
    // same.
    const bool existed = sqlite3_changes(_db) > 0;
    if (!DropPlayerData(playerId) || !t.Commit()) return Fail<bool>("delete the player");
    return BackendResult<bool>::Success(existed);
  }

  // Each delete commits by itself and its result is not looked at, so one that fails does not hold
  // back the others.
  void PurgeExpired(std::int64_t now, std::int64_t damagedBefore) override {
    Statement sessions(_db, "DELETE FROM sessions WHERE expires <= ?1");
    sessions.Bind(1, now).Step();
    Statement codes(_db, "DELETE FROM link_codes WHERE expires <= ?1");
    codes.Bind(1, now).Step();
    Statement damaged(_db, "DELETE FROM damaged_entries WHERE time < ?1");
    damaged.Bind(1, damagedBefore).Step();
    for (const char* table : kPlayerTables) {
      // A table name cannot be bound as a value, so it is joined into the text; it comes only from
      // the constant list. The delete takes rows whose player has no device left.
      const std::string sql = std::string("DELETE FROM ") + table +
                              " WHERE NOT EXISTS (SELECT 1 FROM players WHERE players.player_id = " + table +
                              ".player_id)";
      Statement orphans(_db, sql.c_str());
      orphans.Step();
    }
  }

  bool Ping() override {
    // Touches no table, so it shows only that the connection runs statements.
    Statement q(_db, "SELECT 1");
    return q.Step() == SQLITE_ROW;
  }

 private:
  // BEGIN IMMEDIATE takes the write lock up front, so a read-then-write never fails half-way on a busy file.
  class Transaction {
   public:
    explicit Transaction(SqliteStore& store) : _db(store._db) {
      // Fails when the write lock cannot be had. Callers must check Ok() before they write, since
      // without a transaction each statement would commit by itself.
      _ok = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Transaction() {
      // Also covers a COMMIT that failed, because _done is then still false and the transaction
      // may still be open.
      if (_ok && !_done) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool Ok() const { return _ok; }
    bool Commit() {
      _done = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
      return _done;
    }

   private:
    sqlite3* _db;
    bool _ok = false;
    bool _done = false;
  };

  template <class T>
  BackendResult<T> Fail(const std::string& doing) {
    // Takes the connection's latest message, so call it right after the failing step. In a return
    // statement it runs before the Transaction's destructor, whose ROLLBACK could replace the
    // message.
    return BackendResult<T>::Failure(BackendErrorCode::StorageFailure,
                                     "Player database: cannot " + doing + ": " + sqlite3_errmsg(_db));
  }

  // Both saves must have a readable save time, since both results are dereferenced; call it only
  // once wire::IsOlderSave has compared them.
  static BackendError ImportConflict(const UserData& stored, const UserData& update) {
    return {BackendErrorCode::SaveConflict, "The server's save is newer than the imported one (stored " +
                                                std::to_string(*wire::ReadSaveTime(stored)) + ", imported " +
                                                std::to_string(*wire::ReadSaveTime(update)) + "); it is kept"};
  }

  // The flag in the result is true when the account was made here. Lookup and insert are two
  // statements, so the caller must hold the write lock, or two logins could both find no account.
  BackendResult<LoginResult> FindOrCreate(const std::string& idHash) {
    auto found = FindPlayer(idHash);
    if (!found.Ok()) return {std::nullopt, found.Error};
    if (!found.Value->empty()) return BackendResult<LoginResult>::Success({*found.Value, false});
    Statement add(_db, "INSERT INTO players(custom_id, player_id) VALUES(?1, ?2)");
    const std::string playerId = RandomHexId(8);
    add.Bind(1, idHash).Bind(2, playerId);
    if (add.Step() != SQLITE_DONE) return Fail<LoginResult>("create the account");
    return BackendResult<LoginResult>::Success({playerId, true});
  }

  // The player a device logs in to; empty when it has no account.
  BackendResult<std::string> FindPlayer(const std::string& idHash) {
    Statement find(_db, "SELECT player_id FROM players WHERE custom_id = ?1");
    find.Bind(1, idHash);
    const int code = find.Step();
    if (code != SQLITE_ROW && code != SQLITE_DONE) return Fail<std::string>("look up the account");
    return BackendResult<std::string>::Success(code == SQLITE_ROW ? find.Text(0) : std::string());
  }

  // Everything of a player but its devices.
  bool DropPlayerData(const std::string& playerId) {
    // Stops at the first failure with some tables already emptied, so the caller must roll back
    // when it gets false.
    for (const char* table : kPlayerTables) {
      const std::string sql = std::string("DELETE FROM ") + table + " WHERE player_id = ?1";
      Statement drop(_db, sql.c_str());
      drop.Bind(1, playerId);
      if (drop.Step() != SQLITE_DONE) return false;
    }
    return true;
  }

  // A player no device logs in to any more goes, with its data.
  bool DropIfOrphaned(const std::string& playerId) {
    Statement left(_db, "SELECT 1 FROM players WHERE player_id = ?1");
    left.Bind(1, playerId);
    const int code = left.Step();
    // A row means another device still uses the player, which counts as success with nothing to
    // do. A failed lookup gives false and is never taken for "no device left".
    if (code == SQLITE_ROW) return true;
    return code == SQLITE_DONE && DropPlayerData(playerId);
  }

  bool AddSession(const std::string& ticketHash, const std::string& playerId, std::int64_t expiresAt) {
    Statement add(_db, "INSERT INTO sessions(ticket_hash, player_id, expires) VALUES(?1, ?2, ?3)");
    add.Bind(1, ticketHash).Bind(2, playerId).Bind(3, expiresAt);
    return add.Step() == SQLITE_DONE;
  }

  // Only the revision is read before a write: enough to refuse a save made from another one.
  BackendResult<std::int64_t> ReadRevision(const std::string& playerId) {
    Statement q(_db, "SELECT revision FROM save_revisions WHERE player_id = ?1");
    q.Bind(1, playerId);
    const int code = q.Step();
    if (code != SQLITE_ROW && code != SQLITE_DONE) return Fail<std::int64_t>("read the save's revision");
    // No row means nothing was saved yet, which counts as revision 0.
    return BackendResult<std::int64_t>::Success(code == SQLITE_ROW ? q.Integer(0) : 0);
  }

  // Revision and entries come from two queries, so the caller must hold a transaction for them to
  // belong together.
  BackendResult<RevisedSave> ReadSaveInTransaction(const std::string& playerId) {
    auto revision = ReadRevision(playerId);
    if (!revision.Ok()) return {std::nullopt, revision.Error};
    Statement q(_db, "SELECT key, value FROM player_data WHERE player_id = ?1");
    q.Bind(1, playerId);
    RevisedSave save{{}, *revision.Value};
    int code;
    while ((code = q.Step()) == SQLITE_ROW) save.Entries.emplace(q.Text(0), q.Text(1));
    // The loop ends at any code that is not a row; only SQLITE_DONE proves that all entries were
    // read, so part of a save is not returned as a whole one.
    if (code != SQLITE_DONE) return Fail<RevisedSave>("read the player's entries");
    return BackendResult<RevisedSave>::Success(std::move(save));
  }

  // The entries and the revision they make.
  bool Upsert(const std::string& playerId, const UserData& entries, std::int64_t revision, std::int64_t now) {
    // Stored entries that the update does not name stay as they are, and an unchanged one keeps
    // its old `updated` time. The revision is written even when no entry changed.
    Statement upsert(_db,
                     "INSERT INTO player_data(player_id, key, value, updated) VALUES(?1, ?2, ?3, ?4) "
                     "ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value, updated = excluded.updated "
                     "WHERE player_data.value IS NOT excluded.value");  // an unchanged entry is not rewritten
    for (const auto& [key, value] : entries) {
      // One prepared statement serves all entries; SQLite refuses new binds on a statement that
      // has been stepped and not reset.
      upsert.Reset();
      upsert.Bind(1, playerId).Bind(2, key).Bind(3, value).Bind(4, now);
      if (upsert.Step() != SQLITE_DONE) return false;
    }
    Statement revise(_db,
                     "INSERT INTO save_revisions(player_id, revision) VALUES(?1, ?2) "
                     "ON CONFLICT(player_id) DO UPDATE SET revision = excluded.revision");
    revise.Bind(1, playerId).Bind(2, revision);
    return revise.Step() == SQLITE_DONE;
  }

  sqlite3* _db;
};

}  // namespace

// Opens the file, sets up the journal and migrates the schema, in that order. The store takes over
// `db` only at the end; until then each failure goes through `fail`, which closes it and returns
// null with `error` set.
std::unique_ptr<PlayerStore> OpenSqliteStore(const std::filesystem::path& file, std::string& error) {
  sqlite3* db = nullptr;
  auto fail = [&](const std::string& problem) {
    error = "Player database '" + file.string() + "': " + problem;
    // Callers have copied SQLite's message into `problem` by now, as it is gone with the
    // connection. Closing a null handle does nothing.
    sqlite3_close_v2(db);
    return nullptr;
  };
  // Created readable by its owner only (the journal files SQLite makes beside it take its mode).
  if (const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
  // SQLITE_OPEN_NOMUTEX leaves out SQLite's own lock on the connection, so callers must keep each
  // store to one thread at a time.
  if (OpenSqliteFile(file, SQLITE_OPEN_NOMUTEX, 5000, db) != SQLITE_OK) {
    // SQLite hands back a handle even for most failed opens, and the reason is read from it; a
    // null one means it could not be allocated.
    return fail(std::string("cannot open: ") + (db ? sqlite3_errmsg(db) : "out of memory"));
  }
  // A save that was answered survives a power cut.
  std::string journal;
  if (UseWalJournal(db, CommitFlush::Always, journal) != SQLITE_OK) {
    return fail(std::string("cannot set it up: ") + sqlite3_errmsg(db));
  }
  // Gives MigrateSchema its three ways to the database: run a script, read one number (none when
  // there is no row) and fetch the last error.
  const SchemaConnection connection{
      [db](const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; },
      [db](const std::string& sql) -> std::optional<int> {
        Statement q(db, sql.c_str());
        if (q.Step() != SQLITE_ROW) return std::nullopt;
        return static_cast<int>(q.Integer(0));
      },
      [db] { return std::string(sqlite3_errmsg(db)); }};
  if (auto problem = MigrateSchema(connection, "BEGIN IMMEDIATE", kMigrations); !problem.empty()) return fail(problem);
  return std::make_unique<SqliteStore>(db);
}

}  // namespace plumbelle::server

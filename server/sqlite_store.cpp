// SQLite store. Every statement binds its values; no SQL is built from data.
#include "sqlite_store.h"

#include <sqlite3.h>

#include "platform/backend/backend_wire.h"
#include "platform/system/random_id.h"

namespace plumbelle::server {

namespace {

constexpr int kSchemaVersion = 1;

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
};

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { _code = sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr); }
  ~Statement() { sqlite3_finalize(_statement); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return _code == SQLITE_OK; }
  Statement& Bind(int index, const std::string& text) {
    sqlite3_bind_text(_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int index, std::int64_t number) {
    sqlite3_bind_int64(_statement, index, number);
    return *this;
  }
  int Step() { return _code == SQLITE_OK ? sqlite3_step(_statement) : _code; }
  void Reset() { sqlite3_reset(_statement); }
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(_statement, column))) : "";
  }
  std::int64_t Integer(int column) const { return sqlite3_column_int64(_statement, column); }

 private:
  sqlite3_stmt* _statement = nullptr;
  int _code;
};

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
    if (!AddSession(ticketHash, account.Value->PlayerId, expiresAt) || !t.Commit()) return Fail<LoginResult>("log in");
    return account;
  }

  BackendResult<std::string> FindSession(const std::string& ticketHash, std::int64_t now) override {
    Statement q(_db, "SELECT player_id FROM sessions WHERE ticket_hash = ?1 AND expires > ?2");
    q.Bind(1, ticketHash).Bind(2, now);
    const int code = q.Step();
    if (code == SQLITE_ROW) return BackendResult<std::string>::Success(q.Text(0));
    if (code == SQLITE_DONE) {
      return BackendResult<std::string>::Failure(BackendErrorCode::NotLoggedIn,
                                                 "The session ticket is unknown or has expired; log in again");
    }
    return Fail<std::string>("check the session");
  }

  BackendResult<UserData> ReadEntries(const std::string& playerId) override {
    Statement q(_db, "SELECT key, value FROM player_data WHERE player_id = ?1");
    q.Bind(1, playerId);
    UserData entries;
    int code;
    while ((code = q.Step()) == SQLITE_ROW) entries.emplace(q.Text(0), q.Text(1));
    if (code != SQLITE_DONE) return Fail<UserData>("read the player's entries");
    return BackendResult<UserData>::Success(std::move(entries));
  }

  BackendResult<BackendDone> UpdateEntries(const std::string& playerId, const UserData& entries,
                                           std::int64_t now) override {
    Transaction t(*this);
    if (!t.Ok()) return Fail<BackendDone>("save the player's entries");
    auto stored = ReadSaveTime(playerId);
    if (!stored.Ok()) return {std::nullopt, stored.Error};
    if (wire::IsOlderSave(*stored.Value, entries)) return Conflict(*stored.Value, entries);
    if (!Upsert(playerId, entries, now) || !t.Commit()) return Fail<BackendDone>("save the player's entries");
    return BackendResult<BackendDone>::Success({});
  }

  BackendResult<BackendDone> KeepDamagedEntry(const std::string& playerId, const std::string& key,
                                              const std::string& value, const std::string& reason,
                                              std::int64_t now) override {
    Statement q(_db, "INSERT INTO damaged_entries(player_id, key, value, reason, time) VALUES(?1, ?2, ?3, ?4, ?5)");
    q.Bind(1, playerId).Bind(2, key).Bind(3, value).Bind(4, reason).Bind(5, now);
    if (q.Step() != SQLITE_DONE) return Fail<BackendDone>("keep a damaged entry");
    return BackendResult<BackendDone>::Success({});
  }

  BackendResult<BackendDone> AddLinkCode(const std::string& playerId, const std::string& codeHash,
                                         std::int64_t expiresAt) override {
    Transaction t(*this);
    Statement drop(_db, "DELETE FROM link_codes WHERE player_id = ?1");
    drop.Bind(1, playerId);
    Statement add(_db, "INSERT INTO link_codes(code_hash, player_id, expires) VALUES(?1, ?2, ?3)");
    add.Bind(1, codeHash).Bind(2, playerId).Bind(3, expiresAt);
    if (!t.Ok() || drop.Step() != SQLITE_DONE || add.Step() != SQLITE_DONE || !t.Commit()) {
      return Fail<BackendDone>("make a link code");
    }
    return BackendResult<BackendDone>::Success({});
  }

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
    Statement use(_db, "DELETE FROM link_codes WHERE code_hash = ?1");
    use.Bind(1, codeHash);
    Statement link(_db,
                   "INSERT INTO players(custom_id, player_id) VALUES(?1, ?2) "
                   "ON CONFLICT(custom_id) DO UPDATE SET player_id = excluded.player_id");
    link.Bind(1, idHash).Bind(2, playerId);
    if (use.Step() != SQLITE_DONE || link.Step() != SQLITE_DONE || !AddSession(ticketHash, playerId, expiresAt) ||
        !t.Commit()) {
      return Fail<LoginResult>("link the device");
    }
    return BackendResult<LoginResult>::Success({playerId, false});
  }

  BackendResult<std::string> ImportPlayer(const std::string& idHash, const UserData& entries,
                                          std::int64_t now) override {
    Transaction t(*this);
    if (!t.Ok()) return Fail<std::string>("import the player");
    auto account = FindOrCreate(idHash);
    if (!account.Ok()) return {std::nullopt, account.Error};
    auto stored = ReadSaveTime(account.Value->PlayerId);
    if (!stored.Ok()) return {std::nullopt, stored.Error};
    if (wire::IsOlderSave(*stored.Value, entries)) {
      auto conflict = Conflict(*stored.Value, entries);
      return {std::nullopt, conflict.Error};
    }
    if (!Upsert(account.Value->PlayerId, entries, now) || !t.Commit()) return Fail<std::string>("import the player");
    return BackendResult<std::string>::Success(account.Value->PlayerId);
  }

  void PurgeExpired(std::int64_t now) override {
    Statement sessions(_db, "DELETE FROM sessions WHERE expires <= ?1");
    sessions.Bind(1, now).Step();
    Statement codes(_db, "DELETE FROM link_codes WHERE expires <= ?1");
    codes.Bind(1, now).Step();
  }

 private:
  // BEGIN IMMEDIATE takes the write lock up front, so a read-then-write never fails half-way on a busy file.
  class Transaction {
   public:
    explicit Transaction(SqliteStore& store) : _db(store._db) {
      _ok = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Transaction() {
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
    return BackendResult<T>::Failure(BackendErrorCode::StorageFailure,
                                     "Player database: cannot " + doing + ": " + sqlite3_errmsg(_db));
  }

  static BackendResult<BackendDone> Conflict(const UserData& stored, const UserData& update) {
    return BackendResult<BackendDone>::Failure(
        BackendErrorCode::SaveConflict,
        "The save is older than the stored one (stored " + std::to_string(*wire::ReadSaveTime(stored)) + ", sent " +
            std::to_string(*wire::ReadSaveTime(update)) + "); the stored save is kept");
  }

  BackendResult<LoginResult> FindOrCreate(const std::string& idHash) {
    Statement find(_db, "SELECT player_id FROM players WHERE custom_id = ?1");
    find.Bind(1, idHash);
    int code = find.Step();
    if (code == SQLITE_ROW) return BackendResult<LoginResult>::Success({find.Text(0), false});
    if (code != SQLITE_DONE) return Fail<LoginResult>("look up the account");
    Statement add(_db, "INSERT INTO players(custom_id, player_id) VALUES(?1, ?2)");
    const std::string playerId = RandomHexId(8);
    add.Bind(1, idHash).Bind(2, playerId);
    if (add.Step() != SQLITE_DONE) return Fail<LoginResult>("create the account");
    return BackendResult<LoginResult>::Success({playerId, true});
  }

  bool AddSession(const std::string& ticketHash, const std::string& playerId, std::int64_t expiresAt) {
    Statement add(_db, "INSERT INTO sessions(ticket_hash, player_id, expires) VALUES(?1, ?2, ?3)");
    add.Bind(1, ticketHash).Bind(2, playerId).Bind(3, expiresAt);
    return add.Step() == SQLITE_DONE;
  }

  // Only the save time is read before a write: enough to keep saves from going backwards.
  BackendResult<UserData> ReadSaveTime(const std::string& playerId) {
    Statement q(_db, "SELECT value FROM player_data WHERE player_id = ?1 AND key = 'file_update_time'");
    q.Bind(1, playerId);
    UserData stored;
    const int code = q.Step();
    if (code == SQLITE_ROW) stored.emplace("file_update_time", q.Text(0));
    else if (code != SQLITE_DONE) return Fail<UserData>("read the stored save time");
    return BackendResult<UserData>::Success(std::move(stored));
  }

  bool Upsert(const std::string& playerId, const UserData& entries, std::int64_t now) {
    Statement upsert(_db,
                     "INSERT INTO player_data(player_id, key, value, updated) VALUES(?1, ?2, ?3, ?4) "
                     "ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value, updated = excluded.updated "
                     "WHERE player_data.value IS NOT excluded.value");  // an unchanged entry is not rewritten
    for (const auto& [key, value] : entries) {
      upsert.Reset();
      upsert.Bind(1, playerId).Bind(2, key).Bind(3, value).Bind(4, now);
      if (upsert.Step() != SQLITE_DONE) return false;
    }
    return true;
  }

  sqlite3* _db;
};

bool Exec(sqlite3* db, const char* sql, std::string& error, const std::string& doing) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = "Player database: cannot " + doing + ": " + (message ? message : sqlite3_errmsg(db));
  sqlite3_free(message);
  return false;
}

}  // namespace

std::unique_ptr<PlayerStore> OpenSqliteStore(const std::filesystem::path& file, std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    error = "Player database '" + file.string() + "': cannot open: " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 5000);
  auto fail = [&] {
    error = "'" + file.string() + "': " + error;
    sqlite3_close_v2(db);
    return nullptr;
  };
  // WAL: readers never wait for the writer. FULL sync: a save that was answered survives a power cut.
  if (!Exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL", error, "set it up")) return fail();
  if (!Exec(db, "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)", error,
            "create the version table")) {
    return fail();
  }
  int version = 0;
  {
    Statement q(db, "SELECT MAX(version) FROM schema_version");
    if (q.Step() == SQLITE_ROW) version = static_cast<int>(q.Integer(0));
  }
  if (version > kSchemaVersion) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    error = "was written by a newer server (schema " + std::to_string(version) + ")";
    return fail();
  }
  for (int step = version; step < kSchemaVersion; ++step) {
    if (!Exec(db, kMigrations[step], error, "migrate the schema")) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return fail();
    }
  }
  if (version < kSchemaVersion) {
    Statement mark(db, "INSERT INTO schema_version(version) VALUES(?1)");
    mark.Bind(1, std::int64_t{kSchemaVersion});
    mark.Step();
  }
  if (!Exec(db, "COMMIT", error, "migrate the schema")) return fail();
  return std::make_unique<SqliteStore>(db);
}

}  // namespace plumbelle::server

// PostgreSQL store. Every statement passes its values as parameters; no SQL is built from data.
#include "postgres_store.h"

#include <libpq-fe.h>

#include "platform/backend/backend_wire.h"
#include "platform/system/random_id.h"

namespace plumbelle::server {

namespace {

constexpr const char* kMigrations[] = {
    R"sql(
CREATE TABLE IF NOT EXISTS players(custom_id TEXT PRIMARY KEY, player_id TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS players_by_player ON players(player_id);
CREATE TABLE IF NOT EXISTS player_data(player_id TEXT, key TEXT, value TEXT NOT NULL, updated BIGINT,
                                       PRIMARY KEY(player_id, key));
CREATE TABLE IF NOT EXISTS damaged_entries(id BIGSERIAL PRIMARY KEY, player_id TEXT, key TEXT, value TEXT,
                                           reason TEXT, time BIGINT);
CREATE TABLE IF NOT EXISTS sessions(ticket_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL, expires BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS link_codes(code_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL UNIQUE,
                                      expires BIGINT NOT NULL);
)sql",
    // One round trip per save: the lock, the check of the stored save time and the write run inside the
    // database. Each statement of the function sees what committed before it, so the check reads the save
    // time as it is once the lock is held. Answers the stored time when the update is older, else null.
    R"sql(
CREATE OR REPLACE FUNCTION plumbelle_save(p_player TEXT, p_keys TEXT[], p_values TEXT[], p_time BIGINT,
                                          p_now BIGINT) RETURNS TEXT LANGUAGE plpgsql AS $fn$
DECLARE
  stored TEXT;
BEGIN
  PERFORM pg_advisory_xact_lock(hashtext(p_player));
  SELECT value INTO stored FROM player_data WHERE player_id = p_player AND key = 'file_update_time';
  IF p_time IS NOT NULL AND stored ~ '^-?[0-9]{1,18}$' AND stored::BIGINT > p_time THEN
    RETURN stored;
  END IF;
  INSERT INTO player_data(player_id, key, value, updated)
    SELECT p_player, e.k, e.v, p_now FROM unnest(p_keys, p_values) AS e(k, v)
    ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value, updated = excluded.updated
    WHERE player_data.value IS DISTINCT FROM excluded.value;
  RETURN NULL;
END
$fn$;
-- A board is some 24 KB: lz4 packs it at a fraction of the default compressor's cost, where the server has it.
DO $lz$ BEGIN
  ALTER TABLE player_data ALTER COLUMN value SET COMPRESSION lz4;
EXCEPTION WHEN OTHERS THEN NULL;
END $lz$;
)sql",
    R"sql(
CREATE INDEX IF NOT EXISTS damaged_by_player ON damaged_entries(player_id, id);
CREATE INDEX IF NOT EXISTS sessions_by_player ON sessions(player_id);
)sql",
    // Saves go by revision: the lock, the check that the update was made from the stored revision, the write
    // and the next revision, in one round trip. Answers the new revision, or null when the update's base is
    // not the stored revision (nothing is written then). Saves already stored count as the first revision.
    R"sql(
CREATE TABLE IF NOT EXISTS save_revisions(player_id TEXT PRIMARY KEY, revision BIGINT NOT NULL);
INSERT INTO save_revisions(player_id, revision) SELECT DISTINCT player_id, 1 FROM player_data ON CONFLICT DO NOTHING;
DROP FUNCTION IF EXISTS plumbelle_save(TEXT, TEXT[], TEXT[], BIGINT, BIGINT);
CREATE FUNCTION plumbelle_save(p_player TEXT, p_keys TEXT[], p_values TEXT[], p_base BIGINT,
                               p_now BIGINT) RETURNS BIGINT LANGUAGE plpgsql AS $fn$
DECLARE
  stored BIGINT;
BEGIN
  PERFORM pg_advisory_xact_lock(hashtext(p_player));
  SELECT revision INTO stored FROM save_revisions WHERE player_id = p_player;
  IF p_base IS DISTINCT FROM COALESCE(stored, 0) THEN
    RETURN NULL;
  END IF;
  INSERT INTO player_data(player_id, key, value, updated)
    SELECT p_player, e.k, e.v, p_now FROM unnest(p_keys, p_values) AS e(k, v)
    ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value, updated = excluded.updated
    WHERE player_data.value IS DISTINCT FROM excluded.value;
  INSERT INTO save_revisions(player_id, revision) VALUES(p_player, p_base + 1)
    ON CONFLICT(player_id) DO UPDATE SET revision = excluded.revision;
  RETURN p_base + 1;
END
$fn$;
)sql",
};

// Every table holding a player's data, apart from its devices.
constexpr const char* kPlayerTables[] = {"player_data", "save_revisions", "damaged_entries", "sessions", "link_codes"};

// A text[] parameter in PostgreSQL's array syntax: every element quoted, quotes and backslashes escaped.
// A save's records are long runs with many quotes: copied a run at a time into room made once.
std::string TextArray(const std::vector<std::string_view>& items) {
  // Counts two braces, and for each item two quotes and a comma; "ab" and "c" need 2 + 5 + 4 = 11,
  // one more than is used. The extra eighth below is room for backslashes.
  std::size_t size = 2;
  for (const auto& item : items) size += item.size() + 3;
  std::string out;
  out.reserve(size + size / 8);
  out += '{';
  for (const auto& item : items) {
    // Anything past the opening brace means that an element came before. This holds for an empty
    // one too, as it still leaves its two quotes.
    if (out.size() > 1) out += ',';
    // Quoting keeps an empty string and the word NULL as plain text; unquoted, PostgreSQL would
    // reject the first and read the second as a null.
    out += '"';
    std::size_t from = 0;
    for (std::size_t at = 0; at < item.size(); ++at) {
      if (item[at] != '"' && item[at] != '\\') continue;
      // For the item a"b the run a is copied, a backslash follows, and the next run starts at the
      // quote, so the last append adds "b and the result is a\"b.
      out.append(item.substr(from, at - from));
      out += '\\';
      from = at;  // the quote or backslash itself starts the next run
    }
    out.append(item.substr(from));
    out += '"';
  }
  out += '}';
  return out;
}

// One result, freed when it goes.
class Result {
 public:
  explicit Result(PGresult* result) : _result(result) {}
  ~Result() { PQclear(_result); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  bool Ok() const {
    const auto status = PQresultStatus(_result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  }
  int Rows() const { return PQntuples(_result); }
  PGresult* Raw() const { return _result; }
  std::string Text(int row, int column) const {
    return std::string(PQgetvalue(_result, row, column), static_cast<std::size_t>(PQgetlength(_result, row, column)));
  }

 private:
  PGresult* _result;
};

class PostgresStore final : public PlayerStore {
 public:
  explicit PostgresStore(PGconn* connection) : _db(connection) {}
  ~PostgresStore() override { PQfinish(_db); }

  BackendResult<LoginResult> Login(const std::string& idHash, const std::string& ticketHash,
                                   std::int64_t expiresAt) override {
    if (!Begin()) return Fail<LoginResult>("log in");
    auto account = FindOrCreate(idHash);
    // When FindOrCreate failed, its Fail has already ended the transaction, so this only passes
    // the error on.
    if (!account.Ok()) return Rollback(account);
    // Account and session are committed together: if the session cannot be stored, a newly made
    // account disappears as well.
    if (!AddSession(ticketHash, account.Value->PlayerId, expiresAt) || !Commit()) return Fail<LoginResult>("log in");
    return account;
  }

  BackendResult<std::string> FindSession(const std::string& ticketHash, std::int64_t now) override {
    Result r(Query("SELECT player_id FROM sessions WHERE ticket_hash = $1 AND expires > $2::bigint",
                   {ticketHash, std::to_string(now)}));
    if (!r.Ok()) return Fail<std::string>("check the session");
    // A session whose expiry equals now is already over, the same limit PurgeExpired uses, so the
    // answer does not depend on whether the row was purged yet.
    if (r.Rows() == 0) {
      return BackendResult<std::string>::Failure(BackendErrorCode::NotLoggedIn,
                                                 "The session ticket is unknown or has expired; log in again");
    }
    return BackendResult<std::string>::Success(r.Text(0, 0));
  }

  BackendResult<RevisedSave> ReadSave(const std::string& playerId) override {
    // One statement, one snapshot: the revision (first row, no key) and the entries of one moment.
    Result r(Query("SELECT NULL, revision::text FROM save_revisions WHERE player_id = $1 "
                   "UNION ALL SELECT key, value FROM player_data WHERE player_id = $1",
                   {playerId}));
    if (!r.Ok()) return Fail<RevisedSave>("read the player's entries");
    RevisedSave save;
    for (int row = 0; row < r.Rows(); ++row) {
      if (PQgetisnull(r.Raw(), row, 0)) {
        save.Revision = std::stoll(r.Text(row, 1));
      } else {
        save.Entries.emplace(r.Text(row, 0), r.Text(row, 1));
      }
    }
    return BackendResult<RevisedSave>::Success(std::move(save));
  }

  BackendResult<std::int64_t> UpdateEntries(const std::string& playerId, const UserData& entries,
                                            std::int64_t baseRevision, std::int64_t now) override {
    return LockedWrite(playerId, entries, baseRevision, now);  // one statement: its own transaction
  }

  BackendResult<BackendDone> KeepDamagedEntry(const std::string& playerId, const std::string& key,
                                              const std::string& value, const std::string& reason,
                                              std::int64_t now, const DamagedLimits& limits) override {
    // One statement: the new entry, then the player's oldest beyond the bounds (newest first: each entry's place
    // and the bytes of it and every newer one, the new one counted in).
    Result r(Query(R"sql(
WITH added AS (
  INSERT INTO damaged_entries(player_id, key, value, reason, time) VALUES($1, $2, $3, $4, $5::bigint)
  RETURNING id, time, octet_length(value) + octet_length(reason) AS size),
kept AS (
  SELECT id, time, size FROM added
  UNION ALL SELECT id, time, octet_length(value) + octet_length(reason) FROM damaged_entries WHERE player_id = $1),
ranked AS (
  SELECT id, time, ROW_NUMBER() OVER newest AS place, SUM(size) OVER newest AS bytes
  FROM kept WINDOW newest AS (ORDER BY id DESC))
DELETE FROM damaged_entries WHERE id IN (
  SELECT id FROM ranked WHERE place > $6::bigint OR bytes > $7::bigint OR time < $8::bigint))sql",
                   {playerId, key, value, reason, std::to_string(now), std::to_string(limits.MaxEntries),
                    std::to_string(limits.MaxBytes), std::to_string(now - limits.RetentionSeconds)}));
    if (!r.Ok()) return Fail<BackendDone>("keep a damaged entry");
    return BackendResult<BackendDone>::Success({});
  }

  BackendResult<BackendDone> AddLinkCode(const std::string& playerId, const std::string& codeHash,
                                         std::int64_t expiresAt) override {
    if (!Begin()) return Fail<BackendDone>("make a link code");
    Result drop(Query("DELETE FROM link_codes WHERE player_id = $1", {playerId}));
    Result add(Query("INSERT INTO link_codes(code_hash, player_id, expires) VALUES($1, $2, $3::bigint)",
                     {codeHash, playerId, std::to_string(expiresAt)}));
    if (!drop.Ok() || !add.Ok() || !Commit()) return Fail<BackendDone>("make a link code");
    return BackendResult<BackendDone>::Success({});
  }

  BackendResult<LoginResult> ClaimLinkCode(const std::string& codeHash, const std::string& idHash,
                                           const std::string& ticketHash, std::int64_t expiresAt,
                                           std::int64_t now) override {
    if (!Begin()) return Fail<LoginResult>("link the device");
    // Deleting is the claim: of two devices racing for one code only one gets the row back.
    Result use(Query("DELETE FROM link_codes WHERE code_hash = $1 AND expires > $2::bigint RETURNING player_id",
                     {codeHash, std::to_string(now)}));
    if (!use.Ok()) return Fail<LoginResult>("link the device");
    if (use.Rows() == 0) {
      return Rollback(BackendResult<LoginResult>::Failure(BackendErrorCode::InvalidRequest,
                                                          "The link code is unknown, used or expired"));
    }
    const std::string playerId = use.Text(0, 0);
    Result before(Query("SELECT player_id FROM players WHERE custom_id = $1 FOR UPDATE", {idHash}));
    if (!before.Ok()) return Fail<LoginResult>("link the device");
    const std::string left = before.Rows() ? before.Text(0, 0) : std::string();
    Result link(Query("INSERT INTO players(custom_id, player_id) VALUES($1, $2) "
                      "ON CONFLICT(custom_id) DO UPDATE SET player_id = excluded.player_id",
                      {idHash, playerId}));
    // The account this device leaves goes with its data when no other device logs in to it.
    const bool orphanDropped =
        left.empty() || left == playerId ||
        (Result(Query("SELECT 1 FROM players WHERE player_id = $1", {left})).Rows() > 0 || DropPlayerData(left));
    if (!link.Ok() || !orphanDropped || !AddSession(ticketHash, playerId, expiresAt) || !Commit()) {
      return Fail<LoginResult>("link the device");
    }
    return BackendResult<LoginResult>::Success({playerId, false});
  }

  BackendResult<std::string> ImportPlayer(const std::string& idHash, const UserData& entries,
                                          std::int64_t now) override {
    if (!Begin()) return Fail<std::string>("import the player");
    auto account = FindOrCreate(idHash);
    if (!account.Ok()) return Rollback(BackendResult<std::string>{std::nullopt, account.Error});
    // Under the player's lock, so no save slips in between the check and the import.
    Result lock(Query("SELECT pg_advisory_xact_lock(hashtext($1))", {account.Value->PlayerId}));
    if (!lock.Ok()) return Fail<std::string>("import the player");
    auto stored = ReadSave(account.Value->PlayerId);
    if (!stored.Ok()) return Rollback(BackendResult<std::string>{std::nullopt, stored.Error});
    if (wire::IsOlderSave(stored.Value->Entries, entries)) {
      return Rollback(BackendResult<std::string>::Failure(
          BackendErrorCode::SaveConflict, "The server's save is newer than the imported one (stored " +
                                              std::to_string(*wire::ReadSaveTime(stored.Value->Entries)) +
                                              ", imported " + std::to_string(*wire::ReadSaveTime(entries)) +
                                              "); it is kept"));
    }
    auto written = LockedWrite(account.Value->PlayerId, entries, stored.Value->Revision, now);
    if (!written.Ok()) return Rollback(BackendResult<std::string>{std::nullopt, written.Error});
    if (!Commit()) return Fail<std::string>("import the player");
    return BackendResult<std::string>::Success(account.Value->PlayerId);
  }

  BackendResult<bool> DeletePlayer(const std::string& playerId) override {
    if (!Begin()) return Fail<bool>("delete the player");
    Result devices(Query("DELETE FROM players WHERE player_id = $1", {playerId}));
    if (!devices.Ok() || !DropPlayerData(playerId)) return Fail<bool>("delete the player");
    const bool existed = std::string(PQcmdTuples(devices.Raw())) != "0";
    if (!Commit()) return Fail<bool>("delete the player");
    return BackendResult<bool>::Success(existed);
  }

  void PurgeExpired(std::int64_t now, std::int64_t damagedBefore) override {
    Result sessions(Query("DELETE FROM sessions WHERE expires <= $1::bigint", {std::to_string(now)}));
    Result codes(Query("DELETE FROM link_codes WHERE expires <= $1::bigint", {std::to_string(now)}));
    Result damaged(Query("DELETE FROM damaged_entries WHERE time < $1::bigint", {std::to_string(damagedBefore)}));
    for (const char* table : kPlayerTables) {
      const std::string sql = std::string("DELETE FROM ") + table + " t WHERE NOT EXISTS "
                              "(SELECT 1 FROM players p WHERE p.player_id = t.player_id)";
      Result orphans(Query(sql.c_str(), {}));
    }
  }

  bool Ping() override { return Result(Query("SELECT 1", {})).Ok(); }

  void BeginGroup() override {
    _grouped = true;
    _groupBroken = !Begin();
  }
  // A failure inside the group has left its transaction aborted: nothing of it is committed.
  bool EndGroup() override {
    const bool whole = !_groupBroken && _inTransaction;
    _grouped = false;
    if (!whole) return Rollback(false);
    return Commit();
  }

 private:
  PGresult* Query(const char* sql, const std::vector<std::string>& params) {
    if (PQstatus(_db) != CONNECTION_OK) {
      if (_inTransaction) return nullptr;  // the transaction is gone with the connection
      PQreset(_db);
      if (PQstatus(_db) != CONNECTION_OK) return nullptr;
    }
    std::vector<const char*> values;
    std::vector<int> lengths;
    for (const auto& p : params) {
      values.push_back(p.c_str());
      lengths.push_back(static_cast<int>(p.size()));
    }
    return PQexecParams(_db, sql, static_cast<int>(params.size()), nullptr, values.data(), lengths.data(), nullptr, 0);
  }

  bool Begin() {
    Result r(Query("BEGIN", {}));
    _inTransaction = r.Ok();
    return _inTransaction;
  }
  bool Commit() {
    Result r(Query("COMMIT", {}));
    _inTransaction = false;
    return r.Ok();
  }
  template <class T>
  T Rollback(T result) {
    if (_inTransaction) Result r(Query("ROLLBACK", {}));
    _inTransaction = false;
    return result;
  }

  template <class T>
  BackendResult<T> Fail(const std::string& doing) {
    std::string detail = PQerrorMessage(_db);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
    if (_grouped) {
      _groupBroken = true;  // EndGroup rolls it back
    } else if (_inTransaction) {
      Result r(Query("ROLLBACK", {}));
      _inTransaction = false;
    }
    return BackendResult<T>::Failure(BackendErrorCode::StorageFailure,
                                     "Player database: cannot " + doing + ": " + detail);
  }

  BackendResult<LoginResult> FindOrCreate(const std::string& idHash) {
    Result found(Query("SELECT player_id FROM players WHERE custom_id = $1", {idHash}));
    if (!found.Ok()) return Fail<LoginResult>("look up the account");
    if (found.Rows() > 0) return BackendResult<LoginResult>::Success({found.Text(0, 0), false});
    const std::string playerId = RandomHexId(8);
    // Another server may create the same account meanwhile: then its row wins and is read back.
    Result add(Query("INSERT INTO players(custom_id, player_id) VALUES($1, $2) ON CONFLICT(custom_id) DO NOTHING "
                     "RETURNING player_id",
                     {idHash, playerId}));
    if (!add.Ok()) return Fail<LoginResult>("create the account");
    if (add.Rows() > 0) return BackendResult<LoginResult>::Success({playerId, true});
    Result again(Query("SELECT player_id FROM players WHERE custom_id = $1", {idHash}));
    if (!again.Ok() || again.Rows() == 0) return Fail<LoginResult>("look up the account");
    return BackendResult<LoginResult>::Success({again.Text(0, 0), false});
  }

  // Everything of a player but its devices.
  bool DropPlayerData(const std::string& playerId) {
    for (const char* table : kPlayerTables) {
      const std::string sql = std::string("DELETE FROM ") + table + " WHERE player_id = $1";
      if (!Result(Query(sql.c_str(), {playerId})).Ok()) return false;
    }
    return true;
  }

  bool AddSession(const std::string& ticketHash, const std::string& playerId, std::int64_t expiresAt) {
    Result r(Query("INSERT INTO sessions(ticket_hash, player_id, expires) VALUES($1, $2, $3::bigint)",
                   {ticketHash, playerId, std::to_string(expiresAt)}));
    return r.Ok();
  }

  // Refuses a save not made from the stored revision, else writes every entry and answers the new revision;
  // atomic on its own, and also inside a transaction.
  BackendResult<std::int64_t> LockedWrite(const std::string& playerId, const UserData& entries,
                                          std::int64_t baseRevision, std::int64_t now) {
    std::vector<std::string_view> keys, values;
    for (const auto& [key, value] : entries) {
      keys.push_back(key);
      values.push_back(value);
    }
    PGresult* raw = nullptr;
    {
      const std::string keyArray = TextArray(keys), valueArray = TextArray(values), nowText = std::to_string(now);
      const std::string baseText = std::to_string(baseRevision);
      const char* params[] = {playerId.c_str(), keyArray.c_str(), valueArray.c_str(), baseText.c_str(), nowText.c_str()};
      if (PQstatus(_db) != CONNECTION_OK && !_inTransaction) PQreset(_db);
      if (PQstatus(_db) == CONNECTION_OK) {
        raw = PQexecParams(_db, "SELECT plumbelle_save($1, $2::text[], $3::text[], $4::bigint, $5::bigint)", 5, nullptr,
                           params, nullptr, nullptr, 0);
      }
    }
    Result saved(raw);
    if (!saved.Ok() || saved.Rows() != 1) return Fail<std::int64_t>("save the player's entries");
    if (PQgetisnull(raw, 0, 0)) return {std::nullopt, NotFromStoredRevision()};
    return BackendResult<std::int64_t>::Success(std::stoll(saved.Text(0, 0)));
  }

  PGconn* _db;
  bool _inTransaction = false;
  bool _grouped = false;      // between BeginGroup and EndGroup
  bool _groupBroken = false;  // a statement of the group failed
};

}  // namespace

std::unique_ptr<PlayerStore> OpenPostgresStore(const std::string& url, std::string& error) {
  PGconn* db = PQconnectdb(url.c_str());
  // A failed connect still returns an object: it holds the error message and has to be released
  // with PQfinish.
  if (PQstatus(db) != CONNECTION_OK) {
    error = std::string("Cannot connect to PostgreSQL: ") + PQerrorMessage(db);
    PQfinish(db);
    return nullptr;
  }
  PQsetNoticeProcessor(db, [](void*, const char*) {}, nullptr);  // "relation already exists" and the like
  // Lends the open connection to the migration through three calls: run a script, read one
  // integer, get the last error. PQexec is used because a script holds several statements, which
  // PQexecParams does not accept. The advisory lock taken after BEGIN below is released when that
  // transaction ends.
  const SchemaConnection connection{
      [db](const std::string& sql) { return Result(PQexec(db, sql.c_str())).Ok(); },
      [db](const std::string& sql) -> std::optional<int> {
        Result r(PQexec(db, sql.c_str()));
        if (!r.Ok() || r.Rows() != 1) return std::nullopt;
        return std::stoi(r.Text(0, 0));
      },
      [db] { return std::string(PQerrorMessage(db)); }};
  // Servers starting together migrate one after the other.
  if (auto problem = MigrateSchema(connection, "BEGIN; SELECT pg_advisory_xact_lock(7262001)", kMigrations);
      !problem.empty()) {
    error = "The PostgreSQL database " + problem;
    // Until the store is made at the end, this function owns the connection and must close it on
    // each failing path.
    PQfinish(db);
    return nullptr;
  }
  return std::make_unique<PostgresStore>(db);
}

}  // namespace plumbelle::server

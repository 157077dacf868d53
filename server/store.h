// Where the backend server keeps accounts, sessions, link codes and the players' save entries. One store is
// one database connection, used by one thread at a time; the server keeps a pool of them. Every call is one
// transaction. Ids, tickets and codes arrive already hashed: the store never sees the secrets themselves.
//
// Tables (the first three with the columns of the game's local database):
//   players(custom_id PRIMARY KEY, player_id)       custom_id holds the peppered hash of the login id; several
//                                                    devices linked to one player have a row each
//   player_data(player_id, key, value, updated)      the save entries
//   save_revisions(player_id PRIMARY KEY, revision)  moved on by one with every accepted save (none: 0)
//   damaged_entries(id, player_id, key, value, reason, time)   a few per player, the oldest dropped
//   sessions(ticket_hash PRIMARY KEY, player_id, expires)
//   link_codes(code_hash PRIMARY KEY, player_id, expires)
//   schema_version(version)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "data/backend.h"

namespace plumbelle::server {

// How much of what the game could not read is kept for a player: the newest entries within both bounds.
struct DamagedLimits {
  std::int64_t MaxEntries = 20;
  std::int64_t MaxBytes = 1024 * 1024;  // values and reasons together
  std::int64_t RetentionSeconds = 30 * 24 * 3600;
};

class PlayerStore {
 public:
  virtual ~PlayerStore() = default;

  // Finds or creates the account of `idHash` and opens a session for it with `ticketHash`.
  virtual BackendResult<LoginResult> Login(const std::string& idHash, const std::string& ticketHash,
                                           std::int64_t expiresAt) = 0;
  // The player of an unexpired session; NotLoggedIn otherwise.
  virtual BackendResult<std::string> FindSession(const std::string& ticketHash, std::int64_t now) = 0;
  // The entries and their revision, read together.
  virtual BackendResult<RevisedSave> ReadSave(const std::string& playerId) = 0;
  // Writes all entries or none when `baseRevision` is the stored revision, and answers the revision they now
  // have (one more). SaveConflict otherwise: the update was made from another save than the stored one.
  virtual BackendResult<std::int64_t> UpdateEntries(const std::string& playerId, const UserData& entries,
                                                    std::int64_t baseRevision, std::int64_t now) = 0;
  // Keeps the entry, then drops the player's oldest ones beyond `limits` (and those past their retention).
  virtual BackendResult<BackendDone> KeepDamagedEntry(const std::string& playerId, const std::string& key,
                                                      const std::string& value, const std::string& reason,
                                                      std::int64_t now, const DamagedLimits& limits) = 0;
  // Replaces the player's earlier code, if any.
  virtual BackendResult<BackendDone> AddLinkCode(const std::string& playerId, const std::string& codeHash,
                                                 std::int64_t expiresAt) = 0;
  // Uses up an unexpired code: the device of `idHash` now belongs to the code's player (its own account, if
  // it had one, is left behind), and a session opens for it.
  virtual BackendResult<LoginResult> ClaimLinkCode(const std::string& codeHash, const std::string& idHash,
                                                   const std::string& ticketHash, std::int64_t expiresAt,
                                                   std::int64_t now) = 0;
  // Takes a player over from a local game: the account of `idHash` (made when missing) gets these entries,
  // as a new revision, unless it already holds a save of a later time (wire::IsOlderSave). Answers the player id.
  virtual BackendResult<std::string> ImportPlayer(const std::string& idHash, const UserData& entries,
                                                  std::int64_t now) = 0;
  // Removes a player: every device linked to it, its sessions, codes, entries and damaged entries. False when
  // there was no such player.
  virtual BackendResult<bool> DeletePlayer(const std::string& playerId) = 0;
  // Drops expired sessions and codes, damaged entries older than `damagedBefore`, and the data of players no
  // device logs in to any more (left behind when a device was linked to another account).
  virtual void PurgeExpired(std::int64_t now, std::int64_t damagedBefore) = 0;
  // True when the database answers.
  virtual bool Ping() = 0;

  // Several players' saves in one transaction, so that they share one commit (one flush to disk): BeginGroup,
  // the UpdateEntries calls, then EndGroup, true only when every one of them is committed. A store that
  // gains nothing by it commits each save on its own and says true.
  virtual void BeginGroup() {}
  virtual bool EndGroup() { return true; }
};

// What a worker uses while its database cannot be reached: every call fails with StorageFailure.
class UnavailableStore final : public PlayerStore {
 public:
  BackendResult<LoginResult> Login(const std::string&, const std::string&, std::int64_t) override {
    return Down<LoginResult>();
  }
  BackendResult<std::string> FindSession(const std::string&, std::int64_t) override { return Down<std::string>(); }
  BackendResult<RevisedSave> ReadSave(const std::string&) override { return Down<RevisedSave>(); }
  BackendResult<std::int64_t> UpdateEntries(const std::string&, const UserData&, std::int64_t, std::int64_t) override {
    return Down<std::int64_t>();
  }
  BackendResult<BackendDone> KeepDamagedEntry(const std::string&, const std::string&, const std::string&,
                                              const std::string&, std::int64_t, const DamagedLimits&) override {
    return Down<BackendDone>();
  }
  BackendResult<BackendDone> AddLinkCode(const std::string&, const std::string&, std::int64_t) override {
    return Down<BackendDone>();
  }
  BackendResult<LoginResult> ClaimLinkCode(const std::string&, const std::string&, const std::string&, std::int64_t,
                                           std::int64_t) override {
    return Down<LoginResult>();
  }
  BackendResult<std::string> ImportPlayer(const std::string&, const UserData&, std::int64_t) override {
    return Down<std::string>();
  }
  BackendResult<bool> DeletePlayer(const std::string&) override { return Down<bool>(); }
  void PurgeExpired(std::int64_t, std::int64_t) override {}
  bool Ping() override { return false; }

 private:
  template <class T>
  static BackendResult<T> Down() {
    return BackendResult<T>::Failure(BackendErrorCode::StorageFailure, "Player database: not connected");
  }
};

// UpdateEntries' refusal of an update made from another revision than the stored one.
inline BackendError NotFromStoredRevision() {
  return {BackendErrorCode::SaveConflict, "The save was not made from the stored one; the stored save is kept"};
}

using StoreFactory = std::function<std::unique_ptr<PlayerStore>()>;

// What a store's connection lends the schema migration: running SQL without values, reading one number, and
// the database's own words for the last failure.
struct SchemaConnection {
  std::function<bool(const std::string& sql)> exec;
  std::function<std::optional<int>(const std::string& sql)> readNumber;
  std::function<std::string()> lastError;
};
// Brings a store's schema to `migrations.size()`, the whole of it in one transaction opened by `begin`: the
// version table made when missing, the stored version read, a newer one refused, each missing step run (step
// N moves version N to N + 1) and the new version marked. Empty on success, else why not.
std::string MigrateSchema(const SchemaConnection& connection, const std::string& begin,
                          std::span<const char* const> migrations);

// "sqlite:PATH" or "postgresql://..." (also "postgres://..."). Empty with `error` set for anything else.
StoreFactory MakeStoreFactory(const std::string& databaseUrl, std::string& error);
// The URL with its password, if any, replaced by ***, for messages.
std::string RedactedDatabaseUrl(const std::string& url);

}  // namespace plumbelle::server

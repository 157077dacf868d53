// Where the backend server keeps accounts, sessions, link codes and the players' save entries. One store is
// one database connection, used by one thread at a time; the server keeps a pool of them. Every call is one
// transaction. Ids, tickets and codes arrive already hashed: the store never sees the secrets themselves.
//
// Tables (the first three with the columns of the game's local database):
//   players(custom_id PRIMARY KEY, player_id)       custom_id holds the peppered hash of the login id; several
//                                                    devices linked to one player have a row each
//   player_data(player_id, key, value, updated)      the save entries
//   damaged_entries(id, player_id, key, value, reason, time)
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

class PlayerStore {
 public:
  virtual ~PlayerStore() = default;

  // Finds or creates the account of `idHash` and opens a session for it with `ticketHash`.
  virtual BackendResult<LoginResult> Login(const std::string& idHash, const std::string& ticketHash,
                                           std::int64_t expiresAt) = 0;
  // The player of an unexpired session; NotLoggedIn otherwise.
  virtual BackendResult<std::string> FindSession(const std::string& ticketHash, std::int64_t now) = 0;
  virtual BackendResult<UserData> ReadEntries(const std::string& playerId) = 0;
  // Writes all entries or none. SaveConflict when the stored save is newer than the update (wire::IsOlderSave).
  virtual BackendResult<BackendDone> UpdateEntries(const std::string& playerId, const UserData& entries,
                                                   std::int64_t now) = 0;
  virtual BackendResult<BackendDone> KeepDamagedEntry(const std::string& playerId, const std::string& key,
                                                      const std::string& value, const std::string& reason,
                                                      std::int64_t now) = 0;
  // Replaces the player's earlier code, if any.
  virtual BackendResult<BackendDone> AddLinkCode(const std::string& playerId, const std::string& codeHash,
                                                 std::int64_t expiresAt) = 0;
  // Uses up an unexpired code: the device of `idHash` now belongs to the code's player (its own account, if
  // it had one, is left behind), and a session opens for it.
  virtual BackendResult<LoginResult> ClaimLinkCode(const std::string& codeHash, const std::string& idHash,
                                                   const std::string& ticketHash, std::int64_t expiresAt,
                                                   std::int64_t now) = 0;
  // Takes a player over from a local game: the account of `idHash` (made when missing) gets these entries
  // unless it already holds a newer save. Answers the player id.
  virtual BackendResult<std::string> ImportPlayer(const std::string& idHash, const UserData& entries,
                                                  std::int64_t now) = 0;
  // Drops expired sessions and codes.
  virtual void PurgeExpired(std::int64_t now) = 0;
};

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

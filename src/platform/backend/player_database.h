// The local backend's accounts and per-player entries in one SQLite file, readable with the sqlite3 shell:
//   players(custom_id TEXT PRIMARY KEY, player_id TEXT UNIQUE NOT NULL)
//   player_data(player_id TEXT, key TEXT, value TEXT NOT NULL, updated INTEGER, PRIMARY KEY(player_id, key))
//   damaged_entries(id INTEGER PRIMARY KEY, player_id TEXT, key TEXT, value TEXT, reason TEXT, time INTEGER)
// Writes are single transactions in WAL mode: after a kill a save is there whole, and after a power cut it is
// there whole or not at all (the last commits may be lost, the file stays sound). Calls are synchronous;
// LocalBackend turns them into later answers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "data/backend.h"

struct sqlite3;

namespace plumbelle {

class Clock;

class PlayerDatabase {
 public:
  static constexpr const char* kFileName = "plumbelle.db";
  static constexpr int kSchemaVersion = 1;
  // Limits on what one player can store; larger requests are refused rather than written.
  static constexpr std::size_t kMaxKeyBytes = 128;
  static constexpr std::size_t kMaxValueBytes = kMaxUserDataValueBytes;
  static constexpr std::size_t kMaxEntriesPerUpdate = 64;
  static constexpr std::size_t kMaxCustomIdBytes = 128;

  // Nothing is opened yet: the file is opened (and created when missing) on first use, and again after a
  // failure, so a database that was locked or unreadable works once that is fixed. A file that is not a
  // database at all is moved aside ("<file>.damaged-<time>", stamped by `clock` when given) and a new one
  // started; when it cannot be moved it is left as it is and reported.
  explicit PlayerDatabase(std::filesystem::path file, int busyTimeoutMs = 2000, const Clock* clock = nullptr);
  ~PlayerDatabase();
  PlayerDatabase(const PlayerDatabase&) = delete;
  PlayerDatabase& operator=(const PlayerDatabase&) = delete;

  BackendResult<LoginResult> LoginWithCustomId(const std::string& customId);
  BackendResult<UserData> ReadEntries(const std::string& playerId);
  // `busyTimeoutMs` (when not negative) is how long this write waits for another process holding the
  // database, instead of the connection's own timeout.
  BackendResult<BackendDone> UpdateEntries(const std::string& playerId, const UserData& entries,
                                           std::int64_t nowUtcSeconds, int busyTimeoutMs = -1);
  BackendResult<BackendDone> KeepDamagedEntry(const std::string& playerId, const std::string& key,
                                              const std::string& value, const std::string& reason,
                                              std::int64_t nowUtcSeconds);

  const std::filesystem::path& Path() const { return _path; }
  // Where a file that was no database was kept when a new one replaced it; empty when none was.
  const std::filesystem::path& KeptDamagedFileAs() const { return _keptDamagedAs; }

 private:
  std::optional<BackendError> EnsureOpen();
  std::optional<BackendError> OpenOnce(bool& notADatabase);
  void Close();
  BackendError StorageError(const std::string& doing, int code) const;
  std::optional<BackendError> CheckPlayerExists(const std::string& playerId);

  std::filesystem::path _path;
  int _busyTimeoutMs;
  const Clock* _clock;
  sqlite3* _db = nullptr;
  std::filesystem::path _keptDamagedAs;
};

}  // namespace plumbelle

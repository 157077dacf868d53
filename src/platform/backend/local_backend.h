// The embedded backend: content from the content directory, accounts and player entries in the data
// directory's SQLite file. Work happens at the call; the answer is posted to the next frame.
#pragma once

#include <filesystem>
#include <optional>
#include <memory>
#include <set>
#include <string>

#include "data/backend.h"
#include "platform/backend/content_reader.h"
#include "platform/backend/player_database.h"
#include "platform/backend/wal_syncer.h"
#include "engine/rx/disposable.h"

namespace plumbelle {

class Clock;
namespace rx {
class Scheduler;
}

struct LocalBackendOptions {
  std::filesystem::path ContentDirectory;
  std::filesystem::path DataDirectory;  // holds PlayerDatabase::kFileName
  int BusyTimeoutMs = 2000;             // how long a write waits for another process holding the database
  // How long a save of player entries waits for it: saves run inside a frame, so a held database fails
  // the save at once (the player data service tries again at its next tick) instead of freezing the game.
  int SaveBusyTimeoutMs = 0;
  // A commit is made to survive a power cut within this many seconds (saves commit without syncing).
  double SyncCadenceSeconds = 5.0;
  // Each frame waits for the syncs asked for (headless runs on a fake clock play the same every time).
  bool WaitForSyncs = false;
};

class LocalBackend final : public IBackend {
 public:
  LocalBackend(rx::Scheduler& scheduler, const Clock& clock, LocalBackendOptions options);
  ~LocalBackend() override;

  void LoginWithCustomId(const std::string& customId, std::function<void(const LoginResult&)> onSuccess,
                         BackendErrorCallback onError) override;
  void GetCatalogItems(const std::string& catalogVersion,
                       std::function<void(const std::vector<CatalogItem>&)> onSuccess,
                       BackendErrorCallback onError) override;
  void GetRandomResultTables(const std::vector<std::string>& tableIds,
                             std::function<void(const RandomResultTables&)> onSuccess,
                             BackendErrorCallback onError) override;
  void GetTitleData(std::function<void(const TitleData&)> onSuccess, BackendErrorCallback onError) override;
  void GetUserData(const std::string& playerId, std::function<void(const UserData&)> onSuccess,
                   BackendErrorCallback onError) override;
  void UpdateUserData(const std::string& playerId, const UserData& entries, std::function<void()> onSuccess,
                      BackendErrorCallback onError) override;
  void KeepDamagedEntry(const std::string& playerId, const std::string& key, const std::string& value,
                        const std::string& reason, std::function<void()> onSuccess,
                        BackendErrorCallback onError) override;
  // Syncs on the worker; answers on a later frame.
  void MakeSavesDurable(std::function<void()> onSuccess, BackendErrorCallback onError) override;
  // Syncs at once on this thread (the way out).
  void SyncSavesNow();

  const std::filesystem::path& DatabasePath() const { return _database.Path(); }
  const std::filesystem::path& DamagedDatabaseKeptAs() const { return _database.KeptDamagedFileAs(); }
  // On the way out no frame is left to keep smooth: the last save may wait as long as the start-up does.
  void SetSaveBusyTimeout(int milliseconds) { _saveBusyTimeoutMs = milliseconds; }

 private:
  // Player data is served only to a player this backend logged in, as a remote service would check its
  // session ticket.
  std::optional<BackendError> CheckSession(const std::string& playerId) const;
  template <class T, class Callback>
  void Deliver(BackendResult<T> result, Callback onSuccess, BackendErrorCallback onError);

  rx::Scheduler& _scheduler;
  const Clock& _clock;
  ContentReader _content;
  PlayerDatabase _database;
  WalSyncer _syncer;  // after the database: it goes first, and the database's close syncs what is left
  std::optional<std::int64_t> _unsyncedSince;  // clock time of the oldest commit no sync has covered
  double _syncCadenceSeconds;
  rx::Disposable _syncTicker;
  rx::Disposable _syncAnswers;
  std::set<std::string> _loggedInPlayers;
  int _saveBusyTimeoutMs;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace plumbelle

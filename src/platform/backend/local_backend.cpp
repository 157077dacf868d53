// LocalBackend: synchronous work, answers on the next frame.
#include "platform/backend/local_backend.h"

#include "engine/log/log.h"
#include "engine/rx/scheduler.h"
#include "engine/time/clock.h"

namespace plumbelle {

// Answers backend calls from the content directory and the player database: the work is done
// during the call, and the answer is queued for the next frame. Calls about a player's data first
// need a login through this same object. Committing a save and syncing it are separate steps:
// UpdateUserData notes when the oldest unsynced commit was made, and a one-second ticker requests
// a sync once the cadence is nearly used up. MakeSavesDurable and SyncSavesNow ask for that sync
// at once and clear the note.
LocalBackend::LocalBackend(rx::Scheduler& scheduler, const Clock& clock, LocalBackendOptions options)
    : _scheduler(scheduler),
      _clock(clock),
      _content(std::move(options.ContentDirectory)),
      _database(options.DataDirectory / PlayerDatabase::kFileName, options.BusyTimeoutMs, &clock),
      _syncer(_database.Path(), options.WaitForSyncs),
      _syncCadenceSeconds(options.SyncCadenceSeconds),
      _saveBusyTimeoutMs(options.SaveBusyTimeoutMs) {
  // Finished syncs are collected here on each update, which ties their callbacks to the
  // scheduler's updates.
  _syncAnswers = _scheduler.EveryUpdate([this](double) { _syncer.DeliverFinished(); });
  // Commits wait at most one cadence before a sync covers them (checked every second).
  _syncTicker = _scheduler.Interval(1.0, [this] {
    // The one second taken off makes up for the gap between checks: with a cadence of 30, the
    // first tick that finds 29 seconds or more asks for the sync, where waiting for the full 30
    // could run to almost 31.
    if (_unsyncedSince && _clock.NowUtcSeconds() - *_unsyncedSince >= _syncCadenceSeconds - 1) {
      // Cleared before the request, so a commit made while the sync is under way starts a new wait
      // of its own.
      _unsyncedSince.reset();
      _syncer.Request([](const std::optional<std::string>& error) {
        if (error) log::Error("Saves not synced: " + *error);
      });
    }
  });
}

// Both subscriptions hold callbacks that capture `this`, so they are ended before the members go.
// The lowered flag stops answers still waiting in the scheduler.
LocalBackend::~LocalBackend() {
  *_alive = false;
  _syncTicker.Dispose();
  _syncAnswers.Dispose();
}

// onSuccess runs only once the requested sync has finished without error, which is a stronger
// promise than UpdateUserData's answer. Either callback may be empty.
void LocalBackend::MakeSavesDurable(std::function<void()> onSuccess, BackendErrorCallback onError) {
  _unsyncedSince.reset();
  std::weak_ptr<bool> alive = _alive;
  // The path is copied into the callback because the callback does not hold the backend and must
  // not reach for its members.
  _syncer.Request([alive, onSuccess = std::move(onSuccess), onError = std::move(onError),
                   path = _database.Path()](const std::optional<std::string>& error) {
    if (alive.expired()) return;
    if (!error) {
      if (onSuccess) onSuccess();
    } else if (onError) {
      onError(BackendError{BackendErrorCode::StorageFailure, "Player database '" + path.string() + "': " + *error});
    }
  });
}

// The result is known when this returns and there is no callback: a failure is only logged.
void LocalBackend::SyncSavesNow() {
  _unsyncedSince.reset();
  if (const auto error = _syncer.SyncNow()) log::Error("Saves not synced: " + *error);
}

template <class T, class Callback>
void LocalBackend::Deliver(BackendResult<T> result, Callback onSuccess, BackendErrorCallback onError) {
  // Answers still queued when the backend goes away are dropped: their askers are usually gone too.
  std::weak_ptr<bool> alive = _alive;
  // Only the answer waits for the next frame. Dropping it does not undo what the database has
  // already done, and a caller's callback does not run inside the call that passed it.
  _scheduler.NextFrame(
      [alive, result = std::move(result), onSuccess = std::move(onSuccess), onError = std::move(onError)] {
        // The pointer is empty once the backend is gone, and the flag is false from the moment its
        // destructor starts; both cases have to be checked.
        const auto token = alive.lock();
        if (token && *token) DeliverResult(result, onSuccess, onError);
      });
}

// Empty means the player may go on. The set is filled by successful logins, so a player id
// remembered from an earlier run is refused until it logs in again.
std::optional<BackendError> LocalBackend::CheckSession(const std::string& playerId) const {
  if (_loggedInPlayers.count(playerId)) return std::nullopt;
  return BackendError{BackendErrorCode::NotLoggedIn, "Player " + playerId + " is not logged in"};
}

void LocalBackend::LoginWithCustomId(const std::string& customId, std::function<void(const LoginResult&)> onSuccess,
                                     BackendErrorCallback onError) {
  auto result = _database.LoginWithCustomId(customId);
  // Noted before the answer is delivered, so the player's data can be asked for as soon as
  // onSuccess runs.
  if (result.Ok()) _loggedInPlayers.insert(result.Value->PlayerId);
  Deliver(std::move(result), std::move(onSuccess), std::move(onError));
}

void LocalBackend::GetCatalogItems(const std::string& catalogVersion,
                                   std::function<void(const std::vector<CatalogItem>&)> onSuccess,
                                   BackendErrorCallback onError) {
  Deliver(_content.ReadCatalog(catalogVersion), std::move(onSuccess), std::move(onError));
}

void LocalBackend::GetRandomResultTables(const std::vector<std::string>& tableIds,
                                         std::function<void(const RandomResultTables&)> onSuccess,
                                         BackendErrorCallback onError) {
  Deliver(_content.ReadRandomTables(tableIds), std::move(onSuccess), std::move(onError));
}

void LocalBackend::GetTitleData(std::function<void(const TitleData&)> onSuccess, BackendErrorCallback onError) {
  Deliver(_content.ReadTitleData(), std::move(onSuccess), std::move(onError));
}

void LocalBackend::GetUserData(const std::string& playerId, std::function<void(const UserData&)> onSuccess,
                               BackendErrorCallback onError) {
  if (auto refused = CheckSession(playerId)) {
    // A refusal takes the same next-frame path as a real answer, so callers see one order of
    // events either way.
    return Deliver(BackendResult<UserData>{std::nullopt, *refused}, std::move(onSuccess), std::move(onError));
  }
  Deliver(_database.ReadEntries(playerId), std::move(onSuccess), std::move(onError));
}

void LocalBackend::UpdateUserData(const std::string& playerId, const UserData& entries, std::function<void()> onSuccess,
                                  BackendErrorCallback onError) {
  if (auto refused = CheckSession(playerId)) {
    return Deliver(BackendResult<BackendDone>{std::nullopt, *refused}, std::move(onSuccess), std::move(onError));
  }
  // Saves bring their own busy timeout, separate from the one the database was opened with.
  auto result = _database.UpdateEntries(playerId, entries, _clock.NowUtcSeconds(), _saveBusyTimeoutMs);
  // The oldest unsynced commit sets the time: with commits at 100 and 120 and a cadence of 30, the
  // mark stays at 100, and the sync due from 129 covers both.
  if (result.Ok() && !_unsyncedSince) _unsyncedSince = _clock.NowUtcSeconds();
  Deliver(std::move(result), std::move(onSuccess), std::move(onError));
}

void LocalBackend::KeepDamagedEntry(const std::string& playerId, const std::string& key, const std::string& value,
                                    const std::string& reason, std::function<void()> onSuccess,
                                    BackendErrorCallback onError) {
  // Checked before the database is touched, so a refused call stores nothing.
  if (auto refused = CheckSession(playerId)) {
    return Deliver(BackendResult<BackendDone>{std::nullopt, *refused}, std::move(onSuccess), std::move(onError));
  }
  Deliver(_database.KeepDamagedEntry(playerId, key, value, reason, _clock.NowUtcSeconds()), std::move(onSuccess),
          std::move(onError));
}

}  // namespace plumbelle

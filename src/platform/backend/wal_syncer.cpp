// WalSyncer: a passive checkpoint on a connection of its own, on a thread of its own.
#include "platform/backend/wal_syncer.h"

#include <sqlite3.h>

#include <chrono>

#include "platform/backend/sqlite_file.h"

namespace plumbelle {

WalSyncer::WalSyncer(std::filesystem::path database, bool waitForAnswers)
    : _path(std::move(database)), _waitForAnswers(waitForAnswers) {
  if (PlayerDatabaseSyncsOnAWorker()) _worker = std::thread([this] { Run(); });
}

WalSyncer::~WalSyncer() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  if (_worker.joinable()) _worker.join();
  if (_db) sqlite3_close(_db);
}

void WalSyncer::Request(Done done) {
  if (!_worker.joinable()) {
    // No worker (the browser): every commit there is flushed as it is made.
    std::lock_guard lock(_mutex);
    _finished.emplace_back(std::move(done), std::nullopt);
    return;
  }
  {
    std::lock_guard lock(_mutex);
    _requested.push_back(std::move(done));
    ++_outstanding;
  }
  _wake.notify_all();
}

void WalSyncer::DeliverFinished() {
  std::vector<std::pair<Done, std::optional<std::string>>> finished;
  {
    std::unique_lock lock(_mutex);
    if (_waitForAnswers) _answered.wait(lock, [this] { return _outstanding == 0; });
    finished.swap(_finished);
  }
  for (auto& [done, error] : finished) {
    if (done) done(error);
  }
}

void WalSyncer::Run() {
  for (;;) {
    std::vector<Done> batch;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_requested.empty(); });
      if (_stopping) return;
      batch.swap(_requested);
    }
    // One sync answers every request that came before it started.
    const auto error = SyncOnce();
    {
      std::lock_guard lock(_mutex);
      for (auto& done : batch) _finished.emplace_back(std::move(done), error);
      _outstanding -= static_cast<int>(batch.size());
    }
    _answered.notify_all();
  }
}

std::optional<std::string> WalSyncer::SyncNow() { return SyncOnce(); }

std::optional<std::string> WalSyncer::SyncOnce() {
  std::lock_guard connection(_connectionMutex);
  if (!_db) {
    if (OpenSqliteFile(_path, 0, 1000, _db) != SQLITE_OK) {
      std::string error = "cannot open '" + _path.string() + "' to sync it: " + sqlite3_errmsg(_db);
      sqlite3_close(_db);
      _db = nullptr;
      return error;
    }
    // The checkpoint syncs the log before it copies it and the database file after.
    sqlite3_exec(_db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  }
  // A passive checkpoint never blocks the game's writes; it copies what no reader still needs, which is all of
  // it unless the game is inside a transaction this very moment: then it tries again shortly.
  for (int attempt = 0;; ++attempt) {
    int logFrames = 0, copied = 0;
    const int code = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    if (code != SQLITE_OK && code != SQLITE_BUSY) {
      return "cannot sync '" + _path.string() + "': " + sqlite3_errmsg(_db);
    }
    if (code == SQLITE_OK && copied >= logFrames) return std::nullopt;
    if (attempt == 200) return "cannot sync '" + _path.string() + "': the database stayed busy";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace plumbelle

// Makes the player database's commits survive a power cut without making a frame wait for the disk: the
// game commits in WAL mode without syncing, and this worker thread, on its own connection, checkpoints the
// log (syncing the log first, then the database file) when asked. Answers wait on the worker until the main
// thread collects them with DeliverFinished, once a frame.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace plumbelle {

class WalSyncer {
 public:
  // The error text, or none when every commit made before the request is on the disk.
  using Done = std::function<void(const std::optional<std::string>& error)>;

  // `waitForAnswers`: DeliverFinished waits for the syncs asked for (a headless run on a fake clock plays the
  // same every time).
  explicit WalSyncer(std::filesystem::path database, bool waitForAnswers = false);
  // Waits for the sync in progress; requests not yet started are answered by the last connection's close.
  ~WalSyncer();
  WalSyncer(const WalSyncer&) = delete;
  WalSyncer& operator=(const WalSyncer&) = delete;

  // Main thread: syncs every commit made before this call; `done` runs from DeliverFinished.
  void Request(Done done);
  // Main thread: runs the answers of finished syncs.
  void DeliverFinished();
  // Syncs now, on the calling thread (the way out, where no frame is left to keep smooth).
  std::optional<std::string> SyncNow();

 private:
  void Run();
  std::optional<std::string> SyncOnce();

  std::filesystem::path _path;
  std::mutex _connectionMutex;  // the connection: the worker or SyncNow
  sqlite3* _db = nullptr;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _answered;
  bool _waitForAnswers;
  int _outstanding = 0;
  std::vector<Done> _requested;
  std::vector<std::pair<Done, std::optional<std::string>>> _finished;
  bool _stopping = false;
  std::thread _worker;
};

}  // namespace plumbelle

// The backend on a plumbelle_server over HTTP (chosen with --backend URL, in the browser by the page's
// setting). Calls run in order, one at a time: natively on a worker thread, in the browser through fetch();
// their answers are handed to the main thread at the next frame, as every backend's are.
//
// Every save names the revision of the server's save it was made from. Network trouble never loses a save:
// an update that cannot be delivered is kept, whole, in the data directory (pending_save.json) and retried
// with back-off (1 s doubling to 60 s); a newer update is merged into it, and a pending update left by an
// earlier run is delivered before the player's entries are read. When another device saved meanwhile the
// server refuses the save with its own: this device's stays kept (also across restarts) and waits for the
// player to choose between the two (StandingSaveConflict, SettleSaveConflict). An expired session ticket is
// renewed by logging in again.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "data/backend.h"

namespace plumbelle {

namespace rx {
class Scheduler;
}

struct RemoteBackendOptions {
  std::string Url;                     // http://127.0.0.1:8787
  bool AllowInsecure = false;          // plain http to a host that is not this machine
  std::filesystem::path DataDirectory; // where an undelivered save waits
  std::string LinkCode;                // when set, the first login joins the account that made this code
  // Each frame waits until the calls asked so far are answered: a headless run with its fake clock then sees
  // the same order of events on every run, as with the local backend. (Native builds: a browser page cannot wait.)
  bool WaitForAnswers = false;
  int TimeoutSeconds = 10;
};

class RemoteBackend final : public IBackend {
 public:
  RemoteBackend(rx::Scheduler& scheduler, RemoteBackendOptions options);
  ~RemoteBackend() override;

  // False when the URL is unusable (Error() says why); every call then answers with that error.
  bool Ok() const;
  const std::string& Error() const;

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
  std::shared_ptr<const SaveConflictSides> StandingSaveConflict() const override;
  void SettleSaveConflict(bool keepThisDevice, std::function<void()> onSuccess, BackendErrorCallback onError) override;

  // A one-time code (valid 10 minutes) another device can log in with to play this account.
  void RequestLinkCode(std::function<void(const std::string&)> onSuccess, BackendErrorCallback onError);
  // Uses another device's code: from now on this device plays that account (its own is left behind). The
  // game then logs in again, which finds the linked account.
  void JoinWithLinkCode(const std::string& code, std::function<void()> onSuccess, BackendErrorCallback onError);

  // True while a save waits to be delivered.
  bool HasPendingSave() const;

  static constexpr const char* kPendingFileName = "pending_save.json";

 private:
  struct Impl;
  std::shared_ptr<Impl> _impl;
};

}  // namespace plumbelle

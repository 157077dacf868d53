// A backend for tests: passes every call on to a real backend (usually a LocalBackend over a temporary
// directory) unless told to fail a kind of call, hold it until released, or delay it by game time.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "data/backend.h"

namespace plumbelle {

namespace rx {
class Scheduler;
}

enum class BackendCall {
  LoginWithCustomId,
  GetCatalogItems,
  GetRandomResultTables,
  GetTitleData,
  GetUserData,
  UpdateUserData,
  KeepDamagedEntry,
};

class FakeBackend final : public IBackend {
 public:
  FakeBackend(IBackend& inner, rx::Scheduler& scheduler);
  ~FakeBackend() override;

  // The next `times` calls of this kind (every one when times < 0) answer with a ServiceUnavailable error
  // carrying `message`, on the next frame; the inner backend never sees them.
  void FailCall(BackendCall call, std::string message, int times = -1);
  // Calls of this kind wait until ReleaseHeld(); the inner backend sees them then, in the order they came.
  void HoldCall(BackendCall call);
  // Calls of this kind reach the inner backend `seconds` of game time later.
  void DelayCall(BackendCall call, double seconds);
  // Back to passing calls of this kind straight through.
  void PassCall(BackendCall call);

  std::size_t ReleaseHeld();
  std::size_t HeldCount() const { return _held.size(); }
  int CallCount(BackendCall call) const;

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

 private:
  struct Rule {
    enum class Kind { Pass, Fail, Hold, Delay } kind = Kind::Pass;
    std::string message;
    int times = -1;
    double seconds = 0;
  };
  // Runs `forward` now, later or never, or answers `onError`, as the rule for `call` says.
  void Route(BackendCall call, std::function<void()> forward, BackendErrorCallback onError);

  IBackend& _inner;
  rx::Scheduler& _scheduler;
  std::map<BackendCall, Rule> _rules;
  std::map<BackendCall, int> _counts;
  std::deque<std::function<void()>> _held;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace plumbelle

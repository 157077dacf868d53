// FakeBackend routing.
#include "platform/backend/fake_backend.h"

#include "engine/rx/scheduler.h"

namespace plumbelle {

// Counts each backend call, then forwards it to the inner backend, answers it with an error,
// queues it or puts it on a timer, as the rule for its kind says. The interface methods pack their
// arguments into a closure and hand it to Route, which looks the rule up; a kind without one goes
// straight through. The inner backend and the scheduler are kept by reference, so both must
// outlive the calls made here.
FakeBackend::FakeBackend(IBackend& inner, rx::Scheduler& scheduler) : _inner(inner), _scheduler(scheduler) {}

FakeBackend::~FakeBackend() { *_alive = false; }

// One rule is kept per kind of call, so this replaces an earlier hold or delay. Calls already
// queued or on a timer are not affected.
void FakeBackend::FailCall(BackendCall call, std::string message, int times) {
  _rules[call] = Rule{Rule::Kind::Fail, std::move(message), times, 0};
}
void FakeBackend::HoldCall(BackendCall call) { _rules[call] = Rule{Rule::Kind::Hold, {}, -1, 0}; }
void FakeBackend::DelayCall(BackendCall call, double seconds) {
  _rules[call] = Rule{Rule::Kind::Delay, {}, -1, seconds};
}
// Only later calls pass: those already held stay in the queue until ReleaseHeld().
void FakeBackend::PassCall(BackendCall call) { _rules.erase(call); }

// Counts calls as they arrive, so failed, held and delayed ones are included even if the inner
// backend has not seen them.
int FakeBackend::CallCount(BackendCall call) const {
  auto it = _counts.find(call);
  return it == _counts.end() ? 0 : it->second;
}

// The queue is moved out before anything runs: a forwarded call may make another call of a held
// kind, which then lands in the empty _held and waits for the next release. The hold rule itself
// stays in force.
std::size_t FakeBackend::ReleaseHeld() {
  auto held = std::move(_held);
  _held.clear();
  for (auto& forward : held) forward();
  return held.size();
}

void FakeBackend::Route(BackendCall call, std::function<void()> forward, BackendErrorCallback onError) {
  ++_counts[call];
  auto it = _rules.find(call);
  if (it == _rules.end()) return forward();
  Rule& rule = it->second;
  std::weak_ptr<bool> alive = _alive;
  switch (rule.kind) {
    case Rule::Kind::Pass:
      return forward();
    case Rule::Kind::Fail: {
      BackendError error{BackendErrorCode::ServiceUnavailable, rule.message};
      // With times = 2 the first call leaves 1 and the second reaches 0 and removes the rule, so a
      // third passes through. A negative count is never lowered. The message is copied into
      // `error` first, because erasing destroys `rule`.
      if (rule.times > 0 && --rule.times == 0) _rules.erase(it);
      _scheduler.NextFrame([alive, error, onError = std::move(onError)] {
        if (alive.lock() && onError) onError(error);
      });
      return;
    }
    case Rule::Kind::Hold:
      _held.push_back(std::move(forward));
      return;
    case Rule::Kind::Delay:
      // The weak pointer expires with this object, so a timer that fires afterwards does not run
      // `forward`, which captures `this`.
      _scheduler.Timer(rule.seconds, [alive, forward = std::move(forward)] {
        if (alive.lock()) forward();
      });
      return;
  }
}

void FakeBackend::LoginWithCustomId(const std::string& customId, std::function<void(const LoginResult&)> onSuccess,
                                    BackendErrorCallback onError) {
  // The closure copies the arguments because it may run long after the caller's references have
  // ended. Route gets its own copy of onError for a failure that bypasses the inner backend.
  Route(
      BackendCall::LoginWithCustomId,
      [this, customId, onSuccess, onError] { _inner.LoginWithCustomId(customId, onSuccess, onError); }, onError);
}

void FakeBackend::GetCatalogItems(const std::string& catalogVersion,
                                  std::function<void(const std::vector<CatalogItem>&)> onSuccess,
                                  BackendErrorCallback onError) {
  Route(
      BackendCall::GetCatalogItems,
      [this, catalogVersion, onSuccess, onError] { _inner.GetCatalogItems(catalogVersion, onSuccess, onError); },
      onError);
}

void FakeBackend::GetRandomResultTables(const std::vector<std::string>& tableIds,
                                        std::function<void(const RandomResultTables&)> onSuccess,
                                        BackendErrorCallback onError) {
  Route(
      BackendCall::GetRandomResultTables,
      [this, tableIds, onSuccess, onError] { _inner.GetRandomResultTables(tableIds, onSuccess, onError); }, onError);
}

void FakeBackend::GetTitleData(std::function<void(const TitleData&)> onSuccess, BackendErrorCallback onError) {
  Route(
      BackendCall::GetTitleData, [this, onSuccess, onError] { _inner.GetTitleData(onSuccess, onError); }, onError);
}

void FakeBackend::GetUserData(const std::string& playerId, std::function<void(const UserData&)> onSuccess,
                              BackendErrorCallback onError) {
  Route(
      BackendCall::GetUserData,
      [this, playerId, onSuccess, onError] { _inner.GetUserData(playerId, onSuccess, onError); }, onError);
}

void FakeBackend::UpdateUserData(const std::string& playerId, const UserData& entries, std::function<void()> onSuccess,
                                 BackendErrorCallback onError) {
  Route(
      BackendCall::UpdateUserData,
      [this, playerId, entries, onSuccess, onError] { _inner.UpdateUserData(playerId, entries, onSuccess, onError); },
      onError);
}

void FakeBackend::KeepDamagedEntry(const std::string& playerId, const std::string& key, const std::string& value,
                                   const std::string& reason, std::function<void()> onSuccess,
                                   BackendErrorCallback onError) {
  Route(
      BackendCall::KeepDamagedEntry,
      [this, playerId, key, value, reason, onSuccess, onError] {
        _inner.KeepDamagedEntry(playerId, key, value, reason, onSuccess, onError);
      },
      onError);
}

}  // namespace plumbelle

/*
 * Acts out rewarded video ads with scheduler timers and reports each step through the stored
 * callbacks. A successful load makes one unit ready; showing it uses it up, and countdown ticks
 * lower SecondsLeft until the reward is given. Closing is a separate step and may come before the
 * reward.
 */
#include "platform/ads/simulated_ads_provider.h"

#include "engine/log/log.h"

namespace plumbelle {

SimulatedAdsProvider::SimulatedAdsProvider(rx::Scheduler& scheduler, SimulatedAdsOptions options)
    : _scheduler(scheduler), _options(options) {}

SimulatedAdsProvider::~SimulatedAdsProvider() {
  // The load timer and the countdown capture this, so neither may fire once the object is gone.
  _countdown.Dispose();
  _timers.Dispose();
}

void SimulatedAdsProvider::Initialize(std::function<void()> onInitialized) {
  _timers.Add(_scheduler.Timer(_options.initializeSeconds, [done = std::move(onInitialized)] {
    if (done) done();
  }));
}

void SimulatedAdsProvider::LoadRewardedAd(const std::string& adUnit) {
  // A request made while another load runs is dropped without a callback, even for a different
  // unit.
  if (_loading || _loadedUnit == adUnit) return;
  _loading = true;
  ++_loadRequests;
  _timers.Add(_scheduler.Timer(_options.loadSeconds, [this, adUnit] {
    _loading = false;
    // With failingLoads at 2, two loads fail and the third succeeds; a negative count is never
    // lowered.
    if (_options.failingLoads != 0) {
      if (_options.failingLoads > 0) --_options.failingLoads;
      if (_callbacks.OnLoadFailed) _callbacks.OnLoadFailed(adUnit, kNoFillError);
      return;
    }
    _loadedUnit = adUnit;
    if (_callbacks.OnLoaded) _callbacks.OnLoaded(adUnit);
  }));
}

bool SimulatedAdsProvider::IsRewardedAdReady(const std::string& adUnit) const {
  return !_loadedUnit.empty() && _loadedUnit == adUnit && !Playing.Value();
}

void SimulatedAdsProvider::ShowRewardedAd(const std::string& adUnit) {
  if (!IsRewardedAdReady(adUnit)) {
    if (_callbacks.OnDisplayFailed) _callbacks.OnDisplayFailed(adUnit, -1);
    return;
  }
  _loadedUnit.clear();
  _playingUnit = adUnit;
  _rewarded = false;
  SecondsLeft = _options.videoSeconds;
  Playing = true;
  if (_callbacks.OnDisplayed) _callbacks.OnDisplayed(adUnit);
  _countdown = _scheduler.Interval(1.0, [this] { Tick(); });
  if (_options.videoSeconds <= 0) Tick();
}

void SimulatedAdsProvider::Tick() {
  if (SecondsLeft.Value() > 0) SecondsLeft = SecondsLeft.Value() - 1;
  if (SecondsLeft.Value() > 0 || _rewarded) return;
  _countdown.Dispose();
  // Set before the callback, so RewardEarned() already holds inside it.
  _rewarded = true;
  if (_callbacks.OnRewardReceived) _callbacks.OnRewardReceived(_playingUnit, "energy", 1);
}

void SimulatedAdsProvider::Close() {
  if (!Playing.Value()) return;
  _countdown.Dispose();
  Playing = false;
  const std::string unit = std::exchange(_playingUnit, std::string());
  if (_callbacks.OnHidden) _callbacks.OnHidden(unit);
}

}  // namespace plumbelle

// Our own stand-in for an ads mediation provider: it "loads" a rewarded video after a short delay (or fails
// to, as many times as it is told), and plays a shown video as a countdown that a video screen draws. The
// reward comes when the countdown ends; the video closes only when the player closes it.
#pragma once

#include <string>

#include "economy/ads_provider.h"
#include "engine/rx/reactive_property.h"
#include "engine/rx/scheduler.h"

namespace plumbelle {

struct SimulatedAdsOptions {
  double initializeSeconds = 0.5;
  double loadSeconds = 1.5;
  int videoSeconds = 5;
  // Loads that fail before one succeeds; -1: every load fails.
  int failingLoads = 0;
};

class SimulatedAdsProvider final : public IAdsProvider, public IInGameAdsVideo {
 public:
  static constexpr int kNoFillError = 204;

  SimulatedAdsProvider(rx::Scheduler& scheduler, SimulatedAdsOptions options = {});
  ~SimulatedAdsProvider() override;
  SimulatedAdsProvider(const SimulatedAdsProvider&) = delete;
  SimulatedAdsProvider& operator=(const SimulatedAdsProvider&) = delete;

  void SetSdkKey(const std::string& key) override { _sdkKey = key; }
  void Initialize(std::function<void()> onInitialized) override;
  void SetCallbacks(AdsProviderCallbacks callbacks) override { _callbacks = std::move(callbacks); }
  void LoadRewardedAd(const std::string& adUnit) override;
  bool IsRewardedAdReady(const std::string& adUnit) const override;
  void ShowRewardedAd(const std::string& adUnit) override;
  void SetHasUserConsent(bool consent) override { _consent = consent; }

  // The video being played, for the video screen.
  rx::ReactiveProperty<bool> Playing{false};
  rx::ReactiveProperty<int> SecondsLeft{0};
  bool RewardEarned() const { return _rewarded; }
  // The player closes the video (before or after the reward).
  void Close();

  rx::ReactiveProperty<bool>& VideoPlaying() override { return Playing; }
  rx::ReactiveProperty<int>& VideoSecondsLeft() override { return SecondsLeft; }
  void CloseVideo() override { Close(); }

  void SetFailingLoads(int count) { _options.failingLoads = count; }
  int LoadRequests() const { return _loadRequests; }
  bool HasUserConsent() const { return _consent; }
  const std::string& SdkKey() const { return _sdkKey; }

 private:
  void Tick();

  rx::Scheduler& _scheduler;
  SimulatedAdsOptions _options;
  AdsProviderCallbacks _callbacks;
  std::string _sdkKey;
  std::string _loadedUnit;
  std::string _playingUnit;
  bool _loading = false;
  bool _rewarded = false;
  bool _consent = false;
  int _loadRequests = 0;
  rx::CompositeDisposable _timers;
  rx::Disposable _countdown;
};

}  // namespace plumbelle

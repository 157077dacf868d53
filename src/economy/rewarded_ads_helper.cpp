/*
 * Keeps a rewarded video on hand through a loop of provider callbacks. When the provider has
 * started, the callbacks are installed and the first load is requested; a load failure schedules
 * another through the retry timer, while a close or a display failure requests one at once. The
 * timer and the callbacks hold this object, so the destructor has to cut them off.
 */
#include "economy/rewarded_ads_helper.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"

namespace plumbelle {

RewardedAdsHelper::RewardedAdsHelper(IAdsProvider& provider, rx::Scheduler& scheduler, RewardedAdsSettings settings)
    : _provider(provider), _scheduler(scheduler), _settings(std::move(settings)) {
  std::weak_ptr<bool> alive = _alive;
  _provider.SetSdkKey(_settings.sdkKey);
  // The provider may finish starting after the helper is gone; the weak pointer then no longer
  // locks and the callback does nothing.
  _provider.Initialize([this, alive] {
    if (alive.lock()) InitializeRewardedAds();
  });
  _compDisposable.Add(_scheduler.Interval(kReadinessPollSeconds, [this] { IsAdsReady(); }));
  skipAds = false;
}

RewardedAdsHelper::~RewardedAdsHelper() {
  *_alive = false;
  _retry.Dispose();
  _provider.SetCallbacks({});
}

// The count is raised before this is called, so the first failure waits 2^1 = 2 s; a seventh is
// clamped to 6 and waits 64 s.
double RewardedAdsHelper::RetryDelaySeconds(int failures) {
  return std::pow(2.0, std::clamp(failures, 0, kMaxBackOffExponent));
}

void RewardedAdsHelper::InitializeRewardedAds() {
  AdsProviderCallbacks callbacks;
  callbacks.OnLoaded = [this](const std::string&) {
    IsAdsReady();
    rewardedRetryAttempt = 0;
  };
  callbacks.OnLoadFailed = [this](const std::string&, int errorCode) {
    log::Warning("Rewarded ad failed to load with error code: " + std::to_string(errorCode));
    onAdsChangedState.OnNext(RewardedVideoAdsState::AdsFailed);
    ++rewardedRetryAttempt;
    _retry = _scheduler.Timer(RetryDelaySeconds(rewardedRetryAttempt), [this] { LoadRewardedAd(); });
  };
  callbacks.OnDisplayFailed = [this](const std::string&, int errorCode) {
    log::Warning("Rewarded ad failed to display with error code: " + std::to_string(errorCode));
    LoadRewardedAd();
  };
  callbacks.OnDisplayed = [](const std::string& unit) { log::Info("Rewarded ad displayed: " + unit); };
  callbacks.OnClicked = [](const std::string& unit) { log::Info("Rewarded ad clicked: " + unit); };
  callbacks.OnHidden = [this](const std::string&) {
    onAdsChangedState.OnNext(RewardedVideoAdsState::AdsSkipped);
    LoadRewardedAd();
  };
  callbacks.OnRewardReceived = [this](const std::string&, const std::string&, int) {
    onAdsChangedState.OnNext(RewardedVideoAdsState::AdsWatchedSuccess);
  };
  _provider.SetCallbacks(std::move(callbacks));
  LoadRewardedAd();
}

void RewardedAdsHelper::LoadRewardedAd() { _provider.LoadRewardedAd(_settings.adUnitId); }

bool RewardedAdsHelper::IsAdsReady() {
  if (skipAds) return true;
  isAdsReadyRP = _provider.IsRewardedAdReady(_settings.adUnitId);
  return isAdsReadyRP.Value();
}

void RewardedAdsHelper::ShowRewardedVideo() {
  if (skipAds) {
    std::weak_ptr<bool> alive = _alive;
    // The reward comes a frame later, so the caller's own code after this call runs before the
    // listeners do.
    _compDisposable.Add(_scheduler.NextFrame([this, alive] {
      if (alive.lock()) onAdsChangedState.OnNext(RewardedVideoAdsState::AdsWatchedSuccess);
    }));
    return;
  }
  // Asks the provider itself, since isAdsReadyRP may be as old as the last poll.
  if (!_provider.IsRewardedAdReady(_settings.adUnitId)) {
    log::Info("rewardedStatus : Ad not ready");
    return;
  }
  _provider.ShowRewardedAd(_settings.adUnitId);
}

void RewardedAdsHelper::SetUserConsent(bool consent) {
  _consent = consent;
  _provider.SetHasUserConsent(consent);
}

}  // namespace plumbelle

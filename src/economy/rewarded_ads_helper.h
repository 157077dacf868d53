// RewardedAdsHelper: the game's one connection to the ads provider. It keeps one rewarded video loaded
// (reloading after 2, 4, 8 … 64 s when loads fail), polls readiness every second and announces what became
// of a shown video: AdsWatchedSuccess when the reward is earned, AdsSkipped whenever the video closes,
// AdsFailed when a load fails.
#pragma once

#include <string>

#include "economy/ads_provider.h"
#include "economy/rewarded_ads.h"
#include "engine/rx/scheduler.h"

namespace plumbelle {

struct RewardedAdsSettings {
  std::string sdkKey;
  std::string adUnitId;
};

class RewardedAdsHelper final : public IRewardedAds {
 public:
  static constexpr double kReadinessPollSeconds = 1.0;
  static constexpr int kMaxBackOffExponent = 6;  // at most 64 s between attempts

  // The provider and scheduler must outlive the helper. Construction starts the provider.
  RewardedAdsHelper(IAdsProvider& provider, rx::Scheduler& scheduler, RewardedAdsSettings settings);
  ~RewardedAdsHelper() override;
  RewardedAdsHelper(const RewardedAdsHelper&) = delete;
  RewardedAdsHelper& operator=(const RewardedAdsHelper&) = delete;

  bool IsAdsReady() override;
  rx::ReactiveProperty<bool>& IsAdsReadyRP() override { return isAdsReadyRP; }
  void ShowRewardedVideo() override;
  using IRewardedAds::ShowRewardedVideo;
  rx::Sink<RewardedVideoAdsState> OnAdsChangedState() override {
    return rx::Sink<RewardedVideoAdsState>(onAdsChangedState);
  }
  void SetUserConsent(bool consent) override;
  bool HasUserConsent() const override { return _consent; }

  // Seconds the next reload waits after `failures` failed loads in a row: 2, 4, … 64, then 64.
  static double RetryDelaySeconds(int failures);

  // Test switch: every video counts as ready and a show request earns the reward one frame later.
  bool skipAds = false;
  int RetryAttempt() const { return rewardedRetryAttempt; }

 private:
  void InitializeRewardedAds();
  void LoadRewardedAd();

  IAdsProvider& _provider;
  rx::Scheduler& _scheduler;
  RewardedAdsSettings _settings;
  rx::Signal<RewardedVideoAdsState> onAdsChangedState;
  rx::ReactiveProperty<bool> isAdsReadyRP{false};
  int rewardedRetryAttempt = 0;
  bool _consent = false;
  rx::CompositeDisposable _compDisposable;
  rx::Disposable _retry;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace plumbelle

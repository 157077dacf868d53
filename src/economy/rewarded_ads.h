// Rewarded videos as the game sees them: whether a video is ready (an observable value), showing one, and what
// happened, announced on a stream of states. The out-of-energy popup and the item info bar offer videos through
// this; RewardedAdsHelper implements it over an ads provider, NoRewardedAds stands in where there is none.
#pragma once

#include <functional>
#include <memory>

#include "engine/log/log.h"
#include "engine/rx/disposable.h"
#include "engine/rx/reactive_property.h"
#include "engine/rx/signal.h"
#include "engine/rx/subscription.h"

namespace plumbelle {

// Values as stored and logged.
enum class RewardedVideoAdsState {
  AdsIsReady = 0,         // never announced
  AdsWatchedSuccess = 1,  // the reward was earned
  AdsSkipped = 2,         // the video was closed (after every shown video, rewarded or not)
  AdsFailed = 3,          // a video failed to load
  AdsStarted = 4,         // never announced
};

class IRewardedAds {
 public:
  using OutcomeHandler = std::function<void(RewardedVideoAdsState)>;

  virtual ~IRewardedAds() = default;

  // Asks the provider now, refreshes IsAdsReadyRP and returns the answer.
  virtual bool IsAdsReady() = 0;
  // Whether a video is ready; refreshed every second. Subscribe to follow it; only the service assigns it.
  virtual rx::ReactiveProperty<bool>& IsAdsReadyRP() = 0;
  // Shows a video when one is ready; otherwise logs and does nothing. Outcomes come on OnAdsChangedState.
  virtual void ShowRewardedVideo() = 0;
  // The announcements, raised by the service only. No memory: a listener hears only what is sent after it
  // subscribed.
  virtual rx::Sink<RewardedVideoAdsState> OnAdsChangedState() = 0;
  // The player's answer to the terms and privacy consent, handed on to the provider.
  virtual void SetUserConsent(bool consent) = 0;
  virtual bool HasUserConsent() const = 0;

  // Shows a video and reports the next announced state once (AdsWatchedSuccess, AdsSkipped or AdsFailed).
  // With no video ready nothing is shown and the handler waits for whatever is announced next, as the
  // out-of-energy popup expects. Disposing the returned handle stops waiting.
  rx::Disposable ShowRewardedVideo(OutcomeHandler onOutcome) {
    auto subscription = std::make_shared<rx::Subscription>();
    auto done = std::make_shared<bool>(false);
    *subscription = OnAdsChangedState().Subscribe(
        [subscription, done, handler = std::move(onOutcome)](const RewardedVideoAdsState& state) {
          if (*done) return;
          *done = true;
          // Keep the handler alive while it runs: disposing destroys this lambda.
          auto keep = handler;
          subscription->Dispose();
          keep(state);
        });
    ShowRewardedVideo();
    return rx::Disposable([subscription] { subscription->Dispose(); });
  }
};

// Stands in when there is no ads provider: never ready, shows nothing, announces nothing.
class NoRewardedAds final : public IRewardedAds {
 public:
  bool IsAdsReady() override { return false; }
  rx::ReactiveProperty<bool>& IsAdsReadyRP() override { return _ready; }
  void ShowRewardedVideo() override { log::Info("rewardedStatus : Ad not ready"); }
  using IRewardedAds::ShowRewardedVideo;
  rx::Sink<RewardedVideoAdsState> OnAdsChangedState() override { return rx::Sink<RewardedVideoAdsState>(_states); }
  void SetUserConsent(bool consent) override { _consent = consent; }
  bool HasUserConsent() const override { return _consent; }

 private:
  rx::ReactiveProperty<bool> _ready{false};
  rx::Signal<RewardedVideoAdsState> _states;
  bool _consent = false;
};

}  // namespace plumbelle

// The out-of-energy popup's logic: once a day it offers a rewarded video worth 10 energy. Whatever becomes of
// the video (watched, closed early, failed to load) the day's offer is used up.
#pragma once

#include <functional>

#include "economy/rewarded_ads.h"
#include "engine/rx/disposable.h"

namespace plumbelle {

class AnalyticsManager;
class GameState;
class DailyOffers;

class OutOfEnergyOffer {
 public:
  static constexpr int kEnergyReward = 10;

  OutOfEnergyOffer(IRewardedAds& ads, DailyOffers& preferences, AnalyticsManager& analytics);
  ~OutOfEnergyOffer() { Cancel(); }
  OutOfEnergyOffer(const OutOfEnergyOffer&) = delete;
  OutOfEnergyOffer& operator=(const OutOfEnergyOffer&) = delete;

  // Whether today's video is still on offer (the popup shows the video panel, else the one without).
  bool OffersVideo() const;
  // Plays a video. `onWatched` runs when the reward is earned (the popup flies the energy, then calls
  // GrantReward and closes); `onOther` for any other outcome (the popup closes). With no video ready it waits
  // for whatever the ads service announces next.
  void Watch(std::function<void()> onWatched, std::function<void()> onOther);
  // Stops waiting for an outcome (the popup went away).
  void Cancel() { _waiting.Dispose(); }
  bool IsWaiting() const { return !_waiting.IsDisposed(); }
  // Energy is not capped by the maximum here.
  static void GrantReward(GameState& state);

 private:
  IRewardedAds& _ads;
  DailyOffers& _preferences;
  AnalyticsManager& _analytics;
  rx::Disposable _waiting;
};

// Sends "engage.rewarded_ad_watched" and, outside debug builds, the attribution "RV_finish", both with
// the reason and the item the video paid for.
void ReportRewardedVideoWatched(AnalyticsManager& analytics, const std::string& reason, const std::string& item);

}  // namespace plumbelle

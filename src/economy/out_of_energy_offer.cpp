/*
 * Runs the rewarded video and spends the day's offer on whatever outcome comes first. Watch
 * subscribes through the ads service; its handler records the spent offer, reports a watched video
 * to analytics and then runs one of the two callbacks. The energy is not added here: the caller
 * does that with GrantReward from its own callback.
 */
#include "economy/out_of_energy_offer.h"

#include "analytics/analytics_manager.h"
#include "data/game_state.h"
#include "data/daily_offers.h"

namespace plumbelle {

void ReportRewardedVideoWatched(AnalyticsManager& analytics, const std::string& reason, const std::string& item) {
  analytics.SetEventWithParams("engage.rewarded_ad_watched",
                               {EventValue{"reason", AnalyticsValue{reason}}, EventValue{"item", AnalyticsValue{item}}});
  // AttributionEvent itself stays silent in debug builds.
  analytics.AttributionEvent("RV_finish", {{"reason", reason}, {"item", item}});
}

OutOfEnergyOffer::OutOfEnergyOffer(IRewardedAds& ads, DailyOffers& preferences, AnalyticsManager& analytics)
    : _ads(ads), _preferences(preferences), _analytics(analytics) {}

bool OutOfEnergyOffer::OffersVideo() const { return _preferences.CanShowEnergyAd(); }

void OutOfEnergyOffer::Watch(std::function<void()> onWatched, std::function<void()> onOther) {
  // Drops an earlier wait first, so one announcement cannot run the callbacks of two Watch calls.
  _waiting.Dispose();
  auto waiting = _ads.ShowRewardedVideo([this, onWatched = std::move(onWatched),
                                         onOther = std::move(onOther)](RewardedVideoAdsState state) {
    _preferences.SaveCantShowEnergyAd();
    // A rewarded video also announces AdsSkipped when it closes; the handler hears just the first
    // announcement, so onOther does not follow onWatched.
    if (state == RewardedVideoAdsState::AdsWatchedSuccess) {
      ReportRewardedVideoWatched(_analytics, "out_of_energy", "energy");
      if (onWatched) onWatched();
    } else if (onOther) {
      onOther();
    }
  });
  _waiting = std::move(waiting);
}

void OutOfEnergyOffer::GrantReward(GameState& state) { state.IncrementEnergy(kEnergyReward); }

}  // namespace plumbelle

/*
 * Checks the request that takes a handler: the handler is subscribed with the request, hears one
 * state and is then dropped. A scripted implementation lets the tests push states by hand and
 * count the shows, while the do-nothing implementation is checked to stay unready and silent.
 */
#include "economy/rewarded_ads.h"

#include <gtest/gtest.h>

#include <vector>

namespace plumbelle {
namespace {

using State = RewardedVideoAdsState;

// Announces whatever the test pushes; counts show requests.
class ScriptedAds final : public IRewardedAds {
 public:
  bool IsAdsReady() override { return ready.Value(); }
  rx::ReactiveProperty<bool>& IsAdsReadyRP() override { return ready; }
  // This override hides the base overload that takes a handler, so the using declaration below is
  // needed to call that one on a ScriptedAds.
  void ShowRewardedVideo() override { ++shows; }
  using IRewardedAds::ShowRewardedVideo;
  rx::Subject<State>& OnAdsChangedState() override { return states; }
  void SetUserConsent(bool value) override { consent = value; }
  bool HasUserConsent() const override { return consent; }

  rx::ReactiveProperty<bool> ready{true};
  rx::Subject<State> states;
  int shows = 0;
  bool consent = false;
};

TEST(RewardedAdsTest, ShowWithHandlerHearsOnlyTheNextState) {
  ScriptedAds ads;
  ads.states.OnNext(State::AdsFailed);  // before the request: not heard
  std::vector<State> heard;
  auto waiting = ads.ShowRewardedVideo([&](State s) { heard.push_back(s); });
  EXPECT_EQ(ads.shows, 1);
  ads.states.OnNext(State::AdsWatchedSuccess);
  ads.states.OnNext(State::AdsSkipped);
  EXPECT_EQ(heard, std::vector<State>{State::AdsWatchedSuccess});
  // The subscription ends itself after its first state, although the returned handle is still
  // alive here.
  EXPECT_FALSE(ads.states.HasObservers());
}

TEST(RewardedAdsTest, DisposingTheRequestStopsWaiting) {
  ScriptedAds ads;
  int heard = 0;
  auto waiting = ads.ShowRewardedVideo([&](State) { ++heard; });
  waiting.Dispose();
  ads.states.OnNext(State::AdsSkipped);
  EXPECT_EQ(heard, 0);
}

TEST(RewardedAdsTest, StandInIsNeverReadyAndAnnouncesNothing) {
  NoRewardedAds ads;
  EXPECT_FALSE(ads.IsAdsReady());
  EXPECT_FALSE(ads.IsAdsReadyRP().Value());
  int heard = 0;
  auto waiting = ads.ShowRewardedVideo([&](State) { ++heard; });
  EXPECT_EQ(heard, 0);
  ads.SetUserConsent(true);
  EXPECT_TRUE(ads.HasUserConsent());
}

}  // namespace
}  // namespace plumbelle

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
  // Declaring this overload hides the base's others, so the using line below brings back the one
  // that takes a handler.
  void ShowRewardedVideo() override { ++shows; }
  using IRewardedAds::ShowRewardedVideo;
  rx::Sink<State> OnAdsChangedState() override { return rx::Sink<State>(_states); }
  void SetUserConsent(bool value) override { consent = value; }
  bool HasUserConsent() const override { return consent; }
  // How the last shown video ended.
  void Announce(State state) { _states.OnNext(state); }

  rx::ReactiveProperty<bool> ready{true};
  int shows = 0;
  bool consent = false;

 private:
  rx::Signal<State> _states;
};

TEST(RewardedAdsTest, ShowWithHandlerHearsOnlyTheNextState) {
  ScriptedAds ads;
  ads.Announce(State::AdsFailed);  // before the request: not heard
  std::vector<State> heard;
  auto waiting = ads.ShowRewardedVideo([&](State s) { heard.push_back(s); });
  EXPECT_EQ(ads.shows, 1);
  ads.Announce(State::AdsWatchedSuccess);
  ads.Announce(State::AdsSkipped);
  EXPECT_EQ(heard, std::vector<State>{State::AdsWatchedSuccess});
  // The first state ended the subscription by itself: waiting is still in scope and was never
  // disposed.
  EXPECT_FALSE(ads.OnAdsChangedState().HasObservers());
}

TEST(RewardedAdsTest, DisposingTheRequestStopsWaiting) {
  ScriptedAds ads;
  int heard = 0;
  auto waiting = ads.ShowRewardedVideo([&](State) { ++heard; });
  // Disposed after the show request but before any state, so the handler must stay silent.
  waiting.Dispose();
  ads.Announce(State::AdsSkipped);
  EXPECT_EQ(heard, 0);
}

TEST(RewardedAdsTest, StandInIsNeverReadyAndAnnouncesNothing) {
  NoRewardedAds ads;
  EXPECT_FALSE(ads.IsAdsReady());
  EXPECT_FALSE(ads.IsAdsReadyRP().Value());
  int heard = 0;
  auto waiting = ads.ShowRewardedVideo([&](State) { ++heard; });
  EXPECT_EQ(heard, 0);
  // Consent is remembered even though no video can be shown.
  ads.SetUserConsent(true);
  EXPECT_TRUE(ads.HasUserConsent());
}

}  // namespace
}  // namespace plumbelle

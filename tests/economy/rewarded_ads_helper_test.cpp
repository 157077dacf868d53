/*
 * Steps RewardedAdsHelper through simulated time against a SimulatedAdsProvider and checks its
 * reload delays, its ready flags and the order of the states it announces. Each test but the first
 * builds an AdsRig, moves time with Run or Advance, acts on the helper or the provider, and
 * compares what the subscription collected in heard. Because the scheduler is stepped by hand,
 * waits of 64 seconds take no real time.
 */
#include "economy/rewarded_ads_helper.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/log/log.h"
#include "platform/ads/simulated_ads_provider.h"

namespace plumbelle {
namespace {

using State = RewardedVideoAdsState;
using States = std::vector<State>;

constexpr double kInit = 0.5;
constexpr double kLoad = 1.5;
constexpr int kVideo = 5;

// Members are built in declaration order, so scheduler comes before provider and ads, which are
// given it. listening goes last and is destroyed first, while heard, which its callback fills
// through this, still exists.
struct AdsRig {
  explicit AdsRig(int failingLoads = 0)
      : provider(scheduler, {kInit, kLoad, kVideo, failingLoads}), ads(provider, scheduler, {"key", "unit"}) {
    listening = ads.OnAdsChangedState().Subscribe([this](const State& s) { heard.push_back(s); });
  }
  // Steps game time in small frames so every timer fires at its own moment.
  void Run(double seconds) {
    // Spans round up to whole frames: Run(2.01) makes 41 steps, 2.05 s. The 1e-9 keeps rounding in
    // the summed t from adding a frame.
    for (double t = 0; t < seconds - 1e-9; t += 0.05) scheduler.Advance(0.05);
  }
  rx::Scheduler scheduler;
  SimulatedAdsProvider provider;
  RewardedAdsHelper ads;
  States heard;
  rx::Subscription listening;
};

TEST(RewardedAdsHelperTest, RetryDelaysDoubleUpToSixtyFourSeconds) {
  const std::vector<double> expected = {1, 2, 4, 8, 16, 32, 64, 64, 64};
  for (int failures = 0; failures < static_cast<int>(expected.size()); ++failures)
    EXPECT_EQ(RewardedAdsHelper::RetryDelaySeconds(failures), expected[failures]) << failures;
}

TEST(RewardedAdsHelperTest, FailedLoadsBackOffAndASuccessStartsTheSequenceAgain) {
  AdsRig rig(/*failingLoads=*/8);
  rig.Run(kInit + kLoad + 0.01);  // first load failed
  EXPECT_EQ(rig.ads.RetryAttempt(), 1);
  // After failure n the next load starts 2^min(6, n) s later and fails kLoad s after that.
  const std::vector<double> waits = {2, 4, 8, 16, 32, 64, 64};
  for (std::size_t i = 0; i < waits.size(); ++i) {
    const int requests = rig.provider.LoadRequests();
    // The three Runs of a pass add up to waits[i] + kLoad, so each pass ends 0.05 s after its
    // failure, as the first Run did, and the margins do not drift.
    rig.Run(waits[i] - 0.1);
    EXPECT_EQ(rig.provider.LoadRequests(), requests) << "too early after failure " << i + 1;
    rig.Run(0.2);
    EXPECT_EQ(rig.provider.LoadRequests(), requests + 1) << "no reload after failure " << i + 1;
    rig.Run(kLoad - 0.1);
  }
  EXPECT_EQ(rig.ads.RetryAttempt(), 8);
  EXPECT_EQ(rig.heard, States(8, State::AdsFailed));
  EXPECT_FALSE(rig.ads.IsAdsReadyRP().Value());
  rig.Run(64 + kLoad + 1.1);  // the ninth load succeeds; the poll sees it
  EXPECT_EQ(rig.ads.RetryAttempt(), 0);
  EXPECT_TRUE(rig.ads.IsAdsReadyRP().Value());
}

TEST(RewardedAdsHelperTest, AVideoWatchedToTheEndRewardsThenCloses) {
  AdsRig rig;
  rig.Run(kInit + kLoad + 0.1);
  ASSERT_TRUE(rig.ads.IsAdsReady());
  rig.ads.ShowRewardedVideo();
  EXPECT_TRUE(rig.provider.Playing.Value());
  EXPECT_FALSE(rig.ads.IsAdsReady());
  rig.Run(kVideo + 0.1);
  // The reward is announced while the video is still open. Closing then adds AdsSkipped, so that
  // state alone does not mean the reward was missed.
  EXPECT_EQ(rig.heard, States{State::AdsWatchedSuccess});
  rig.provider.Close();
  EXPECT_EQ(rig.heard, (States{State::AdsWatchedSuccess, State::AdsSkipped}));
  rig.Run(kLoad + 1.1);  // the next video loads at once
  EXPECT_TRUE(rig.ads.IsAdsReadyRP().Value());
}

TEST(RewardedAdsHelperTest, AVideoClosedEarlyIsOnlySkipped) {
  AdsRig rig;
  rig.Run(kInit + kLoad + 0.1);
  rig.ads.ShowRewardedVideo();
  rig.Run(kVideo - 2);
  rig.provider.Close();
  // Runs well past the moment the reward was due, to show that none arrives late.
  rig.Run(kVideo);
  EXPECT_EQ(rig.heard, States{State::AdsSkipped});
  EXPECT_FALSE(rig.provider.RewardEarned());
}

TEST(RewardedAdsHelperTest, NoVideoReadyShowsNothing) {
  AdsRig rig(/*failingLoads=*/-1);
  LogCapture log;
  rig.ads.ShowRewardedVideo();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "rewardedStatus : Ad not ready"));
  EXPECT_FALSE(rig.provider.Playing.Value());
  EXPECT_TRUE(rig.heard.empty());
}

TEST(RewardedAdsHelperTest, SkipAdsRewardsOnTheNextFrameWithoutTheProvider) {
  AdsRig rig(/*failingLoads=*/-1);
  rig.ads.skipAds = true;
  EXPECT_TRUE(rig.ads.IsAdsReady());
  rig.ads.ShowRewardedVideo();
  // The reward is not announced inside the call; it waits for the scheduler's next step.
  EXPECT_TRUE(rig.heard.empty());
  rig.scheduler.Advance(0.01);
  EXPECT_EQ(rig.heard, States{State::AdsWatchedSuccess});
  EXPECT_FALSE(rig.provider.Playing.Value());
}

TEST(RewardedAdsHelperTest, ConsentReachesTheProvider) {
  AdsRig rig;
  EXPECT_FALSE(rig.provider.HasUserConsent());
  rig.ads.SetUserConsent(true);
  EXPECT_TRUE(rig.provider.HasUserConsent());
  EXPECT_TRUE(rig.ads.HasUserConsent());
  EXPECT_EQ(rig.provider.SdkKey(), "key");
}

}  // namespace
}  // namespace plumbelle

// The out-of-energy popup in the running game, with the simulated ads provider's video screen.
#include <gtest/gtest.h>

#include "app/economy_test_support.h"
#include "data/preference_helper.h"
#include "economy/rewarded_ads_helper.h"
#include "screens/main_screen_navigation_system.h"

namespace plumbelle {
namespace {

using economytest::EconomyRun;
using Json = nlohmann::ordered_json;

// The popup shows one of these two: the button while today's video is still on offer, the other
// node once it is used up.
constexpr const char* kWatch = "Screens/OutOfEnergyPopup/Panel/ShowAd/WatchAd";
constexpr const char* kNoAd = "Screens/OutOfEnergyPopup/Panel/NoAd";

class OutOfEnergyPopupTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Sets the energy directly and opens the popup by hand, so a test need not play until the energy
  // runs out. It can be called again in the same run once the popup has closed. The ASSERT returns
  // from this helper alone; the calling test goes on.
  void Open(EconomyRun& run, int energy = 0) {
    run.State().energy = energy;
    run.Screens().ShowOutOfEnergyPopUp();
    run.env.h.Wait(0.4);
    ASSERT_EQ(run.OpenScreens(), Json::array({"OutOfEnergyPopup"}));
  }
  std::filesystem::path dir = economytest::UniqueDataDir();
};

TEST_F(OutOfEnergyPopupTest, AWatchedVideoGivesTenEnergyOnceAndTheOfferIsGoneForTheDay) {
  EconomyRun run(dir);
  // Starting at 95 makes the reward cross the maximum of 100: 95 + 10 = 105, so a cap on the
  // reward would show up as 100.
  Open(run, 95);
  ASSERT_TRUE(run.Shown(kWatch));
  EXPECT_FALSE(run.Shown(kNoAd));
  run.env.h.Press(kWatch);
  run.env.h.Wait(0.1);
  ASSERT_TRUE(run.Shown("AdsVideo"));
  EXPECT_EQ(run.Text("AdsVideo/Countdown"), "Reward in 5 s");
  // Just past the 5 s countdown, so the video is closed with its reward already earned.
  run.env.h.Wait(5.1);
  EXPECT_EQ(run.Text("AdsVideo/Countdown"), "Reward earned! Close the video.");
  run.env.h.Press("AdsVideo/Close");
  run.env.h.Wait(0.1);
  EXPECT_FALSE(run.Shown("AdsVideo"));
  EXPECT_EQ(run.State().energy.Value(), 95) << "the energy arrives with its flight";
  // The reward is added at the end of the flight, not when the video closes, hence the second wait
  // before the energy is read again.
  run.env.h.Wait(1.8);
  EXPECT_EQ(run.State().energy.Value(), 105) << "above the maximum";
  EXPECT_EQ(run.OpenScreens(), Json::array());
  EXPECT_FALSE(run.app.Preferences().Dailies().CanShowEnergyAd());
  const std::string events = run.EventLog();
  EXPECT_NE(events.find("engage.rewarded_ad_watched"), std::string::npos);
  EXPECT_NE(events.find("out_of_energy"), std::string::npos);
  EXPECT_NE(events.find("RV_finish"), std::string::npos);

  // Opened again with no energy: the popup still appears, but without the video.
  Open(run);
  EXPECT_TRUE(run.Shown(kNoAd));
  EXPECT_FALSE(run.Shown(kWatch));
}

TEST_F(OutOfEnergyPopupTest, TheShopsRefillForGemsIsOfferedAsksFirstAndSaysWhenGemsAreShort) {
  constexpr const char* kRefill = "Screens/OutOfEnergyPopup/Panel/Refill/";
  EconomyRun run(dir);
  // 25 gems pay for the first refill at 10 and leave 15, which is short of the 20 asked for the
  // second. One amount thus covers both the purchase and the refusal.
  run.State().IncrementGemsCash(25);
  Open(run);
  EXPECT_EQ(run.Text(std::string(kRefill) + "Text"), "Or refill 100 energy now for 10 gems.");
  EXPECT_EQ(run.Text(std::string(kRefill) + "Buy/Label"), "10");
  run.env.h.Press(std::string(kRefill) + "Buy");
  run.env.h.Wait(1.0);  // this popup goes out, the question comes in
  ASSERT_EQ(run.OpenScreens(), Json::array({"ConfirmationPopup"})) << "the popup makes way for the shop's question";
  EXPECT_EQ(run.State().gems.Value(), 25) << "nothing spent before yes";
  run.env.h.Press("Screens/ConfirmationPopup/Panel/Ok");
  run.env.h.Wait(1.2);  // the energy flies to the header first
  EXPECT_EQ(run.State().gems.Value(), 15);
  EXPECT_EQ(run.State().energy.Value(), 100);
  EXPECT_EQ(run.OpenScreens(), Json::array());

  // The next refill costs more, as in the shop; 15 gems are not enough for it.
  Open(run);
  EXPECT_EQ(run.Text(std::string(kRefill) + "Buy/Label"), "20");
  run.env.h.Press(std::string(kRefill) + "Buy");
  run.env.h.Wait(0.6);
  EXPECT_EQ(run.Text("Screens/SimpleMessagePopup/Panel/Message"), "Sorry not enough gems");
  // A refused purchase leaves both gems and energy as they were.
  EXPECT_EQ(run.State().gems.Value(), 15);
  EXPECT_EQ(run.State().energy.Value(), 0);
}

TEST_F(OutOfEnergyPopupTest, AVideoClosedEarlyClosesThePopupWithoutEnergy) {
  EconomyRun run(dir);
  Open(run);
  run.env.h.Press(kWatch);
  // Two seconds into a five-second video, so no reward has been earned when it is closed.
  run.env.h.Wait(2.0);
  run.env.h.Press("AdsVideo/Close");
  run.env.h.Wait(2.0);
  EXPECT_EQ(run.State().energy.Value(), 0);
  EXPECT_EQ(run.OpenScreens(), Json::array());
  // The offer is used up although no energy was given: starting the video and leaving it counts
  // for the day.
  EXPECT_FALSE(run.app.Preferences().Dailies().CanShowEnergyAd());
  EXPECT_EQ(run.EventLog().find("engage.rewarded_ad_watched"), std::string::npos);
}

TEST_F(OutOfEnergyPopupTest, WithNoVideoThePopupWaitsAndALoadFailureClosesItAndUsesTheOffer) {
  // The load failures are set up so that no video becomes available during the test, which covers
  // both the wait and the failure that ends it.
  EconomyRun run(dir, SimulatedAdsOptions{0.5, 1.5, 5, /*failingLoads=*/-1});
  Open(run);
  run.env.h.Press(kWatch);
  run.env.h.Wait(0.2);
  EXPECT_FALSE(run.Shown("AdsVideo"));
  EXPECT_EQ(run.OpenScreens(), Json::array({"OutOfEnergyPopup"}));
  // Waiting for a video does not cost the offer. It is used up when the load failure closes the
  // popup, as the same check shows further down.
  EXPECT_TRUE(run.app.Preferences().Dailies().CanShowEnergyAd());
  run.env.h.Wait(70);  // the next reload fails within the longest back-off
  EXPECT_EQ(run.OpenScreens(), Json::array());
  EXPECT_FALSE(run.app.Preferences().Dailies().CanShowEnergyAd());
  EXPECT_EQ(run.State().energy.Value(), 0);
}

TEST_F(OutOfEnergyPopupTest, ATapOnTheBackdropCloses) {
  EconomyRun run(dir);
  Open(run);
  // The point has to lie outside the popup's panel, so a layout that moves the panel up here would
  // break this test.
  run.env.h.Tap(540, 100);
  run.env.h.Wait(0.5);
  EXPECT_EQ(run.OpenScreens(), Json::array());
  // Leaving by the backdrop keeps the video on offer, unlike closing a video early.
  EXPECT_TRUE(run.app.Preferences().Dailies().CanShowEnergyAd());
}

}  // namespace
}  // namespace plumbelle

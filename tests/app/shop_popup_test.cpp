// The shop in the running game: opened from the header, tiles by their node paths, the store's purchase sheet
// and a pending purchase credited after a restart.
#include <gtest/gtest.h>

#include "app/economy_test_support.h"
#include "data/preference_helper.h"
#include "platform/store/sandbox_store.h"
#include "screens/main_screen_navigation_system.h"

namespace plumbelle {
namespace {

using economytest::EconomyRun;
using Json = nlohmann::ordered_json;

// Ends in a slash so that a tile's path can follow it directly. It is a plain char pointer, so the
// tests wrap it in std::string before joining it to a literal.
constexpr const char* kShop = "Screens/ShopPopup/Panel/";

// Gives each test its own data directory and leaves the EconomyRun to the test body. A test can
// therefore start the game several times on the same saved data, or clear the directory between
// runs.
class ShopPopupTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The comparison is with the whole list, so it also fails if another screen is open beside the
  // shop. A failed ASSERT here only leaves this helper; the calling test goes on.
  void OpenShop(EconomyRun& run) {
    run.env.h.Press("Header/Gems");
    run.env.h.Wait(0.5);
    ASSERT_EQ(run.OpenScreens(), Json::array({"ShopPopup"}));
  }
  std::filesystem::path dir = economytest::UniqueDataDir();
};

TEST_F(ShopPopupTest, TilesShowTheirPricesAndTheDailyTimeLeft) {
  EconomyRun run(dir);
  OpenShop(run);
  EXPECT_EQ(run.Text(std::string(kShop) + "Gems/gems_small/InStock/Buy/Label"), "$0.99");
  EXPECT_EQ(run.Text(std::string(kShop) + "Gems/gems_ultra_large/InStock/Buy/Label"), "$99.99");
  EXPECT_EQ(run.Text(std::string(kShop) + "Daily/energy_with_gems/InStock/Buy/Label"), "10");
  // Gem packs say how many gems they give.
  EXPECT_EQ(run.Text(std::string(kShop) + "Gems/gems_small/Amount"), "30 gems");
  EXPECT_EQ(run.Text(std::string(kShop) + "Gems/gems_ultra_large/Amount"), "4,200 gems");
  EXPECT_EQ(run.Text(std::string(kShop) + "Daily/free_piggy/InStock/Buy/Label"), "Free");
  const std::string left = run.Text(std::string(kShop) + "Daily/Timer/Text");
  // Only the shape of the time is checked, as in 07:15:42, not its value.
  EXPECT_EQ(left.size(), 8u) << left;
  EXPECT_EQ(left[2], ':');
  run.env.h.Press(std::string(kShop) + "Close");
  run.env.h.Wait(0.5);
  EXPECT_EQ(run.OpenScreens(), Json::array());
}

TEST_F(ShopPopupTest, ThePiggyBankIsConfirmedQueuedAndSoldOutForTheDay) {
  EconomyRun run(dir);
  OpenShop(run);
  // Counted before the purchase, so the check for one more holds whatever a new game already has
  // waiting.
  const std::size_t queued = run.State().extraData->availableElementsPool->size();
  run.env.h.Press(std::string(kShop) + "Daily/free_piggy/InStock/Buy");
  run.env.h.Wait(0.5);
  ASSERT_EQ(run.OpenScreens(), Json::array({"ShopPopup", "ConfirmationPopup"}));
  run.env.h.Press("Screens/ConfirmationPopup/Panel/Ok");
  run.env.h.Wait(0.5);
  EXPECT_EQ(run.OpenScreens(), Json::array({"ShopPopup"}));
  EXPECT_TRUE(run.Shown(std::string(kShop) + "Daily/free_piggy/OutOfStock"));
  EXPECT_FALSE(run.Shown(std::string(kShop) + "Daily/free_piggy/InStock"));
  EXPECT_EQ(run.State().extraData->availableElementsPool->size(), queued + 1);
  EXPECT_FALSE(run.app.Preferences().Dailies().GetPiggy());
}

TEST_F(ShopPopupTest, AGemPackThroughThePurchaseSheetPaysDeclinesOrFails) {
  struct Case {
    const char* answer;  // the sheet's setting; null: Cancel
    int gems;
  };
  // The directory is cleared before each case, so every run starts a new game and the final
  // balance is exactly what that case paid: 30 for Pay, 0 for the other three.
  for (const Case& c : {Case{"Pay", 30}, Case{"Decline", 0}, Case{"Fail", 0}, Case{nullptr, 0}}) {
    const std::string what = c.answer ? c.answer : "Cancel";
    std::filesystem::remove_all(dir);
    EconomyRun run(dir);
    OpenShop(run);
    run.env.h.Press(std::string(kShop) + "Gems/gems_small/InStock/Buy");
    run.env.h.Wait(0.2);
    ASSERT_TRUE(run.Shown("StoreSheet")) << what;
    EXPECT_EQ(run.Text("StoreSheet/Panel/Product"), "Handful of Gems");
    EXPECT_EQ(run.Text("StoreSheet/Panel/Price"), "$0.99");
    if (c.answer) {
      // This press only chooses how the sheet will answer; Buy then sends the purchase. Cancel
      // needs no answer.
      run.env.h.Press(std::string("StoreSheet/Panel/Answer/") + c.answer);
      run.env.h.Press("StoreSheet/Panel/Buy");
    } else {
      run.env.h.Press("StoreSheet/Panel/Cancel");
    }
    run.env.h.Wait(0.3);
    EXPECT_FALSE(run.Shown("StoreSheet")) << what;
    if (c.gems) {
      EXPECT_EQ(run.OpenScreens(), Json::array({"ShopPopup", "ReceiveIAPPopup"})) << what;
      EXPECT_EQ(run.Text("Screens/ReceiveIAPPopup/Panel/Title"), "+" + std::to_string(c.gems) + " gems!") << what;
      run.env.h.Wait(0.6);
      run.env.h.Press("Screens/ReceiveIAPPopup/Panel/Ok");
    } else {
      EXPECT_EQ(run.Text("Screens/SimpleMessagePopup/Panel/Message"),
                "The transaction could not be completed, please try again.")
          << what;
    }
    // Nobody dismisses the failure message, so by the end of this wait the list must be back to
    // the shop alone without a press.
    run.env.h.Wait(3.5);
    EXPECT_EQ(run.State().gems.Value(), c.gems) << what;
    EXPECT_EQ(run.OpenScreens(), Json::array({"ShopPopup"})) << what;
  }
}

TEST_F(ShopPopupTest, APurchasePaidBeforeAStopIsCreditedExactlyOnceAfterTheRestart) {
  {
    // The inner scope destroys this run before the next one opens the same directory.
    EconomyRun run(dir);
    OpenShop(run);
    run.env.h.Press(std::string(kShop) + "Gems/gems_medium/InStock/Buy");
    run.env.h.Wait(0.2);
    ASSERT_TRUE(run.app.Store().ApprovePurchase());  // paid, and the game stops before the next frame
  }
  // The first start credits the waiting pack, which makes 170 gems. The second shows that it was
  // finished for good: a second credit would make 340.
  for (int start = 0; start < 2; ++start) {
    EconomyRun run(dir);
    run.env.h.Wait(1.0);
    EXPECT_EQ(run.State().gems.Value(), 170) << "start " << start;
    EXPECT_TRUE(run.app.Store().UnfinishedPurchases().empty());
    // Saved so that the second start loads the 170 gems instead of the balance from before the
    // credit.
    run.app.GetPlayerData().SaveCurrentData();
    run.env.h.Wait(4.0);
  }
}

}  // namespace
}  // namespace plumbelle

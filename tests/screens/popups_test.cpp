// The small popups: confirmation by currency, the energy flight before the action, level-ups one after the
// other, and the experience popup's numbers.
#include "screens/popups.h"

#include <gtest/gtest.h>

#include "app/shell_fakes.h"
#include "core/core_test_support.h"
#include "data/preference_helper.h"
#include "data/preference_store.h"
#include "data/shared_values.h"
#include "screens/exp_level_popup.h"
#include "screens/main_screen_navigation_system.h"

namespace plumbelle {
namespace {

// Drives the small popups through a headless runtime, from the call that opens them to the texts
// and pictures on their nodes. A test builds its popup under the UI root, lets a frame pass, then
// opens it through `screens` or by raising the level in `data`. It reads the result by node path,
// presses buttons by path, and asks `nav` what is still stacked. The frame comes before the
// opening because a popup's first frame switches it off. The waits let transitions and the energy
// flight run.
class PopupsTest : public ::testing::Test, protected shelltest::ScreenRig {
 protected:
  std::string TextAt(const std::string& path) {
    auto* text = env.rt.UiRoot().FindByPathAs<ui::Text>(path);
    return text ? text->GetText() : "<none>";
  }
  // Counts a node as shown only if its parents are active too. False stands for both a missing
  // node and a switched-off one.
  bool Shown(const std::string& path) {
    auto* node = env.rt.Find(path);
    return node && node->ActiveInHierarchy();
  }

  shelltest::FakePlayerData data;
};

// One row of the price test. `currency` is the expected sprite and is compared only when
// `currencyShown` is true, so the row without a currency leaves it empty.
struct PriceCase {
  const char* name;
  ElementKey type;
  const char* amountShown;
  bool currencyShown;
  const char* currency;
};

class ConfirmationPriceTest : public PopupsTest, public ::testing::WithParamInterface<PriceCase> {};

// The price handed over is "25" in each row, so the element type alone decides what appears:
// energy shows 25 with the gems icon, while the piggy bank shows "FREE" and no icon.
TEST_P(ConfirmationPriceTest, ShowsThePriceInTheRightCurrency) {
  const auto& c = GetParam();
  ConfirmationPopup popup(env.rt.UiRoot(), screens, [] { return Vec2{400, 100}; });
  env.h.Frame();
  screens.ShowConfirmation("items/PiggyBank.1", "25", c.type, "Sure?", [] {});
  EXPECT_EQ(TextAt("ConfirmationPopup/Panel/Price/Amount"), c.amountShown);
  EXPECT_EQ(TextAt("ConfirmationPopup/Panel/Title"), "Sure?");
  EXPECT_EQ(Shown("ConfirmationPopup/Panel/Price/Currency"), c.currencyShown);
  if (c.currencyShown) {
    EXPECT_EQ(env.rt.UiRoot().FindByPathAs<ui::Image>("ConfirmationPopup/Panel/Price/Currency")->Sprite(), c.currency);
  }
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PriceCase. Failure messages then print the row's name instead of its raw bytes.
void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

// The last argument turns each row's name into the test's suffix, so names must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Types, ConfirmationPriceTest,
                         ::testing::Values(PriceCase{"EnergyChestForGold", ElementKey::EnergyChest, "25", true, "icons/gold"},
                                           PriceCase{"EnergyForGems", ElementKey::Energy, "25", true, "icons/gems"},
                                           PriceCase{"PiggyBankIsFree", ElementKey::PiggyBank, "FREE", false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ok starts the flight and does not run the action yet. The count is still 0 after 0.6 s and is 1
// after 0.8 s, so the arrival falls between the two; by then the popup has left the stack as well.
TEST_F(PopupsTest, EnergyBoughtWithGemsRunsItsActionOnlyWhenThePictureReachesTheHeader) {
  ConfirmationPopup popup(env.rt.UiRoot(), screens, [] { return Vec2{400, 100}; });
  env.h.Frame();
  int calls = 0;
  screens.ShowConfirmation("icons/energy", "10", ElementKey::Energy, "Buy energy?", [&] { ++calls; });
  env.h.Press("ConfirmationPopup/Panel/Ok");
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(Shown("ConfirmationPopup/Flying"));
  env.h.Wait(0.6);
  EXPECT_EQ(calls, 0);
  env.h.Wait(0.2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(nav.GetStackCount(), 0);
}

TEST_F(PopupsTest, CancelClosesWithoutRunningTheAction) {
  ConfirmationPopup popup(env.rt.UiRoot(), screens, nullptr);
  env.h.Frame();
  int calls = 0;
  screens.ShowConfirmation("items/Gold.1", "100", ElementKey::EnergyChest, "Buy?", [&] { ++calls; });
  env.h.Press("ConfirmationPopup/Panel/Cancel");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(nav.GetStackCount(), 0);
}

// The level goes from 1 to 2 to 3 with no frame between. The popup opens for 2, and the request
// for 3 waits behind its transition, so the star keeps saying 2 until Collect closes it.
TEST_F(PopupsTest, TwoLevelChangesOpenTheLevelUpPopupTwiceInOrder) {
  LevelUpPopup popup(env.rt.UiRoot(), data, screens);
  // Set before `ready`, so that 1 is the level the popup starts from and not a change that would
  // open it.
  data.state.level = 1;
  data.ready = true;
  EXPECT_EQ(popup.InitialLevel(), 1);
  env.h.Frame();
  EXPECT_EQ(nav.GetStackCount(), 0);  // the level at subscription opens nothing
  data.state.IncrementLevel();
  data.state.IncrementLevel();
  EXPECT_EQ(TextAt("LevelUpPopup/Panel/Star/Level"), "2");
  env.h.Wait(0.4);
  env.h.Press("LevelUpPopup/Panel/Collect");
  // Long enough for the popup to fade out with level 2 and come in again with level 3.
  env.h.Wait(0.7);
  EXPECT_EQ(TextAt("LevelUpPopup/Panel/Star/Level"), "3");
  EXPECT_EQ(nav.StackNames(), (std::vector<std::string>{LevelUpPopup::kName}));
  env.h.Press("LevelUpPopup/Panel/Collect");
  env.h.Wait(0.4);
  EXPECT_EQ(nav.GetStackCount(), 0);
}

// Level and experience are set after the popup is built, so it cannot have fixed its numbers at
// construction. At level 3 the goal is 30, and 12 / 30 puts the slider at 0.4.
TEST_F(PopupsTest, ExperiencePopupShowsTheLevelAndTheProgressTowardsTheNext) {
  ExpLevelController controller(data);
  ExpLevelPopup popup(env.rt.UiRoot(), controller, screens);
  data.state.level = 3;
  data.state.exp = 12;
  env.h.Frame();
  screens.Open<screen::ExpLevel>();
  EXPECT_EQ(TextAt("ExpLevelPopup/Panel/Star/Level"), "3");
  EXPECT_EQ(TextAt("ExpLevelPopup/Panel/Progress/Text"), "12/30");
  EXPECT_FLOAT_EQ(env.rt.UiRoot().FindByPathAs<ui::Slider>("ExpLevelPopup/Panel/Progress")->Value(), 0.4f);
  env.h.Wait(0.4);
  env.h.Tap(540, 1850);  // the backdrop closes it
  env.h.Wait(0.4);
  EXPECT_EQ(nav.GetStackCount(), 0);
}

// The rewards of a level as the popups show them: each picture with what it is worth.
TEST_F(PopupsTest, LevelRewardsShowTheirAmounts) {
  auto reward = test::MakeInfo("level_reward", ElementKey::Helper, 1);
  auto energy = test::MakeInfo("energy_level_2", ElementKey::Energy, 2);
  energy->isConsumable = true;
  // A consumable shows what it is worth, here "+12" from this text. The mystery box has no such
  // value set and shows the count from the drop table, "×1".
  energy->elementExtraData->reward = "12";
  data.settings.elementInfos = {reward, energy, test::MakeInfo("yellow_mystery_box", ElementKey::YellowMysteryBox, 1)};
  // The list above holds the same object through its pointer, so a table added now is still found.
  // Both popups read it: at level 3 the experience popup looks ahead to 4, and the level-up popup
  // opens on reaching 4.
  reward->AddDropTable("explevel_4", {{"energy_level_2", 1}, {"yellow_mystery_box", 1}});

  LevelUpPopup levelUp(env.rt.UiRoot(), data, screens);
  ExpLevelController controller(data);
  ExpLevelPopup next(env.rt.UiRoot(), controller, screens);
  data.state.level = 3;
  data.ready = true;
  env.h.Frame();
  screens.Open<screen::ExpLevel>();
  EXPECT_EQ(TextAt("ExpLevelPopup/Panel/Rewards/Reward_0/AmountPlate/Amount"), "+12");
  EXPECT_EQ(TextAt("ExpLevelPopup/Panel/Rewards/Reward_1/AmountPlate/Amount"), "×1");
  env.h.Wait(0.4);
  // Empties the stack at once, so the level-up that follows has no screen to wait for.
  nav.BackToMainScreen();
  data.state.IncrementLevel();
  EXPECT_EQ(TextAt("LevelUpPopup/Panel/Rewards/Reward_0/AmountPlate/Amount"), "+12");
  EXPECT_EQ(TextAt("LevelUpPopup/Panel/Rewards/Reward_1/AmountPlate/Amount"), "×1");
}

}  // namespace
}  // namespace plumbelle

/*
 * Drives the item info bar through its life: an item is shown, the panel offers one action, and
 * Act carries it out or refuses it. Items are placed on a real board model, while the clock, the
 * ads, the messages and the sounds are fakes that the tests control and read back. The action
 * depends on the item's state and on shared flags, so the tests change those between calls and
 * look at the panel again.
 */
#include "board/item_info_controller.h"

#include <gtest/gtest.h>

#include "board/board_test_support.h"

namespace plumbelle {
namespace {

using boardtest::ScriptedAds;

// Starts past the tutorial, with eight named fruit levels in the catalogue. The merge core is
// initialised with the board and the settings only after the catalogue is filled.
struct ItemInfoControllerTest : ::testing::Test {
  ItemInfoControllerTest() {
    store.SetInt(TutorialPreferences::kTutorFinished, 1);
    auto& s = playerData.settings;
    for (int level = 1; level <= 8; ++level) {
      auto info = test::MakeInfo("fruit" + std::to_string(level), ElementKey::Fruits, level, 8);
      info->name = "Fruit " + std::to_string(level);
      info->description = "Juicy.";
      s.elementInfos.push_back(info);
    }
    core.Init(*playerData.state.gameBoard, s);
  }
  // Puts an item on the board the way the model keeps it: the element list and the id table must
  // both know it under the same id. Leaving one of them out would give a board that contradicts
  // itself. The caller must choose a free cell, because an id already there would be overwritten.
  ElementPtr Place(ElementKey key, int level, int x, int y) {
    auto item = std::make_shared<ElementData>(timers);
    item->key = key;
    item->level = level;
    item->xIndex = x;
    item->yIndex = y;
    // The id is requested before the item joins the list, so the search does not meet the item
    // itself.
    item->boardId = core.FindFreeBoardId();
    playerData.state.gameBoard->elements.push_back(item);
    playerData.state.gameBoard->tableIds(x, y) = item->boardId;
    return item;
  }
  ElementInfoPtr Entry(int level) { return playerData.settings.FindInfoWithKeyLevel(ElementKey::Fruits, level); }

  // The order of these members matters: the timers, the preferences, the core and the bar hold on
  // to members declared above them, which must be built first and destroyed last.
  FakeClock clock{1767225600};
  rx::Scheduler scheduler;
  ItemTimers timers{&scheduler, &clock};
  boardtest::FakePlayerData playerData;
  MemoryPreferenceStore store;
  SharedValues shared;
  PreferenceHelper preferences{store, clock, scheduler, shared};
  test::ScriptedRandom random;
  StoredTutorialProgress tutorial{store};
  MergeCore core{random, tutorial, timers};
  ScriptedAds ads;
  std::vector<std::string> messages;
  std::vector<Audio> sounds;
  // Messages are recorded as text and number joined by a slash, with the number cut to three
  // characters: 1.5 becomes "1.500000" and then "1.5".
  ItemInfoController bar{{playerData, core, preferences, shared, ads, clock, nullptr,
                          [this](const std::string& m, float s) { messages.push_back(m + "/" + std::to_string(s).substr(0, 3)); },
                          nullptr, [this](Audio a) { sounds.push_back(a); }, {}}};
};

// The price doubles with the level: a level 4 fruit brings 2 to the power of 4, which is 16 gold.
// Selling must also empty the board, hide the panel and play one sound.
TEST_F(ItemInfoControllerTest, SellingPaysTwoToTheLevelAndTakesTheItemOff) {
  const auto item = Place(ElementKey::Fruits, 4, 2, 2);
  bar.Show(item, Entry(4));
  const ItemPanel& panel = bar.Panel();
  EXPECT_EQ(panel.action, InfoAction::Sell);
  EXPECT_EQ(panel.amount, "16");
  EXPECT_EQ(panel.icon, "icons/gold");
  EXPECT_EQ(panel.label, "Sell");
  EXPECT_EQ(panel.title, "Fruit 4");
  bar.Act();
  EXPECT_EQ(playerData.state.gold.Value(), 16);
  EXPECT_TRUE(playerData.state.gameBoard->elements.empty());
  EXPECT_FALSE(bar.Panel().visible) << "the order panel comes back";
  EXPECT_EQ(sounds, std::vector<Audio>{Audio::collectables_tap});
}

// A locked item can still be read about but not acted on. A hidden one gives away neither its name
// nor its family, so the title is replaced and the info button, which would lead to the chain, is
// gone.
TEST_F(ItemInfoControllerTest, LockedItemsHaveNoActionAndHiddenOnesNoNameOrChain) {
  const auto locked = Place(ElementKey::Fruits, 2, 0, 0);
  locked->status = ElementStatus::disabled;
  bar.Show(locked, Entry(2));
  EXPECT_EQ(bar.Panel().action, InfoAction::None);
  EXPECT_EQ(bar.Panel().description, "Juicy.");
  const auto hidden = Place(ElementKey::Fruits, 2, 1, 2);
  hidden->status = ElementStatus::hidden;
  bar.Show(hidden, Entry(2));
  EXPECT_EQ(bar.Panel().title, "HIDDEN ITEM!");
  EXPECT_EQ(bar.Panel().picture, "items/Hidden.4");
  EXPECT_FALSE(bar.Panel().infoButton);
}

TEST_F(ItemInfoControllerTest, BreakingABubbleWantsFifteenGems) {
  const auto bubble = Place(ElementKey::Fruits, 3, 0, 0);
  bubble->isBubble = true;
  bubble->bubbleTimeLeft = 40;
  bar.Show(bubble, Entry(3));
  EXPECT_EQ(bar.Panel().action, InfoAction::BreakBubble);
  EXPECT_EQ(bar.Panel().amount, "15");
  EXPECT_EQ(bar.Panel().icon, "icons/gems");
  EXPECT_EQ(bar.Panel().label, "40s");
  // The panel is read again without another Show, so the label has to follow the bubble's current
  // time.
  bubble->bubbleTimeLeft = 39;
  EXPECT_EQ(bar.Panel().label, "39s") << "the label counts down with the bubble";
  // One gem short of the price: the attempt must leave the bubble and the 14 gems as they were.
  // The single gem added later makes 15, and the same action then succeeds and leaves exactly 0.
  playerData.state.IncrementGemsCash(14);
  bar.Act();
  EXPECT_EQ(messages, std::vector<std::string>{"Not enough gems/1.5"});
  EXPECT_TRUE(bubble->isBubble);
  EXPECT_EQ(playerData.state.gems.Value(), 14);
  playerData.state.IncrementGemsCash(1);
  bar.Act();
  EXPECT_FALSE(bubble->isBubble);
  EXPECT_EQ(playerData.state.gems.Value(), 0);
}

// The shared showAd flag decides which way out of a cool-down is offered. A video watched to the
// end clears it, so the next cool-down of the same source asks for gems.
TEST_F(ItemInfoControllerTest, CoolingSourceOffersAVideoThenGemsInTurn) {
  playerData.settings.elementInfos.push_back(test::MakeInfo("bakery1", ElementKey::Bakery, 1, 5));
  const auto source = Place(ElementKey::Bakery, 1, 3, 3);
  source->gemsToSpeedUp = 6;
  source->StartCoolDown();
  shared.showAd = true;
  bar.Show(source, playerData.settings.FindInfoWithKeyLevel(ElementKey::Bakery, 1));
  EXPECT_EQ(bar.Panel().action, InfoAction::VideoSpeedUp);
  EXPECT_EQ(bar.Panel().icon, "icons/video");
  EXPECT_TRUE(bar.Panel().amount.empty());
  bar.Act();
  ads.Announce(RewardedVideoAdsState::AdsSkipped);  // not watched to the end: nothing
  EXPECT_TRUE(source->isCoolingDown);
  // The skipped video has used up the first request, so a new one is started before success is
  // announced.
  bar.Act();
  ads.Announce(RewardedVideoAdsState::AdsWatchedSuccess);
  EXPECT_FALSE(source->isCoolingDown);
  EXPECT_FALSE(shared.showAd);
  EXPECT_EQ(bar.Panel().action, InfoAction::None) << "a ready source offers nothing";

  // The second cool-down finds the flag cleared and therefore offers the source's own price of 6.
  // Five gems are not enough, and the source must go on cooling.
  source->StartCoolDown();
  bar.Show(source, playerData.settings.FindInfoWithKeyLevel(ElementKey::Bakery, 1));
  EXPECT_EQ(bar.Panel().action, InfoAction::GemSpeedUp);
  EXPECT_EQ(bar.Panel().amount, "6");
  playerData.state.IncrementGemsCash(5);
  bar.Act();
  EXPECT_EQ(messages, std::vector<std::string>{"Not enough gems/1.5"});
  EXPECT_TRUE(source->isCoolingDown);
}

// This bar is given a confirmation callback, so Act asks first and passes on the spending as a
// function to be called later. The bar of the fixture has none and acts at once.
TEST_F(ItemInfoControllerTest, ACoolingSourceSaysWhatItsButtonDoesAndAsksBeforeSpendingGems) {
  std::vector<std::string> asked;
  std::function<void()> yes;
  ItemInfoController asking{{playerData, core, preferences, shared, ads, clock, nullptr, nullptr, nullptr, nullptr,
                             [&](const std::string& question, const std::string&, const std::string& gems,
                                 std::function<void()> spend) {
                               asked.push_back(question + " " + gems);
                               // Kept instead of called, so the test can look at the state between
                               // the question and the answer.
                               yes = std::move(spend);
                             }}};
  playerData.settings.elementInfos.push_back(test::MakeInfo("bakery1", ElementKey::Bakery, 1, 5));
  const auto source = Place(ElementKey::Bakery, 1, 3, 3);
  source->gemsToSpeedUp = 6;
  source->StartCoolDown();
  shared.showAd = true;
  asking.Show(source, playerData.settings.FindInfoWithKeyLevel(ElementKey::Bakery, 1));
  EXPECT_EQ(asking.Panel().description, "Cooling down. Watch a video to end the wait now.");
  shared.showAd = false;
  asking.Show(source, playerData.settings.FindInfoWithKeyLevel(ElementKey::Bakery, 1));
  EXPECT_EQ(asking.Panel().description, "Cooling down. End the wait now for 6 gems.");
  // Enough for the price of 6, so the untouched 10 gems below are due to the missing answer and
  // not to a refusal. Once the answer is given, 10 minus 6 leaves 4.
  playerData.state.IncrementGemsCash(10);
  asking.Act();
  EXPECT_EQ(asked, std::vector<std::string>{"End the wait now? 6"});
  EXPECT_TRUE(source->isCoolingDown) << "nothing is spent before the player says yes";
  EXPECT_EQ(playerData.state.gems.Value(), 10);
  ASSERT_TRUE(yes);
  yes();
  EXPECT_FALSE(source->isCoolingDown);
  EXPECT_EQ(playerData.state.gems.Value(), 4);
}

TEST_F(ItemInfoControllerTest, FirstMysteryBoxPulsesThenUnlocksAndItsSpeedUpWantsGems) {
  playerData.settings.elementInfos.push_back(test::MakeInfo("yellow1", ElementKey::YellowMysteryBox, 1, 1));
  // Makes a locked box in the top row, with its own timer data of 3600 s and a price of 10. The
  // wait appears on the panel as "1h".
  auto makeBox = [&](int x) {
    const auto box = Place(ElementKey::YellowMysteryBox, 1, x, 0);
    box->mysteryData = std::make_shared<MysteryData>(timers);
    box->mysteryData->isLocked = true;
    box->mysteryData->cooldown = 3600;
    box->mysteryData->gemsToSpeedUp = 10;
    return box;
  };
  const auto box = makeBox(0);
  const auto entry = playerData.settings.FindInfoWithKeyLevel(ElementKey::YellowMysteryBox, 1);
  bar.Show(box, entry);
  EXPECT_EQ(bar.Panel().action, InfoAction::OpenBox);
  EXPECT_EQ(bar.Panel().amount, "OPEN");
  EXPECT_EQ(bar.Panel().label, "1h");
  EXPECT_TRUE(bar.Panel().blueFace);
  EXPECT_TRUE(bar.Panel().pulse);
  bar.Act();
  EXPECT_TRUE(box->mysteryData->isUnlocking);
  // The fake clock has not moved since it was created, so the start of the unlocking equals its
  // initial time.
  EXPECT_EQ(box->mysteryData->unlockingStartTime, 1767225600);
  EXPECT_EQ(bar.Panel().action, InfoAction::SpeedUpBox);
  EXPECT_EQ(bar.Panel().amount, "10");
  // Nine gems fall one short of the price. The recorded message carries 2.5 here, where bubbles
  // and sources give 1.5.
  playerData.state.IncrementGemsCash(9);
  bar.Act();
  EXPECT_EQ(messages, std::vector<std::string>{"Not enough gems/2.5"});
  // A second box in another cell, shown after the first has been opened, must no longer pulse.
  bar.Show(makeBox(1), entry);
  EXPECT_FALSE(bar.Panel().pulse) << "only the very first box pulses";
}

}  // namespace
}  // namespace plumbelle

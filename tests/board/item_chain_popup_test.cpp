// The item chain popup as the player sees it: opened through the opener with its model, it shows the family's
// levels (seen ones as pictures, the others as a question mark), a box large with what it creates, and
// closes by its button (with the tap sound) or its backdrop (silently).
#include "board/item_chain_popup.h"

#include <gtest/gtest.h>

#include "app/shell_fakes.h"
#include "board/board_fakes.h"
#include "screens/navigation_system.h"

namespace plumbelle {
namespace {

// Wires a real opener and navigation stack to the popup in a headless runtime, with fake player
// data behind the controller. Three of the six fruits are unlocked, so a chain shows pictures and
// question marks side by side.
class ItemChainPopupTest : public ::testing::Test {
 protected:
  ItemChainPopupTest() {
    auto& s = playerData.settings;
    for (int level = 1; level <= 6; ++level)
      s.elementInfos.push_back(test::MakeInfo("fruit" + std::to_string(level), ElementKey::Fruits, level, 6));
    s.elementInfos.push_back(
        test::MakeSource("yellow_box", ElementKey::YellowMysteryBox, 1, {{"fruit1", 1}, {"fruit5", 1}}, "first"));
    for (int level = 1; level <= 3; ++level)
      playerData.state.extraData->AddUnlockedElement("fruit" + std::to_string(level));
    opener.SetNavigation(&nav);
    env.h.Frame();
  }
  ui::Node* Node(const std::string& path) { return env.rt.Find("ItemChainPopup/Panel/" + path); }
  // A node counts as shown only if it exists and its parents are active too, so children of a
  // switched-off section are reported as hidden.
  bool Shown(const std::string& path) {
    ui::Node* node = Node(path);
    return node && node->ActiveInHierarchy();
  }
  // Tells three cases apart: no visible slot, a slot with the question mark, or the sprite of its
  // picture. The visibility checks come first, so the picture is not looked up in a slot that is
  // missing.
  std::string SlotPicture(int i) {
    const std::string slot = "Chain/Slot_" + std::to_string(i);
    if (!Shown(slot)) return "<no slot>";
    if (Shown(slot + "/Unknown")) return "?";
    return env.rt.UiRoot().FindByPathAs<ui::Image>("ItemChainPopup/Panel/" + slot + "/Picture")->Sprite();
  }

  shelltest::HeadlessRuntime env;
  NavigationSystem nav;
  ScreenOpener opener;
  boardtest::FakePlayerData playerData;
  ItemChainController controller{playerData};
  int taps = 0;
  // Built last because it takes the UI root, the controller and the opener declared above. The
  // callback stands for the tap sound and counts how often it is asked for.
  ItemChainPopup popup{env.rt.UiRoot(), controller, opener, [this] { ++taps; }};
};

TEST_F(ItemChainPopupTest, AnItemShowsItsFamilysLevelsWithTheUnseenOnesBehindAQuestionMark) {
  ASSERT_TRUE(opener.Open<screen::ItemChain>({ItemInfoType::Item, nullptr, ElementKey::Fruits, 2, 6, "Apple"}));
  EXPECT_EQ(env.rt.UiRoot().FindByPathAs<ui::Text>("ItemChainPopup/Panel/Title")->GetText(), "Apple");
  std::vector<std::string> slots;
  // Seven slots are read for a family of six, so that a surplus slot left visible would be
  // noticed.
  for (int i = 0; i < 7; ++i) slots.push_back(SlotPicture(i));
  EXPECT_EQ(slots, (std::vector<std::string>{"items/Fruits.1", "items/Fruits.2", "items/Fruits.3", "?", "?", "?",
                                             "<no slot>"}));
  EXPECT_FALSE(Shown("Box"));
  EXPECT_FALSE(Shown("Creates"));
  env.h.Wait(0.4);
  env.h.Press("ItemChainPopup/Panel/Close");
  EXPECT_EQ(taps, 1);
  // The stack is read after some time has passed, since closing need not be finished in the frame
  // of the press.
  env.h.Wait(0.4);
  EXPECT_EQ(nav.GetStackCount(), 0);
}

// A box replaces the chain by its own large picture. Its table has two entries, so two items
// appear and a third must not; fruit5 gets its place although this player has not unlocked it.
TEST_F(ItemChainPopupTest, ABoxShowsItselfLargeAndWhatItCreatesAndTheBackdropClosesItSilently) {
  opener.Open<screen::ItemChain>({ItemInfoType::Box, nullptr, ElementKey::YellowMysteryBox, 1, 1, "Mystery box"});
  EXPECT_FALSE(Shown("Chain"));
  ASSERT_TRUE(Shown("Box"));
  EXPECT_EQ(env.rt.UiRoot().FindByPathAs<ui::Image>("ItemChainPopup/Panel/Box/Picture")->Sprite(),
            "items/YellowMysteryBox.1");
  EXPECT_TRUE(Shown("Creates/Item_0"));
  EXPECT_TRUE(Shown("Creates/Item_1"));
  EXPECT_FALSE(Shown("Creates/Item_2"));
  env.h.Wait(0.4);
  env.h.Tap(540, 1880);  // below the panel
  env.h.Wait(0.4);
  EXPECT_EQ(nav.GetStackCount(), 0);
  // Closing by the backdrop must leave the sound counter untouched, whereas the button raised it
  // to 1.
  EXPECT_EQ(taps, 0);
}

}  // namespace
}  // namespace plumbelle

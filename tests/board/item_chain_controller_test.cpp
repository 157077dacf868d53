/*
 * Checks what the item chain controller presents for an item, a source and a mystery box, without
 * any user interface. The fixture fills a fake catalogue and marks some levels as seen, and
 * Present turns a model into slots, pictures and a list of what the item creates. Those lists come
 * from the drop tables registered here, so the expected pictures follow from the fixture.
 */
#include "board/item_chain_controller.h"

#include <gtest/gtest.h>

#include "board/board_test_support.h"

namespace plumbelle {
namespace {

// Fruits have eight levels but only the first four are unlocked, which gives the chain both seen
// and unseen slots. The box carries extra tables for levels 5 and 17, with different fruits in
// them, so the pictures tell which table was read.
struct ItemChainControllerTest : ::testing::Test {
  ItemChainControllerTest() {
    auto& s = playerData.settings;
    for (int level = 1; level <= 8; ++level)
      s.elementInfos.push_back(test::MakeInfo("fruit" + std::to_string(level), ElementKey::Fruits, level, 8));
    for (int level = 1; level <= 5; ++level) {
      auto source = test::MakeSource("bakery" + std::to_string(level), ElementKey::Bakery, level,
                                     {{"fruit1", 5}, {"fruit2", 3}}, "bakery_table");
      source->maxLevel = 5;
      s.elementInfos.push_back(source);
    }
    auto box = test::MakeSource("yellow_box", ElementKey::YellowMysteryBox, 1, {{"fruit1", 1}}, "first");
    box->AddDropTable("yellow_mystery_box_explevel_5", {{"fruit5", 1}});
    box->AddDropTable("yellow_mystery_box_explevel_17", {{"fruit7", 1}, {"fruit8", 1}});
    s.elementInfos.push_back(box);
    for (int level = 1; level <= 4; ++level) playerData.state.extraData->AddUnlockedElement("fruit" + std::to_string(level));
  }
  std::vector<std::string> Pictures(const ItemChainView& view) {
    std::vector<std::string> pictures;
    for (const auto& slot : view.chain) pictures.push_back(slot.picture);
    return pictures;
  }
  ItemChainModel Model(ItemInfoType type, ElementKey key, int level, int maxLevel) {
    return {type, nullptr, key, level, maxLevel, "Title"};
  }

  boardtest::FakePlayerData playerData;
  // Declared after the player data it is built on, since members are constructed in order of
  // declaration.
  ItemChainController chain{playerData};
};

TEST_F(ItemChainControllerTest, UnseenLevelsHideBehindThePlaceholderAndTheLookedAtLevelIsMarked) {
  const auto view = chain.Present(Model(ItemInfoType::Item, ElementKey::Fruits, 3, 8));
  ASSERT_EQ(view.chain.size(), 8u);
  EXPECT_EQ(Pictures(view), (std::vector<std::string>{"items/Fruits.1", "items/Fruits.2", "items/Fruits.3",
                                                       "items/Fruits.4", "", "", "", ""}));
  // Exactly one slot is marked, the one whose level equals the model's.
  for (const auto& slot : view.chain) EXPECT_EQ(slot.selected, slot.level == 3);
  EXPECT_FALSE(view.showCreates);
}

// The same family is presented on both sides of the limit: level 3 lists nothing, level 4 lists
// both fruits of its table. The weights 5 and 3 do not show up in the result.
TEST_F(ItemChainControllerTest, SourcesShowWhatTheyCreateFromLevelFour) {
  const auto third = chain.Present(Model(ItemInfoType::Source, ElementKey::Bakery, 3, 5));
  EXPECT_EQ(third.chain.size(), 5u);
  EXPECT_FALSE(third.showCreates);
  const auto fourth = chain.Present(Model(ItemInfoType::Source, ElementKey::Bakery, 4, 5));
  EXPECT_TRUE(fourth.showCreates);
  EXPECT_EQ(fourth.creates, (std::vector<std::string>{"items/Fruits.1", "items/Fruits.2"}));
}

TEST_F(ItemChainControllerTest, AYellowBoxShowsTheTableOfTheLevelItWasEarnedAtUpToSeventeen) {
  auto box = std::make_shared<ElementData>();
  box->key = ElementKey::YellowMysteryBox;
  box->level = 1;
  box->mysteryData = std::make_shared<MysteryData>();
  auto model = Model(ItemInfoType::Box, ElementKey::YellowMysteryBox, 1, 1);
  model.elementData = box;
  // There is no table for level 20, so the yellow box falls back to the one for 17, which holds
  // fruits 7 and 8.
  box->mysteryData->level = 20;
  auto view = chain.Present(model);
  EXPECT_EQ(view.boxPicture, "items/YellowMysteryBox.1");
  EXPECT_TRUE(view.chain.empty());
  EXPECT_EQ(view.creates, (std::vector<std::string>{"items/Fruits.7", "items/Fruits.8"}));
  // The model points to the box instead of copying its level, so changing the box is enough for
  // the next Present to pick the table for level 5.
  box->mysteryData->level = 5;
  EXPECT_EQ(chain.Present(model).creates, (std::vector<std::string>{"items/Fruits.5"}));
  // The limit of 17 does not apply to red boxes: level 20 stays 20 in the table name.
  EXPECT_EQ(ItemChainController::MysteryTableName(ElementKey::RedMysteryBox, 20), "red_mystery_box_explevel_20");
}

}  // namespace
}  // namespace plumbelle

/*
 * Follows catalogue data from the raw items through SetCatalog into the list of element infos, and
 * then through the lookups that search this list and the settings tables. The catalogue tests
 * check how one entry is derived, including its maximum level, which depends on the other items
 * too. The lookup tests mostly fill the lists directly, so they do not depend on that conversion.
 * Bubble chances draw from a random source handed to the settings, which a script replaces where
 * the exact draw matters.
 */
#include "core/game_settings.h"

#include <gtest/gtest.h>

#include "core_test_support.h"
#include "engine/log/log.h"

namespace plumbelle {
namespace {

// Name and description are built from the id, so a mix-up between fields or items shows in the
// comparison.
CatalogItem Item(std::string id, std::string itemClass, std::optional<std::string> customData = std::nullopt,
                 std::vector<std::string> tags = {}) {
  CatalogItem item;
  item.ItemId = std::move(id);
  item.ItemClass = std::move(itemClass);
  item.DisplayName = item.ItemId + " name";
  item.Description = item.ItemId + " text";
  item.Tags = std::move(tags);
  item.CustomData = std::move(customData);
  return item;
}

TEST(GameSettingsCatalog, CopiesIdentityPricesAndFamily) {
  GameSettings settings;
  auto item = Item("bakery_2", "bakery", R"({"tier":"2"})");
  item.VirtualCurrencyPrices = {{"GO", 10}, {"GE", 2}};
  settings.SetCatalog({item});
  ASSERT_EQ(settings.elementInfos.size(), 1u);
  const ElementInfo& info = *settings.elementInfos[0];
  EXPECT_EQ(info.id, "bakery_2");
  EXPECT_EQ(info.name, "bakery_2 name");
  EXPECT_EQ(info.description, "bakery_2 text");
  EXPECT_EQ(info.key, ElementKey::Bakery);
  EXPECT_EQ(info.prices, (std::map<std::string, std::uint32_t>{{"GE", 2}, {"GO", 10}}));
  EXPECT_EQ(info.GetLevel(), 2);
  EXPECT_TRUE(info.tags.empty());
}

// An unknown class does not drop the item from the list; it stays usable under the fallback key.
TEST(GameSettingsCatalog, UnknownFamilyTextBecomesTool) {
  GameSettings settings;
  settings.SetCatalog({Item("rocket", "Rocket", R"({"tier":"1"})")});
  EXPECT_EQ(settings.elementInfos[0]->key, ElementKey::Tool);
}

// Tags add up, so an item can be a box and a crate at once. A usage count of 1 makes an item
// consumable; 2 or no count does not.
TEST(GameSettingsCatalog, TagsAndConsumableCountSetTheFlags) {
  auto box = Item("box", "Crate", R"({"tier":"1"})", {"box", "crate"});
  auto piggy = Item("piggy", "PiggyBank", R"({"tier":"1"})", {"box", "piggybank"});
  auto gold = Item("gold", "Gold", R"({"tier":"1"})");
  gold.ConsumableUsageCount = 1;
  auto twice = Item("gem", "Gem", R"({"tier":"1"})");
  twice.ConsumableUsageCount = 2;
  GameSettings settings;
  settings.SetCatalog({box, piggy, gold, twice});
  const auto& infos = settings.elementInfos;
  EXPECT_TRUE(infos[0]->isBox && infos[0]->isCrate && !infos[0]->isPiggyBank);
  EXPECT_TRUE(infos[1]->isBox && !infos[1]->isCrate && infos[1]->isPiggyBank);
  EXPECT_FALSE(infos[0]->isConsumable);
  EXPECT_TRUE(infos[2]->isConsumable);
  EXPECT_FALSE(infos[3]->isConsumable);
}

// The class text is compared as written, while the key ignores case. Items can therefore share a
// key and still have different maximum levels. "plain" and "zero" count towards the 5 of the
// others although they get 0 themselves.
TEST(GameSettingsCatalog, MaxLevelCountsTheItemsOfTheExactClassText) {
  GameSettings settings;
  settings.SetCatalog({Item("f1", "Fruits", R"({"tier":"1"})"), Item("f2", "Fruits", R"({"tier":"2"})"),
                       Item("f3", "Fruits", R"({"tier":"3"})"), Item("odd", "fruits", R"({"tier":"1"})"),
                       Item("plain", "Fruits"), Item("zero", "Fruits", R"({"tier":"0"})")});
  const auto& infos = settings.elementInfos;
  EXPECT_EQ(infos[0]->maxLevel, 5);  // five items say "Fruits", whatever their own data
  EXPECT_EQ(infos[2]->maxLevel, 5);
  EXPECT_EQ(infos[3]->maxLevel, 1);  // "fruits" is a family of one, though it parses as Fruits
  EXPECT_EQ(infos[3]->key, ElementKey::Fruits);
  EXPECT_EQ(infos[4]->maxLevel, 0);  // no custom data
  EXPECT_EQ(infos[5]->maxLevel, 0);  // level not positive
  // The count comes from the list passed in: it holds one "Fruits" item, and the item being
  // converted is not added to it.
  EXPECT_EQ(MakeElementInfo(Item("f1", "Fruits", R"({"tier":"1"})"), {Item("a", "Fruits"), Item("b", "Cafe")}).maxLevel, 1);
}

// Custom data is optional. The source texts are filled in even for an item that is no source, so
// readers find numbers there.
TEST(GameSettingsCatalog, AnItemWithoutCustomDataIsAPlainLevelOneItemWithDefaultSourceTexts) {
  GameSettings settings;
  settings.SetCatalog({Item("plain", "Cafe")});
  const ElementInfo& info = *settings.elementInfos[0];
  EXPECT_FALSE(info.elementExtraData);
  EXPECT_EQ(info.GetLevel(), 1);
  EXPECT_EQ(info.maxLevel, 0);
  EXPECT_FALSE(info.isSource);
  EXPECT_EQ(info.gems_speedup, "4");
  EXPECT_EQ(info.cooldown_timer, "2100");
  EXPECT_EQ(info.spawns_to_cooldown, "40");
}

// The three texts are gems, cool-down and taps, in that order, as expected after the conversion.
struct SourceCase {
  const char* customData;
  bool isSource;
  const char* gems;
  const char* cooldown;
  const char* taps;
};

class GameSettingsSourceTexts : public ::testing::TestWithParam<SourceCase> {};

// Texts are never mixed from both origins: a source lacking one of the three loses the other two
// as well.
TEST_P(GameSettingsSourceTexts, SourcesCopyAllThreeTextsOrGetAllThreeDefaults) {
  const auto& c = GetParam();
  GameSettings settings;
  settings.SetCatalog({Item("src", "Cafe", c.customData)});
  const ElementInfo& info = *settings.elementInfos[0];
  EXPECT_EQ(info.isSource, c.isSource);
  EXPECT_EQ(info.gems_speedup, c.gems);
  EXPECT_EQ(info.cooldown_timer, c.cooldown);
  EXPECT_EQ(info.spawns_to_cooldown, c.taps);
}

// The second row is still a source, but without its taps it gets "4", "2100" and "40". An empty
// table list, as in the third row, makes an item no source, just like a missing list.
INSTANTIATE_TEST_SUITE_P(
    GameSettingsCatalog, GameSettingsSourceTexts,
    ::testing::Values(
        SourceCase{R"({"tier":"1","linked_tables":["t"],"gems_speedup":"7","cooldown_timer":"60","spawns_to_cooldown":"9"})",
                   true, "7", "60", "9"},
        SourceCase{R"({"tier":"1","linked_tables":["t"],"gems_speedup":"7","cooldown_timer":"60"})", true, "4", "2100", "40"},
        SourceCase{R"({"tier":"1","linked_tables":[],"gems_speedup":"7","cooldown_timer":"60","spawns_to_cooldown":"9"})",
                   false, "4", "2100", "40"},
        SourceCase{R"({"tier":"1","gems_speedup":"7","cooldown_timer":"60","spawns_to_cooldown":"9"})", false, "4", "2100",
                   "40"}));

// Entries of an earlier catalogue must not survive, or lookups could find items that are no longer
// offered.
TEST(GameSettingsCatalog, SetCatalogReplacesTheWholeList) {
  GameSettings settings;
  settings.SetCatalog({Item("a", "Cafe"), Item("b", "Cafe")});
  settings.SetCatalog({Item("c", "Cafe")});
  ASSERT_EQ(settings.elementInfos.size(), 1u);
  EXPECT_EQ(settings.elementInfos[0]->id, "c");
}

// The two ids differ in the case of one letter, and the wanted one comes second, so a search
// ignoring case would return the wrong entry. "cafe" shows that a prefix is not enough.
TEST(GameSettingsLookups, FindElementWithIdIsExact) {
  GameSettings settings;
  settings.elementInfos = {test::MakeInfo("cafe1", ElementKey::Cafe, 1), test::MakeInfo("Cafe1", ElementKey::Cafe, 1)};
  EXPECT_EQ(settings.FindElementWithId("Cafe1"), settings.elementInfos[1]);
  EXPECT_EQ(settings.FindElementWithId("cafe"), nullptr);
  EXPECT_EQ(GameSettings().FindElementWithId("cafe1"), nullptr);
}

// The first entry has the right level but the wrong key, so both must match. Between equal entries
// the order of the list decides.
TEST(GameSettingsLookups, FindInfoWithKeyLevelGivesTheFirstOfTwoEqualEntries) {
  GameSettings settings;
  settings.elementInfos = {test::MakeInfo("garden3", ElementKey::Garden, 3), test::MakeInfo("tool3a", ElementKey::Tool, 3),
                           test::MakeInfo("tool3b", ElementKey::Tool, 3)};
  EXPECT_EQ(settings.FindInfoWithKeyLevel(ElementKey::Tool, 3)->id, "tool3a");
  EXPECT_EQ(settings.FindInfoWithKeyLevel(ElementKey::Tool, 4), nullptr);
}

// Entry a has no linked tables and must be passed over. Both b and c name "shared", and b wins by
// standing first, although the name is second in its own list.
TEST(GameSettingsLookups, FindElementInfoWithLinkedTableGivesTheFirstOwner) {
  GameSettings settings;
  auto a = test::MakeInfo("a", ElementKey::Cafe, 1);
  auto b = test::MakeInfo("b", ElementKey::Cafe, 2);
  auto c = test::MakeInfo("c", ElementKey::Cafe, 3);
  b->elementExtraData->linked_tables = std::vector<std::string>{"x", "shared"};
  c->elementExtraData->linked_tables = std::vector<std::string>{"shared"};
  settings.elementInfos = {a, b, c};
  EXPECT_EQ(settings.FindElementInfoWithLinkedTable("shared"), b);
  EXPECT_EQ(settings.FindElementInfoWithLinkedTable("Shared"), nullptr);
}

// Both lookups go by the level stored in the row, not by its position: level 4 is the second row
// and gives 120.
TEST(GameSettingsLookups, FindLevelProgressInfoAndMysteryBoxLevel) {
  GameSettings settings;
  settings.LevelProgressInfoList.player_levels = {{3, 100}, {4, 120}};
  settings.MysteryBoxLevels.mystery_box_levels = {{2, 600, 5}};
  EXPECT_EQ(settings.FindLevelProgressInfo(4)->exp_req, 120);
  EXPECT_FALSE(settings.FindLevelProgressInfo(5));
  EXPECT_EQ(settings.FindMysteryBoxLevel(2)->cooldown, 600);
  EXPECT_FALSE(settings.FindMysteryBoxLevel(3));
}

// The draw is scripted, so each row tests one exact comparison.
struct BubbleCase {
  int itemLevel;
  int draw;
  bool expected;
};

class GameSettingsBubbles : public ::testing::TestWithParam<BubbleCase> {};

// A bubble appears when the draw is below the chance in the row. With 30 for level 6, a draw of 29
// succeeds and 30 fails. Level 9 has no row and succeeds with any draw.
TEST_P(GameSettingsBubbles, BubbleChanceComparesOneDrawWithTheRowOfTheLevel) {
  test::ScriptedRandom random{GetParam().draw};
  GameSettings settings(&random);
  settings.BubbleProbabilities.bubble_probability = {{4, 0}, {5, 100}, {6, 30}};
  EXPECT_EQ(settings.CheckBubbleSpawningProbability(GetParam().itemLevel), GetParam().expected);
  EXPECT_EQ(random.asked, std::vector<int>{100});  // a draw is made even with no row
}

INSTANTIATE_TEST_SUITE_P(GameSettingsLookups, GameSettingsBubbles,
                         ::testing::Values(BubbleCase{9, 99, true}, BubbleCase{9, 0, true}, BubbleCase{4, 0, false},
                                           BubbleCase{5, 99, true}, BubbleCase{6, 29, true}, BubbleCase{6, 30, false}));

// Draws run from 0 to 99, so none is below 0 and each is below 100. Real random numbers confirm it
// over 200 rounds.
TEST(GameSettingsLookups, BubbleChanceOfZeroAndHundredHoldsForEveryDraw) {
  SeededRandom random(7);
  GameSettings settings(&random);
  settings.BubbleProbabilities.bubble_probability = {{4, 0}, {5, 100}};
  for (int i = 0; i < 200; ++i) {
    EXPECT_FALSE(settings.CheckBubbleSpawningProbability(4));
    EXPECT_TRUE(settings.CheckBubbleSpawningProbability(5));
    EXPECT_TRUE(settings.CheckBubbleSpawningProbability(9));
  }
}

// The settings share the reward entry with the fixture, so a table added through the pointer later
// is seen by the lookup.
struct RewardFixture : ::testing::Test {
  RewardFixture() {
    reward = test::MakeInfo("level_reward", ElementKey::Helper, 1);
    settings.elementInfos = {reward, test::MakeInfo("gold2", ElementKey::Gold, 2), test::MakeInfo("gem1", ElementKey::Gem, 1),
                             test::MakeInfo("crate1", ElementKey::Crate, 1)};
  }
  GameSettings settings;
  ElementInfoPtr reward;
};

std::vector<std::string> Ids(const std::vector<ElementInfoPtr>& infos) {
  std::vector<std::string> ids;
  for (const auto& i : infos) ids.push_back(i->id);
  return ids;
}

// The table for level 50 is added first, so a search by prefix would wrongly pick it for level 5.
// An id not found in the catalogue is skipped, the order of the table is kept, and the 3 beside
// "gem1" does not repeat that item.
TEST_F(RewardFixture, RewardForLevelUsesOnlyTheTableOfThatExactLevel) {
  reward->AddDropTable("explevel_50", {{"crate1", 1}});
  reward->AddDropTable("explevel_5", {{"gem1", 3}, {"missing", 1}, {"gold2", 1}});
  const auto rewards = settings.FindRewardForLevel(5);
  ASSERT_TRUE(rewards);
  EXPECT_EQ(Ids(*rewards), (std::vector<std::string>{"gem1", "gold2"}));
}

TEST_F(RewardFixture, RewardForLevelIsNullWithoutATableOrRewardItem) {
  reward->AddDropTable("explevel_50", {{"crate1", 1}});
  EXPECT_FALSE(settings.FindRewardForLevel(5));
  // This removes the reward entry from the list. The table for level 50 still exists in the
  // fixture's pointer, but the lookup can no longer reach it.
  settings.elementInfos.erase(settings.elementInfos.begin());
  EXPECT_FALSE(settings.FindRewardForLevel(50));
}

}  // namespace
}  // namespace plumbelle

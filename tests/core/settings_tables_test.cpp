/*
 * Feeds literal JSON texts to the settings readers and compares the tables that come out. The
 * Parse methods store their result in a GameSettings object, while the Read functions return it,
 * so those tests need no settings at all. The init table also resolves item ids against
 * elementInfos, which therefore has to be filled before it is parsed. Broken text or a value of
 * the wrong type empties the table and logs an error, but an absent key or a null empties it in
 * silence. Tests that count errors create their LogCapture before the calls they judge.
 */
#include "core/settings_tables.h"

#include <gtest/gtest.h>

#include "core/game_settings.h"
#include "core_test_support.h"
#include "engine/log/log.h"

namespace plumbelle {
namespace {

TEST(SettingsTables, InitTableKeepsRowsInOrderAndResolvesItems) {
  GameSettings settings;
  // The catalogue has to be there before the parse, because a cell gets the pointer of the entry
  // with its id. The checks below compare pointers, not contents.
  settings.elementInfos = {test::MakeInfo("cafe1", ElementKey::Cafe, 1), test::MakeInfo("tool2", ElementKey::Tool, 2)};
  // Row 1 lists column 5 before column 1, so a reader that sorted the cells or used the column
  // number as an index would fail. Row 3 leaves out is_box, which must read as false, and has an
  // unknown key that must be skipped.
  settings.ParseInitTable(R"({"rows":[
      {"row_id":1,"columns":[{"column":5,"item_id":"cafe1"},{"column":1,"item_id":"nothing"}]},
      {"row_id":2,"columns":[{"column":0,"item_id":"tool2","is_box":true,"is_disabled":true},{"column":1,"item_id":""}]},
      {"row_id":3,"columns":[{"column":0,"item_id":"cafe1","is_disabled":true,"extra":7}]}]})");
  const auto& rows = settings.InitTableInfo.rows;
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].row_id, 1);
  ASSERT_EQ(rows[0].columns.size(), 2u);
  EXPECT_EQ(rows[0].columns[0].column, 5);
  EXPECT_EQ(rows[0].columns[0].elementInfo, settings.elementInfos[0]);
  EXPECT_EQ(rows[0].columns[1].elementInfo, nullptr);  // unknown id: an empty cell
  EXPECT_TRUE(rows[1].columns[0].is_box);
  EXPECT_TRUE(rows[1].columns[0].is_disabled);
  EXPECT_EQ(rows[1].columns[0].elementInfo, settings.elementInfos[1]);
  // An empty item_id ends like an unknown one: the cell stays in the row, without an item.
  EXPECT_EQ(rows[1].columns[1].elementInfo, nullptr);
  EXPECT_FALSE(rows[2].columns[0].is_box);
  EXPECT_TRUE(rows[2].columns[0].is_disabled);
}

TEST(SettingsTables, LevelProgressMilestonesMysteryBoxesAndBubbles) {
  GameSettings settings;
  // The second level has no exp_req. It must read as 0 and keep its row, not empty the table as a
  // value of the wrong type would.
  settings.ParseLevelProgress(R"({"player_levels":[{"level":1,"exp_req":10},{"level":2}]})");
  settings.ParseLevelMilestones(R"({"level_milestones":[3,6,9]})");
  settings.ParseMysteryBoxLevels(R"({"mystery_box_levels":[{"level":4,"cooldown":3600,"gems_to_speedup":12}]})");
  settings.ParseBubbleProbalities(R"({"bubble_probability":[{"item_level":5,"probability":25}]})");
  ASSERT_EQ(settings.LevelProgressInfoList.player_levels.size(), 2u);
  EXPECT_EQ(settings.LevelProgressInfoList.player_levels[0].exp_req, 10);
  EXPECT_EQ(settings.LevelProgressInfoList.player_levels[1].exp_req, 0);
  EXPECT_EQ(settings.LevelMilestones.level_milestones, (std::vector<std::int32_t>{3, 6, 9}));
  ASSERT_EQ(settings.MysteryBoxLevels.mystery_box_levels.size(), 1u);
  EXPECT_EQ(settings.MysteryBoxLevels.mystery_box_levels[0].cooldown, 3600);
  EXPECT_EQ(settings.MysteryBoxLevels.mystery_box_levels[0].gems_to_speedup, 12);
  ASSERT_EQ(settings.BubbleProbabilities.bubble_probability.size(), 1u);
  EXPECT_EQ(settings.BubbleProbabilities.bubble_probability[0].probability, 25);
}

// Each page is decided on its own, so one can come from the content while the other falls back. An
// empty string and a number both count as not given.
TEST(SettingsTables, LegalPagesTakeWhatTheContentGivesAndKeepTheShippedPagesForTheRest) {
  struct Case {
    const char* text;
    const char* terms;
    const char* privacy;
  };
  const Case cases[] = {
      {R"({"terms": "https://example.org/terms", "privacy": "legal/ours.html"})", "https://example.org/terms",
       "legal/ours.html"},
      {R"({"terms": "https://example.org/terms"})", "https://example.org/terms", "legal/privacy.html"},
      {R"({"terms": "", "privacy": 7})", "legal/terms.html", "legal/privacy.html"},
      {"[1, 2]", "legal/terms.html", "legal/privacy.html"},
      {"not json", "legal/terms.html", "legal/privacy.html"},
  };
  for (const Case& c : cases) {
    const LegalPages pages = ReadLegalPages(c.text);
    EXPECT_EQ(pages.terms, c.terms) << c.text;
    EXPECT_EQ(pages.privacy, c.privacy) << c.text;
  }
}

TEST(SettingsTables, ShopProductsAreStoredAsTheBareList) {
  GameSettings settings;
  // The shop_items wrapper is dropped on the way in: ProductInfos holds the products directly. The
  // number in "key" is turned into a MarketProductKeys value, 7 being energy_with_gold, so
  // renumbering that enum would change the meaning of stored content.
  settings.ParseShopElements(R"({"shop_items":[
      {"type":"Gold","element_id":"energy_chest","price":250.75,"name":"Chest","gem_income":0,"energy_income":50,
       "android_sku":"", "key":7},
      {"type":"iap","price":1.99,"name":"Few gems","gem_income":100,"android_sku":"gems.small","ios_sku":"ios.small",
       "isNonConsumable":true,"key":0}]})");
  ASSERT_EQ(settings.ProductInfos.size(), 2u);
  const ProductInfo& chest = settings.ProductInfos[0];
  EXPECT_EQ(chest.GetProductType(), ProductType::gold);
  EXPECT_EQ(chest.element_id, "energy_chest");
  EXPECT_DOUBLE_EQ(chest.price, 250.75);
  EXPECT_EQ(chest.energy_income, 50);
  EXPECT_EQ(chest.key, MarketProductKeys::energy_with_gold);
  const ProductInfo& gems = settings.ProductInfos[1];
  EXPECT_EQ(gems.GetSku(), "gems.small");
  EXPECT_EQ(gems.ios_sku, "ios.small");
  EXPECT_TRUE(gems.isNonConsumable);
  EXPECT_EQ(gems.gem_income, 100);
}

// Upper and lower case do not matter. Unknown and empty texts both become iap, so a misspelt type
// in the content shows up as a store product rather than as an error.
TEST(SettingsTables, ProductTypeTextsFallBackToStoreProducts) {
  const std::vector<std::pair<std::string, ProductType>> cases = {
      {"Gold", ProductType::gold}, {"gems", ProductType::gems}, {"FREE", ProductType::free},
      {"IAP", ProductType::iap},   {"coins", ProductType::iap}, {"", ProductType::iap}};
  for (const auto& [text, expected] : cases) {
    ProductInfo product;
    product.type = text;
    EXPECT_EQ(product.GetProductType(), expected) << text;
  }
}

TEST(SettingsTables, ATextThatIsNotJsonIsLoggedAndLeavesTheTableEmpty) {
  GameSettings settings;
  // A good table goes in first. Only then does the empty list below prove that a failed parse
  // clears the earlier rows instead of leaving them.
  settings.ParseLevelMilestones(R"({"level_milestones":[3]})");
  LogCapture capture;
  settings.ParseLevelMilestones("{level_milestones: [3,");
  EXPECT_TRUE(settings.LevelMilestones.level_milestones.empty());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "level_milestones"));
}

struct BadText {
  const char* text;
};

class SettingsTablesBadTexts : public ::testing::TestWithParam<BadText> {};

TEST_P(SettingsTablesBadTexts, EveryReaderLogsAndGivesAnEmptyTable) {
  const char* text = GetParam().text;
  GameSettings settings;
  LogCapture capture;
  settings.ParseInitTable(text);
  settings.ParseLevelProgress(text);
  settings.ParseMysteryBoxLevels(text);
  settings.ParseShopElements(text);
  settings.ParseBubbleProbalities(text);
  EXPECT_TRUE(settings.InitTableInfo.rows.empty());
  EXPECT_TRUE(settings.LevelProgressInfoList.player_levels.empty());
  EXPECT_TRUE(settings.MysteryBoxLevels.mystery_box_levels.empty());
  EXPECT_TRUE(settings.ProductInfos.empty());
  EXPECT_TRUE(settings.BubbleProbabilities.bubble_probability.empty());
  // One error for each of the five calls above, since a reader reports its own table and does not
  // depend on the others.
  EXPECT_EQ(capture.Count(LogLevel::Error), 5u);
}

// The texts get closer to valid step by step: no JSON, a wrong top level, wrong containers, wrong
// field types, and last numbers outside 32 bits. 2147483648 is one above the largest value that
// fits, and 4294967296 would wrap to 0 in a plain cast. One bad field is enough to empty its whole
// table.
INSTANTIATE_TEST_SUITE_P(
    SettingsTables, SettingsTablesBadTexts,
    ::testing::Values(BadText{""}, BadText{"not json"}, BadText{"[1,2,3]"},
                      BadText{R"({"rows":"x","player_levels":{},"mystery_box_levels":7,"shop_items":"x","bubble_probability":[1]})"},
                      BadText{R"({"rows":[{"columns":[{"item_id":5}]}],"player_levels":[{"level":"one"}],)"
                              R"("mystery_box_levels":[{"cooldown":true}],"shop_items":[{"price":"free"}],)"
                              R"("bubble_probability":[{"item_level":"5"}]})"},
                      BadText{R"({"rows":[{"columns":[{"column":1e12}]}],"player_levels":[{"level":4294967296}],)"
                              R"("mystery_box_levels":[{"cooldown":-3e9}],"shop_items":[{"gem_income":1e300}],)"
                              R"("bubble_probability":[{"probability":2147483648}]})"}));

TEST(SettingsTables, IntegerFieldsTakeEveryNumberTheyCanHold) {
  const auto levels = ReadLevelProgressInfoList(
      R"({"player_levels":[{"level":2147483647,"exp_req":-2147483648},{"level":3.9,"exp_req":-0.5}]})");
  ASSERT_EQ(levels.player_levels.size(), 2u);
  EXPECT_EQ(levels.player_levels[0].level, 2147483647);
  EXPECT_EQ(levels.player_levels[0].exp_req, -2147483648);
  EXPECT_EQ(levels.player_levels[1].level, 3);
  EXPECT_EQ(levels.player_levels[1].exp_req, 0);
}

TEST(SettingsTables, MissingWrapperKeysAndUnknownKeysGiveEmptyTablesWithoutComplaint) {
  LogCapture capture;
  EXPECT_TRUE(ReadShopItems(R"({"other":[1]})").shop_items.empty());
  EXPECT_TRUE(ReadLevelMilestones("{}").level_milestones.empty());
  EXPECT_TRUE(ReadBubbleProbabilityList(R"({"bubble_probability":null})").bubble_probability.empty());
  EXPECT_EQ(capture.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace plumbelle

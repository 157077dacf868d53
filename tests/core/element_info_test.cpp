/*
 * Covers how a catalogue entry reads its custom data: JSON text becomes optional text fields, and
 * the getters turn those into numbers when asked. Bad input never stops the caller; it gives a
 * default or an absent result, and the log names the item concerned. Drop tables are kept by name
 * in the entry itself.
 */
#include "core/element_info.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"

namespace plumbelle {
namespace {

// The custom data has to exist before its fields can be set. The id is the one the log test looks
// for.
ElementInfo WithTexts(std::optional<std::string> tier, std::optional<std::string> reward = std::nullopt) {
  ElementInfo info;
  info.id = "cafe3";
  info.elementExtraData.emplace();
  info.elementExtraData->tier = std::move(tier);
  info.elementExtraData->reward = std::move(reward);
  return info;
}

struct NumberCase {
  std::optional<std::string> text;
  int level;
  int reward;
  bool logsError;
};

class ElementInfoNumbers : public ::testing::TestWithParam<NumberCase> {};

// The same text serves as tier and reward, so one bad text logs two errors, one per getter. Absent
// and empty texts count as "not given" and use the defaults silently.
TEST_P(ElementInfoNumbers, LevelAndRewardFallBackToOneAndZero) {
  const auto& c = GetParam();
  LogCapture capture;
  const ElementInfo info = WithTexts(c.text, c.text);
  EXPECT_EQ(info.GetLevel(), c.level);
  EXPECT_EQ(info.GetReward(), c.reward);
  EXPECT_EQ(capture.Count(LogLevel::Error), c.logsError ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(ElementInfo, ElementInfoNumbers,
                         ::testing::Values(NumberCase{"3", 3, 3, false}, NumberCase{"12", 12, 12, false},
                                           NumberCase{std::nullopt, 1, 0, false}, NumberCase{"", 1, 0, false},
                                           NumberCase{"three", 1, 0, true}, NumberCase{"2.5", 1, 0, true}));

TEST(ElementInfo, WithoutCustomDataIsLevelOneWithoutReward) {
  const ElementInfo info;
  EXPECT_EQ(info.GetLevel(), 1);
  EXPECT_EQ(info.GetReward(), 0);
}

TEST(ElementInfo, ABadTierLogsWhichItemAndText) {
  LogCapture capture;
  EXPECT_EQ(WithTexts("x1").GetLevel(), 1);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "cafe3"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "x1"));
}

// The cool-down is a JSON number here and still ends up as the text "900". Unknown fields are
// ignored.
TEST(ElementInfo, ParsesCustomDataTextsAndNumbers) {
  const auto extra = ParseElementExtraData(
      R"({"tier":"2","linked_tables":["cafe_drop","x"],"gems_speedup":"6","cooldown_timer":900,)"
      R"("spawns_to_cooldown":"12","reward":"5","unknown":true})",
      "cafe_source");
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->tier, "2");
  EXPECT_EQ(extra->linked_tables, (std::vector<std::string>{"cafe_drop", "x"}));
  EXPECT_EQ(extra->gems_speedup, "6");
  EXPECT_EQ(extra->cooldown_timer, "900");
  EXPECT_EQ(extra->spawns_to_cooldown, "12");
  EXPECT_EQ(extra->reward, "5");
}

// An explicit null is treated like a missing field and does not become an empty text.
TEST(ElementInfo, MissingAndNullCustomDataFieldsStayAbsent) {
  const auto extra = ParseElementExtraData(R"({"tier":null})", "x");
  ASSERT_TRUE(extra);
  EXPECT_FALSE(extra->tier);
  EXPECT_FALSE(extra->linked_tables);
  EXPECT_FALSE(extra->reward);
}

// The outer JSON value is a string whose content is JSON again, so it takes a second parse to
// reach the object.
TEST(ElementInfo, CustomDataWrappedInAJsonTextIsUnwrapped) {
  const auto extra = ParseElementExtraData(R"("{\"tier\":\"4\"}")", "x");
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->tier, "4");
}

// Broken syntax, an array and a bare number are refused alike. The second argument serves to name
// the item in the log.
TEST(ElementInfo, CustomDataThatIsNoJsonObjectIsLoggedAndAbsent) {
  for (const char* text : {"{tier:", "[1,2]", "17"}) {
    LogCapture capture;
    EXPECT_FALSE(ParseElementExtraData(text, "broken_item")) << text;
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "broken_item")) << text;
  }
}

// The second "a" is dropped without replacing or extending the first, so the list stays at two
// tables in the order they were added.
TEST(ElementInfo, AddDropTableKeepsTheFirstTableOfAName) {
  ElementInfo info;
  EXPECT_EQ(info.FindDropTable("a"), nullptr);
  info.AddDropTable("a", {{"x", 1}});
  info.AddDropTable("b", {{"y", 2}});
  info.AddDropTable("a", {{"z", 3}});
  ASSERT_TRUE(info.dropTables);
  ASSERT_EQ(info.dropTables->size(), 2u);
  EXPECT_EQ(info.dropTables->front().name, "a");
  EXPECT_EQ(*info.FindDropTable("a"), (DropTable{{"x", 1}}));
  EXPECT_EQ(*info.FindDropTable("b"), (DropTable{{"y", 2}}));
}

}  // namespace
}  // namespace plumbelle

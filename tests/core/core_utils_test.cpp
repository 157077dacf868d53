/*
 * Checks the core helpers that turn text into enum values, text into whole numbers and dates into
 * seconds, and those that work on board cells. The ring search gets the closest look, because its
 * visiting order decides which of several fitting cells wins. RingOrder records that order by
 * refusing each cell it is offered, and the ring tests compare the record with coordinates worked
 * out by hand for a board 7 wide and 9 high.
 */
#include "core/core_utils.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "core/settings_tables.h"
#include "core_test_support.h"

namespace plumbelle {
namespace {

struct KeyCase {
  std::optional<std::string> text;
  ElementKey expected;
};

class GetCheckedValueOfElementKey : public ::testing::TestWithParam<KeyCase> {};

// Tool is the fallback passed in, so most rows expecting Tool stand for refused text. A number is
// read as an enum value: "30" gives Crate, while "99" and "-1" name no key.
TEST_P(GetCheckedValueOfElementKey, ReadsNamesIgnoringCaseAndFallsBackToTheDefault) {
  EXPECT_EQ(CoreUtils::GetCheckedValue(GetParam().text, ElementKey::Tool), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    CoreUtils, GetCheckedValueOfElementKey,
    ::testing::Values(KeyCase{"crate", ElementKey::Crate}, KeyCase{"CRATE", ElementKey::Crate},
                      KeyCase{"Bakery", ElementKey::Bakery}, KeyCase{"yellowmysterybox", ElementKey::YellowMysteryBox},
                      KeyCase{"ToolBox", ElementKey::ToolBox}, KeyCase{"Spaceship", ElementKey::Tool},
                      KeyCase{"", ElementKey::Tool}, KeyCase{std::nullopt, ElementKey::Tool},
                      KeyCase{"30", ElementKey::Crate}, KeyCase{"99", ElementKey::Tool},
                      KeyCase{"-1", ElementKey::Tool}, KeyCase{"Crate2", ElementKey::Tool}));

// The first three fallbacks differ from the expected values, so those passes cannot come from
// falling back.
TEST(CoreUtils, GetCheckedValueReadsProductTypes) {
  EXPECT_EQ(CoreUtils::GetCheckedValue("Gold", ProductType::iap), ProductType::gold);
  EXPECT_EQ(CoreUtils::GetCheckedValue("Gems", ProductType::iap), ProductType::gems);
  EXPECT_EQ(CoreUtils::GetCheckedValue("IAP", ProductType::free), ProductType::iap);
  EXPECT_EQ(CoreUtils::GetCheckedValue("coins", ProductType::iap), ProductType::iap);
  EXPECT_EQ(CoreUtils::GetCheckedValue(static_cast<const char*>(nullptr), ProductType::gold), ProductType::gold);
}

// Outer blanks and one sign are accepted. The last text has digits only, but its value does not
// fit an int.
TEST(CoreUtils, ParseDecimalAcceptsOnlyWholeNumbers) {
  const std::vector<std::pair<std::string, std::optional<int>>> cases = {
      {"12", 12}, {" 7 ", 7}, {"+3", 3}, {"-1", -1}, {"0", 0}, {"", std::nullopt}, {"abc", std::nullopt},
      {"3.5", std::nullopt}, {"12a", std::nullopt}, {"+-3", std::nullopt}, {"99999999999", std::nullopt}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseDecimal(text), expected) << '"' << text << '"';
}

// 56 years with 14 leap days make 20454 days; times 86400, plus the one second, that is
// 1767225601.
TEST(CoreUtils, TotalSecondsCountsFromTheEpoch) {
  EXPECT_EQ(CoreUtils::TotalSeconds({1970, 1, 1, 0, 0, 0}), 0);
  EXPECT_EQ(CoreUtils::TotalSeconds({2026, 1, 1, 0, 0, 1}), 1'767'225'601);
}

std::vector<CellIndex> RingOrder(CellIndex dims, CellIndex start) {
  std::vector<CellIndex> tested;
  const auto found = CoreUtils::FindNearestNeighborWithCondition(dims, start, [&](CellIndex c) {
    tested.push_back(c);
    return false;
  });
  EXPECT_EQ(found, kNoCell);
  return tested;
}

// The top has the larger y, so from (3, 4) the walk starts at (2, 5) and goes right, down, left
// and up.
TEST(CoreUtils, RingSearchWalksTheFirstRingClockwiseFromItsTopLeftCorner) {
  const auto tested = RingOrder({7, 9}, {3, 4});
  const std::vector<CellIndex> firstRing = {{2, 5}, {3, 5}, {4, 5}, {4, 4}, {4, 3}, {3, 3}, {2, 3}, {2, 4}};
  ASSERT_GE(tested.size(), firstRing.size());
  EXPECT_EQ(std::vector<CellIndex>(tested.begin(), tested.begin() + 8), firstRing);
  EXPECT_EQ(tested[8], (CellIndex{1, 6}));  // the second ring starts at its own top-left corner
}

// Three cells of the first ring lie on the board, so the fourth entry already belongs to the
// second ring, which adds five more.
TEST(CoreUtils, RingSearchFromACornerSkipsCellsOffTheBoard) {
  const auto tested = RingOrder({7, 9}, {0, 0});
  const std::vector<CellIndex> start = {{0, 1}, {1, 1}, {1, 0}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}};
  EXPECT_EQ(std::vector<CellIndex>(tested.begin(), tested.begin() + 8), start);
}

TEST(CoreUtils, RingSearchTestsEveryOtherCellOnceAndNeverTheStart) {
  for (const CellIndex start : {CellIndex{0, 0}, CellIndex{3, 4}, CellIndex{6, 8}, CellIndex{6, 0}, CellIndex{0, 8}}) {
    const auto tested = RingOrder({7, 9}, start);
    std::set<std::pair<int, int>> unique;
    for (const auto c : tested) {
      EXPECT_TRUE(CoreUtils::CheckIndices(7, 9, c.x, c.y));
      unique.insert({c.x, c.y});
    }
    // 7 x 9 is 63 cells, less the start. Equal sizes of list and set rule out a repeated cell.
    EXPECT_EQ(tested.size(), 62u);
    EXPECT_EQ(unique.size(), 62u);
    EXPECT_FALSE(unique.count({start.x, start.y}));
  }
}

// Three cells of the first ring have y == 3; the clockwise walk comes down the right side and so
// meets (4, 3) first.
TEST(CoreUtils, RingSearchReturnsTheFirstCellThatQualifies) {
  const auto found = CoreUtils::FindNearestNeighborWithCondition({7, 9}, {3, 4}, [](CellIndex c) { return c.y == 3; });
  EXPECT_EQ(found, (CellIndex{4, 3}));
}

TEST(CoreUtils, RingSearchOnATinyBoardFindsNothing) {
  // The start is never offered, so even a condition that accepts everything finds nothing here.
  EXPECT_EQ(CoreUtils::FindNearestNeighborWithCondition({1, 1}, {0, 0}, [](CellIndex) { return true; }), kNoCell);
  EXPECT_EQ(CoreUtils::FindNearestNeighborWithCondition({0, 0}, {0, 0}, [](CellIndex) { return true; }), kNoCell);
  EXPECT_EQ(CoreUtils::FindNearestNeighborWithCondition({2, 1}, {0, 0}, [](CellIndex) { return true; }),
            (CellIndex{1, 0}));
}

TEST(CoreUtils, CheckIndicesAndRandomIndex) {
  EXPECT_TRUE(CoreUtils::CheckIndices(7, 9, 0, 0));
  EXPECT_TRUE(CoreUtils::CheckIndices(7, 9, 6, 8));
  EXPECT_FALSE(CoreUtils::CheckIndices(7, 9, 7, 0));
  EXPECT_FALSE(CoreUtils::CheckIndices(7, 9, 0, -1));
  test::ScriptedRandom random{5};
  EXPECT_EQ(CoreUtils::GetRandomIndex(7, random), 5);
  // The size itself is the range asked for, so a draw can reach 6 but not 7.
  EXPECT_EQ(random.asked, std::vector<int>{7});
}

}  // namespace
}  // namespace plumbelle

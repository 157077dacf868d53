// The saved board's exact bytes: a board with every field away from its default is read and written back to
// the very same text, and an item read with fields missing names them in the order they are saved.
#include "data/save_format.h"

#include <gtest/gtest.h>

namespace plumbelle::save_format {
namespace {

// Two items: a cooling source spawned by another item, and an unlocking mystery box with a crate table.
const std::string kGoldenBoard =
    R"({"elements":[{"key":22,"status":1,"xIndex":2,"yIndex":3,"level":3,"maxLevel":8,"isSource":true,)"
    R"("isConsumable":false,"boardId":17,"parentX":1,"parentY":4,"elementSpawnedCount":5,"spawns_to_cooldown":24,)"
    R"("availableTaps":19,"spawnSourceType":2,"mystery_data":{"linkedTable":"","level":0,"cooldown":0,)"
    R"("gems_to_speedupt":0,"unlockingStartTime":0,"isLocked":false,"isUnlocking":false},"crateLinkedTable":"",)"
    R"("cooldown":600,"gems_to_speedupt":6,"unlockingStartTime":1773143000,"bubbleStartTime":0,)"
    R"("isCoolingDown":true,"isBubble":false},)"
    R"({"key":5,"status":0,"xIndex":6,"yIndex":8,"level":1,"maxLevel":1,"isSource":true,"isConsumable":true,)"
    R"("boardId":3,"parentX":3,"parentY":-1,"elementSpawnedCount":2,"spawns_to_cooldown":40,"availableTaps":40,)"
    R"("spawnSourceType":1,"mystery_data":{"linkedTable":"yellow_mystery_box_explevel_7","level":7,)"
    R"("cooldown":300,"gems_to_speedupt":3,"unlockingStartTime":1773000000,"isLocked":true,"isUnlocking":true},)"
    R"("crateLinkedTable":"crate \"food\"","cooldown":2100,"gems_to_speedupt":4,"unlockingStartTime":0,)"
    R"("bubbleStartTime":1773000100,"isCoolingDown":false,"isBubble":true}]})";

TEST(SaveFormat, ABoardWithEveryFieldSetReadsAndWritesBackToTheSameBytes) {
  std::vector<std::string> problems;
  const GameBoardState board = ReadBoard(Json::parse(kGoldenBoard), problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
  ASSERT_EQ(board.elements.size(), 2u);
  const ElementData& box = *board.elements[1];
  ASSERT_TRUE(box.mysteryData);
  EXPECT_EQ(box.mysteryData->gemsToSpeedUp, 3);
  EXPECT_EQ(box.spawnSourceType, SpawnSourceType::FromBottom);
  EXPECT_FALSE(board.elements[0]->mysteryData) << "a default mystery state reads as none";
  EXPECT_EQ(WriteBoardText(board), kGoldenBoard);
}

TEST(SaveFormat, MissingFieldsAreNamedInSavedOrderAndARequiredOneDropsTheItem) {
  std::string problem;
  const auto item = ReadElement(
      Json::parse(R"({"key":12,"status":0,"xIndex":0,"yIndex":0,"level":2,"boardId":4,"maxLevel":5,"isSource":false,)"
                  R"("isConsumable":false,"parentX":0,"parentY":0,"elementSpawnedCount":0,"availableTaps":0,)"
                  R"("spawnSourceType":0,"crateLinkedTable":"","cooldown":2100,"unlockingStartTime":0,)"
                  R"("bubbleStartTime":0,"isCoolingDown":false,"isBubble":false})"),
      problem);
  ASSERT_TRUE(item);
  EXPECT_EQ(problem, "missing spawns_to_cooldown, mystery_data, gems_to_speedupt (read as defaults)");
  EXPECT_FALSE(ReadElement(Json::parse(R"({"key":12,"status":0,"xIndex":0,"yIndex":0})"), problem));
  EXPECT_EQ(problem, "\"level\" is missing");
}

}  // namespace
}  // namespace plumbelle::save_format

/*
 * Checks how order data is read, sorted and stored. The order number is gathered from an id's
 * digits, a story's lines are sorted into a list apart from the story, and an order goes to JSON
 * text and back. The text is compared whole, so key order and left-out fields count too.
 */
#include "tasks/task_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace plumbelle {
namespace {

Dialog WithId(std::string id) {
  Dialog d;
  d.id = std::move(id);
  return d;
}

TEST(TaskNumber, ReadsTheDigitsOfTheIdInOrder) {
  struct Case {
    std::string id;
    std::optional<std::int64_t> number;
  };
  // Digits are joined across letters, so T4sk2 gives 42, and leading zeros drop out. An id without
  // digits, or with a number too large for 64 bits, gives no number rather than zero.
  const std::vector<Case> cases = {
      {"Task1", 1}, {"Task42", 42}, {"T4sk2", 42}, {"Task007", 7}, {"Task", std::nullopt}, {"", std::nullopt},
      {"Task99999999999999999999", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(TaskNumber(c.id), c.number) << c.id;
}

TEST(SortedDialogs, PutsShorterIdsFirstAndLeavesTheStoryAsItIs) {
  Story story;
  for (const char* id : {"D10", "D1", "", "D2"}) story.AddDialog(WithId(id));
  const auto sorted = SortedDialogs(story);
  std::vector<std::string> ids;
  for (const auto& d : sorted) ids.push_back(d.id);
  // Plain string order would put D10 before D2; comparing lengths first keeps numbered lines in
  // sequence.
  EXPECT_EQ(ids, (std::vector<std::string>{"", "D1", "D2", "D10"}));
  EXPECT_EQ(story.dialogs.front().id, "D10");
}

TEST(TaskDataJson, WritesTheFieldsUnderTheirOwnNamesAndReadsThemBack) {
  TaskData task;
  task.id = "Task3";
  task.character = Character::Dave;
  task.requirements = {{ElementKey::Cafe, 2, 1}};
  task.rewards = {{32, 0, 10}};
  task.energyReward = CrateReward{"energy_chest_1", "energy_table"};
  task.story_type = "cafe";
  const nlohmann::ordered_json j = task;
  EXPECT_EQ(j.dump(),
            R"({"id":"Task3","character":5,"requirements":[{"elementKey":11,"level":2,"quantity":1}],)"
            R"("rewards":[{"elementKey":32,"rewardLevel":0,"amount":10}],"storyIds":[],"nextTasksIds":[],)"
            R"("energyReward":{"itemId":"energy_chest_1","linkedTable":"energy_table"},"story_type":"cafe"})");
  const auto back = j.get<TaskData>();
  EXPECT_EQ(back.requirements, task.requirements);
  EXPECT_EQ(back.energyReward, task.energyReward);
  EXPECT_FALSE(back.crateReward.has_value());
}

}  // namespace
}  // namespace plumbelle

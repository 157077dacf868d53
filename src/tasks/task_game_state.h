// The saved place of the player in the story: the day, the open and handed-in orders of the day, and the
// characters whose orders were accepted today. Saved with the game state as one JSON object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/element_key.h"
#include "tasks/task_data.h"

namespace plumbelle {

struct TaskGameState {
  // A new record is a new player's: day "1" with the built-in first order.
  DayData currentDay{"1", {"Task1"}, 5};
  std::vector<std::string> currentTasks{"Task1"};
  std::int32_t currentCompleted = 0;
  std::vector<std::string> currentCompletedTasks;
  std::vector<Character> acceptedCharacters;

  // Drops repeated ids from the open and the handed-in orders, keeping each first occurrence.
  void ValidateData();
  // Records a hand-in: the id leaves the open orders (first occurrence), joins the handed-in ones and is
  // counted, then the follow-ups open in their order.
  void SetNextTasks(const std::string& completedTaskId, std::vector<std::string> nextTasks);
  bool IsCharacterAccepted(Character character) const;
  void AcceptCharacter(Character character);
  // Starts a day: nothing handed in or accepted, its initial orders open.
  void SetNextDay(DayData nextDay);

  const std::vector<std::string>& GetCurrentTasks() const { return currentTasks; }
  std::int32_t GetCurrentProgress() const { return currentCompleted; }
  const DayData& GetCurrentDay() const { return currentDay; }

  bool operator==(const TaskGameState&) const = default;
};

// Fields in declared order, characters as numbers. Reading keeps the record's value for an absent or null
// key; a value of the wrong type throws.
void to_json(nlohmann::ordered_json& j, const TaskGameState& v);
void from_json(const nlohmann::ordered_json& j, TaskGameState& v);

}  // namespace plumbelle

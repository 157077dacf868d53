/*
 * Moves one story day forward on plain lists of order ids and turns the record into JSON and back.
 * A hand-in shifts an id from the open list to the handed-in list and raises the counter, and a
 * new day empties the progress and opens that day's own orders. The counter is stored beside the
 * handed-in list, not derived from it, so code that changes one must think of the other.
 */
#include "tasks/task_game_state.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "tasks/json_fields.h"

namespace plumbelle {

namespace {

void RemoveRepeats(std::vector<std::string>& ids) {
  std::unordered_set<std::string> seen;
  // insert() returns false in .second for an id already seen, so {"A", "B", "A"} becomes {"A",
  // "B"}.
  std::erase_if(ids, [&seen](const std::string& id) { return !seen.insert(id).second; });
}

}  // namespace

void TaskGameState::ValidateData() {
  RemoveRepeats(currentTasks);
  // currentCompleted is not recounted here, so it can be higher than the length of the shortened
  // list.
  RemoveRepeats(currentCompletedTasks);
}

void TaskGameState::SetNextTasks(const std::string& completedTaskId, std::vector<std::string> nextTasks) {
  const std::string completed = completedTaskId;  // the id may live in one of the lists changed below
  // An id that is not open skips only the removal; it is still recorded and counted below.
  if (const auto it = std::find(currentTasks.begin(), currentTasks.end(), completed); it != currentTasks.end()) {
    currentTasks.erase(it);
  }
  currentCompletedTasks.push_back(completed);
  ++currentCompleted;
  currentTasks.insert(currentTasks.end(), std::make_move_iterator(nextTasks.begin()),
                      std::make_move_iterator(nextTasks.end()));
}

bool TaskGameState::IsCharacterAccepted(Character character) const {
  return std::find(acceptedCharacters.begin(), acceptedCharacters.end(), character) != acceptedCharacters.end();
}

void TaskGameState::AcceptCharacter(Character character) { acceptedCharacters.push_back(character); }

void TaskGameState::SetNextDay(DayData nextDay) {
  currentCompleted = 0;
  currentCompletedTasks.clear();
  acceptedCharacters.clear();
  currentDay = std::move(nextDay);
  // Read from currentDay, because nextDay has been moved from by now.
  currentTasks = currentDay.initialDayTasks;
}

void to_json(nlohmann::ordered_json& j, const TaskGameState& v) {
  j = nlohmann::ordered_json{{"currentDay", v.currentDay},
                             {"currentTasks", v.currentTasks},
                             {"currentCompleted", v.currentCompleted},
                             {"currentCompletedTasks", v.currentCompletedTasks},
                             {"acceptedCharacters", v.acceptedCharacters}};
}

void from_json(const nlohmann::ordered_json& j, TaskGameState& v) {
  using json_fields::Read;
  json_fields::RequireObject(j, "TaskGameState");
  json_fields::ReadFresh(j, "currentDay", v.currentDay);
  Read(j, "currentTasks", v.currentTasks);
  Read(j, "currentCompleted", v.currentCompleted);
  Read(j, "currentCompletedTasks", v.currentCompletedTasks);
  Read(j, "acceptedCharacters", v.acceptedCharacters);
}

}  // namespace plumbelle

/*
 * Exercises the saved record of a player's progress: the current day, the open and handed-in
 * orders, the hand-in count and the accepted characters. SetNextTasks moves one order from open to
 * handed in and raises the count, while SetNextDay replaces the day and clears what the old one
 * gathered. The JSON tests pin the stored form, since a save that lacks keys must still load.
 */
#include "tasks/task_game_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plumbelle {
namespace {

using IdList = std::vector<std::string>;

TEST(TaskGameState, NewRecordIsANewPlayersAndWritesItsFieldsInOrder) {
  const TaskGameState state;
  EXPECT_EQ(nlohmann::ordered_json(state).dump(),
            R"({"currentDay":{"id":"1","initialDayTasks":["Task1"],"requiredToComplete":5},)"
            R"("currentTasks":["Task1"],"currentCompleted":0,"currentCompletedTasks":[],"acceptedCharacters":[]})");
}

TEST(TaskGameState, JsonRoundTripKeepsEveryFieldWithCharactersAsNumbers) {
  TaskGameState state;
  state.SetNextDay(DayData{"4", {"Task20", "Task21"}, 6});
  state.SetNextTasks("Task20", {"Task22"});
  state.AcceptCharacter(Character::Emily);
  state.AcceptCharacter(Character::Valery);
  const nlohmann::ordered_json j = state;
  // Characters are stored as their enum numbers in the order they were accepted, Emily (6) before
  // Valery (1); the list is not sorted.
  EXPECT_EQ(j["acceptedCharacters"].dump(), "[6,1]");
  EXPECT_EQ(j.get<TaskGameState>(), state);
}

TEST(TaskGameState, ReadingKeepsDefaultsForAbsentKeysAndRejectsWrongTypes) {
  const auto partial = nlohmann::ordered_json::parse(R"({"currentCompleted":2,"currentDay":{"id":"3"}})");
  const auto state = partial.get<TaskGameState>();
  EXPECT_EQ(state.currentCompleted, 2);
  EXPECT_EQ(state.currentTasks, IdList{"Task1"});
  // Defaults work differently at the two levels. An absent top-level key keeps the new player's
  // value, here Task1, but a day that is present without its list and target gets an empty list
  // and 0, not the first day's Task1 and 5.
  EXPECT_EQ(state.currentDay, (DayData{"3", {}, 0}));

  EXPECT_ANY_THROW(nlohmann::ordered_json::parse(R"({"currentTasks":"Task1"})").get<TaskGameState>());
  EXPECT_ANY_THROW(nlohmann::ordered_json::parse("[]").get<TaskGameState>());
}

TEST(TaskGameState, ValidateDataDropsRepeatedIdsKeepingFirstOccurrences) {
  TaskGameState state;
  state.currentTasks = {"Task3", "Task3", "Task4", "Task3"};
  state.currentCompletedTasks = {"Task1", "Task2", "Task1"};
  state.ValidateData();
  EXPECT_EQ(state.currentTasks, (IdList{"Task3", "Task4"}));
  EXPECT_EQ(state.currentCompletedTasks, (IdList{"Task1", "Task2"}));
}

TEST(TaskGameState, SetNextTasksMovesTheIdToHandedInAndOpensFollowUps) {
  struct Case {
    const char* name;
    IdList open;
    std::string completed;
    IdList next;
    IdList openAfter;
  };
  // In the last case only the first Task2 goes, leaving Task4, Task2, and the follow-up Task4 is
  // appended even though it is already open. In the "not open" case nothing is removed, yet the
  // hand-in is still recorded and counted.
  const std::vector<Case> cases = {
      {"new record", {"Task1"}, "Task1", {"Task2", "Task3"}, {"Task2", "Task3"}},
      {"not open", {"Task5"}, "Task1", {}, {"Task5"}},
      {"first occurrence only", {"Task2", "Task4", "Task2"}, "Task2", {"Task4"}, {"Task4", "Task2", "Task4"}},
  };
  for (const auto& c : cases) {
    TaskGameState state;
    state.currentTasks = c.open;
    state.SetNextTasks(c.completed, c.next);
    EXPECT_EQ(state.currentTasks, c.openAfter) << c.name;
    EXPECT_EQ(state.currentCompletedTasks, IdList{c.completed}) << c.name;
    EXPECT_EQ(state.GetCurrentProgress(), 1) << c.name;
  }
}

TEST(TaskGameState, SetNextTasksWithAnIdFromItsOwnListIsSafe) {
  TaskGameState state;
  // Both arguments come from the very list the call edits. Taking Task1 out first and reading the
  // follow-ups afterwards would find the list empty and open nothing.
  state.SetNextTasks(state.currentTasks.front(), state.currentTasks);
  EXPECT_EQ(state.currentCompletedTasks, IdList{"Task1"});
  EXPECT_EQ(state.currentTasks, IdList{"Task1"});  // the follow-ups were copied before the id left
}

TEST(TaskGameState, AcceptedCharactersAreRemembered) {
  TaskGameState state;
  EXPECT_FALSE(state.IsCharacterAccepted(Character::Marcus));
  state.AcceptCharacter(Character::Marcus);
  EXPECT_TRUE(state.IsCharacterAccepted(Character::Marcus));
  EXPECT_FALSE(state.IsCharacterAccepted(Character::Jessica));
}

TEST(TaskGameState, SetNextDayStartsCleanWithAListOfItsOwn) {
  const DayData day{"2", {"Task6", "Task7"}, 3};
  TaskGameState state;
  state.SetNextTasks("Task1", {"Task2"});
  state.AcceptCharacter(Character::Valery);
  state.SetNextDay(day);
  EXPECT_EQ(state.GetCurrentDay(), day);
  EXPECT_EQ(state.GetCurrentTasks(), (IdList{"Task6", "Task7"}));
  EXPECT_EQ(state.GetCurrentProgress(), 0);
  EXPECT_TRUE(state.currentCompletedTasks.empty());
  EXPECT_TRUE(state.acceptedCharacters.empty());

  // Handing in Task6 changes the open list. Neither the caller's day nor the stored day may lose
  // Task6 with it, so the open list has to be a copy of the initial one.
  state.SetNextTasks("Task6", {"Task8"});
  EXPECT_EQ(day.initialDayTasks, (IdList{"Task6", "Task7"}));
  EXPECT_EQ(state.currentDay.initialDayTasks, (IdList{"Task6", "Task7"}));
}

}  // namespace
}  // namespace plumbelle

// TasksCore: numbering, board-change relay, hand-ins and day changes.
#include "tasks/tasks_core.h"

#include <charconv>
#include <string>
#include <unordered_set>

#include "engine/log/log.h"

namespace plumbelle {

namespace {

constexpr int kLastDay = 12;

// Walks the catalogue in its order and numbers every order whose id is listed, from `nextIndex` on.
void NumberListed(const PlayerTaskData& store, const std::vector<std::string>& ids, TasksCore::TaskNumbering& into,
                  int& nextIndex) {
  // Numbers follow the catalogue, not the list: for {Task5, Task2} with Task2 earlier in the
  // catalogue, Task2 gets the lower number. Repeated or unknown ids take no number. The stored
  // pointers end when the store reloads.
  const std::unordered_set<std::string> listed(ids.begin(), ids.end());
  for (const TaskData& task : store.tasks()) {
    if (listed.count(task.id)) into.emplace(nextIndex++, &task);
  }
}

}  // namespace

TasksCore::TasksCore(MergeCore& mergeCore, PlayerTaskData& playerTaskData)
    : _playerTaskData(playerTaskData), _mergeCore(mergeCore) {}

TasksCore::~TasksCore() { _subscriptions.Dispose(); }

// Needs a progress record; callers check for null first.
bool TasksCore::DayFinished() const {
  return _taskGameState->currentCompleted >= _taskGameState->currentDay.requiredToComplete;
}

void TasksCore::Init(std::shared_ptr<TaskGameState> taskGameState) {
  // Dropping the old subscriptions first keeps a repeated Init from relaying each board change
  // twice, and leaves none active when the new record is null.
  _subscriptions.Clear();
  _taskGameState = std::move(taskGameState);
  if (!_taskGameState) {
    log::Error("TasksCore: no story progress to track");
    return;
  }
  _currentCompletedTasks.clear();
  _currentUnlockedTasks.clear();
  // The app may have closed between the day's last hand-in and its roll-over.
  if (DayFinished()) DayRollOver();
  OnNewDayInit();

  _subscriptions.Add(_mergeCore.OnRemoveElement.Subscribe([this](const ElementPtr& e) { HandleDespawn(e); }));
  _subscriptions.Add(_mergeCore.OnSpawnNewElement.Subscribe([this](const ElementPtr& e) { HandleSpawn(e); }));
  _subscriptions.Add(_mergeCore.OnMergedElement.Subscribe(
      [this](const MergedElement& m) { HandleMerged(m.merged, m.transformed, m.consumed); }));
}

void TasksCore::OnNewDayInit() {
  _currentCompletedTasks.clear();
  _currentUnlockedTasks.clear();
  // Handed-in orders are numbered first and open ones carry on: two handed in and three open give
  // 0 to 1 and 2 to 4.
  _currentIndex = 0;
  if (!_taskGameState) return;
  NumberListed(_playerTaskData, _taskGameState->currentCompletedTasks, _currentCompletedTasks, _currentIndex);
  NumberListed(_playerTaskData, _taskGameState->currentTasks, _currentUnlockedTasks, _currentIndex);
}

void TasksCore::Send(StateChange change, const ElementData& element) {
  if (!_boardChange.HasObservers()) return;
  _boardChange.OnNext({change, Requirement{element.key, element.level, 1}});
}

void TasksCore::HandleSpawn(const ElementPtr& elementData) {
  if (!elementData || elementData->status != ElementStatus::enabled || elementData->isBubble) return;
  Send(StateChange::Spawned, *elementData);
}

// Unlike spawns, removals pass whatever the status, so listeners may hear Consumed for an item
// never announced as Spawned.
void TasksCore::HandleDespawn(const ElementPtr& elementData) {
  if (!elementData) return;
  Send(StateChange::Consumed, *elementData);
}

void TasksCore::HandleMerged(const ElementPtr& mergedElement, const ElementPtr& firstElement,
                             const ElementPtr& secondElement) {
  // The consumed target reaches the listeners through the remove event; the dragged item left its cell here.
  if (firstElement && secondElement && firstElement->status == ElementStatus::enabled &&
      secondElement->status == ElementStatus::enabled) {
    Send(StateChange::Consumed, *firstElement);
  }
  if (mergedElement) Send(StateChange::Spawned, *mergedElement);
}

// An order without follow-ups is recorded, but the numbering stays as it was and no event goes
// out. Otherwise the maps are rebuilt before the event, so subscribers see the new orders.
void TasksCore::CompleteTask(const TaskData& taskData, int /*completedIndexId*/) {
  if (!_taskGameState) {
    log::Error("TasksCore: an order was handed in before the story progress was set; not recorded");
    return;
  }
  _taskGameState->SetNextTasks(taskData.id, taskData.nextTasksIds);
  if (taskData.nextTasksIds.empty()) return;
  OnNewDayInit();
  _taskCompleted.OnNext(true);
}

void TasksCore::DayRollOver() {
  _currentCompletedTasks.clear();
  _currentUnlockedTasks.clear();
  if (!_taskGameState) return;

  // This refers into the record's current day, so it must not be read once SetNextDay has replaced
  // that day.
  const std::string& dayId = _taskGameState->currentDay.id;
  int day = 0;
  const auto [end, error] = std::from_chars(dayId.data(), dayId.data() + dayId.size(), day);
  // The whole text must be a number: "7" passes, while "7a" stops early and an empty id fails to
  // parse.
  if (error != std::errc() || end != dayId.data() + dayId.size()) {
    log::Error("TasksCore: the current day '" + dayId + "' is not a day number; the day stays as it is");
    // The maps were emptied above, so staying on the same day still needs them rebuilt.
    OnNewDayInit();
    return;
  }
  // "4" leads to "5", while "12" leads to "12" again, which starts the last day over.
  const std::string nextId = std::to_string(day < kLastDay ? day + 1 : day);
  const DayData* next = _playerTaskData.FindDayById(nextId);
  if (!next) {
    log::Error("TasksCore: the story has no day '" + nextId + "'; the day stays as it is");
    OnNewDayInit();
    return;
  }
  _taskGameState->SetNextDay(*next);
  OnNewDayInit();
}

}  // namespace plumbelle

// The order tracker of the main scene: numbers today's orders for the task list, turns board changes into
// messages for the item info bar, records handed-in orders with their follow-ups and moves the story to the
// next day. It works on the story progress record inside the game state and never saves it itself.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "core/element_data.h"
#include "core/merge_core.h"
#include "engine/rx/disposable.h"
#include "engine/rx/signal.h"
#include "engine/rx/subject.h"
#include "engine/rx/subscription.h"
#include "tasks/player_task_data.h"
#include "tasks/task_data.h"
#include "tasks/task_game_state.h"

namespace plumbelle {

// What happened to one item on the board. Merged is part of the vocabulary but never sent.
enum class StateChange : std::int32_t { Consumed = 0, Spawned = 1, Merged = 2 };

// One board change: the item's family and level with quantity 1.
struct BoardChange {
  StateChange change = StateChange::Spawned;
  Requirement requirement;
  bool operator==(const BoardChange&) const = default;
};

class TasksCore {
  // Raised by the bookkeeping only; declared before the sinks that refer to them.
  rx::Signal<bool> _taskCompleted;
  rx::Signal<BoardChange> _boardChange;

 public:
  using TaskNumbering = std::map<int, const TaskData*>;
  TasksCore(MergeCore& mergeCore, PlayerTaskData& playerTaskData);
  TasksCore(const TasksCore&) = delete;
  TasksCore& operator=(const TasksCore&) = delete;
  ~TasksCore();

  // Starts tracking the game state's record (kept alive until the next Init): a day that was finished but
  // not rolled over moves on first (quietly), today's orders are numbered and the board is followed.
  void Init(std::shared_ptr<TaskGameState> taskGameState);
  // Numbers today's orders in catalogue order: the handed-in ones from 0, the open ones after them. Ids the
  // catalogue does not know get no number.
  void OnNewDayInit();

  const TaskNumbering& GetCurrentCompletedTaskData() const { return _currentCompletedTasks; }
  const TaskNumbering& GetCurrentUnlockedTaskData() const { return _currentUnlockedTasks; }

  void HandleSpawn(const ElementPtr& elementData);
  void HandleDespawn(const ElementPtr& elementData);
  // A merge by drop: the merged item, a copy of the dragged item taken before the merge, the item it consumed.
  void HandleMerged(const ElementPtr& mergedElement, const ElementPtr& firstElement, const ElementPtr& secondElement);

  // Records a hand-in (after its items left the board). With follow-ups the orders are renumbered and
  // taskCompleted emits true; without, the numbering stays until the next renumbering. The card number is
  // not needed: the order is found by its id.
  void CompleteTask(const TaskData& taskData, int completedIndexId);
  // Moves to the next day ("12" is followed by "12" again) and renumbers.
  void DayRollOver();

  // True after an order with follow-ups was recorded.
  rx::Sink<bool> taskCompleted{_taskCompleted};
  // Board changes for the item info bar.
  rx::Sink<BoardChange> OnBoardChange{_boardChange};

  const TaskGameState* State() const { return _taskGameState.get(); }

 private:
  void Send(StateChange change, const ElementData& element);
  bool DayFinished() const;

  PlayerTaskData& _playerTaskData;
  MergeCore& _mergeCore;
  std::shared_ptr<TaskGameState> _taskGameState;
  TaskNumbering _currentCompletedTasks;
  TaskNumbering _currentUnlockedTasks;
  int _currentIndex = 0;
  rx::CompositeDisposable _subscriptions;
};

}  // namespace plumbelle

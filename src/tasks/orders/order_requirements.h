// The order bookkeeping of the item info bar: for every open order the entries it waits for and the entries
// the board (and, for gold, the balance) currently satisfies. It answers the board's order-match marks
// (`CheckRequirementMet`) and the bottom bar's badge (`CheckAllRequirementsMet`), pops the merge word when a
// wanted item arrives, and describes the order panel: one open order at a time, cycled by its next button.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/element_key.h"
#include "data/game_state.h"
#include "engine/rx/disposable.h"
#include "engine/rx/reactive_property.h"
#include "engine/rx/signal.h"
#include "engine/rx/subject.h"
#include "tasks/player_task_data.h"
#include "tasks/requirement_slots.h"
#include "tasks/tasks_core.h"

namespace plumbelle {

// What the order panel shows.
struct OrderPanel {
  bool visible = false;        // false: the bar shows nothing where the order would be
  bool hasOrder = false;       // an order to show (day 1 may show the panel empty)
  bool nextVisible = false;    // more than one accepted character has open orders
  std::string taskId;
  Character character = static_cast<Character>(0);
  std::string characterName;   // "GRANDMA MARGIE"
  std::vector<RequirementSlot> slots;
  int backgroundIndex = 0;     // 0, 1, 2 for 1, 2, 3 slots; 3 for more
  int columns = 1;             // 2 from four slots on
};

class OrderRequirements {
  // Raised by the bar's model only; declared before the sink that refers to it.
  rx::Signal<> _panelChanged;

 public:
  struct Services {
    PlayerTaskData& playerTaskData;
    std::function<GameState&()> state;
    rx::ReactiveProperty<int>* tutorialStep = nullptr;  // may be null
    std::function<void()> showMergingWord;              // may be empty
  };

  explicit OrderRequirements(Services services);
  OrderRequirements(const OrderRequirements&) = delete;
  OrderRequirements& operator=(const OrderRequirements&) = delete;

  // Rebuilds the bookkeeping from the open orders and the board, then notifies.
  void SetRequirements();
  // Follows one board change of the order tracker.
  void HandleBoardChange(const BoardChange& change);
  // The next button: the following open order, wrapping round.
  void RenderNextTask();

  bool CheckRequirementMet(ElementKey key, int level) const;
  int CheckAllRequirementsMet() const;

  OrderPanel CurrentPanel() const;
  bool ShowNothing() const { return _showNothing; }
  int CurrentTaskIndex() const { return _currentTaskIndex; }
  const std::vector<Requirement>* SatisfiedOf(const std::string& taskId) const;
  const std::vector<Requirement>* RequirementsOf(const std::string& taskId) const;

  // True after every change of the bookkeeping (forced: it fires even though the value stays true).
  rx::ReactiveProperty<bool> satisfiedRequirementsChanged{false};
  // The panel should be drawn again.
  rx::Sink<> panelChanged{_panelChanged};

 private:
  std::vector<const TaskData*> OpenTasks() const;
  void UpdateRequirements();
  void FollowGold();
  void OnGold(std::int32_t balance);
  void Notify();

  Services _services;
  std::map<std::string, std::vector<Requirement>> _reqToSatisfyList;
  std::map<std::string, std::vector<Requirement>> _satisfiedList;
  bool _showNothing = false;
  bool _nextVisible = false;
  int _currentTaskIndex = 0;
  rx::Disposable _goldSubscription;
};

}  // namespace plumbelle

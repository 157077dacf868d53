/*
 * Matches the open orders against the enabled board items and the gold balance and keeps, per
 * order id, a list of wanted entries and a list of satisfied ones. SetRequirements starts both
 * lists afresh; after that HandleBoardChange and the gold subscription adjust the satisfied list,
 * and the queries and CurrentPanel read it. SetRequirements has to run again when the set of open
 * orders changes, because the wanted entries are filled in nowhere else.
 */
#include "tasks/orders/order_requirements.h"

#include <algorithm>
#include <set>

#include "engine/log/log.h"

namespace plumbelle {

OrderRequirements::OrderRequirements(Services services) : _services(std::move(services)) {}

// The pointers are borrowed from the player task data and follow the order of currentTasks, which
// is the order _currentTaskIndex counts in. Ids without a record are left out, and without story
// progress the list is empty.
std::vector<const TaskData*> OrderRequirements::OpenTasks() const {
  std::vector<const TaskData*> open;
  const auto& taskState = _services.state().taskGameState;
  if (!taskState) return open;
  for (const std::string& id : taskState->currentTasks)
    if (const TaskData* task = _services.playerTaskData.FindTaskDataById(id)) open.push_back(task);
  return open;
}

// The lists are cleared before UpdateRequirements runs because that method appends: scanning the
// board onto an old list would count its items twice.
void OrderRequirements::SetRequirements() {
  _reqToSatisfyList.clear();
  _satisfiedList.clear();
  const auto open = OpenTasks();
  const auto& taskState = _services.state().taskGameState;

  std::set<Character> withOpenOrders;
  for (const TaskData* task : open) withOpenOrders.insert(task->character);
  int accepted = 0;
  if (taskState) {
    std::set<Character> counted;
    // Counts a character once, and only with an open order: if A is accepted twice, B once, and A
    // alone has an open order, the result is 1, so the panel shows without a next button.
    for (Character c : taskState->acceptedCharacters)
      if (withOpenOrders.count(c) && counted.insert(c).second) ++accepted;
  }
  const bool firstDay = taskState && taskState->currentDay.id == "1";
  _showNothing = !(accepted > 0 || firstDay);
  _nextVisible = accepted > 1;

  for (const TaskData* task : open) {
    _reqToSatisfyList[task->id] = RequirementEntriesOf(task->requirements);
    _satisfiedList[task->id] = {};
  }
  UpdateRequirements();
  _panelChanged.Raise();
}

void OrderRequirements::UpdateRequirements() {
  const auto open = OpenTasks();
  _goldSubscription.Dispose();
  GameState& state = _services.state();
  if (state.gameBoard) {
    for (const ElementPtr& item : state.gameBoard->elements) {
      // Gold is counted from the balance: a coin lying on the board pays nothing towards a gold requirement.
      if (!item || item->status != ElementStatus::enabled || item->isBubble || item->key == ElementKey::Gold) continue;
      // One item is entered under every open order that wants it, so two orders can be satisfied
      // by the same item. Surplus items are entered as well, so the list can grow longer than the
      // wanted one.
      for (const TaskData* task : open) {
        const auto& wanted = _reqToSatisfyList[task->id];
        const auto entry = std::find_if(wanted.begin(), wanted.end(), [&](const Requirement& r) {
          return r.elementKey == item->key && r.level == item->level;
        });
        if (entry != wanted.end()) _satisfiedList[task->id].push_back(*entry);
      }
    }
  }
  FollowGold();
  Notify();
}

// UpdateRequirements has dropped the previous subscription, so when no open order asks for gold
// the balance is simply not followed.
void OrderRequirements::FollowGold() {
  const auto open = OpenTasks();
  const bool anyGold = std::any_of(open.begin(), open.end(),
                                   [](const TaskData* t) { return GoldRequirementOf(t->requirements) != nullptr; });
  if (!anyGold) return;
  // The balance is reported at once and on every change.
  _goldSubscription = _services.state().gold.Subscribe([this](const std::int32_t& balance) { OnGold(balance); });
}

// The gold entry is in the list at most once: for a quantity of 50, a balance going 40, 50, 60, 45
// adds it at 50, leaves it at 60 and takes it out at 45.
void OrderRequirements::OnGold(std::int32_t balance) {
  for (const TaskData* task : OpenTasks()) {
    const Requirement* gold = GoldRequirementOf(task->requirements);
    if (!gold) continue;
    auto& satisfied = _satisfiedList[task->id];
    const auto present = std::find(satisfied.begin(), satisfied.end(), *gold);
    if (balance >= gold->quantity) {
      if (present == satisfied.end()) satisfied.push_back(*gold);
    } else if (present != satisfied.end()) {
      satisfied.erase(present);
    }
    break;  // the first open order that asks for gold
  }
  Notify();
}

void OrderRequirements::HandleBoardChange(const BoardChange& change) {
  // Merges are passed over, and gold is left to OnGold, so after this line a change is either a
  // spawn or handled as a removal.
  if (change.change == StateChange::Merged || change.requirement.elementKey == ElementKey::Gold) return;
  const ElementKey key = change.requirement.elementKey;
  const int level = change.requirement.level;
  bool changed = false;
  for (const TaskData* task : OpenTasks()) {
    if (!WantsItem(task->requirements, key, level)) continue;
    auto& satisfied = _satisfiedList[task->id];
    if (change.change == StateChange::Spawned) {
      if (task->id == "Task2" && _services.tutorialStep) _services.tutorialStep->SetValueAndForceNotify(12);
      satisfied.push_back({key, level, 1});
      changed = true;
      if (_services.showMergingWord) _services.showMergingWord();
    } else {
      RemoveLastEntryOf(satisfied, key, level);
      changed = true;
    }
  }
  if (changed) Notify();
}

void OrderRequirements::Notify() {
  satisfiedRequirementsChanged.SetValueAndForceNotify(true);
  _panelChanged.Raise();
}

bool OrderRequirements::CheckRequirementMet(ElementKey key, int level) const {
  for (const auto& [id, satisfied] : _satisfiedList)
    for (const Requirement& r : satisfied)
      if (r.elementKey == key && r.level == level) return true;
  return false;
}

// An order that wants A and B and has A, A passes the size test but fails on B. Quantities are not
// looked at here, and an order that wants nothing counts as complete.
int OrderRequirements::CheckAllRequirementsMet() const {
  int complete = 0;
  for (const auto& [id, wanted] : _reqToSatisfyList) {
    const auto found = _satisfiedList.find(id);
    if (found == _satisfiedList.end()) continue;
    const auto& satisfied = found->second;
    if (satisfied.size() < wanted.size()) continue;
    const bool all = std::all_of(wanted.begin(), wanted.end(), [&](const Requirement& w) {
      return std::any_of(satisfied.begin(), satisfied.end(), [&](const Requirement& s) {
        return s.elementKey == w.elementKey && s.level == w.level;
      });
    });
    if (all) ++complete;
  }
  return complete;
}

void OrderRequirements::RenderNextTask() {
  const auto count = static_cast<int>(OpenTasks().size());
  ++_currentTaskIndex;
  if (_currentTaskIndex >= count) _currentTaskIndex = 0;
  _panelChanged.Raise();
}

// The pointer refers into the map and is good until the next SetRequirements clears it.
const std::vector<Requirement>* OrderRequirements::SatisfiedOf(const std::string& taskId) const {
  const auto found = _satisfiedList.find(taskId);
  return found == _satisfiedList.end() ? nullptr : &found->second;
}

const std::vector<Requirement>* OrderRequirements::RequirementsOf(const std::string& taskId) const {
  const auto found = _reqToSatisfyList.find(taskId);
  return found == _reqToSatisfyList.end() ? nullptr : &found->second;
}

OrderPanel OrderRequirements::CurrentPanel() const {
  OrderPanel panel;
  panel.visible = !_showNothing;
  panel.nextVisible = _nextVisible;
  if (_showNothing) return panel;
  const auto open = OpenTasks();
  if (open.empty()) return panel;
  // The index may lie past the end once orders have closed; the first order is shown then, and the
  // stored index stays for RenderNextTask to wrap.
  const int index = _currentTaskIndex < static_cast<int>(open.size()) ? _currentTaskIndex : 0;
  const TaskData& task = *open[static_cast<std::size_t>(index)];
  panel.hasOrder = true;
  panel.taskId = task.id;
  panel.character = task.character;
  panel.characterName = CharacterDisplayName(task.character);
  panel.slots = RequirementSlotsOf(task.requirements);
  if (const auto* satisfied = SatisfiedOf(task.id)) MarkMetSlots(panel.slots, *satisfied);
  const auto s = static_cast<int>(panel.slots.size());
  // Two slots give background 1 and one column, four give background 3 and two columns; an order
  // without slots also gets background 3.
  panel.backgroundIndex = s >= 1 && s <= 3 ? s - 1 : 3;
  panel.columns = s >= 4 ? 2 : 1;
  return panel;
}

}  // namespace plumbelle

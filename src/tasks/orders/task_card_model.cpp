/*
 * Works out what one order card shows: reward slots with amount texts, requirement slots with
 * ticks, and whether the order can be handed in. SetUp resets the card and, for an unlocked order,
 * collects satisfied entries from the gold subscription and a board scan; OnElementChange then
 * adjusts that list and Recount rebuilds it. Refresh turns the list into ticks on the slots, so it
 * has to follow a change of the list.
 */
#include "tasks/orders/task_card_model.h"

#include <algorithm>

#include "engine/log/log.h"

namespace plumbelle {

std::vector<RewardSlot> RewardSlotsOf(const TaskData& task, const ISettings& settings) {
  std::vector<RewardSlot> slots;
  for (const Reward& reward : task.rewards) {
    const auto key = static_cast<ElementKey>(reward.elementKey);
    RewardSlot slot{key, reward.rewardLevel, {}};
    if (key == ElementKey::Gem || key == ElementKey::Exps) {
      slot.amount = GainText(reward.amount);
    } else {
      // A gold reward is one coin of that level, whatever its amount says.
      const int pieces = key == ElementKey::Gold ? 1 : reward.amount;
      slot.amount = ItemRewardText(settings.FindInfoWithKeyLevel(key, reward.rewardLevel).get(), pieces);
    }
    slots.push_back(slot);
  }
  const std::pair<const std::optional<CrateReward>*, ElementKey> extras[] = {
      {&task.crateReward, ElementKey::Crate},
      {&task.piggyReward, ElementKey::PiggyBank},
      {&task.energyReward, ElementKey::EnergyChest}};
  // At most one extra survives the loop: with a crate and an energy chest present, the card shows
  // the energy chest.
  std::optional<RewardSlot> extra;
  for (const auto& [reward, family] : extras) {
    if (!IsRewardPresent(*reward)) continue;
    // An id the settings do not know falls back to the family's level 1 picture.
    const ElementInfoPtr entry = settings.FindElementWithId((*reward)->itemId);
    // A later extra takes the same slot as an earlier one.
    extra = RewardSlot{entry ? entry->key : family, entry ? entry->GetLevel() : 1, CountText(1)};
  }
  if (extra) slots.push_back(*extra);
  return slots;
}

TaskCardModel::TaskCardModel(std::function<GameState&()> state, std::function<const ISettings&()> settings)
    : _state(std::move(state)), _settings(std::move(settings)) {}

// Raises no change signal, so SetUp can reset and refill the card and report it once.
void TaskCardModel::ResetValues() {
  _taskData = nullptr;
  _character = static_cast<Character>(0);
  _taskState = TaskState::Unknown;
  _monoTaskId = -1;
  _reqToSatisfyList.clear();
  _satisfiedList.clear();
  _slots.clear();
  _rewards.clear();
  _goldSubscription.Dispose();
}

void TaskCardModel::SetUp(TaskState state, int monoId, const TaskData* task, Character character) {
  ResetValues();
  _taskState = state;
  _monoTaskId = monoId;
  _character = task ? task->character : character;
  // The record is kept by pointer, not copied, and has to outlive its stay on the card. A record
  // with an empty id is treated as no task, though its character is still taken.
  if (task && !task->id.empty()) {
    _taskData = task;
    // A card in another state gets its rewards but no requirement slots.
    if (state == TaskState::Unlocked) SetRequirements();
    _rewards = RewardSlotsOf(*task, _settings());
  }
  _changed.Raise();
}

void TaskCardModel::SetRequirements() {
  _reqToSatisfyList = RequirementEntriesOf(_taskData->requirements);
  _satisfiedList.clear();
  _slots = RequirementSlotsOf(_taskData->requirements);
  _goldSubscription.Dispose();
  if (const Requirement* gold = GoldRequirementOf(_taskData->requirements)) {
    // Copied into the callback, which may run during the subscription itself; the slots are filled
    // above because the callback ticks them.
    const Requirement wanted = *gold;
    _goldSubscription = _state().gold.Subscribe([this, wanted](const std::int32_t& balance) {
      const auto present = std::find(_satisfiedList.begin(), _satisfiedList.end(), wanted);
      if (balance >= wanted.quantity) {
        if (present == _satisfiedList.end()) _satisfiedList.push_back(wanted);
      } else if (present != _satisfiedList.end()) {
        _satisfiedList.erase(present);
      }
      Refresh();
    });
  }
  CheckRequirementsInit();
}

// Appends without clearing, since the gold entry may already be in the list; SetRequirements has
// emptied it beforehand.
void TaskCardModel::CheckRequirementsInit() {
  const GameState& state = _state();
  if (state.gameBoard) {
    for (const ElementPtr& item : state.gameBoard->elements) {
      if (!item || item->status != ElementStatus::enabled || item->isBubble) continue;
      const auto entry = std::find_if(_reqToSatisfyList.begin(), _reqToSatisfyList.end(), [&](const Requirement& r) {
        return r.elementKey == item->key && r.level == item->level && r.elementKey != ElementKey::Gold;
      });
      if (entry != _reqToSatisfyList.end()) _satisfiedList.push_back(*entry);
    }
  }
  Refresh();
}

void TaskCardModel::Recount() {
  if (_taskState != TaskState::Unlocked || !_taskData) return;
  SetRequirements();
  _changed.Raise();
}

void TaskCardModel::Refresh() { MarkMetSlots(_slots, _satisfiedList); }

void TaskCardModel::OnElementChange(bool spawn, const Requirement& requirement) {
  if (_taskState != TaskState::Unlocked || !_taskData) return;
  if (!WantsItem(_taskData->requirements, requirement.elementKey, requirement.level)) return;
  if (requirement.elementKey == ElementKey::Gold) return;  // gold counts from the balance, not the board
  if (spawn) {
    _satisfiedList.push_back({requirement.elementKey, requirement.level, 1});
  } else {
    RemoveLastEntryOf(_satisfiedList, requirement.elementKey, requirement.level);
  }
  Refresh();
  _changed.Raise();
}

// Each wanted unit uses up one entry of a copy of the list: for a quantity of 2 with a single
// match, the second round finds nothing and the answer is false. Gold is compared with the current
// balance instead, so it needs no entry.
bool TaskCardModel::CheckCanComplete() const {
  if (_taskState != TaskState::Unlocked || !_taskData) return false;
  std::vector<Requirement> copy = _satisfiedList;
  for (const Requirement& r : _taskData->requirements) {
    if (r.elementKey == ElementKey::Gold) {
      if (_state().gold.Value() < r.quantity) return false;
      continue;
    }
    // A quantity of 0 or less still asks for one item; FindTheElementData counts the same way, so
    // the two agree.
    for (int i = 0; i < std::max(r.quantity, 1); ++i) {
      const auto found = std::find_if(copy.begin(), copy.end(), [&](const Requirement& s) {
        return s.elementKey == r.elementKey && s.level == r.level;
      });
      if (found == copy.end()) return false;
      copy.erase(found);
    }
  }
  return true;
}

// A shortage does not fail here but gives a shorter list, so HandIn asks CheckCanComplete first.
// An order for gold alone gives an empty list.
std::vector<ElementPtr> TaskCardModel::FindTheElementData() const {
  std::vector<ElementPtr> picked;
  if (!_taskData) return picked;
  const GameState& state = _state();
  if (!state.gameBoard) return picked;
  for (const Requirement& r : _taskData->requirements) {
    if (r.elementKey == ElementKey::Gold) continue;
    for (int i = 0; i < std::max(r.quantity, 1); ++i) {
      for (const ElementPtr& item : state.gameBoard->elements) {
        if (!item || item->key != r.elementKey || item->level != r.level) continue;
        if (item->status != ElementStatus::enabled || item->isBubble) continue;
        // Without this an order for two equal items would pick the first one twice.
        if (std::find(picked.begin(), picked.end(), item) != picked.end()) continue;
        picked.push_back(item);
        break;
      }
    }
  }
  return picked;
}

}  // namespace plumbelle

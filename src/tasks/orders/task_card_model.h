// One character's card in the task list, without its looks: which of its three states it is in, the order's
// requirement slots with a tick on each the board already satisfies, the rewards with their amounts, whether
// the order can be handed in, and which board items a hand-in gives.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/game_settings.h"
#include "data/game_state.h"
#include "engine/rx/disposable.h"
#include "engine/rx/signal.h"
#include "engine/rx/subject.h"
#include "tasks/requirement_slots.h"
#include "tasks/task_data.h"

namespace plumbelle {

// One reward picture on a card or a dialog, with the amount written under it.
struct RewardSlot {
  ElementKey key = ElementKey::ToolBox;
  int level = 0;
  std::string amount;
  bool operator==(const RewardSlot&) const = default;
};

// The rewards of an order as pictures, each with its amount (see GainText): gems and experience by how much,
// a coin by the gold it pays, other items by how many; the extra crate, piggy bank or energy chest comes last.
std::vector<RewardSlot> RewardSlotsOf(const TaskData& task, const ISettings& settings);

class TaskCardModel {
  // Raised by the card only; declared before the sink that refers to it.
  rx::Signal<> _changed;

 public:
  // The current game state (board and gold) and settings, asked at each use.
  TaskCardModel(std::function<GameState&()> state, std::function<const ISettings&()> settings);
  TaskCardModel(const TaskCardModel&) = delete;
  TaskCardModel& operator=(const TaskCardModel&) = delete;

  // Shows `task` in `state` with the card number `monoId`; a finished chain shows only `character`.
  void SetUp(TaskState state, int monoId, const TaskData* task, Character character);
  // Back to an empty card.
  void ResetValues();
  // An item of that family and level appeared on (true) or left (false) the board.
  void OnElementChange(bool spawn, const Requirement& requirement);
  // Counts the board afresh (the card is shown again).
  void Recount();

  bool CheckCanComplete() const;
  // The board items a hand-in gives: for each wanted unit the first enabled non-bubble item of that family
  // and level not already picked, in board order.
  std::vector<ElementPtr> FindTheElementData() const;

  TaskState State() const { return _taskState; }
  int MonoTaskId() const { return _monoTaskId; }
  const TaskData* Task() const { return _taskData; }
  Character GetCharacter() const { return _character; }
  std::string CharacterName() const { return CharacterDisplayName(_character); }
  const std::vector<RequirementSlot>& Slots() const { return _slots; }
  const std::vector<RewardSlot>& Rewards() const { return _rewards; }
  // 2 columns of 160 cells from four slots on, else 1 column of 180.
  int Columns() const { return _slots.size() >= 4 ? 2 : 1; }
  float CellSize() const { return _slots.size() >= 4 ? 160.0f : 180.0f; }

  // Anything the card shows changed.
  rx::Sink<> changed{_changed};

 private:
  void SetRequirements();
  void CheckRequirementsInit();
  void Refresh();

  std::function<GameState&()> _state;
  std::function<const ISettings&()> _settings;
  const TaskData* _taskData = nullptr;
  Character _character = static_cast<Character>(0);
  TaskState _taskState = TaskState::Unknown;
  int _monoTaskId = -1;
  std::vector<Requirement> _reqToSatisfyList;
  std::vector<Requirement> _satisfiedList;
  std::vector<RequirementSlot> _slots;
  std::vector<RewardSlot> _rewards;
  rx::Disposable _goldSubscription;
};

}  // namespace plumbelle

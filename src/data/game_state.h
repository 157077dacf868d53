// Everything the player owns: the board, the five counters, the queue of earned items waiting for a free cell,
// the items ever seen, the opened level milestones and the story progress. The operations below are the only
// way the counters change: spending clamps at zero, earning never caps, and resource flow goes to analytics.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_board_state.h"
#include "engine/rx/reactive_property.h"
#include "engine/rx/signal.h"
#include "engine/rx/subject.h"
#include "tasks/task_game_state.h"

namespace plumbelle {

// Resource kinds, as analytics tags the flow of resources.
enum class Resource : std::int32_t { Gems = 0, Gold = 1, Exp = 2, Energy = 3 };

// An earned item waiting in the queue under the board.
struct AvailableElement {
  std::int32_t onPlayerLevelReceived = 0;  // the player's level when it was earned
  std::string itemId;                      // catalogue id
  std::string crateLinkedTable;            // the table a crate or piggy bank spawns from; empty: none
  bool operator==(const AvailableElement&) const = default;
};

struct PlayerExtraData {
  // Earned items waiting to come onto the board, first in first out. Absent until the state is validated.
  std::optional<std::vector<AvailableElement>> availableElementsPool;
  // Catalogue ids the player has had on the board, each once. Absent until the state is validated.
  std::optional<std::vector<std::string>> unlockedElementsList;
  // Milestone levels whose board area was opened.
  std::vector<std::int32_t> unlockedLevelMilestones;
  // Store transactions whose gems this state holds, newest last (the last kMaxCreditedPurchases): a purchase
  // the store delivers again after a crash is recognised and not credited twice. Saved only when not empty.
  std::vector<std::string> creditedPurchases;
  static constexpr std::size_t kMaxCreditedPurchases = 32;

  void AddUnlockedElement(const std::string& elementInfoId);
  bool operator==(const PlayerExtraData&) const = default;
};

// What a state needs from the rest of the game. Either may be empty (a state read for inspection, a test).
struct GameStateServices {
  // A resource event ("resource.gems.increase" ...) with its "amount" parameter.
  std::function<void(std::string_view eventName, std::int32_t amount)> ReportResource;
  // Energy starts refilling now (the refill clock is set to the current time).
  std::function<void()> MarkEnergyRefillStart;
};

class GameState {
  // Raised by the operations below only; declared before the sinks that refer to them.
  rx::Signal<std::int32_t> _newLevelReceived;
  rx::Signal<std::int32_t> _newMilestoneUnblocked;
  rx::Signal<bool> _availableElementsChanged;

 public:
  GameState() = default;
  GameState(const GameState&) = delete;
  GameState& operator=(const GameState&) = delete;

  // Absent until the save manager validates the state.
  std::shared_ptr<GameBoardState> gameBoard;
  std::int32_t file_updated_time = 0;  // UTC seconds of the last remote save

  rx::ReactiveProperty<std::int32_t> level{0};
  rx::ReactiveProperty<std::int32_t> gems{0};
  rx::ReactiveProperty<std::int32_t> gold{0};
  rx::ReactiveProperty<std::int32_t> energy{0};
  rx::ReactiveProperty<std::int32_t> exp{0};

  rx::Sink<std::int32_t> newLevelReceived{_newLevelReceived};            // the new level, after each increase
  rx::Sink<std::int32_t> newMilestoneUnblocked{_newMilestoneUnblocked};  // the milestone level, after it was opened
  rx::Sink<bool> availableElementsChanged{_availableElementsChanged};    // true, after the queue changed

  // Absent until the save manager validates the state.
  std::shared_ptr<PlayerExtraData> extraData;
  std::shared_ptr<TaskGameState> taskGameState;

  void IncrementGemsCash(std::int32_t amount);
  void DecrementGems(std::int32_t amount);
  void IncrementGold(std::int32_t amount);
  void DecrementGold(std::int32_t amount);
  void IncrementExp(std::int32_t amount);
  void DecrementExp(std::int32_t amount);
  void IncrementEnergy(std::int32_t amount);
  // Spending from a full bar starts the refill clock.
  void DecrementEnergy(std::int32_t amount);
  void ResetEnergy();
  void IncrementLevel();
  void UnblockLevelMilestone(std::int32_t milestoneLevel);

  void EnqueueAvailableElement(const std::string& itemId, const std::string& crateLinkedTable);
  std::optional<AvailableElement> DequeueAvailableElement();
  std::optional<AvailableElement> PeekAvailableElement() const;

  void Dispose() {}

  void Connect(GameStateServices services) { _services = std::move(services); }
  const GameStateServices& Services() const { return _services; }

 private:
  void Report(std::string_view eventName, std::int32_t amount) const;

  GameStateServices _services;
};

using GameStatePtr = std::shared_ptr<GameState>;

}  // namespace plumbelle

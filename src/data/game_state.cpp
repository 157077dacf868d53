// The counter operations of the player's state.
#include "data/game_state.h"

#include <algorithm>

#include "data/global_constant.h"

namespace plumbelle {
namespace {

// The balance after spending: what is left, or 0 when the amount is not below the balance.
std::int32_t Spend(std::int32_t balance, std::int32_t amount) { return amount < balance ? balance - amount : 0; }

}  // namespace

// Creates the list on first use and then appends only an id it lacks, so repeated unlocks change
// nothing and the ids stay in the order they were first added.
void PlayerExtraData::AddUnlockedElement(const std::string& elementInfoId) {
  if (!unlockedElementsList) unlockedElementsList.emplace();
  auto& list = *unlockedElementsList;
  if (std::find(list.begin(), list.end(), elementInfoId) == list.end()) list.push_back(elementInfoId);
}

void GameState::Report(std::string_view eventName, std::int32_t amount) const {
  if (_services.ReportResource) _services.ReportResource(eventName, amount);
}

void GameState::IncrementGemsCash(std::int32_t amount) {
  gems = gems.Value() + amount;
  Report("resource.gems.increase", amount);
}

void GameState::DecrementGems(std::int32_t amount) {
  // Spend clamps instead of refusing: 5 gems less 8 leaves 0, while the event below still carries
  // the requested 8. A caller that must be paid in full has to check the balance first.
  gems = Spend(gems.Value(), amount);
  Report("resource.gem.decrease", amount);
}

void GameState::IncrementGold(std::int32_t amount) {
  gold = gold.Value() + amount;
  Report("resource.gold.increase", amount);
}

void GameState::DecrementGold(std::int32_t amount) {
  gold = Spend(gold.Value(), amount);
  Report("resource.gold.decrease", amount);
}

void GameState::IncrementExp(std::int32_t amount) {
  exp = exp.Value() + amount;
  Report("resource.exp.increase", amount);
}

void GameState::DecrementExp(std::int32_t amount) { exp = Spend(exp.Value(), amount); }

void GameState::IncrementEnergy(std::int32_t amount) { energy = energy.Value() + amount; }

void GameState::DecrementEnergy(std::int32_t amount) {
  // Tested before the subtraction, while a full bar can still be seen. Restarting the clock at
  // each later spend would throw away the refill time already gathered.
  if (energy.Value() == GlobalConstant::maxEnergy && _services.MarkEnergyRefillStart) {
    _services.MarkEnergyRefillStart();
  }
  energy = Spend(energy.Value(), amount);
}

void GameState::ResetEnergy() { energy = GlobalConstant::maxEnergy; }

void GameState::IncrementLevel() {
  level = level.Value() + 1;
  // Raised after the level is stored, so a handler that reads level finds the number it was given.
  _newLevelReceived.OnNext(level.Value());
}

void GameState::UnblockLevelMilestone(std::int32_t milestoneLevel) {
  if (!extraData) extraData = std::make_shared<PlayerExtraData>();
  extraData->unlockedLevelMilestones.push_back(milestoneLevel);
  _newMilestoneUnblocked.OnNext(milestoneLevel);
}

void GameState::EnqueueAvailableElement(const std::string& itemId, const std::string& crateLinkedTable) {
  if (!extraData) extraData = std::make_shared<PlayerExtraData>();
  if (!extraData->availableElementsPool) extraData->availableElementsPool.emplace();
  // The level is copied in now, so the entry keeps the level of the moment it was earned even if
  // the player advances while it waits.
  extraData->availableElementsPool->push_back({level.Value(), itemId, crateLinkedTable});
  _availableElementsChanged.OnNext(true);
}

std::optional<AvailableElement> GameState::DequeueAvailableElement() {
  // No extra data, no pool and an empty pool all count as an empty queue: the answer is nullopt
  // and no change is announced.
  if (!extraData || !extraData->availableElementsPool || extraData->availableElementsPool->empty()) {
    return std::nullopt;
  }
  auto& pool = *extraData->availableElementsPool;
  // Moved out before the erase, because front() refers to a slot that the erase overwrites with
  // the next item.
  AvailableElement first = std::move(pool.front());
  pool.erase(pool.begin());
  _availableElementsChanged.OnNext(true);
  return first;
}

std::optional<AvailableElement> GameState::PeekAvailableElement() const {
  if (!extraData || !extraData->availableElementsPool || extraData->availableElementsPool->empty()) {
    return std::nullopt;
  }
  // Returns a copy and leaves the queue in place, so looking ahead raises no signal.
  return extraData->availableElementsPool->front();
}

}  // namespace plumbelle

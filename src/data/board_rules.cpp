/*
 * Turns a player's action on the board into merge-engine calls and changes to energy, gold, gems
 * or experience, and answers with a small outcome struct. Init has to run before the calls that
 * read the state or the settings, because both pointers start out null. Taps enter through
 * TapSource, which hands boxes on to TapBox; gem purchases share Pay. A cost is taken only once
 * the engine has placed something or the purchase is accepted, so a refused action leaves the
 * balances alone.
 */
#include "data/board_rules.h"

#include <algorithm>

#include "core/game_settings.h"
#include "core/item_kind.h"
#include "data/global_constant.h"
#include "engine/log/log.h"

namespace plumbelle {

// The checks run in a fixed order: crate, box, tutorial, energy, then taps left. Energy comes
// before the charge, so a cooling source tapped at zero energy reports outOfEnergy. A crate that
// places an item returns early and uses up no tap.
TapOutcome BoardRules::TapSource(const ElementPtr& item, const ElementInfo& entry, bool secondTap) {
  GameState& state = *_state;
  const int playerLevel = state.level.Value();
  TapOutcome outcome;
  auto spend = [&] {
    state.DecrementEnergy(1);
    outcome.energySpent = 1;
  };
  if (entry.isCrate) {
    // A crate hands out its contents even with no energy left, and charges one point a tap.
    if (_core.SpawnFromSource(item, playerLevel, false)) {
      outcome.spawned = true;
      spend();
      return outcome;
    }
    if (entry.isBox) return TapBox(item, secondTap);
    // Otherwise it goes on as an ordinary source (a full board: nothing is placed there either).
  } else if (entry.isBox) {
    return TapBox(item, secondTap);
  }

  if (!_tutorial.IsTutorFinished()) {
    // The tutorial's taps always give its croissant: neither energy nor the source's charge is checked.
    if (_core.SpawnFromSource(item, playerLevel, true)) {
      outcome.spawned = true;
      spend();
    }
    return outcome;
  }
  if (state.energy.Value() <= 0) {
    outcome.outOfEnergy = true;
    return outcome;
  }
  if (item->CheckTaps() <= 0) return outcome;  // cooling down
  if (_core.SpawnFromSource(item, playerLevel, false)) {
    outcome.spawned = true;
    // Read before DecrementTaps: a count of 1 here means this tap uses up the charge, while 3
    // gives false. When nothing could be placed the whole block is skipped, and the tap costs
    // neither charge nor energy.
    outcome.lastTapOfCharge = item->CheckTaps() == 1;
    item->DecrementTaps();
    spend();
  }
  return outcome;
}

// Opening a box takes no energy and no taps. A key that is neither a chest, a piggy bank nor a
// mystery box falls through to an empty outcome.
TapOutcome BoardRules::TapBox(const ElementPtr& item, bool secondTap) {
  const int playerLevel = _state->level.Value();
  TapOutcome outcome;
  if (item->key == ElementKey::EnergyChest || item->key == ElementKey::PiggyBank) {
    outcome.spawned = _core.SpawnFromSource(item, playerLevel, false);
    return outcome;
  }
  if (IsMysteryBoxFamily(item->key)) {
    MysteryData* box = item->mysteryData.get();
    // The second tap is handled before the lock is tested, so the test sees the state
    // StartOpeningBox leaves behind. A box still locked gives nothing; one without mystery data
    // counts as not locked.
    if (box && secondTap) outcome.boxStartedOpening = StartOpeningBox(*item);
    if (box && box->isLocked) return outcome;
    outcome.spawned = _core.SpawnFromSource(item, playerLevel, false);
  }
  return outcome;
}

bool BoardRules::StartOpeningBox(ElementData& item) {
  MysteryData* box = item.mysteryData.get();
  // Refusing a box that is already unlocking keeps its start time, so repeated taps cannot restart
  // the wait.
  if (!box || !box->isLocked || box->isUnlocking) return false;
  box->unlockingStartTime = static_cast<std::int32_t>(_clock.NowUtcSeconds());
  box->StartOpenProcess();
  return true;
}

MergeOutcome BoardRules::Merge(const ElementPtr& from, const ElementPtr& to, int step) {
  MergeOutcome outcome;
  outcome.result = _core.MergeElements(from, to, step, &outcome.merge);
  return outcome;
}

bool BoardRules::MoveToEmptyCell(const ElementPtr& item, CellIndex cell) {
  GameBoardState* board = _core.Board();
  // IsOnBoard is false when there is no board, so it must stay ahead of the tableIds lookups that
  // dereference the pointer. Likewise Contains guards the cell read against coordinates outside
  // the table.
  if (cell.IsNone() || !_tutorial.IsTutorFinished() || !IsOnBoard(item) || !board->tableIds.Contains(cell.x, cell.y) ||
      board->tableIds(cell.x, cell.y) != kEmptyCell)
    return false;
  _core.MoveElementToEmptyPlace(*board, *item, cell);
  return true;
}

std::optional<int> BoardRules::SellPrice(const ElementData& item) {
  if (ReturnType(item.key) != ItemInfoType::Item || item.status != ElementStatus::enabled || item.isBubble)
    return std::nullopt;
  // Level 3 sells for 1 << 3 = 8 gold. The clamp keeps the shift between 0 and 30, the range whose
  // results fit a positive 32-bit int.
  return 1 << std::clamp(item.level, 0, 30);
}

SellOutcome BoardRules::Sell(const ElementPtr& item) {
  const auto price = SellPrice(*item);
  // The price is worked out before the item is consumed. An item that has already left the board
  // brings no gold, so it cannot be sold twice.
  if (!price || !IsOnBoard(item)) return {};
  _core.ConsumeElement(item);
  _state->IncrementGold(*price);
  return {true, *price};
}

PurchaseOutcome BoardRules::Pay(int price, const PayingHook& onPaying) {
  // A balance equal to the price is enough. The refusal sets notEnoughGems, which tells it apart
  // from the all-false answer callers return when there is nothing to buy.
  if (_state->gems.Value() < price) return {false, true, 0};
  if (onPaying) onPaying(price);
  _state->DecrementGems(price);
  return {true, false, price};
}

PurchaseOutcome BoardRules::BuyBubble(ElementData& bubble, const PayingHook& onPaying) {
  if (!bubble.isBubble) return {};
  const PurchaseOutcome outcome = Pay(GlobalConstant::removeBubbleCost, onPaying);
  // Within a tick the bubble's timer finds it no bubble any more, and the board shows the item inside.
  if (outcome.done) bubble.isBubble = false;
  return outcome;
}

PurchaseOutcome BoardRules::SpeedUp(ElementData& item, SpeedUpPayment payment, const PayingHook& onPaying) {
  if (MysteryData* box = item.mysteryData.get(); box && box->isUnlocking) {
    // An unlocking box is settled in this branch and never reaches the cool-down code below; a
    // video does not pay for it.
    if (payment != SpeedUpPayment::Gems) return {};
    const PurchaseOutcome outcome = Pay(box->gemsToSpeedUp, onPaying);
    if (outcome.done) box->SpeedUpTimer();
    return outcome;
  }
  // A video watched to its end pays even when the cool-down ran out meanwhile: the charge is refilled.
  if (payment == SpeedUpPayment::Gems && !item.isCoolingDown) return {};
  // Starts as a success costing 0 gems, which is what a video leaves in place. A gem payment
  // overwrites it, so the timer is skipped only when Pay refuses.
  PurchaseOutcome outcome{true, false, 0};
  if (payment == SpeedUpPayment::Gems) outcome = Pay(item.gemsToSpeedUp, onPaying);
  if (outcome.done) item.SpeedUpTimer();
  return outcome;
}

std::optional<CollectReward> BoardRules::RewardOf(const ElementData& item) const {
  std::optional<Resource> resource;
  switch (item.key) {
    case ElementKey::Energy: resource = Resource::Energy; break;
    case ElementKey::Gem: resource = Resource::Gems; break;
    case ElementKey::Gold: resource = Resource::Gold; break;
    case ElementKey::Exps: resource = Resource::Exp; break;
    default: return std::nullopt;
  }
  const ElementInfoPtr entry = _settings->FindInfoWithKeyLevel(item.key, item.level);
  // A reward key without a catalogue entry at this level still yields a reward, with amount 0; an
  // empty optional means the item is no reward item at all.
  return CollectReward{*resource, entry ? entry->GetReward() : 0};
}

bool BoardRules::Collect(const ElementPtr& item, const CollectReward& reward) {
  GameState& state = *_state;
  switch (reward.resource) {
    case Resource::Energy: state.IncrementEnergy(reward.amount); break;
    case Resource::Gems: state.IncrementGemsCash(reward.amount); break;
    case Resource::Gold: state.IncrementGold(reward.amount); break;
    case Resource::Exp: state.IncrementExp(reward.amount); break;
  }
  // The credit does not depend on this check: an item already off the board is still paid out,
  // just not consumed again. Callers should therefore collect an item once.
  if (IsOnBoard(item)) _core.ConsumeElement(item);
  return reward.resource == Resource::Exp;
}

void BoardRules::BurstBubble(const ElementPtr& bubble) {
  const ElementInfoPtr gold = _settings->FindInfoWithKeyLevel(ElementKey::Gold, 2);
  // The cell is copied before the bubble is consumed, so the coin's position does not depend on
  // what the engine does to the bubble.
  const int x = bubble->xIndex;
  const int y = bubble->yIndex;
  _core.ConsumeElement(bubble);
  if (gold) {
    _core.SpawnInitElement(*gold, x, y, ElementStatus::enabled);
  } else {
    log::Error("No level-2 Gold item in the catalogue to replace a burst bubble");
  }
}

int BoardRules::ResumeItem(ElementData& item) {
  if (item.isBubble && item.CheckBubbleTime() <= 0) {
    // It burst while the game was closed: the coin it leaves keeps its cell and board id.
    item.key = ElementKey::Gold;
    item.isBubble = false;
    item.level = 2;
    item.isConsumable = true;
  }
  if (item.mysteryData) item.mysteryData->CheckTimer();
  if (!item.isSource) return 0;
  // Taken before the tuning is refreshed, so the answer is the timer's own reading. An item that
  // is no source has already returned 0.
  const int secondsLeft = item.CheckTimer();
  if (const ElementInfoPtr entry = _settings->FindInfoWithKeyLevel(item.key, item.level))
    ResumeSourceTuning(item, *entry);
  return secondsLeft;
}

QueueOutcome BoardRules::PlaceQueuedItem() {
  GameState& state = *_state;
  const auto queued = state.PeekAvailableElement();
  if (!queued) return {};
  QueueOutcome outcome{QueueOutcome::Kind::UnknownItem, queued->itemId, nullptr};
  const ElementInfoPtr entry = _settings->FindElementWithId(queued->itemId);
  if (!entry) {
    log::Error("The queued item \"" + queued->itemId + "\" is not in the catalogue");
    return outcome;
  }
  // The entry carries what the placed item is made from: the player level it was earned at (a mystery box's
  // table and timer) and a crate's table.
  entry->OnPlayerLevelReceived = queued->onPlayerLevelReceived;
  // The box level is looked up from the level stored with the queued item, not the player's
  // present one. These fields must be set before SpawnElementSet, which receives the entry.
  entry->mysteryBoxLevel = _settings->FindMysteryBoxLevel(queued->onPlayerLevelReceived);
  entry->crateLinkedTable = queued->crateLinkedTable;
  outcome.placed = _core.SpawnElementSet(*entry, 1, ElementStatus::enabled, SpawnSourceType::FromBottom);
  if (!outcome.placed) {
    outcome.kind = QueueOutcome::Kind::NoRoom;  // it stays queued
    return outcome;
  }
  // Removed only after the item has been placed. With no room or an unknown id it stays at the
  // front, and the next call peeks at it again.
  state.DequeueAvailableElement();
  outcome.kind = QueueOutcome::Kind::Placed;
  return outcome;
}

bool BoardRules::IsOnBoard(const ElementPtr& item) const {
  const GameBoardState* board = _core.Board();
  // Compares the ElementPtr itself, so another item with the same key and level does not count as
  // a match.
  return board && std::find(board->elements.begin(), board->elements.end(), item) != board->elements.end();
}

}  // namespace plumbelle

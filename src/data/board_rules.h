// BoardRules: what the player's actions on the board do to the game, decided once. A tap on a source, crate,
// chest or box; a drop on another item; collecting a reward item; selling, breaking a bubble, speeding up a
// source or a box; starting a locked mystery box; placing the queued item. Each call
// changes the board (through the merge engine, which raises its events) and the game state, and answers with
// what happened. The board controller turns the answer into views, sounds and flights; the story bot plays
// on the very same calls.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/element_data.h"
#include "core/element_info.h"
#include "core/merge_core.h"
#include "core/tutorial_progress.h"
#include "data/game_state.h"
#include "engine/time/clock.h"

namespace plumbelle {

class GameSettings;

struct TapOutcome {
  bool spawned = false;          // an item was placed next to the source
  int energySpent = 0;
  bool outOfEnergy = false;      // refused: no energy left
  bool lastTapOfCharge = false;  // the source goes on cool-down after this tap
  bool boxStartedOpening = false;  // a second tap started a locked mystery box's unlock timer
};

// What collecting a reward item credits.
struct CollectReward {
  Resource resource = Resource::Gold;
  int amount = 0;
};

// A drop of one item on another.
struct MergeOutcome {
  MergeResult result = MergeResult::errorSwappedWithDisabled;
  MergedElement merge;  // filled on a merge: the record the merge engine raised
  bool Merged() const { return result == MergeResult::success; }
};

struct SellOutcome {
  bool sold = false;
  int gold = 0;
};

// Gems paid for something at once: a bubble broken, a cool-down or an unlock ended.
struct PurchaseOutcome {
  bool done = false;
  bool notEnoughGems = false;
  int gemsSpent = 0;
};

enum class SpeedUpPayment { Gems, Video };

struct QueueOutcome {
  enum class Kind { Empty, UnknownItem, NoRoom, Placed };
  Kind kind = Kind::Empty;
  std::string itemId;  // the queued item's catalogue id
  ElementPtr placed;
};

class BoardRules {
 public:
  BoardRules(MergeCore& mergeCore, const ITutorialProgress& tutorial, const Clock& clock)
      : _core(mergeCore), _tutorial(tutorial), _clock(clock) {}

  // Binds the rules to the player's state and settings; call with the merge engine's Init.
  void Init(GameState& state, GameSettings& settings) {
    _state = &state;
    _settings = &settings;
  }

  // A tap on an enabled source by its catalogue entry; `secondTap`: the same item was tapped just before.
  TapOutcome TapSource(const ElementPtr& item, const ElementInfo& entry, bool secondTap);
  // Starts the unlock timer of a locked mystery box that is not unlocking yet; false otherwise.
  bool StartOpeningBox(ElementData& box);

  // `from` dropped on `to` at the tutorial's `step`: a merge, a swap or a refusal (MergeCore::MergeElements).
  MergeOutcome Merge(const ElementPtr& from, const ElementPtr& to, int step);
  // An item dropped on an empty cell moves there once the tutorial is over; false when it stays.
  bool MoveToEmptyCell(const ElementPtr& item, CellIndex cell);

  // What the item bar pays for an item: 2^level gold for an enabled plain item that is no bubble; none for
  // anything else.
  static std::optional<int> SellPrice(const ElementData& item);
  // Takes the item off the board for its price.
  SellOutcome Sell(const ElementPtr& item);

  // `onPaying` hears the price just before the gems are taken (the bar reports the spend first).
  using PayingHook = std::function<void(int gems)>;
  // Breaks a bubble for the gems it costs; the item inside stays where it is.
  PurchaseOutcome BuyBubble(ElementData& bubble, const PayingHook& onPaying = {});
  // Ends a cooling source's cool-down (gems or a watched video), or an unlocking mystery box's unlock (gems).
  PurchaseOutcome SpeedUp(ElementData& item, SpeedUpPayment payment, const PayingHook& onPaying = {});

  // What a reward item (energy, gems, gold, experience) credits when collected; none for other items.
  std::optional<CollectReward> RewardOf(const ElementData& item) const;
  // Credits the reward and takes the item off the board if it is still on it. True when experience was
  // credited: the level check (CheckNewLevelReached) is due.
  bool Collect(const ElementPtr& item, const CollectReward& reward);

  // A bubble whose time ran out bursts and leaves a level-2 coin in its cell.
  void BurstBubble(const ElementPtr& bubble);

  // An item taking its place on the shown board (read from a save, or just made): a bubble that burst while
  // the game was closed is a level-2 coin; a mystery box's unlock and a source's cool-down catch up with the
  // clock, and a source takes its catalogue entry's current tuning. The seconds the source's cool-down has
  // left (0 when none runs, negative when it ran out meanwhile).
  int ResumeItem(ElementData& item);

  // Places the first queued item in the first free cell from the top (it rises from below the board).
  QueueOutcome PlaceQueuedItem();

 private:
  TapOutcome TapBox(const ElementPtr& item, bool secondTap);
  PurchaseOutcome Pay(int price, const PayingHook& onPaying);
  bool IsOnBoard(const ElementPtr& item) const;

  MergeCore& _core;
  const ITutorialProgress& _tutorial;
  const Clock& _clock;
  GameState* _state = nullptr;
  GameSettings* _settings = nullptr;
};

}  // namespace plumbelle

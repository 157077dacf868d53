// The state of one board item (family, level, cell, origin, source charge and cool-down, bubble life) and of a
// mystery box's unlock. Plain saved fields plus live timers that publish the time left for the views.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/element_key.h"
#include "core/item_timers.h"
#include "engine/rx/disposable.h"
#include "engine/rx/reactive_property.h"
#include "engine/rx/signal.h"

namespace plumbelle {

// Where a new item came from; saved as its number.
enum class SpawnSourceType : std::int32_t { FromNowhere = 0, FromBottom = 1, FromAnotherElement = 2 };

inline constexpr std::int32_t kDefaultCooldownSeconds = 2100;
inline constexpr std::int32_t kDefaultSpeedUpGems = 4;
inline constexpr std::int32_t kDefaultChargeTaps = 40;
inline constexpr std::int32_t kBubbleLifeSeconds = 60;

class MysteryData {
  rx::Signal<bool> _boxOpened;  // raised by the box only; declared before the sink that refers to it

 public:
  MysteryData() = default;
  explicit MysteryData(ItemTimers timers) : _timers(timers) {}
  MysteryData(const MysteryData&) = delete;
  MysteryData& operator=(const MysteryData&) = delete;
  ~MysteryData() { _compositeDisposable.Dispose(); }

  std::string linkedTable;  // the random table the box opens into; empty: none
  std::int32_t level = 0;
  std::int32_t cooldown = 0;
  std::int32_t gemsToSpeedUp = 0;
  std::int32_t unlockingStartTime = 0;
  bool isLocked = false;
  bool isUnlocking = false;

  rx::ReactiveProperty<std::int32_t> timeLeft{0, rx::Notify::OnEveryAssignment};
  // True once the box has opened (its time ran out or it was sped up).
  rx::Sink<bool> boxOpened{_boxOpened};

  // Starts the unlock ticker (every 0.1 s); the caller has set unlockingStartTime.
  void StartOpenProcess();
  // After a load: opens a box whose time ran out meanwhile, or resumes its ticker.
  void CheckTimer();
  // Opens the box at once.
  void SpeedUpTimer();

  void AttachTimers(ItemTimers timers) { _timers = timers; }
  const ItemTimers& Timers() const { return _timers; }

 private:
  ItemTimers _timers;
  rx::CompositeDisposable _compositeDisposable;  // the unlock ticker
};

class ElementData {
  // Raised by the item only; declared before the sinks that refer to them.
  rx::Signal<bool> _cooledDown;
  rx::Signal<bool> _destroyBubble;
  rx::Signal<> _levelUp;

 public:
  ElementData() = default;
  explicit ElementData(ItemTimers timers) : _timers(timers) {}
  ElementData(const ElementData&) = delete;
  ElementData& operator=(const ElementData&) = delete;
  ~ElementData();

  // Saved fields.
  ElementKey key = ElementKey::ToolBox;
  ElementStatus status = ElementStatus::enabled;
  std::int32_t xIndex = 0;
  std::int32_t yIndex = 0;
  std::int32_t level = 0;
  std::int32_t maxLevel = 0;
  bool isSource = false;
  bool isConsumable = false;
  std::int32_t boardId = 0;
  std::int32_t parentX = 0;
  std::int32_t parentY = 0;
  std::int32_t elementSpawnedCount = 0;
  std::int32_t spawnsToCooldown = 0;
  std::int32_t availableTaps = 0;
  SpawnSourceType spawnSourceType = SpawnSourceType::FromNowhere;
  std::shared_ptr<MysteryData> mysteryData;  // mystery boxes only
  std::string crateLinkedTable;               // empty: none
  std::int32_t cooldown = kDefaultCooldownSeconds;
  std::int32_t gemsToSpeedUp = kDefaultSpeedUpGems;
  std::int32_t unlockingStartTime = 0;
  std::int32_t bubbleStartTime = 0;
  bool isCoolingDown = false;
  bool isBubble = false;

  // Live values for the views; every assignment notifies, also of an unchanged value.
  rx::ReactiveProperty<std::int32_t> timeLeft{0, rx::Notify::OnEveryAssignment};
  rx::ReactiveProperty<std::int32_t> bubbleTimeLeft{0, rx::Notify::OnEveryAssignment};
  // True when a cool-down ended; true when a bubble's time ran out.
  rx::Sink<bool> cooledDown{_cooledDown};
  rx::Sink<bool> destroyBubble{_destroyBubble};
  // Raised once the level has gone up (a merge); the item's view shows the new level.
  rx::Sink<> OnLevelUp{_levelUp};

  // A picture of this item: family, state, level, cell and taps; everything else at defaults.
  std::shared_ptr<ElementData> Clone() const;
  // Takes the place and identity of `elementData` (a merge target); zero charge values become the defaults.
  void SetElement(const ElementData& elementData);
  // One level up, then OnLevelUp; nothing at all at the family's highest level.
  void IncrementLevel();

  int CheckTaps() const { return availableTaps; }
  // Spends one tap; the last tap of a charge starts the cool-down.
  void DecrementTaps();
  void StartCoolDown();
  // After a load: ends a cool-down whose time ran out meanwhile, or restarts its ticker. Seconds left
  // (negative when it ran out), 0 when none runs.
  int CheckTimer();
  // Ends the cool-down at once and refills the charge, running or not.
  void SpeedUpTimer();
  // Stops the cool-down ticker and changes nothing else (the item left the board).
  void StopCoolDownTicker() { _compositeDisposable->Dispose(); }

  void StartBubbleTimer();
  // Seconds the bubble has left; 0 for an item that is no bubble.
  int CheckBubbleTime() const;
  // The group holding the bubble ticker; the board ties its own bubble subscriptions to it.
  rx::CompositeDisposablePtr GetBubbleDisposable() const { return _bubbleCompDisposable; }

  // Hands the scheduler and clock to this item and to its mystery-box state.
  void AttachTimers(ItemTimers timers);
  const ItemTimers& Timers() const { return _timers; }

 private:
  void RefillCharge() { availableTaps = spawnsToCooldown == 0 ? kDefaultChargeTaps : spawnsToCooldown; }

  ItemTimers _timers;
  rx::CompositeDisposablePtr _compositeDisposable = std::make_shared<rx::CompositeDisposable>();
  rx::CompositeDisposablePtr _bubbleCompDisposable = std::make_shared<rx::CompositeDisposable>();
};

using ElementPtr = std::shared_ptr<ElementData>;

}  // namespace plumbelle

#include "core/element_data.h"

#include <algorithm>
#include <limits>

#include "engine/log/log.h"

namespace plumbelle {

namespace {
constexpr double kCoolDownTickSeconds = 1.0;
constexpr double kBubbleTickSeconds = 0.1;
constexpr double kUnlockTickSeconds = 0.1;

// Seconds from `now` to `start` + `length`, worked out in 64 bits: saved times and content lengths can be
// anything, and the sum must not overflow.
std::int32_t SecondsLeft(std::int32_t length, std::int32_t start, std::int32_t now) {
  // With length 2100, start 1000 and now 1600 this gives 1500; a result below zero means the time
  // ran out that long ago.
  const std::int64_t left = std::int64_t{length} + start - now;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(left, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

bool CanTick(const ItemTimers& timers, std::string_view what) {
  if (timers.HasScheduler()) return true;
  log::Error(std::string(what) + " cannot run: the item has no scheduler attached");
  return false;
}
}  // namespace

// --- MysteryData -------------------------------------------------------------------------------------------

void MysteryData::StartOpenProcess() {
  if (isUnlocking) return;
  isUnlocking = true;
  if (!CanTick(_timers, "A mystery box unlock")) return;
  // One ticker at a time: a resumed unlock replaces the idle ticker of an earlier one.
  _compositeDisposable.Clear();
  _compositeDisposable.Add(_timers.scheduler->Interval(kUnlockTickSeconds, [this] {
    if (timeLeft.Value() < 0 || !isLocked) return;
    timeLeft = SecondsLeft(cooldown, unlockingStartTime, _timers.Now());
    if (isLocked && timeLeft.Value() <= 0) {
      isLocked = false;
      isUnlocking = false;
      _boxOpened.OnNext(true);
    }
  }));
}

void MysteryData::CheckTimer() {
  if (!isUnlocking) return;
  const std::int32_t remaining = SecondsLeft(cooldown, unlockingStartTime, _timers.Now());
  if (remaining <= 0) {
    isLocked = false;
    isUnlocking = false;
    _boxOpened.OnNext(true);
  } else {
    isUnlocking = false;
    StartOpenProcess();
  }
}

void MysteryData::SpeedUpTimer() {
  isLocked = false;
  isUnlocking = false;
  timeLeft = 0;
  _boxOpened.OnNext(true);
}

// --- ElementData -------------------------------------------------------------------------------------------

ElementData::~ElementData() {
  // The tickers call back into this item; end them with it, whoever still holds the groups.
  _compositeDisposable->Dispose();
  _bubbleCompDisposable->Dispose();
}

// The copy gets the same scheduler and clock but its own empty ticker groups, so nothing runs on
// it and its signals have no subscribers.
std::shared_ptr<ElementData> ElementData::Clone() const {
  auto copy = std::make_shared<ElementData>(_timers);
  copy->key = key;
  copy->status = status;
  copy->level = level;
  copy->maxLevel = maxLevel;
  copy->isSource = isSource;
  copy->xIndex = xIndex;
  copy->yIndex = yIndex;
  copy->availableTaps = availableTaps;
  return copy;
}

void ElementData::SetElement(const ElementData& other) {
  key = other.key;
  status = other.status;
  level = other.level;
  maxLevel = other.maxLevel;
  isSource = other.isSource;
  xIndex = other.xIndex;
  yIndex = other.yIndex;
  boardId = other.boardId;
  availableTaps = other.availableTaps == 0 ? kDefaultChargeTaps : other.availableTaps;
  gemsToSpeedUp = other.gemsToSpeedUp == 0 ? kDefaultSpeedUpGems : other.gemsToSpeedUp;
  cooldown = other.cooldown == 0 ? kDefaultCooldownSeconds : other.cooldown;
}

void ElementData::IncrementLevel() {
  if (level >= maxLevel) return;
  ++level;
  _levelUp.Raise();
}

void ElementData::DecrementTaps() {
  if (availableTaps > 1) {
    --availableTaps;
    return;
  }
  if (isCoolingDown) return;
  availableTaps = 0;
  unlockingStartTime = _timers.Now();
  timeLeft = std::max(1, cooldown);  // the whole wait shows at once, not only from the first tick
  StartCoolDown();
}

void ElementData::StartCoolDown() {
  if (isCoolingDown) return;
  isCoolingDown = true;
  // A fresh group; the previous one (and any ticker left in it) ends here.
  _compositeDisposable->Dispose();
  _compositeDisposable = std::make_shared<rx::CompositeDisposable>();
  if (!CanTick(_timers, "A source cool-down")) return;
  _compositeDisposable->Add(_timers.scheduler->Interval(kCoolDownTickSeconds, [this] {
    if (timeLeft.Value() < 0 || !isCoolingDown) return;
    timeLeft = SecondsLeft(cooldown, unlockingStartTime, _timers.Now());
    if (timeLeft.Value() <= 0) {
      isCoolingDown = false;
      RefillCharge();
      _compositeDisposable->Dispose();
      _cooledDown.OnNext(true);
    }
  }));
}

int ElementData::CheckTimer() {
  if (!isCoolingDown) return 0;
  const std::int32_t remaining = SecondsLeft(cooldown, unlockingStartTime, _timers.Now());
  if (remaining <= 0) {
    isCoolingDown = false;
    RefillCharge();
    _cooledDown.OnNext(true);
  } else {
    isCoolingDown = false;
    StartCoolDown();
  }
  return remaining;
}

void ElementData::SpeedUpTimer() {
  isCoolingDown = false;
  RefillCharge();
  timeLeft = 0;
  // Ended before telling anyone, so a listener that starts the next cool-down keeps its new ticker.
  _compositeDisposable->Dispose();
  _cooledDown.OnNext(true);
}

// A bubble started at 100 has 30 seconds left at 130 and -10 at 170.
int ElementData::CheckBubbleTime() const {
  if (!isBubble) return 0;
  return SecondsLeft(kBubbleLifeSeconds, bubbleStartTime, _timers.Now());
}

void ElementData::StartBubbleTimer() {
  if (!isBubble) return;
  _bubbleCompDisposable->Dispose();
  _bubbleCompDisposable = std::make_shared<rx::CompositeDisposable>();
  if (!CanTick(_timers, "A bubble timer")) return;
  _bubbleCompDisposable->Add(_timers.scheduler->Interval(kBubbleTickSeconds, [this] {
    if (bubbleTimeLeft.Value() < 0) return;
    bubbleTimeLeft = CheckBubbleTime();
    if (bubbleTimeLeft.Value() <= 0) {
      // Listeners may drop this item; keep the group to clear it afterwards.
      auto group = _bubbleCompDisposable;
      _destroyBubble.OnNext(true);
      group->Clear();
    }
  }));
}

void ElementData::AttachTimers(ItemTimers timers) {
  _timers = timers;
  if (mysteryData) mysteryData->AttachTimers(timers);
}

}  // namespace plumbelle

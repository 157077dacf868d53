// What the board needs from the rest of the game, kept small so the board can be built and tested on its own:
// the player's data (state, settings, saving, item pictures), the scene around it (sounds, the out-of-energy
// popup, where the header's counters are) and the open orders (which items an order is waiting for).
#pragma once

#include <optional>
#include <string>

#include "core/element_key.h"
#include "core/game_settings.h"
#include "core/settings_tables.h"
#include "data/game_state.h"
#include "engine/gfx/geometry.h"
#include "engine/rx/reactive_property.h"
#include "engine/rx/signal.h"

namespace plumbelle {

// The player data service as the board sees it.
class IBoardPlayerData {
 public:
  virtual ~IBoardPlayerData() = default;
  virtual rx::ReactiveProperty<bool>& IsDataReady() = 0;
  virtual GameState& GetCurrentState() = 0;
  virtual GameSettings& GetCurrentGameSettings() = 0;
  // A save is due.
  virtual void SetDirty() = 0;
  // Raises the player level from experience (after experience was added).
  virtual void CheckNewLevelReached() = 0;
  // The sprite key of an item picture ("items/Bakery.3"), or none when there is no picture.
  virtual std::optional<std::string> TryGetItemSpriteByKey(ElementKey key, int level) const = 0;
};

// The scene around the board.
class IBoardHost {
 public:
  virtual ~IBoardHost() = default;
  virtual void ShowOutOfEnergyPopUp() = 0;
  // Canvas point of the header icon a collected item of that resource flies to; none: the item is collected
  // where it lies.
  virtual std::optional<Vec2> HeaderTarget(Resource resource) = 0;
  virtual void PlaySound(Audio key) = 0;
};

// The order requirements the item info bar tracks: whether an open order asks for an item of that family and
// level that the board holds. SatisfiedRequirementsChanged fires true when the answer may have changed.
class IItemRequirements {
 protected:
  rx::Signal<bool> _satisfiedRequirementsChanged;  // raised by the implementation only

 public:
  virtual ~IItemRequirements() = default;
  virtual bool CheckRequirementMet(ElementKey key, int level) const = 0;
  rx::Sink<bool> SatisfiedRequirementsChanged{_satisfiedRequirementsChanged};
};

// Stands between the board and the order tracking, which joins the scene after the board: asks whoever is
// set (nothing is wanted while nobody is) and passes their change notices on.
class ItemRequirementsRelay final : public IItemRequirements {
 public:
  bool CheckRequirementMet(ElementKey key, int level) const override {
    return _target && _target->CheckRequirementMet(key, level);
  }
  void SetTarget(IItemRequirements* target) {
    _relay.Dispose();
    _target = target;
    if (_target)
      _relay = _target->SatisfiedRequirementsChanged.Subscribe(
          [this](const bool& v) { _satisfiedRequirementsChanged.OnNext(v); });
    _satisfiedRequirementsChanged.OnNext(true);
  }

 private:
  IItemRequirements* _target = nullptr;
  rx::Subscription _relay;
};

}  // namespace plumbelle

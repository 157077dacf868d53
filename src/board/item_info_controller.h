// The item info bar's logic, without its looks: what the bar says about the item the player last selected,
// tapped or levelled up — picture, name, description — and the one action it offers: sell it for 2^level
// gold, break a bubble for gems, speed a cooling source up by a video or gems (the two offers alternate),
// start a mystery box's unlock (the very first box pulses) or speed the unlock up with gems. Timers keep the
// button's label current. Tests drive it without a runtime.
#pragma once

#include <functional>
#include <string>

#include "analytics/analytics_manager.h"
#include "board/board_services.h"
#include "board/item_chain_model.h"
#include "core/merge_core.h"
#include "data/board_rules.h"
#include "data/preference_helper.h"
#include "data/shared_values.h"
#include "economy/rewarded_ads.h"
#include "engine/rx/disposable.h"
#include "engine/rx/signal.h"
#include "engine/time/clock.h"

namespace plumbelle {

enum class InfoAction { None, Sell, BreakBubble, VideoSpeedUp, GemSpeedUp, OpenBox, SpeedUpBox };

// What the item panel shows.
struct ItemPanel {
  bool visible = false;
  std::string picture;      // sprite key
  std::string title;
  std::string description;
  bool infoButton = false;  // opens the item's chain
  InfoAction action = InfoAction::None;
  std::string amount;       // price, cost or "OPEN"; empty: none shown
  std::string icon;         // "icons/gold", "icons/gems", "icons/video"; empty: none
  std::string label;        // "Sell" or a time left
  bool blueFace = false;    // opening a box; green otherwise
  bool pulse = false;       // the player's very first box
};

class ItemInfoController {
  rx::Signal<> _changed;
  rx::Signal<> _deselected;

 public:
  static constexpr float kShortMessage = 1.5f;
  static constexpr float kLongMessage = 2.5f;

  struct Services {
    IBoardPlayerData& playerData;
    MergeCore& mergeCore;
    PreferenceHelper& preferences;
    SharedValues& shared;
    IRewardedAds& rewardedAds;
    const Clock& clock;
    AnalyticsManager* analytics = nullptr;                                  // may be null
    std::function<void(const std::string& message, float seconds)> showMessage;
    std::function<void(const ItemChainModel& model)> showChain;
    std::function<void(Audio sound)> playSound;
    // Asks before gems are spent (`question`, the item's picture, the price); `yes` spends them. Empty: no asking.
    std::function<void(const std::string& question, const std::string& picture, const std::string& gems,
                       std::function<void()> yes)>
        confirmGems;
  };

  explicit ItemInfoController(Services services);
  ~ItemInfoController();
  ItemInfoController(const ItemInfoController&) = delete;
  ItemInfoController& operator=(const ItemInfoController&) = delete;

  // The bar shows this item (a selection, a tap, a level-up, a box started by a double tap).
  void Show(const ElementPtr& item, const ElementInfoPtr& entry);
  // The item panel closes (the order panel comes back).
  void Deselect();
  // The action button and the info button.
  void Act();
  void OpenChain();

  const ItemPanel& Panel() const { return _panel; }
  const ElementPtr& Item() const { return _item; }

  rx::Sink<> changed{_changed};        // the panel shows something else
  rx::Sink<> deselected{_deselected};  // the panel closed

 private:
  void Refresh();
  // The board's rules on the player's current state.
  BoardRules Rules() const;
  void FlipSpeedUpOffer();
  void Perform();
  void FollowTimer(rx::ReactiveProperty<std::int32_t>& timeLeft);
  void SendGemsSpend(const std::string& reason, const std::string& amount);
  std::string Tag() const;
  void Message(const std::string& text, float seconds);
  void Sound(Audio sound);

  Services _services;
  ElementPtr _item;
  ElementInfoPtr _entry;
  ItemPanel _panel;
  std::string _lastDescription;  // families the bar has no words for keep the previous item's text
  rx::CompositeDisposable mysteryBoxCompDisposable;
  rx::Disposable _video;
};

}  // namespace plumbelle

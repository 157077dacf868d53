/*
 * Turns the selected board item into a panel with at most one action, and carries that action out.
 * Show stores the item and Refresh derives the panel from its state, then subscribes to the timers
 * that can change it. Act asks before gems are spent, and Perform applies the action through
 * BoardRules and marks the player data dirty when something changed. The action stored in the
 * panel is what a tap performs, so the panel has to be kept in step with the item.
 */
#include "board/item_info_controller.h"

#include "core/i18n.h"
#include "core/utils.h"
#include "data/global_constant.h"
#include "engine/log/log.h"

namespace plumbelle {

ItemInfoController::ItemInfoController(Services services) : _services(std::move(services)) {}

// The subscriptions and the video callback capture this, so they are let go before the members
// they use are destroyed.
ItemInfoController::~ItemInfoController() {
  mysteryBoxCompDisposable.Dispose();
  _video.Dispose();
}

// Gives the key and level joined by a dot, so a level 3 item ends in ".3". It is empty with
// nothing selected, so it has to be read before Deselect.
std::string ItemInfoController::Tag() const {
  return _item ? std::string(ToString(_item->key)) + "." + std::to_string(_item->level) : std::string();
}

void ItemInfoController::Message(const std::string& text, float seconds) {
  if (_services.showMessage) _services.showMessage(text, seconds);
}

void ItemInfoController::Sound(Audio sound) {
  if (_services.playSound) _services.playSound(sound);
}

// A null item leaves the current selection as it is. A null entry is allowed: Refresh then uses
// the key's name as the title and an empty description.
void ItemInfoController::Show(const ElementPtr& item, const ElementInfoPtr& entry) {
  if (!item) return;
  _item = item;
  _entry = entry;
  mysteryBoxCompDisposable.Clear();
  Refresh();
}

// Rewrites only the label on each tick instead of building the whole panel again. The subscription
// goes into the shared disposable, so the next Refresh or Deselect ends it.
void ItemInfoController::FollowTimer(rx::ReactiveProperty<std::int32_t>& timeLeft) {
  mysteryBoxCompDisposable.Add(timeLeft.Subscribe([this](const std::int32_t& seconds) {
    _panel.label = Utils::GenerateShortTimeTextHours(seconds);
    _changed.Raise();
  }));
}

// Needs a selected item, as it dereferences _item at once. Old subscriptions are dropped first, so
// repeated calls don't stack up several listeners on one timer.
void ItemInfoController::Refresh() {
  mysteryBoxCompDisposable.Clear();
  ElementData& item = *_item;
  const std::string description = _entry && !_entry->description.empty() ? _(_entry->description) : std::string();
  ItemPanel panel;
  panel.visible = true;
  panel.label = _("Sell");
  // StoreLevel and Settings set no description of their own and so keep the previous one; the
  // other cases replace it.
  panel.description = _lastDescription;
  const ItemInfoType type = ReturnType(item.key);
  const bool hasBox = item.mysteryData != nullptr;
  // A crate or box without mystery data is handled as Miscellaneous, because the box case
  // dereferences that data. Other types pass through unchanged.
  switch (hasBox || (type != ItemInfoType::Crate && type != ItemInfoType::Box) ? type : ItemInfoType::Miscellaneous) {
    case ItemInfoType::Item:
      // An enabled bubble offers to be broken; otherwise the item can be sold if it has a price.
      // Without a price the action stays None and the view shows no button.
      if (item.status == ElementStatus::enabled && item.isBubble) {
        panel.action = InfoAction::BreakBubble;
        panel.icon = "icons/gems";
        panel.amount = std::to_string(GlobalConstant::removeBubbleCost);
      } else if (const auto price = BoardRules::SellPrice(item)) {
        panel.action = InfoAction::Sell;
        panel.icon = "icons/gold";
        panel.amount = std::to_string(*price);
      }
      panel.description = item.isBubble ? _("Use gems to break the bubble and get the item inside.") : description;
      break;
    case ItemInfoType::Source:
      panel.description = description;
      // A cooling source's button ends the wait; the text says how and for what.
      if (item.isCoolingDown && _services.shared.showAd) {
        panel.action = InfoAction::VideoSpeedUp;
        panel.icon = "icons/video";
        panel.description = _("Cooling down. Watch a video to end the wait now.");
      } else if (item.isCoolingDown) {
        panel.action = InfoAction::GemSpeedUp;
        panel.icon = "icons/gems";
        panel.amount = std::to_string(item.gemsToSpeedUp);
        // The count picks the plural form and also fills the placeholder: 1 reads "for 1 gem", 5
        // reads "for 5 gems".
        panel.description = i18n::Format(NP_("Cooling down. End the wait now for {0} gem.", "Cooling down. End the wait now for {0} gems.", item.gemsToSpeedUp), panel.amount);
      }
      break;
    case ItemInfoType::Crate:
    case ItemInfoType::Box: {
      const MysteryData& box = *item.mysteryData;
      panel.description = description;
      // A locked box offers to start opening and shows its full waiting time as the label. One
      // that is unlocking offers to finish for gems, and in other states there is no action.
      if (box.isLocked && !box.isUnlocking) {
        panel.action = InfoAction::OpenBox;
        panel.amount = P_("mystery box", "OPEN");
        panel.label = Utils::GenerateShortTimeTextHours(box.cooldown);
        panel.blueFace = true;
        panel.pulse = _services.preferences.IsFirstBox();
      } else if (box.isUnlocking) {
        panel.action = InfoAction::SpeedUpBox;
        panel.icon = "icons/gems";
        panel.amount = std::to_string(box.gemsToSpeedUp);
      }
      break;
    }
    case ItemInfoType::Miscellaneous:
      panel.description = description;
      break;
    case ItemInfoType::StoreLevel:
    case ItemInfoType::Settings:
      break;
  }
  if (item.status == ElementStatus::hidden) {
    // Picks one of four pictures by board position, so an item keeps its look while it stays put.
    // Adding 4 before the second remainder keeps negative sums in range: 2 + 3 gives variant 2,
    // and a sum of -1 gives variant 4.
    const int variant = ((item.xIndex + item.yIndex) % 4 + 4) % 4 + 1;
    panel.picture = _services.playerData.TryGetItemSpriteByKey(ElementKey::Hidden, variant).value_or("");
    panel.title = _("HIDDEN ITEM!");
    panel.description = description;
    panel.infoButton = false;
  } else {
    panel.picture = _services.playerData.TryGetItemSpriteByKey(item.key, item.level).value_or("");
    panel.title = _entry ? P_("item name", _entry->name) : std::string(ToString(item.key));
    panel.infoButton = true;
  }
  // Must come before the subscriptions below, since FollowTimer writes its label into _panel and
  // would otherwise be overwritten.
  _panel = panel;
  _lastDescription = _panel.description;

  // The label counts down; the end of a cool-down or an unlock shows the item again.
  std::weak_ptr<ElementData> weak = _item;
  // The callback is stored in the item's own signals, so a strong pointer would make the item keep
  // itself alive. The comparison ignores a signal from an item that is no longer the selected one.
  auto showAgain = [this, weak](const bool&) {
    if (auto shown = weak.lock(); shown && shown == _item) Refresh();
  };
  if (_panel.action == InfoAction::BreakBubble) FollowTimer(item.bubbleTimeLeft);
  if (_panel.action == InfoAction::VideoSpeedUp || _panel.action == InfoAction::GemSpeedUp) {
    FollowTimer(item.timeLeft);
    mysteryBoxCompDisposable.Add(item.cooledDown.Subscribe(showAgain));
  }
  // The mystery data can't be null here: this action is set only in the box case, which already
  // read it.
  if (_panel.action == InfoAction::SpeedUpBox) {
    FollowTimer(item.mysteryData->timeLeft);
    mysteryBoxCompDisposable.Add(item.mysteryData->boxOpened.Subscribe(showAgain));
  }
  _changed.Raise();
}

// The panel is emptied before the events go out, so listeners see nothing selected. The last
// description is carried over into the empty panel.
void ItemInfoController::Deselect() {
  mysteryBoxCompDisposable.Clear();
  _item.reset();
  _entry.reset();
  _panel = ItemPanel{};
  _panel.description = _lastDescription;
  _deselected.Raise();
  _changed.Raise();
}

void ItemInfoController::SendGemsSpend(const std::string& reason, const std::string& amount) {
  if (!_services.analytics) return;
  _services.analytics->SetEventWithParams("resources.gems.spend", {{"reason", AnalyticsValue{reason}},
                                                                    {"item", AnalyticsValue{Tag()}},
                                                                    {"amount", AnalyticsValue{amount}}});
}

// Built anew for each action, so that it works on the current state and settings.
BoardRules ItemInfoController::Rules() const {
  BoardRules rules(_services.mergeCore, _services.preferences.Tutorial(), _services.clock);
  rules.Init(_services.playerData.GetCurrentState(), _services.playerData.GetCurrentGameSettings());
  return rules;
}

void ItemInfoController::FlipSpeedUpOffer() {
  // The two offers for a cooling source take turns.
  _services.shared.showAd = !_services.shared.showAd;
  _services.preferences.Dailies().SaveShowAd(_services.shared.showAd);
}

void ItemInfoController::Act() {
  if (!_item) return;
  const InfoAction asked = _panel.action;
  const bool spendsGems =
      asked == InfoAction::BreakBubble || asked == InfoAction::GemSpeedUp || asked == InfoAction::SpeedUpBox;
  // Selling, watching a video and starting to open a box go ahead at once; so do gem actions when
  // no confirmation callback is set.
  if (!spendsGems || !_services.confirmGems) return Perform();
  const std::string question = asked == InfoAction::BreakBubble ? _("Break the bubble?")
                                : asked == InfoAction::SpeedUpBox ? _("Open it now?")
                                                                  : _("End the wait now?");
  std::weak_ptr<ElementData> weak = _item;
  // The answer may come much later. By then the item may be gone or deselected, or its wait may
  // have ended and changed the action, so gems are spent only if all three still match the
  // question.
  _services.confirmGems(question, _panel.picture, _panel.amount, [this, weak, asked] {
    if (const ElementPtr item = weak.lock(); item && item == _item && _panel.action == asked) Perform();
  });
}

void ItemInfoController::Perform() {
  if (!_item) return;
  // Deselect resets _item, so this copy keeps the item alive until the action is finished.
  const ElementPtr item = _item;
  BoardRules rules = Rules();
  // Reads the amount and the tag when it is called, not when it is made, so it has to run before
  // Deselect clears them.
  const auto reportSpend = [this](const char* reason) {
    return [this, reason](int) { SendGemsSpend(reason, _panel.amount); };
  };
  switch (_panel.action) {
    case InfoAction::None:
      return;
    case InfoAction::BreakBubble:
      // Too few gems leaves the item selected and the data unmarked, so the player can try again.
      if (rules.BuyBubble(*item, reportSpend("bubble_burst")).notEnoughGems) {
        Message(_("Not enough gems"), kShortMessage);
        return;
      }
      _services.playerData.SetDirty();
      Deselect();
      Sound(Audio::bubble_item_purchased);
      return;
    case InfoAction::Sell:
      Sound(Audio::collectables_tap);
      // The selection is dropped even if nothing was sold, but only a real sale marks the data
      // dirty.
      if (rules.Sell(item).sold) _services.playerData.SetDirty();
      Deselect();
      return;
    case InfoAction::VideoSpeedUp: {
      std::weak_ptr<ElementData> weak = item;
      // The video ends after this method has returned. The callback therefore follows the item it
      // was offered for, even if another is selected meanwhile, and builds its tag and rules
      // itself instead of using Tag() or the local rules.
      _video = _services.rewardedAds.ShowRewardedVideo([this, weak](RewardedVideoAdsState outcome) {
        const ElementPtr watched = weak.lock();
        if (outcome != RewardedVideoAdsState::AdsWatchedSuccess || !watched) return;
        const std::string tag = std::string(ToString(watched->key)) + "." + std::to_string(watched->level);
        if (_services.analytics) {
          _services.analytics->SetEventWithParams("engage.rewarded_ad_watched",
                                                  {{"reason", AnalyticsValue{std::string("cooldown")}},
                                                   {"item", AnalyticsValue{tag}}});
          if (!GlobalConstant::isDebug) _services.analytics->AttributionEvent("RV_finish", {{"reason", "cooldown"}, {"item", tag}});
        }
        // If the speed-up did not happen, the offer keeps its turn and nothing is marked for
        // saving.
        if (!Rules().SpeedUp(*watched, SpeedUpPayment::Video).done) return;
        FlipSpeedUpOffer();
        _services.playerData.SetDirty();
      });
      return;
    }
    case InfoAction::GemSpeedUp:
      if (rules.SpeedUp(*item, SpeedUpPayment::Gems, reportSpend("cooldown")).notEnoughGems) {
        Message(_("Not enough gems"), kShortMessage);
        return;
      }
      // After a gem payment the next cooling source offers the video, and the other way round. The
      // panel itself is redrawn through the cooledDown subscription.
      FlipSpeedUpOffer();
      _services.playerData.SetDirty();
      return;
    case InfoAction::OpenBox: {
      // Read before the flag is saved below, because both the event and the saving depend on the
      // old value.
      const bool first = _services.preferences.IsFirstBox();
      if (first && _services.analytics)
        _services.analytics->SetEventWith("resource." + std::string(ToString(item->key)) + "." +
                                          std::to_string(item->level) + ".opened");
      rules.StartOpeningBox(*item);
      _services.playerData.SetDirty();
      if (first) _services.preferences.SaveFirstBoxOpened();
      // Refresh subscribes to nothing while the action is OpenBox, so the change to unlocking has
      // to be shown by hand.
      Refresh();
      return;
    }
    case InfoAction::SpeedUpBox:
      if (rules.SpeedUp(*item, SpeedUpPayment::Gems).notEnoughGems) {
        Message(_("Not enough gems"), kLongMessage);
        return;
      }
      // There is no Refresh here: the boxOpened subscription made while the box was unlocking
      // shows it again.
      _services.playerData.SetDirty();
      return;
  }
}

// Does nothing for a hidden item, whose panel has no info button, so its chain can't give away
// what it is. The model shares ownership of the item and reuses the title already worked out for
// the panel.
void ItemInfoController::OpenChain() {
  if (!_item || !_panel.infoButton || !_services.showChain) return;
  ItemChainModel model;
  model.type = ReturnType(_item->key);
  model.elementData = _item;
  model.key = _item->key;
  model.level = _item->level;
  model.maxLevel = _item->maxLevel;
  model.title = _panel.title;
  _services.showChain(model);
}

}  // namespace plumbelle

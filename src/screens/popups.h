// The small screens of the game scene: the simple message, the confirmation, the loading blocker and the
// level-up popup. Each builds its nodes under a parent, registers itself with the opener under its key (see
// scene_screens.h) and closes itself through its presenter's OnClose.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/element_key.h"
#include "engine/rx/disposable.h"
#include "engine/rx/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "screens/popup_screen.h"
#include "screens/scene_screens.h"
#include "screens/screen_presenter.h"

namespace plumbelle {

class PlayerDataAccess;
class MainScreenNavigationSystem;
class ScreenOpener;

class SimpleMessagePopup {
 public:
  static constexpr const char* kName = "SimpleMessagePopup";
  SimpleMessagePopup(ui::Node& parent, ScreenOpener& opener);
  ScreenPresenter& Presenter() { return _popup.Presenter(); }
  ui::Text& MessageUI() { return *messageUI; }

 private:
  PopupScreen _popup;
  ui::Text* messageUI;
  rx::Subscription _registration;
};

class ConfirmationPopup {
 public:
  static constexpr const char* kName = "ConfirmationPopup";
  // `energyPosition` tells where the header's energy counter is on the canvas (the flight's end).
  ConfirmationPopup(ui::Node& parent, ScreenOpener& opener, std::function<Vec2()> energyPosition);
  ScreenPresenter& Presenter() { return _popup.Presenter(); }

 private:
  void OnShow(const ConfirmationModel& model);
  void Ok();

  PopupScreen _popup;
  ui::Image* itemShown;
  ui::Image* itemToMove;
  ui::Image* amountIcon;
  ui::Text* title;
  ui::Text* amount;
  ui::Button* okButton;
  ui::Button* cancelButton;
  Vec2 _flyStart;
  std::function<Vec2()> energyPosition;
  std::function<void()> toCall;
  bool _flightPrepared = false;
  tween::TweenPtr tween;
  rx::Subscription _registration;
};

class LoadingPopup {
 public:
  static constexpr const char* kName = "LoadingPopup";
  static constexpr int kSpinnerDots = 8;
  LoadingPopup(ui::Node& parent, ScreenOpener& opener);
  ScreenPresenter& Presenter() { return *_presenter; }

 private:
  ScreenPresenter* _presenter;
  rx::Subscription _registration;
};

class LevelUpPopup {
 public:
  static constexpr const char* kName = "LevelUpPopup";
  static constexpr int kRewardPictures = 3;
  // Registers itself with `navigation` and opens there on every level change; `onLevelAchieved` reports the
  // level to analytics (it may be empty).
  LevelUpPopup(ui::Node& parent, PlayerDataAccess& playerData, MainScreenNavigationSystem& navigation,
               std::function<void(int)> onLevelAchieved = nullptr);
  ScreenPresenter& Presenter() { return _popup.Presenter(); }
  int InitialLevel() const { return initialLevel; }

 private:
  void OnShow(int level);
  void HideRewards();
  void PlayFireworks();

  PopupScreen _popup;
  PlayerDataAccess& _playerData;
  MainScreenNavigationSystem& _navigation;
  std::function<void(int)> _onLevelAchieved;
  ui::Text* levelText;
  ui::Button* collectButton;
  std::vector<ui::Image*> rewards;
  std::vector<ui::Image*> _fireworks;  // sparkles that burst around the star
  int initialLevel = 0;
  rx::CompositeDisposable _levelSubscription;
  rx::CompositeDisposable _dataReady;
  rx::Subscription _registration;
};

}  // namespace plumbelle

// SettingsPopup: sound, music and motion switches, the language (a page of the languages the game ships, each in its own
// words), the player's id for support (tap to copy), the feedback mail, the
// privacy and terms links and the version; against a backend server also the cloud save, a second page that
// shows this account's link code or takes another device's code on a keypad of the code's symbols. RateUsPopup: shown once after a finished day; it gives 10 energy
// when it appears, asks for a rating and, on a second page, for feedback.
#pragma once

#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/rx/subscription.h"
#include "screens/popup_screen.h"
#include "screens/settings_controller.h"

namespace plumbelle {

class ScreenOpener;

class SettingsPopup {
 public:
  static constexpr const char* kName = "SettingsPopup";
  SettingsPopup(ui::Node& parent, SettingsController& controller, ScreenOpener& opener);
  ScreenPresenter& Presenter() const { return _popup.Presenter(); }

 private:
  void Show();
  void ShowSwitches(const SettingsViewModel& model);
  enum class Page { Main, Cloud, Languages };
  void BuildCloudPage(ui::Node& panel);
  void BuildLanguagePage(ui::Node& panel);
  void ShowPage(Page page);
  void ShowCloudSave();

  SettingsController& _controller;
  PopupScreen _popup;
  std::vector<ui::Node*> _mainPage;
  ui::Node* _cloudPage = nullptr;
  ui::Text* _shownCode = nullptr;
  ui::Button* _showCode = nullptr;
  ui::Text* _typedCode = nullptr;
  ui::Text* _cloudStatus = nullptr;
  ui::Button* _join = nullptr;
  std::vector<ui::Button*> _keys;
  ui::Button* sounds;
  ui::Button* music;
  ui::Button* motion;
  ui::Text* playerId;
  ui::Text* tapText;
  Color _textColor;
  ui::Text* version;
  ui::Text* languageName = nullptr;
  ui::Node* _languagePage = nullptr;
  std::vector<std::pair<std::string, ui::Button*>> _languageButtons;
  rx::Subscription _registration;
};

class RateUsPopup {
 public:
  static constexpr const char* kName = "RateUsPopup";
  static constexpr double kGiftFlightSeconds = 1.0;
  RateUsPopup(ui::Node& parent, RateUsController& controller, ScreenOpener& opener, std::function<Vec2()> energyPos);
  ~RateUsPopup();
  ScreenPresenter& Presenter() const { return _popup.Presenter(); }

 private:
  void Show();
  void ShowPage(int page);

  RateUsController& _controller;
  PopupScreen _popup;
  ui::Node* canvas1;
  ui::Node* canvas2;
  ui::Image* energyToMove;
  Vec2 _giftStart;
  std::function<Vec2()> energyPos;
  tween::TweenPtr _gift;
  rx::Subscription _registration;
};

}  // namespace plumbelle

// TutorialPopUp: the popup that greets a new player. Valery asks for help; the first tap on the popup turns
// the page to the pulsing "Help her!" button, which starts the guided play (step 2) and closes the popup.
// Built on the screens' node from its controller, it registers with the opener under screen::Tutorial.
#pragma once

#include "engine/rx/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "screens/popup_screen.h"
#include "tutorial/tutorial_popup_controller.h"

namespace plumbelle {

class ScreenOpener;

class TutorialPopUp {
 public:
  static constexpr const char* kName = "TutorialPopUp";
  static constexpr float kPulse = 1.5f;
  static constexpr double kPulseTime = 1.0;

  TutorialPopUp(ui::Node& parent, TutorialPopUpController& controller, ScreenOpener& opener);
  ~TutorialPopUp();
  TutorialPopUp(const TutorialPopUp&) = delete;
  TutorialPopUp& operator=(const TutorialPopUp&) = delete;

  ScreenPresenter& Presenter() { return _popup.Presenter(); }

 private:
  void Show();

  TutorialPopUpController& _controller;
  PopupScreen _popup;
  ui::Node* _message;
  ui::Node* _tapToCont;
  ui::Node* _helpPanel;
  ui::Button* _helpHer;
  tween::TweenPtr _pulse;
  rx::CompositeDisposable _subscriptions;
  rx::Subscription _registration;
};

}  // namespace plumbelle

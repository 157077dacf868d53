// TutorialPopUp: the popup that greets a new player. Valery asks for help; the first tap on the popup turns
// the page to the pulsing "Help her!" button, which starts the guided play (step 2) and closes the popup.
#pragma once

#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "screens/screen_presenter.h"
#include "tutorial/tutorial_popup_controller.h"

namespace plumbelle {

class TutorialPopUp {
 public:
  static constexpr const char* kName = "TutorialPopUp";
  static constexpr float kPulse = 1.5f;
  static constexpr double kPulseTime = 1.0;

  TutorialPopUp(ui::Node& parent, rx::ReactiveProperty<int>& tutorialStep);
  ~TutorialPopUp();
  ScreenPresenter& Presenter() { return *_presenter; }
  TutorialPopUpController& Controller() { return _controller; }

 private:
  ScreenPresenter* _presenter;
  TutorialPopUpController _controller;
  ui::Node* _message;
  ui::Node* _tapToCont;
  ui::Node* _helpPanel;
  ui::Button* _helpHer;
  tween::TweenPtr _pulse;
  rx::CompositeDisposable _subscriptions;
};

}  // namespace plumbelle

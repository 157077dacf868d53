// The opening popup's logic: the first tap on it turns the welcome page into the page with the "help her"
// button; later taps do nothing; the button starts the tutorial's second step and closes the popup.
#pragma once

#include <functional>

#include "engine/rx/reactive_property.h"

namespace plumbelle {

class TutorialPopUpController {
 public:
  explicit TutorialPopUpController(rx::ReactiveProperty<int>& tutorialStep) : _tutorialStep(tutorialStep) {}

  // How the popup closes (its view tells).
  void SetClose(std::function<void()> close) { _close = std::move(close); }

  // The popup was opened: the welcome page and its tap-to-continue hint, the button's panel hidden.
  void Start() {
    _currentTap = 0;
    messagePage = true;
    helpPanel = false;
  }
  void OnPopupTap() {
    ++_currentTap;
    if (_currentTap != 1) return;
    messagePage = false;
    helpPanel = true;
  }
  // Closes before the step moves on: the second step opens the first order's dialog in its place.
  void OnHelpHer() {
    if (_close) _close();
    _tutorialStep.SetValueAndForceNotify(2);
  }

  int CurrentTap() const { return _currentTap; }
  rx::ReactiveProperty<bool> messagePage{true};  // the welcome text and "tap to continue"
  rx::ReactiveProperty<bool> helpPanel{false};   // the panel that holds the "help her" button

 private:
  rx::ReactiveProperty<int>& _tutorialStep;
  std::function<void()> _close;
  int _currentTap = 0;
};

// Which parts under the board a new player sees: while the tutorial runs the item info panel is see-through
// and the task button hidden; the button appears with the second merge (step 4) and stays, the panel turns
// solid once the merges are done (after step 7).
class ControlInfoPanelController {
 public:
  void Start(bool tutorialFinished) {
    if (tutorialFinished) return;
    infoPanelOpaque = false;
    taskButtonShown = false;
  }
  void OnStep(int step) {
    // Any step from 4 on shows the button, also one reached without passing 4 (the start decision jumps to
    // 15 for a player already past the first orders): the task list must never be out of reach.
    if (step >= 4) taskButtonShown = true;
    if (step > 7) infoPanelOpaque = true;
  }

  rx::ReactiveProperty<bool> infoPanelOpaque{true};
  rx::ReactiveProperty<bool> taskButtonShown{true};
};

}  // namespace plumbelle

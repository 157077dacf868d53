// The question which of two devices' games to keep: a card for this device's game and one for the other's,
// each saying its level and when it was saved, each with its own button. It has no close button and Back
// leaves it up: one of the two is kept, nothing is dropped unasked.
#pragma once

#include <functional>

#include "engine/rx/subscription.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "screens/popup_screen.h"
#include "screens/save_conflict_model.h"

namespace plumbelle {

class ScreenOpener;

class SaveConflictPopup {
 public:
  static constexpr const char* kName = "SaveConflictPopup";
  SaveConflictPopup(ui::Node& parent, ScreenOpener& opener);
  ScreenPresenter& Presenter() { return _popup.Presenter(); }
  bool IsOpen() const { return _popup.Presenter().isOnPosition; }
  // What the cards say (also while the popup is open: the other device may have saved again).
  void Show(const SaveConflictModel& model);

 private:
  struct Card {
    ui::Text* heading;
    ui::Text* details;
  };
  Card MakeCard(const std::string& name, const std::string& picture, float y, bool thisDevice);
  void Choose(bool keepThisDevice);

  PopupScreen _popup;
  Card _thisDevice;
  Card _otherDevice;
  std::function<void(bool)> _choose;
  rx::Subscription _registration;
};

}  // namespace plumbelle

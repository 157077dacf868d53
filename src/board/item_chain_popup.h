// The item chain popup (InfoPopUp): a family's levels as a grid of numbered slots, the level looked at
// highlighted and levels never seen shown as a question mark; a box or crate large; and what the item
// creates. It registers under screen::ItemChain; its button closes it with a tap sound, the dimmed backdrop
// closes it silently. Stable paths: "Screens/ItemChainPopup/Panel/Close", ".../Panel/Chain/Slot_<i>".
#pragma once

#include <functional>
#include <vector>

#include "board/item_chain_controller.h"
#include "engine/rx/subscription.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "screens/popup_screen.h"
#include "screens/screen_opener.h"

namespace plumbelle {

class ItemChainPopup {
 public:
  static constexpr const char* kName = "ItemChainPopup";

  ItemChainPopup(ui::Node& parent, ItemChainController& controller, ScreenOpener& opener,
                 std::function<void()> buttonSound);
  ScreenPresenter& Presenter() const { return _popup.Presenter(); }

 private:
  struct Slot {
    ui::Image* root;
    ui::Image* picture;
    ui::Text* unknown;
    ui::Text* number;
  };
  void Show(const ItemChainView& view);

  ItemChainController& _controller;
  PopupScreen _popup;
  ui::Node* _chain;
  std::vector<Slot> _slots;
  ui::Image* _box;
  ui::Node* _createsArea;
  std::vector<ui::Image*> _creates;
  rx::Subscription _registration;
};

}  // namespace plumbelle

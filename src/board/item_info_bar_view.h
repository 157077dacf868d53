// The bar under the board (ItemInfoSelection). With an item selected it shows the item panel: picture, name,
// description and the one action (sell, break the bubble, speed up, open); otherwise the order panel: one
// open order with its character and a slot per wanted item, green where the board already holds it, and a
// pulsing next button when several characters have orders. Stable paths: "Game/ItemInfo/Item/Action",
// "Game/ItemInfo/Item/Info", "Game/ItemInfo/Item/Close", "Game/ItemInfo/Order/Next",
// "Game/ItemInfo/Order/Slots/Slot_0".
#pragma once

#include <functional>
#include <vector>

#include "board/item_info_controller.h"
#include "engine/rx/disposable.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tasks/orders/order_requirements.h"

namespace plumbelle {

class ItemInfoBarView {
 public:
  static constexpr const char* kName = "ItemInfo";

  // `showWanted` opens the chain of a wanted item tapped in the order panel.
  ItemInfoBarView(ui::Node& parent, ItemInfoController& items, OrderRequirements& orders,
                  std::function<void(ElementKey key, int level)> showWanted, std::function<void()> buttonSound);
  ~ItemInfoBarView();
  ItemInfoBarView(const ItemInfoBarView&) = delete;
  ItemInfoBarView& operator=(const ItemInfoBarView&) = delete;

  ui::Node& Root() const { return *_root; }

 private:
  struct Slot {
    ui::Button* root;
    ui::Image* picture;
    ui::Text* amount;
    ui::Image* tick;
  };
  void DrawItem();
  void DrawOrder();
  void ShowPanels();

  ItemInfoController& _items;
  OrderRequirements& _orders;
  std::function<void(ElementKey, int)> _showWanted;
  std::function<void()> _buttonSound;
  ui::Image* _root;
  // Item panel.
  ui::Node* _itemPanel;
  ui::Image* _picture;
  ui::Button* _info;
  ui::Text* _title;
  ui::Text* _description;
  ui::Button* _action;
  ui::Image* _actionIcon;
  ui::Text* _amount;
  ui::Text* _label;
  // Order panel.
  ui::Node* _orderPanel;
  ui::Image* _portrait;
  ui::Image* _nameTag;
  ui::Text* _name;
  ui::Node* _slotRow;
  std::vector<Slot> _slots;
  ui::Text* _empty;
  ui::Button* _next;
  tween::TweenPtr _nextPulse;
  tween::TweenPtr _actionPulse;
  rx::CompositeDisposable _events;
};

}  // namespace plumbelle

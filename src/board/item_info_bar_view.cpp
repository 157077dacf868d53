/*
 * Draws two panels in the same place, the selected item's and the current order's, and lets at
 * most one be seen. The constructor builds the widgets, subscribes to both sources and draws once;
 * later each change event redraws its own panel and then ShowPanels chooses between them, the item
 * first. Taps go to the controllers and callbacks, and the view redraws only when a change event
 * comes back.
 */
#include "board/item_info_bar_view.h"

#include "core/i18n.h"
#include "core/utils.h"
#include "engine/gfx/renderer.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/node_tweens.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

namespace {
constexpr Vec2 kBarSize{892, 172};
constexpr float kSlotSize = 112.0f;
}  // namespace

ItemInfoBarView::ItemInfoBarView(ui::Node& parent, ItemInfoController& items, OrderRequirements& orders,
                                 std::function<void(ElementKey, int)> showWanted, std::function<void()> buttonSound)
    : _items(items), _orders(orders), _showWanted(std::move(showWanted)), _buttonSound(std::move(buttonSound)) {
  _root = parent.AddChild<ui::Image>(kName);
  // Right under the board, from its left edge (centred with it on a wide screen).
  _root->Place(ui::Anchor::Top, {12 + (kBarSize.x - gfx::kCanvasSize.x) / 2, 1592}, kBarSize);
  MoveWithTheBoard(*_root);
  MakePlate(*_root, radius::Panel);

  // ---- the item panel ----
  _itemPanel = _root->AddChild<ui::Node>("Item");
  _itemPanel->Stretch();
  auto* pictureBack = _itemPanel->AddChild<ui::Image>("PictureBack");
  pictureBack->Place(ui::Anchor::Left, {16, 0}, {142, 142});
  pictureBack->SetColor(palette::PlateBottom).SetCornerRadius(radius::Plate);
  _picture = pictureBack->AddChild<ui::Image>("Picture");
  _picture->Stretch(10, 10, 10, 10);
  _picture->SetPreserveAspect(true);
  _info = &MakeIconButton(*_itemPanel, "Info", "icons/info", 58);
  _info->Place(ui::Anchor::TopLeft, {116, 8}, {58, 58});
  // OpenChain does its own checks, so a tap with nothing selected has no effect.
  _info->OnClick().AddListener([this] { _items.OpenChain(); });
  _title = &MakeLabel(*_itemPanel, "Title", "", 44, palette::Title);
  _title->Place(ui::Anchor::TopLeft, {178, 14}, {430, 56});
  _title->SetAlignment(gfx::HAlign::Left).SetAutoShrink(28);
  _description = &MakeLabel(*_itemPanel, "Description", "", 32, palette::InkSoft, gfx::FontWeight::Medium);
  _description->Place(ui::Anchor::TopLeft, {178, 70}, {430, 92});
  _description->SetWrap(true).SetAlignment(gfx::HAlign::Left, gfx::VAlign::Top).SetAutoShrink(22);
  _action = &MakeButton(*_itemPanel, "Action", "", palette::Confirm, palette::ConfirmDark);
  _action->Place(ui::Anchor::Right, {-76, 0}, {196, 132});
  // The button's own label is switched off because the face is put together from three parts: a
  // caption on top, with an icon and an amount beneath it.
  _action->FindChild("Label")->SetActive(false);
  _label = &MakeLabel(*_action, "Caption", _("Sell"), 32, palette::OnAccent);
  _label->Place(ui::Anchor::Top, {0, 8}, {186, 44});
  _label->SetAutoShrink(22);
  _actionIcon = _action->AddChild<ui::Image>("Icon");
  // The icon left of the middle and the amount right of it share the bottom row; DrawItem centres
  // one when the other is missing.
  _actionIcon->Place(ui::Anchor::Bottom, {-44, -14}, {62, 62});
  _actionIcon->SetPreserveAspect(true);
  _amount = &MakeLabel(*_action, "Amount", "", 44, palette::OnAccent);
  _amount->Place(ui::Anchor::Bottom, {30, -12}, {118, 64});
  _amount->SetAutoShrink(26).SetShadow(palette::Shadow, {0, 2});
  _action->OnClick().AddListener([this] { _items.Act(); });
  auto& close = MakeIconButton(*_itemPanel, "Close", "icons/close", 60);
  close.Place(ui::Anchor::TopRight, {-8, 8}, {60, 60});
  close.OnClick().AddListener([this] {
    // Calling an empty std::function throws, so this check is what makes the sound optional.
    if (_buttonSound) _buttonSound();
    _items.Deselect();
  });

  // ---- the order panel ----
  _orderPanel = _root->AddChild<ui::Node>("Order");
  _orderPanel->Stretch();
  auto* disc = _orderPanel->AddChild<ui::Image>("PortraitBack");
  disc->Place(ui::Anchor::Left, {16, -14}, {130, 130});
  disc->SetColor(palette::PlateBottom).SetCornerRadius(65);
  _portrait = disc->AddChild<ui::Image>("Portrait");
  _portrait->Stretch(4, 4, 4, 4);
  _portrait->SetPreserveAspect(true);
  _nameTag = _orderPanel->AddChild<ui::Image>("Name");
  _nameTag->Place(ui::Anchor::BottomLeft, {8, -8}, {150, 44});
  _nameTag->SetCornerRadius(22);
  _name = &MakeLabel(*_nameTag, "Text", "", 28, palette::OnAccent);
  _name->Stretch(8, 0, 8, 0);
  _name->SetAutoShrink(16);
  _slotRow = _orderPanel->AddChild<ui::Node>("Slots");
  _slotRow->Place(ui::Anchor::Left, {176, 0}, {6 * (kSlotSize + 8), kSlotSize});
  for (int i = 0; i < kMaxRequirementSlots; ++i) {
    Slot slot;
    slot.root = _slotRow->AddChild<ui::Button>("Slot_" + std::to_string(i));
    slot.root->SetColor(palette::PlateBottom).SetCornerRadius(28).SetOutline(3, palette::PlateOutline);
    slot.root->SetRaycastTarget(true);
    slot.picture = slot.root->AddChild<ui::Image>("Picture");
    slot.picture->Stretch(10, 10, 10, 10);
    slot.picture->SetPreserveAspect(true);
    slot.amount = &MakeLabel(*slot.root, "Amount", "", 28, palette::Ink);
    slot.amount->Place(ui::Anchor::Bottom, {0, -2}, {kSlotSize - 8, 32});
    slot.amount->SetAutoShrink(16);
    slot.tick = slot.root->AddChild<ui::Image>("Tick");
    slot.tick->Place(ui::Anchor::TopRight, {6, -6}, {44, 44});
    slot.tick->SetSprite("icons/check").SetPreserveAspect(true);
    const int index = i;
    slot.root->OnClick().AddListener([this, index] {
      // The tap reads the panel as it is now, not as it was drawn, so the index is checked in case
      // there are fewer slots by then. A gold slot has no item chain and ignores the tap.
      const OrderPanel panel = _orders.CurrentPanel();
      if (index >= static_cast<int>(panel.slots.size())) return;
      const RequirementSlot& wanted = panel.slots[static_cast<std::size_t>(index)];
      if (!wanted.IsGold() && _showWanted) _showWanted(wanted.key, wanted.level);
    });
    _slots.push_back(slot);
  }
  _empty = &MakeLabel(*_orderPanel, "Empty", _("Orders come from the people in town: open your orders below."), 34,
                      palette::InkSoft, gfx::FontWeight::Medium);
  _empty->Place(ui::Anchor::Left, {176, 0}, {680, 140});
  _empty->SetWrap(true).SetAlignment(gfx::HAlign::Left).SetAutoShrink(22);
  _next = &MakeIconButton(*_orderPanel, "Next", "icons/play", 84);
  _next->Place(ui::Anchor::Right, {-20, 0}, {84, 84});
  // Nothing is redrawn here; the bar follows through panelChanged.
  _next->OnClick().AddListener([this] {
    _orders.RenderNextTask();
    if (_buttonSound) _buttonSound();
  });
  // This tween swings between the normal size and 1.1 without end, so its handle is kept for the
  // destructor to stop it.
  _nextPulse = ui::DoScale(*_next, 1.1f, 0.3);
  _nextPulse->SetEase(tween::Ease::OutSine).SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);

  // Drawing one panel is not enough: selecting an item must also hide the order panel, and
  // deselecting it must bring the order panel back.
  _events.Add(_items.changed.Subscribe([this] {
    DrawItem();
    ShowPanels();
  }));
  _events.Add(_orders.panelChanged.Subscribe([this] {
    DrawOrder();
    ShowPanels();
  }));
  // The subscriptions report later changes, so the state at construction is drawn by hand.
  DrawItem();
  DrawOrder();
  ShowPanels();
}

// The event callbacks capture this, so they are cut off first. The endless tweens are stopped
// next, since they would otherwise go on scaling buttons for a view that is gone.
ItemInfoBarView::~ItemInfoBarView() {
  _events.Dispose();
  tween::KillAndReset(_nextPulse);
  tween::KillAndReset(_actionPulse);
}

// A visible item hides the order panel even when an order is there to show. With neither visible
// the root goes too, so no empty plate is left under the board.
void ItemInfoBarView::ShowPanels() {
  const bool item = _items.Panel().visible;
  const bool order = !item && _orders.CurrentPanel().visible;
  _itemPanel->SetActive(item);
  _orderPanel->SetActive(order);
  _root->SetActive(item || order);
}

// Runs on each change event, including every tick of a countdown. For an invisible panel it only
// stops the pulse; the widgets keep their old contents, which ShowPanels hides.
void ItemInfoBarView::DrawItem() {
  const ItemPanel& panel = _items.Panel();
  if (!panel.visible) {
    tween::KillAndReset(_actionPulse);
    return;
  }
  _picture->SetSprite(panel.picture);
  _title->SetText(panel.title);
  _description->SetText(panel.description);
  _info->SetActive(panel.infoButton);
  _action->SetActive(panel.action != InfoAction::None);
  _action->SetColor(panel.blueFace ? Color::Hex(0x4FA8E8) : palette::Confirm);
  _label->SetText(panel.label);
  _actionIcon->SetActive(!panel.icon.empty());
  _actionIcon->SetSprite(panel.icon);
  _amount->SetActive(!panel.amount.empty());
  _amount->SetText(panel.amount);
  // Without an icon the amount ("OPEN") takes the whole width.
  _amount->Place(ui::Anchor::Bottom, {panel.icon.empty() ? 0.0f : 30.0f, -12},
                 {panel.icon.empty() ? 180.0f : 118.0f, 64});
  // The reverse case: an icon without an amount, as in the video offer, moves from -44 to the
  // centre.
  _actionIcon->Place(ui::Anchor::Bottom, {panel.amount.empty() ? 0.0f : -44.0f, -14}, {62, 62});
  // A pulse that is already running is left alone, because starting it again on each change event
  // would make it jump.
  if (panel.pulse && !_actionPulse) {
    _actionPulse = ui::DoScale(*_action, 1.12f, 1.0);
    _actionPulse->SetEase(tween::Ease::OutSine).SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
  } else if (!panel.pulse && _actionPulse) {
    tween::KillAndReset(_actionPulse);
    // The tween can be stopped in mid-swing, so the button is put back to its normal size.
    _action->SetScale(1.0f);
  }
}

// An order panel can be visible without an order: then the hint text takes the place of portrait,
// name and slots, and the rest of the drawing is skipped.
void ItemInfoBarView::DrawOrder() {
  const OrderPanel panel = _orders.CurrentPanel();
  _next->SetActive(panel.nextVisible);
  _empty->SetActive(!panel.hasOrder);
  // The parent is the disc behind the portrait, which has no field of its own; hiding it hides
  // both.
  _portrait->Parent()->SetActive(panel.hasOrder);
  _nameTag->SetActive(panel.hasOrder);
  _slotRow->SetActive(panel.hasOrder);
  if (!panel.hasOrder) return;
  // The file name is the character's numeric enum value, so renumbering the enum would change
  // which portrait is shown.
  _portrait->SetSprite("portraits/" + std::to_string(static_cast<int>(panel.character)));
  _nameTag->SetColor(Extension::GetCharacterColor(panel.character));
  _name->SetText(panel.characterName);
  const auto count = static_cast<int>(panel.slots.size());
  // Goes through all the prebuilt slots, not just the wanted ones, so that those left over from a
  // longer order are hidden.
  for (int i = 0; i < kMaxRequirementSlots; ++i) {
    Slot& view = _slots[static_cast<std::size_t>(i)];
    view.root->SetActive(i < count);
    if (i >= count) continue;
    const RequirementSlot& slot = panel.slots[static_cast<std::size_t>(i)];
    // Slots are 112 wide with 8 between them, so slot 2 starts at 2 * 120 = 240.
    view.root->Place(ui::Anchor::Left, {i * (kSlotSize + 8), 0}, {kSlotSize, kSlotSize});
    view.picture->SetSprite(slot.IsGold() ? "icons/gold"
                                          : "items/" + std::string(ToString(slot.key)) + "." + std::to_string(slot.level));
    // Gold gives up 34 at the bottom for its amount, whose label is 32 high. Items get the full
    // area back, since the same slot may have shown gold before.
    view.picture->Stretch(10, 10, 10, slot.IsGold() ? 34 : 10);
    view.amount->SetText(slot.IsGold() ? Utils::NumberToString(slot.goldAmount) : "");
    view.tick->SetActive(slot.met);
    // Set in both cases, because a slot that was green for one order may be unmet in the next.
    view.root->SetColor(slot.met ? Color::Hex(0xDFF5DA) : palette::PlateBottom);
  }
}

}  // namespace plumbelle

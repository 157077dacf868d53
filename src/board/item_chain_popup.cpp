/*
 * Builds the widgets once in the constructor; after that, opening the popup only shows, hides,
 * recolours and moves them. The opener hands the model to the registered callback, the controller
 * turns it into a view, and Show lays that view onto the prebuilt slots, box and plates. Show
 * stacks the parts with a running vertical offset, from which the panel height follows.
 */
#include "board/item_chain_popup.h"

#include "core/i18n.h"
#include "screens/click_listener.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

namespace {
// Four slots of 196 and three gaps of 18 come to 838, which leaves 122 of the panel's width over.
constexpr int kColumns = 4;
constexpr float kSlot = 196.0f;
constexpr float kGap = 18.0f;
constexpr float kPanelWidth = 960.0f;
}  // namespace

ItemChainPopup::ItemChainPopup(ui::Node& parent, ItemChainController& controller, ScreenOpener& opener,
                               std::function<void()> buttonSound)
    : _controller(controller), _popup(parent, kName, {.panelSize = {kPanelWidth, 1320}, .title = " "}) {
  ui::Image& panel = _popup.Panel();
  _popup.Title()->SetAutoShrink(40);

  _chain = panel.AddChild<ui::Node>("Chain");
  // The height holds three rows, which with four columns is exactly kMaxChain slots; a larger
  // maximum needs more rows here.
  _chain->Place(ui::Anchor::Top, {0, 150}, {kColumns * kSlot + (kColumns - 1) * kGap, 3 * kSlot + 2 * kGap});
  for (int i = 0; i < ItemChainController::kMaxChain; ++i) {
    Slot slot;
    slot.root = _chain->AddChild<ui::Image>("Slot_" + std::to_string(i));
    // The remainder gives the column and the integer division the row: slot 5 is column 1, row 1,
    // at (214, 214).
    slot.root->Place(ui::Anchor::TopLeft, {(i % kColumns) * (kSlot + kGap), (i / kColumns) * (kSlot + kGap)},
                     {kSlot, kSlot});
    slot.root->SetCornerRadius(radius::Plate);
    slot.picture = slot.root->AddChild<ui::Image>("Picture");
    slot.picture->Stretch(25, 25, 25, 25);
    slot.picture->SetPreserveAspect(true);
    slot.unknown = &MakeLabel(*slot.root, "Unknown", "?", 110, palette::InkSoft.WithAlpha(0.55f));
    slot.unknown->Stretch();
    auto* badge = slot.root->AddChild<ui::Image>("Badge");
    badge->Place(ui::Anchor::BottomRight, {-10, -10}, {64, 64});
    badge->SetColor(palette::Title).SetCornerRadius(32);
    // Show does not touch this number, so the view's chain has to start at level 1 and have no
    // gaps.
    slot.number = &MakeLabel(*badge, "Number", std::to_string(i + 1), 36, palette::OnAccent);
    slot.number->Stretch();
    _slots.push_back(slot);
  }

  _box = panel.AddChild<ui::Image>("Box");
  _box->Place(ui::Anchor::Top, {0, 150}, {400, 400});
  _box->SetColor(palette::PlateBottom).SetCornerRadius(radius::Panel);
  // Show reaches this picture as Child(0), so it must stay the first child of the box; the same
  // holds for the plates below.
  auto* boxPicture = _box->AddChild<ui::Image>("Picture");
  boxPicture->Stretch(30, 30, 30, 30);
  boxPicture->SetPreserveAspect(true);

  _createsArea = panel.AddChild<ui::Node>("Creates");
  _createsArea->Place(ui::Anchor::Top, {0, 0}, {kPanelWidth - 80, 240});
  auto& createsTitle = MakeLabel(*_createsArea, "Title", _("Creates"), font::Body, palette::InkSoft);
  createsTitle.Place(ui::Anchor::Top, {0, 0}, {600, 60});
  for (int i = 0; i < ItemChainController::kMaxCreates; ++i) {
    auto* plate = _createsArea->AddChild<ui::Image>("Item_" + std::to_string(i));
    plate->Place(ui::Anchor::TopLeft, {i * 176.0f, 70}, {160, 160});
    plate->SetColor(palette::PlateBottom).SetCornerRadius(radius::Plate);
    auto* picture = plate->AddChild<ui::Image>("Picture");
    picture->Stretch(16, 16, 16, 16);
    picture->SetPreserveAspect(true);
    _creates.push_back(plate);
  }

  _popup.AddCloseButton("Close", _("OK"), palette::Accent, palette::AccentDark, {360, 130}, std::move(buttonSound));
  _popup.CloseOnBackdropTap();
  // Registered once the widgets exist, because Show uses them. The callback captures this, so the
  // popup must not move while registered.
  _registration = opener.Register<screen::ItemChain>(_popup.Presenter(), [this](const ItemChainModel& model) {
    Show(_controller.Present(model));
  });
}

void ItemChainPopup::Show(const ItemChainView& view) {
  _popup.Title()->SetText(view.title);
  const auto count = static_cast<int>(view.chain.size());
  _chain->SetActive(count > 0);
  for (int i = 0; i < ItemChainController::kMaxChain; ++i) {
    Slot& slot = _slots[static_cast<std::size_t>(i)];
    slot.root->SetActive(i < count);
    if (i >= count) continue;
    const ChainSlot& level = view.chain[static_cast<std::size_t>(i)];
    slot.root->SetColor(level.selected ? Color::Hex(0xFFE7A8) : palette::PlateBottom);
    slot.root->SetOutline(level.selected ? 6.0f : 3.0f, level.selected ? palette::Accent : palette::PlateOutline);
    slot.picture->SetActive(!level.picture.empty());
    slot.picture->SetSprite(level.picture);
    slot.unknown->SetActive(level.picture.empty());
  }
  // Rounds up: 5 levels give (5 + 3) / 4 = 2 rows.
  const int rows = (count + kColumns - 1) / kColumns;
  float y = 150.0f;
  // Five levels end at 150 + 2 * 196 + 18 + 40 = 600. Without the check, an empty chain would
  // still add 22.
  if (count > 0) y += rows * kSlot + (rows - 1) * kGap + 40;
  _box->SetActive(!view.boxPicture.empty());
  if (!view.boxPicture.empty()) {
    static_cast<ui::Image*>(_box->Child(0))->SetSprite(view.boxPicture);
    // The box's height of 400 and a gap of 40.
    y += 440;
  }
  _createsArea->SetActive(view.showCreates);
  if (view.showCreates) {
    _createsArea->SetPosition({0, y});
    const auto creates = static_cast<int>(view.creates.size());
    // The last plate has no gap after it: three plates are 3 * 176 - 16 = 512 wide, so the first
    // starts at (880 - 512) / 2 = 184.
    const float width = creates * 176.0f - 16.0f;
    for (int i = 0; i < ItemChainController::kMaxCreates; ++i) {
      ui::Image* plate = _creates[static_cast<std::size_t>(i)];
      plate->SetActive(i < creates);
      if (i >= creates) continue;
      plate->SetPosition({((kPanelWidth - 80) - width) / 2 + i * 176.0f, 70});
      static_cast<ui::Image*>(plate->Child(0))->SetSprite(view.creates[static_cast<std::size_t>(i)]);
    }
    y += 250;
  }
  // The panel fits what it shows, the button under it.
  _popup.Panel().SetSize({kPanelWidth, std::max(y + 200.0f, 560.0f)});
}

}  // namespace plumbelle

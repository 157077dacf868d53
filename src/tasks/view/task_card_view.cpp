/*
 * Draws one character's order as a card with three faces: a new order waiting to be heard, an open
 * order with its wanted items and pay, and a finished chain. The constructor builds the nodes of
 * every face once and subscribes to the model; from then on Refresh only switches faces and
 * refills texts, pictures and ticks. Taps travel the other way, out through the callbacks in
 * Actions, and the owner decides what they do. Refresh touches nearly every node, so it may run
 * only after all of them are built.
 */
#include "tasks/view/task_card_view.h"

#include "core/i18n.h"
#include "core/utils.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

namespace {
constexpr float kSlotSize = 140.0f;
constexpr float kSlotGap = 12.0f;
constexpr float kRewardSize = 96.0f;
}  // namespace

// The model is kept by reference and must outlive the card, which reads it on each Refresh and on
// slot taps. A callback left empty in the actions is allowed: its tap then does nothing.
TaskCardView::TaskCardView(ui::Node& parent, TaskCardModel& model, Actions actions)
    : _model(model), _actions(std::move(actions)) {
  // The modulo keeps the lookup inside the name table: a value equal to the table's size wraps
  // round to entry 0.
  const std::string name(kCharacterNames[static_cast<std::size_t>(model.GetCharacter()) % kCharacterNames.size()]);
  _root = parent.AddChild<ui::Image>(name.empty() ? "Card" : name);
  _root->Place(ui::Anchor::Top, {0, 0}, {kWidth, kHeight});
  MakePlate(*_root, radius::Panel);
  // The node tree can be torn down before this card, so the destructor asks this weak reference
  // whether there is still a root to destroy.
  _rootAlive = _root->Weak();

  // The character: portrait on a soft disc, name on a label in their colour.
  auto* disc = _root->AddChild<ui::Image>("PortraitBack");
  disc->Place(ui::Anchor::Left, {30, -22}, {230, 230});
  // The radius is half of the 230 side, which turns the square into a full circle.
  disc->SetColor(palette::PlateBottom).SetCornerRadius(115);
  _portrait = disc->AddChild<ui::Image>("Portrait");
  _portrait->Stretch(8, 8, 8, 8);
  _portrait->SetPreserveAspect(true);
  _label = _root->AddChild<ui::Image>("Label");
  _label->Place(ui::Anchor::BottomLeft, {22, -18}, {246, 66});
  _label->SetCornerRadius(33);
  _name = &MakeLabel(*_label, "Name", "", 36, palette::OnAccent);
  _name->Stretch(10, 0, 10, 0);
  _name->SetAutoShrink(22);
  _name->SetShadow(palette::Shadow, {0, 2});

  // Unlocked: what the order wants, what it pays, and the hand-in button.
  _unlocked = _root->AddChild<ui::Node>("Unlocked");
  _unlocked->Stretch();
  auto* wants = &MakeLabel(*_unlocked, "WantsTitle", _("Wants"), 34, palette::InkSoft);
  wants->Place(ui::Anchor::TopLeft, {296, 14}, {300, 44});
  wants->SetAlignment(gfx::HAlign::Left);
  _slotRow = _unlocked->AddChild<ui::Node>("Needs");
  _slotRow->Place(ui::Anchor::TopLeft, {292, 60}, {3 * kSlotSize + 2 * kSlotGap, kSlotSize});
  // The slot views are made once and reused for every order; Refresh hides those the current order
  // does not need.
  for (int i = 0; i < kMaxRequirementSlots; ++i) {
    Slot slot;
    slot.root = _slotRow->AddChild<ui::Button>("Need_" + std::to_string(i));
    slot.root->SetColor(palette::PlateBottom).SetCornerRadius(radius::Plate);
    slot.root->SetOutline(3, palette::PlateOutline);
    slot.root->SetRaycastTarget(true);
    slot.picture = slot.root->AddChild<ui::Image>("Picture");
    slot.picture->Stretch(14, 14, 14, 14);
    slot.picture->SetPreserveAspect(true);
    slot.amount = &MakeLabel(*slot.root, "Amount", "", 34, palette::Ink);
    slot.amount->Place(ui::Anchor::Bottom, {0, -4}, {kSlotSize - 10, 40});
    slot.amount->SetAutoShrink(20);
    slot.tick = slot.root->AddChild<ui::Image>("Tick");
    slot.tick->Place(ui::Anchor::TopRight, {8, -8}, {54, 54});
    slot.tick->SetSprite("icons/check").SetPreserveAspect(true);
    // The listener needs its own copy, because the loop variable changes and is gone by the time
    // of a tap.
    const int index = i;
    slot.root->OnClick().AddListener([this, index] {
      // The slots are read at the time of the tap, since the model may hold a different order than
      // when the card was built. Gold has no item to show, so its slot ignores taps.
      const auto& slots = _model.Slots();
      if (index < static_cast<int>(slots.size()) && _actions.showItem && !slots[index].IsGold())
        _actions.showItem(slots[index].key, slots[index].level);
    });
    _slots.push_back(slot);
  }
  auto* pays = &MakeLabel(*_unlocked, "PaysTitle", _("Pays"), 34, palette::InkSoft);
  pays->Place(ui::Anchor::BottomLeft, {296, -44}, {100, 44});
  pays->SetAlignment(gfx::HAlign::Left);
  auto* rewardRow = _unlocked->AddChild<ui::Node>("Rewards");
  rewardRow->Place(ui::Anchor::BottomLeft, {396, -16}, {3 * (kRewardSize + 8), kRewardSize});
  // Three places at x 0, 104 and 208; a fourth reward would not be drawn.
  for (int i = 0; i < 3; ++i) {
    _rewards.push_back(orders::MakeRewardView(*rewardRow, "Reward_" + std::to_string(i), kRewardSize));
    _rewards.back().root->SetAnchor(ui::Anchor::Left);
    _rewards.back().root->SetPosition({i * (kRewardSize + 8.0f), 0});
  }
  _complete = &MakeButton(*_unlocked, "Complete", _("Hand in"), palette::Confirm, palette::ConfirmDark);
  _complete->Place(ui::Anchor::BottomRight, {-24, -22}, {300, 104});
  // While the order cannot be handed in a veil covers the button and explains why when tapped.
  _overlay = _complete->AddChild<ui::Button>("Overlay");
  _overlay->Stretch();
  _overlay->SetColor(Color::Hex(0xC9C2CF)).SetCornerRadius(radius::Button);
  // As a child lying over the whole hand-in button, the veil takes the touch itself, so a tap on
  // it leads to cannotComplete and not to complete.
  _overlay->SetRaycastTarget(true);
  auto& veilText = MakeLabel(*_overlay, "Label", _("Hand in"), font::Body, palette::OnAccent);
  veilText.Stretch(16, 0, 16, 0);
  _overlay->OnClick().AddListener([this] {
    if (_actions.cannotComplete) _actions.cannotComplete();
  });
  _complete->OnClick().AddListener([this] {
    if (_actions.complete) _actions.complete();
  });

  // Unknown: a new order waits to be heard.
  _unknown = _root->AddChild<ui::Node>("Unknown");
  _unknown->Stretch();
  _news = &MakeLabel(*_unknown, "Text", "", font::Body, palette::Ink);
  _news->Place(ui::Anchor::TopLeft, {296, 50}, {660, 120});
  _news->SetWrap(true).SetAlignment(gfx::HAlign::Left).SetAutoShrink(32);
  _accept = &MakeButton(*_unknown, "Accept", _("Let's hear it"), palette::Accent, palette::AccentDark);
  _accept->Place(ui::Anchor::BottomRight, {-24, -24}, {400, 110});
  _accept->OnClick().AddListener([this] {
    if (_actions.accept) _actions.accept();
  });

  // Completed: the character's chain is over for today.
  _completed = _root->AddChild<ui::Node>("Completed");
  _completed->Stretch();
  auto* done = _completed->AddChild<ui::Image>("Check");
  done->Place(ui::Anchor::Right, {-60, 0}, {140, 140});
  done->SetSprite("icons/check").SetPreserveAspect(true);
  auto& doneText = MakeLabel(*_completed, "Text", _("All done for today. Thank you!"), font::Body, palette::Ink);
  doneText.Place(ui::Anchor::Left, {296, 0}, {480, 160});
  doneText.SetWrap(true).SetAlignment(gfx::HAlign::Left).SetAutoShrink(30);

  // The event reports only later changes, so the first drawing needs the direct call to Refresh
  // that follows.
  _changed = _model.changed.Subscribe([this] { Refresh(); });
  Refresh();
}

// The subscription ends first, so that no model change can call Refresh on nodes already
// destroyed. The button listeners capture this card too, and destroying the root removes their
// buttons.
TaskCardView::~TaskCardView() {
  _changed.Dispose();
  if (auto root = _rootAlive.lock()) root->Destroy();
}

// Redraws the whole card from the model without relying on what it showed before, so it can be
// called at any time and repeatedly.
void TaskCardView::Refresh() {
  const Character character = _model.GetCharacter();
  _label->SetColor(Extension::GetCharacterColor(character));
  _name->SetText(_model.CharacterName());
  _news->SetText(i18n::Format(_("{0} has a new order for you!"), CharacterDisplayName(character, false)));
  _portrait->SetSprite(orders::PortraitPicture(character));
  const TaskState state = _model.State();
  // The states exclude each other, so at most one face shows. The slots and rewards below are
  // refilled even while their face is hidden.
  _unlocked->SetActive(state == TaskState::Unlocked);
  _unknown->SetActive(state == TaskState::Unknown);
  _completed->SetActive(state == TaskState::Completed);

  const auto& slots = _model.Slots();
  const auto count = static_cast<int>(slots.size());
  // Up to three in a row at full size; more share the row at a smaller size.
  const float size = count > 3 ? (3 * kSlotSize + 2 * kSlotGap - (count - 1) * 8.0f) / count : kSlotSize;
  for (int i = 0; i < kMaxRequirementSlots; ++i) {
    Slot& view = _slots[static_cast<std::size_t>(i)];
    const bool shown = i < count;
    view.root->SetActive(shown);
    if (!shown) continue;
    const RequirementSlot& slot = slots[static_cast<std::size_t>(i)];
    // Four slots share the 444 wide row as (444 - 3 * 8) / 4 = 105 each, at x 0, 113, 226 and 339,
    // so the last one ends exactly at 444.
    view.root->Place(ui::Anchor::Left, {i * (size + (count > 3 ? 8.0f : kSlotGap)), 0}, {size, size});
    view.picture->SetSprite(slot.IsGold() ? "icons/gold" : orders::ItemPicture(slot.key, slot.level));
    // Gold lifts the picture's lower edge to 44, which clears the 40 high amount label and the 4
    // below it. The inset is set for items as well, because the same view may have shown gold
    // before.
    view.picture->Stretch(14, 14, 14, slot.IsGold() ? 44 : 14);
    view.amount->SetText(slot.IsGold() ? Utils::NumberToString(slot.goldAmount) : "");
    view.tick->SetActive(slot.met);
    view.root->SetColor(slot.met ? Color::Hex(0xDFF5DA) : palette::PlateBottom);
  }
  const auto& rewards = _model.Rewards();
  for (std::size_t i = 0; i < _rewards.size(); ++i) {
    if (i < rewards.size()) {
      _rewards[i].Show(rewards[i]);
    } else {
      _rewards[i].root->SetActive(false);
    }
  }
  // The answer is as fresh as the last Refresh. The button stays active under the veil, so a
  // search for active buttons still finds it.
  const bool canComplete = _model.CheckCanComplete();
  _overlay->SetActive(!canComplete);
}

}  // namespace plumbelle

/*
 * Builds the bar along the bottom of the game scene and switches it between its board and task
 * list states. No separate flag holds the state: the board button's visibility is the state,
 * TasksShown() reads it and Toggle() flips it. ToTasks() and ToGameGrid() return early if the bar
 * is already there, otherwise they toggle first and call the action after. The badge runs apart
 * from this, driven by SetReadyOrders().
 */
#include "tasks/view/nav_bar_view.h"

#include "core/i18n.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/ui_components.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

namespace {

ui::Button& MakeBarButton(ui::Node& parent, const std::string& name, const std::string& icon, const std::string& caption,
                          Color color, Color dark, float width) {
  auto& button = MakeButton(parent, name, caption, color, dark);
  button.SetSize({width, 116});
  auto* label = button.FindChild("Label");
  static_cast<ui::Text*>(label)->SetFontSize(44).SetAutoShrink(28);
  // The icon starts at 18 and is 86 wide, so it ends at 104; the caption's left inset of 110 keeps
  // clear of it.
  label->Stretch(110, 0, 20, 0);
  auto* picture = button.AddChild<ui::Image>("Icon");
  picture->Place(ui::Anchor::Left, {18, 0}, {86, 86});
  picture->SetSprite(icon).SetPreserveAspect(true);
  return button;
}

}  // namespace

NavBarView::NavBarView(ui::Node& parent, Actions actions) : _actions(std::move(actions)) {
  _root = parent.AddChild<ui::Image>(kName);
  _root->Place(ui::Anchor::Bottom, {0, -8}, {1064, 136});
  _root->SetColor(palette::Plate.WithAlpha(0.92f)).SetCornerRadius(radius::Panel);
  _root->SetShadow(palette::Shadow, {0, -4}, 14);
  _root->AddComponent<ui::KeepInSafeArea>()->edge = ui::KeepInSafeArea::Edge::Bottom;  // above a home bar

  _shop = &MakeBarButton(*_root, "Shop", "icons/shop", _("Shop"), palette::Exp, palette::ExpDark, 300);
  _shop->SetAnchor(ui::Anchor::Left);
  _shop->SetPosition({14, 0});
  _tasks = &MakeBarButton(*_root, "Tasks", "icons/tasks", _("Orders"), palette::Accent, palette::AccentDark, 400);
  _tasks->SetAnchor(ui::Anchor::Center);
  _board = &MakeBarButton(*_root, "Board", "icons/board", _("Board"), palette::Confirm, palette::ConfirmDark, 400);
  _board->SetAnchor(ui::Anchor::Center);
  _settings = &MakeBarButton(*_root, "Settings", "icons/settings", "", palette::InkSoft, palette::Ink, 136);
  _settings->SetAnchor(ui::Anchor::Right);
  _settings->SetPosition({-14, 0});
  // This button has no caption, so its icon moves from the left edge to the middle.
  _settings->FindChild("Icon")->Place(ui::Anchor::Center, {0, 0}, {86, 86});

  // The count sits on the button's top-right corner: a long caption ("Bestellungen") ends before it.
  _tasks->FindChild("Label")->Stretch(110, 0, 66, 0);
  _badge = _tasks->AddChild<ui::Image>("Badge");
  _badge->Place(ui::Anchor::TopRight, {14, -14}, {76, 76});
  _badge->SetColor(palette::Cancel).SetCornerRadius(38).SetOutline(5, palette::Plate);
  _badgeNumber = &MakeLabel(*_badge, "Number", "", 44, palette::OnAccent);
  _badgeNumber->Stretch();
  _badgeNumber->SetAutoShrink(24);
  _badge->SetActive(false);
  // One endless tween serves for the bar's whole life. Auto-kill is off so that it can be paused
  // and played again.
  _pulse = ui::DoScale(*_badge, 1.3f, 0.3);
  _pulse->SetEase(tween::Ease::OutSine).SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo).SetAutoKill(false);
  _pulse->Pause();

  // The bar starts in the board state, with TasksShown() false.
  _board->SetActive(false);
  _tasks->OnClick().AddListener([this] { ToTasks(); });
  _board->OnClick().AddListener([this] { ToGameGrid(); });
  _shop->OnClick().AddListener([this] {
    if (_actions.openShop) _actions.openShop();
  });
  _settings->OnClick().AddListener([this] {
    if (_actions.openSettings) _actions.openSettings();
  });
}

// The pulse loops without end and scales the badge, so it has to be stopped with the view.
NavBarView::~NavBarView() { tween::KillAndReset(_pulse); }

// The board button flips first and the other two follow from its new value, so the order of these
// lines matters. When it appears, the orders and shop buttons go, and the other way round.
void NavBarView::Toggle() {
  _board->SetActive(!_board->ActiveSelf());
  _tasks->SetActive(!_board->ActiveSelf());
  _shop->SetActive(_tasks->ActiveSelf());
}

void NavBarView::ToTasks() {
  if (TasksShown()) return;
  // Toggling before the action means that openTasks already sees TasksShown() as true, and a
  // nested ToTasks() returns at once.
  Toggle();
  if (_actions.openTasks) _actions.openTasks();
}

void NavBarView::ToGameGrid() {
  if (!TasksShown()) return;
  Toggle();
  if (_actions.closeTasks) _actions.closeTasks();
}

void NavBarView::SetReadyOrders(int count) {
  _badge->SetActive(count > 0);
  if (count > 0) {
    _badgeNumber->SetText(std::to_string(count));
    _pulse->Play();
  } else {
    _pulse->Pause();
  }
}

}  // namespace plumbelle

/*
 * Shows the day's orders as a scrolling column of cards under a title and a progress bar, and
 * keeps them in step with the controller. The constructor builds the fixed nodes and subscribes to
 * the controller's events; the cards are replaced as a whole in Rebuild. Smaller events refresh
 * one card, scale it, move the bar or scroll the column. Taps on a card return to the controller
 * under that card's character, or go to the owner's actions.
 */
#include "tasks/view/task_list_view.h"

#include "core/i18n.h"
#include "engine/gfx/renderer.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/ui_components.h"
#include "screens/scene_screens.h"
#include "screens/ui_style.h"
#include "tasks/view/order_pictures.h"

namespace plumbelle {

using namespace style;

namespace {
constexpr float kBarWidth = 760.0f;
constexpr double kProgressSeconds = 0.5;
}  // namespace

// The controller is kept by reference and must outlive the view, whose destructor still
// unsubscribes from its events.
TaskListView::TaskListView(ui::Node& parent, TaskListController& controller, Actions actions, ScreenOpener& opener)
    : _controller(controller), _actions(std::move(actions)) {
  // A full screen between the header and the bottom bar, on the game's warm backdrop.
  auto* root = parent.AddChild<ui::Image>(kName);
  // The anchors are then narrowed to the centre line: the height keeps following the parent, while
  // the width is fixed to the canvas width.
  root->Stretch(0, 196, 0, 152).SetAnchors({0.5f, 0}, {0.5f, 1}).SetSize({gfx::kCanvasSize.x, root->Size().y});
  root->AddComponent<ui::KeepInSafeArea>()->edge = ui::KeepInSafeArea::Edge::Both;
  root->SetColor(palette::Background);
  root->SetRaycastTarget(true);
  root->Group().SetAlpha(0.0f);
  auto* panel = root->AddChild<ui::Image>("Panel");
  panel->Stretch(12, 0, 12, 0);
  panel->SetColor(palette::Background).SetCornerRadius(radius::Panel);
  panel->SetOutline(4, palette::PlateOutline);
  panel->SetRaycastTarget(true);

  _title = &MakeLabel(*panel, "Title", i18n::Format(_("DAY {0}"), 1), font::Title, palette::Title);
  _title->Place(ui::Anchor::Top, {0, 30}, {600, 90});
  _back = &MakeIconButton(*panel, "ToGameBoard", "icons/board", 120);
  _back->Place(ui::Anchor::TopLeft, {28, 20}, {120, 120});
  _back->SetColor(Color::White());
  _back->OnClick().AddListener([this] {
    if (_actions.backToBoard) _actions.backToBoard();
  });

  auto* progress = panel->AddChild<ui::Node>("Progress");
  progress->Place(ui::Anchor::Top, {0, 150}, {kBarWidth + 220, 110});
  _bar = &MakeBar(*progress, "Bar", palette::Confirm);
  _bar->Place(ui::Anchor::Left, {40, 0}, {kBarWidth, 44});
  _face = _bar->AddChild<ui::Image>("Face");
  _face->SetAnchor(ui::Anchor::Left);
  // With the pivot in its middle, the face is centred on the end of the filled part instead of
  // starting there.
  _face->SetPivot({0.5f, 0.5f});
  _face->SetSize({104, 104});
  _face->SetColor(Color::White()).SetCornerRadius(52).SetShadow(palette::Shadow, {0, 4}, 8);
  auto* faceImage = _face->AddChild<ui::Image>("Picture");
  faceImage->Stretch(6, 6, 6, 6);
  faceImage->SetSprite(orders::PortraitPicture(Character::Emily)).SetPreserveAspect(true);
  _percentage = &MakeLabel(*progress, "Percentage", "0 %", font::Body, palette::Ink);
  _percentage->Place(ui::Anchor::Right, {0, 0}, {160, 70});

  _cards = panel->AddChild<ui::ScrollView>("Cards");
  _cards->Stretch(0, 280, 0, 10);
  // The layout sets the cards in cells of their own size. Three cards need 10 + 3 * 340 + 2 * 26 +
  // 30 = 1112 in height.
  auto* grid = _cards->Content().AddComponent<ui::GridLayout>();
  grid->cellSize = {TaskCardView::kWidth, TaskCardView::kHeight};
  grid->spacing = {0, 26};
  grid->paddingTop = 10;
  grid->paddingBottom = 30;
  grid->fitHeight = true;

  _presenter = &PresenterOf(*root);
  _presenter->InstallPopupTransitions();
  // Opening tells the controller first, then redraws every card, so the list never opens on an
  // outdated veil or tick. The hide handler below is the counterpart and must stay paired with it.
  _registration = opener.Register<screen::TaskList>(*_presenter, [this](const NoPayload&) {
    _controller.SetShown(true);
    for (auto& [c, view] : _views) view->Refresh();
  });
  _presenter->AddOnHide([this] { _controller.SetShown(false); });

  _events.Add(_controller.cardsRebuilt.Subscribe([this] { Rebuild(); }));
  _events.Add(_controller.cardChanged.Subscribe([this](const Character& c) {
    if (auto found = _views.find(c); found != _views.end()) found->second->Refresh();
  }));
  _events.Add(_controller.cardScale.Subscribe([this](const TaskListController::CardScale& s) { OnCardScale(s); }));
  _events.Add(_controller.progressChanged.Subscribe([this] { AnimateProgress(); }));
  _events.Add(_controller.backButtonChanged.Subscribe([this] { _back->SetActive(_controller.BackButtonVisible()); }));
  _events.Add(_controller.scrollFromTop.Subscribe([this] { ScrollFromTop(); }));
  // A controller that has already started may have sent its rebuild event before this view
  // subscribed, so the cards are built here; otherwise the event brings them.
  if (_controller.Started()) Rebuild();
}

// Events stop first, so none can reach a card or start a tween during the teardown. The tweens
// capture this view and have to be killed before it goes.
TaskListView::~TaskListView() {
  _events.Dispose();
  tween::KillAndReset(_progressTween);
  tween::KillAndReset(_scrollTween);
  _views.clear();
}

// Drops all cards and makes new ones, so pointers to earlier cards or their buttons are invalid
// afterwards.
void TaskListView::Rebuild() {
  _views.clear();
  _title->SetText(_controller.DayTitle());
  for (const auto& card : _controller.Cards()) {
    // The callbacks outlive this loop pass, so they capture the character by value and not the
    // card entry.
    const Character character = card.character;
    TaskCardView::Actions actions;
    actions.accept = [this, character] { _controller.Accept(character); };
    actions.complete = [this, character] { _controller.HandIn(character); };
    actions.cannotComplete = _actions.cannotComplete;
    actions.showItem = _actions.showItem;
    auto view = std::make_unique<TaskCardView>(_cards->Content(), *card.model, std::move(actions));
    view->Root().SetScale(card.scale);
    // The hook runs before the card is stored, so it must use the view it is given:
    // CompleteButtonOf does not find this card yet.
    if (onCardBuilt) onCardBuilt(character, *view);
    _views[character] = std::move(view);
  }
  _cards->SetScrollOffset(0);
  // A bar animation still running would overwrite the new value on its next step.
  tween::KillAndReset(_progressTween);
  ShowProgress(_controller.Progress());
}

void TaskListView::ShowProgress(float value) {
  _shown = value;
  _bar->SetValueWithoutNotify(value);
  _face->SetPosition({value * kBarWidth, 0});
  _percentage->SetText(TaskListController::PercentageText(value));
}

// Starts from the value on display, so an animation cut short by a new one carries on without a
// jump.
void TaskListView::AnimateProgress() {
  tween::KillAndReset(_progressTween);
  const float target = _controller.Progress();
  _progressTween = tween::To<float>([this] { return _shown; }, [this](const float& v) { ShowProgress(v); }, target,
                                    kProgressSeconds);
  _progressTween->OnComplete([this, target] { ShowProgress(target); });
}

// A target above 0.5 counts as growing and overshoots a little before it settles; one of 0.5 or
// less counts as shrinking and speeds up towards its end. Characters without a card are ignored.
void TaskListView::OnCardScale(const TaskListController::CardScale& scale) {
  const auto found = _views.find(scale.character);
  if (found == _views.end()) return;
  ui::DoScale(found->second->Root(), scale.scale, scale.seconds)
      ->SetEase(scale.scale > 0.5f ? tween::Ease::OutBack : tween::Ease::InQuad);
}

void TaskListView::ScrollFromTop() {
  tween::KillAndReset(_scrollTween);
  // When all cards fit there is nothing to scroll, and the list stays as it is.
  const float max = _cards->MaxScroll();
  if (max <= 0.0f) return;
  // The new day's cards roll by once, from the last up to the first.
  _cards->SetScrollOffset(max);
  _scrollTween = tween::To<float>([this] { return _cards->ScrollOffset(); },
                                  [this](const float& v) { _cards->SetScrollOffset(v); }, 0.0f, 1.5);
  _scrollTween->SetDelay(0.3).SetEase(tween::Ease::InOutSine);
}

// Finds the button whatever face the card shows, so it may be hidden; null means the character has
// no card.
ui::Button* TaskListView::CompleteButtonOf(Character character) const {
  const auto found = _views.find(character);
  return found == _views.end() ? nullptr : &found->second->CompleteButton();
}

// Walks the tree depth first and follows only active nodes, so the button of a card whose order is
// not unlocked is passed over. A button under its veil still counts. Null when none is found.
ui::Button* TaskListView::ShownCompleteButton() const {
  std::function<ui::Button*(const ui::Node&)> find = [&](const ui::Node& node) -> ui::Button* {
    for (const auto& child : node.Children()) {
      if (!child->ActiveSelf()) continue;
      for (const auto& [character, card] : _views)
        if (child.get() == &card->CompleteButton()) return &card->CompleteButton();
      if (auto* found = find(*child)) return found;
    }
    return nullptr;
  };
  return find(Root());
}

}  // namespace plumbelle

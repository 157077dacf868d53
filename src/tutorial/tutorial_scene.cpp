/*
 * Puts the tutorial's pieces together around one shared step value: the popup's button moves it
 * on, the board script and the task list receive it, and the parts under the board follow it. All
 * guides go through the single tutor controller, on which the overlay view is built. Construction
 * leaves the step unfollowed by the board script until OnBoardStarted, and by the parts under the
 * board until OnDataReady. Dump and ArrowGesture only read the tutor's state, and Dump relies on
 * ArrowGesture to tell whether a pointing arrow has a target.
 */
#include "tutorial/tutorial_scene.h"

#include "data/game_state.h"
#include "data/tutorial_preferences.h"
#include "engine/ui/button.h"
#include "screens/main_screen_navigation_system.h"
#include "screens/scene_screens.h"

namespace plumbelle {

// Members are initialised in their declared order, so _links and _tutor must stay declared above
// the controllers that receive them. The argument is moved from at once; everything after it reads
// _links.
TutorialScene::TutorialScene(TutorialSceneLinks links)
    : _links(std::move(links)),
      _popupController(_links.tutorialStep),
      _board({_links.tutorialStep, _tutor, _links.preferences, _links.state, _links.saveNow, _links.sendEvent,
              [this] { return TargetOf(_links.taskButton ? _links.taskButton() : nullptr); }}),
      _taskList({_links.tutorialStep, _tutor, _links.saveNow, _links.sendEvent}) {
  TutorScreenController::Services services;
  // Finds a screen only once _popup, built further down, has registered with the opener.
  services.showInitialPopup = [this] { _links.opener.Open<screen::Tutorial>(); };
  services.showFirstBakeryScene = _links.showFirstBakeryScene;
  services.setBoardInput = _links.setBoardInput;
  services.cellPosition = [this](int x, int y) {
    // The tutor expects a plain Vec2, so an unset link or a cell without a position becomes a
    // default one.
    const auto p = _links.cellPosition ? _links.cellPosition(x, y) : std::nullopt;
    return p.value_or(Vec2{});
  };
  services.sendEvent = _links.sendEvent;
  services.tutorialStep = &_links.tutorialStep;
  services.merges = _links.merges;
  services.spawns = _links.spawns;
  _tutor.Construct(std::move(services));

  _overlay = std::make_unique<TutorOverlayView>(_links.screensRoot, _tutor,
                                                TutorOverlayView::Layout{_links.boardRect, _links.hitTest});
  _popup = std::make_unique<TutorialPopUp>(_links.screensRoot, _popupController, _links.opener);

  // Wraps a lookup so that it runs afresh at each call, as the button may come and go. The copy of
  // find is needed because the returned lambda outlives this parameter.
  auto source = [](std::function<ui::Button*()> find) {
    return [find]() { return TargetOf(find ? find() : nullptr); };
  };
  _subscriptions.Add(_taskList.BindCard(source(_links.completeButton), source(_links.toGameBoard)));
  // For an unfinished tutorial Start clears both flags, and applying them now hides the parts
  // before the first step is followed.
  _panel.Start(_links.preferences.IsTutorFinished());
  ApplyPanel();
}

// Step changes stop first. Without the explicit reset the overlay would go after _popup, _board
// and _taskList, since members are destroyed in reverse order.
TutorialScene::~TutorialScene() {
  _subscriptions.Dispose();
  _overlay.reset();
}

std::optional<TutorTarget> TutorialScene::TargetOf(ui::Button* button) {
  if (!button) return std::nullopt;
  return TargetFor(*button);
}

void TutorialScene::OnBoardStarted() { _board.SubscribeToTutorial(); }

// Call once, as each call adds a subscription. At step 4 the task button appears while the panel
// stays see-through; at step 8 the panel turns solid too. OnStep never clears a flag, so a lower
// step hides nothing again.
void TutorialScene::OnDataReady() {
  _subscriptions.Add(_links.tutorialStep.Subscribe([this](const int& step) {
    _panel.OnStep(step);
    ApplyPanel();
  }));
}

// Looks the nodes up each time; one that is missing now is skipped and gets its state at the next
// step.
void TutorialScene::ApplyPanel() {
  if (ui::Node* panel = _links.infoPanel ? _links.infoPanel() : nullptr) {
    // See-through, not gone: its place under the board stays where the player will find it.
    panel->Group().SetAlpha(_panel.infoPanelOpaque.Value() ? 1.0f : 0.0f);
  }
  // Hidden by its opacity and touch switch: the bottom bar itself switches the button on and off.
  if (ui::Button* button = _links.taskButton ? _links.taskButton() : nullptr) {
    // Opacity alone would leave an unseen button that still takes taps.
    const bool shown = _panel.taskButtonShown.Value();
    button->Group().SetAlpha(shown ? 1.0f : 0.0f);
    button->Group().SetBlocksRaycasts(shown);
  }
}

}  // namespace plumbelle

namespace plumbelle {

namespace {
// Cell (2, 3) becomes [2, 3] and no cell becomes null.
nlohmann::ordered_json CellJson(CellIndex cell) {
  if (cell.IsNone()) return nullptr;
  return nlohmann::ordered_json::array({cell.x, cell.y});
}
const char* KindName(ArrowPlacement::Kind kind) {
  switch (kind) {
    case ArrowPlacement::Kind::none: return "none";
    case ArrowPlacement::Kind::direction: return "point";
    case ArrowPlacement::Kind::pulse: return "tap";
    case ArrowPlacement::Kind::slide: return "merge";
  }
  return "none";
}
}  // namespace

nlohmann::ordered_json TutorialScene::Dump() const {
  const TutorOverlayState& state = _tutor.State();
  nlohmann::ordered_json dump;
  dump["step"] = _links.tutorialStep.Value();
  dump["finished"] = _links.preferences.IsTutorFinished();
  dump["mode"] = ToString(state.Mode());
  dump["hard"] = state.hardTutorial;
  nlohmann::ordered_json arrow = nullptr;
  const ArrowPlacement& placement = _tutor.Arrow();
  // A pointing arrow waits unseen while its button is not on screen (a screen still coming in): the dump tells
  // what the player sees, so a script never follows an arrow that points at nothing.
  const bool waitsForItsButton =
      placement.kind == ArrowPlacement::Kind::direction && ArrowGesture().kind != Gesture::Kind::tap;
  // Arrows on cells have no button to wait for, so they are listed whenever the arrow is on.
  if (state.arrow && !waitsForItsButton) {
    arrow = nlohmann::ordered_json::object();
    arrow["shows"] = KindName(placement.kind);
    arrow["from"] = CellJson(placement.fromCell);
    arrow["to"] = CellJson(placement.toCell);
    arrow["side"] = ToString(placement.direction);
    // Where a finger following a pointing arrow taps, on the 1080 x 1920 canvas.
    if (const Gesture gesture = ArrowGesture(); gesture.kind == Gesture::Kind::tap)
      arrow["at"] = nlohmann::ordered_json::array({gesture.point.x, gesture.point.y});
  }
  dump["arrow"] = std::move(arrow);
  // The explicit ordered_json gives both branches one type, so that nullptr can become a JSON
  // null.
  dump["highlighted"] = state.Mode() == OverlayMode::highlight ? nlohmann::ordered_json(state.highlightedName) : nullptr;
  return dump;
}

// The kind stays none until a case has all it needs, so each early break means there is nothing to
// do.
TutorialScene::Gesture TutorialScene::ArrowGesture() const {
  const TutorOverlayState& state = _tutor.State();
  Gesture gesture;
  if (!state.arrow) return gesture;
  const ArrowPlacement& placement = _tutor.Arrow();
  switch (placement.kind) {
    case ArrowPlacement::Kind::none: break;
    case ArrowPlacement::Kind::slide:
      gesture.kind = Gesture::Kind::drag;
      gesture.from = placement.fromCell;
      gesture.to = placement.toCell;
      break;
    case ArrowPlacement::Kind::pulse:
      gesture.kind = Gesture::Kind::tapCell;
      // A pulse keeps its cell in toCell; it is copied to from because FollowArrow taps the from
      // cell.
      gesture.from = gesture.to = placement.toCell;
      break;
    case ArrowPlacement::Kind::direction: {
      const auto& objects = _tutor.HighlightedObjects();
      // The empty check has to come first, as front() on an empty vector is undefined. Only the
      // first highlighted object counts.
      if (objects.empty() || !objects.front().canvasRect) break;
      const auto rect = objects.front().canvasRect();
      if (!rect) break;
      gesture.kind = Gesture::Kind::tap;
      // The middle of the button: a rect at (400, 1500) sized 280 x 120 gives (540, 1560).
      gesture.point = {rect->x + rect->w * 0.5f, rect->y + rect->h * 0.5f};
      break;
    }
  }
  return gesture;
}

}  // namespace plumbelle

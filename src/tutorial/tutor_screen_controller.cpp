/*
 * Runs the tutorial's guides one at a time: a merge, a tap, a highlighted button, a message or a
 * plain block. Starting a guide drops the previous one's subscriptions, publishes the new overlay
 * state in one change and, where needed, places the arrow. The awaited board event, button click
 * or overlay press then closes the guide before its callback runs, because that callback may start
 * the next guide at once. The overlay's state, the arrow's placement and the list of highlighted
 * buttons are shared by all guides.
 */
#include "tutorial/tutor_screen_controller.h"

#include <algorithm>

#include "engine/log/log.h"

namespace plumbelle {

const char* ToString(ArrowPosition position) {
  switch (position) {
    case ArrowPosition::top: return "top";
    case ArrowPosition::bottom: return "bottom";
    case ArrowPosition::left: return "left";
    case ArrowPosition::right: return "right";
  }
  return "top";
}

const char* ToString(OverlayMode mode) {
  switch (mode) {
    case OverlayMode::off: return "off";
    case OverlayMode::merging: return "merging";
    case OverlayMode::highlight: return "highlight";
    case OverlayMode::message: return "message";
    case OverlayMode::blocking: return "blocking";
  }
  return "off";
}

ArrowDirection ArrowDirectionOf(ArrowPosition position) {
  switch (position) {
    case ArrowPosition::top: return {180.0f, {0.0f, -30.0f}, true};
    case ArrowPosition::bottom: return {90.0f, {0.0f, 30.0f}, false};
    case ArrowPosition::left: return {0.0f, {-30.0f, 0.0f}, true};
    case ArrowPosition::right: return {90.0f, {30.0f, 0.0f}, true};
  }
  return {180.0f, {0.0f, -30.0f}, true};
}

// The order of the tests decides. A merge guide does not reset the targets of an earlier
// highlight, so merging must be tested before them. A message has no flag of its own: it is what
// remains when no target is left.
OverlayMode TutorOverlayState::Mode() const {
  if (!overlay) return OverlayMode::off;
  if (blocking) return OverlayMode::blocking;
  if (merging) return OverlayMode::merging;
  if (targets > 0) return OverlayMode::highlight;
  return OverlayMode::message;
}

// The handlers capture this object, so they must end with it.
TutorScreenController::~TutorScreenController() { compositeDis.Dispose(); }

// Works on a copy and assigns it once, so observers see all the fields of a change together and no
// half-changed state.
void TutorScreenController::Update(const std::function<void(TutorOverlayState&)>& change) {
  TutorOverlayState next = _state.Value();
  change(next);
  _state = next;
}

Vec2 TutorScreenController::GetPositionFor(int xIndex, int yIndex) const {
  if (_services.cellPosition) return _services.cellPosition(xIndex, yIndex);
  return {};
}

// ---- Arrow ---------------------------------------------------------------------------------------------------

void TutorScreenController::PlaceArrow(ArrowPlacement placement) {
  placement.serial = ++_arrowSerial;
  _arrow = placement;
}

void TutorScreenController::SetArrowDir(Vec2 pos, ArrowPosition dir, Vec2 pivot) {
  ArrowPlacement placement;
  placement.kind = ArrowPlacement::Kind::direction;
  placement.from = pos;
  placement.to = pos;
  placement.direction = dir;
  placement.pivot = pivot;
  PlaceArrow(placement);
}

void TutorScreenController::SetArrowPos(CellIndex cell) {
  ArrowPlacement placement;
  placement.kind = ArrowPlacement::Kind::pulse;
  // A little right of and below the cell's centre, so the item stays in sight under the arrow.
  placement.from = GetPositionFor(cell.x, cell.y) + Vec2{40.0f, 30.0f};
  placement.to = placement.from;
  placement.fromCell = cell;
  placement.toCell = cell;
  PlaceArrow(placement);
}

void TutorScreenController::SetArrowMove(CellIndex from, CellIndex to) {
  ArrowPlacement placement;
  placement.kind = ArrowPlacement::Kind::slide;
  placement.from = GetPositionFor(from.x, from.y);
  placement.to = GetPositionFor(to.x, to.y);
  placement.fromCell = from;
  placement.toCell = to;
  PlaceArrow(placement);
}

// ---- Guides ---------------------------------------------------------------------------------------------------

namespace {

// A guide without targets shows no highlighted button.
void ForgetHighlight(TutorOverlayState& s) {
  // Without this, targets left from an earlier highlight would make Mode() report highlight for a
  // message.
  s.targets = 0;
  s.highlighted.reset();
  s.highlightedName.clear();
}

}  // namespace

void TutorScreenController::StartGuide(OverlayMode mode, bool arrow,
                                       const std::function<void(TutorOverlayState&)>& more) {
  // Ends the previous guide's wait first, so a late merge, spawn or click cannot run its callback
  // during the new guide.
  compositeDis.Clear();
  Update([&](TutorOverlayState& s) {
    s.overlay = true;
    s.arrow = arrow;
    s.blocking = mode == OverlayMode::blocking;
    s.merging = mode == OverlayMode::merging;
    if (more) more(s);
  });
}

// Ends only when the merged item sits on the target cell. With target (2, 3), a merge at (2, 4)
// leaves the guide up and waiting.
void TutorScreenController::ShowTutorToMerge(CellIndex initPos, CellIndex targetPos, std::function<void()> onDone) {
  StartGuide(OverlayMode::merging, true);
  SetArrowMove(initPos, targetPos);
  if (!_services.merges) return;
  compositeDis.Add(_services.merges->Subscribe([this, targetPos, onDone = std::move(onDone)](const MergedElement& m) {
    const ElementPtr& item = m.merged;
    if (!item || item->xIndex != targetPos.x || item->yIndex != targetPos.y) return;
    const auto done = onDone;  // Close() ends this subscription, and with it this handler's captures
    Close();
    if (done) done();
  }));
}

void TutorScreenController::ShowAreaTapHere(const std::string& /*tutorText*/, CellIndex pos,
                                            ArrowPosition /*arrowPosition*/, std::function<void()> onDone,
                                            bool /*isWorldPosition*/, Vec2 /*pivot*/) {
  // Uses the merging mode so the tap can reach the board. The cell only places the arrow: the
  // first spawn, wherever it appears, ends the guide.
  StartGuide(OverlayMode::merging, true);
  SetArrowPos(pos);
  if (!_services.spawns) return;
  compositeDis.Add(_services.spawns->Subscribe([this, onDone = std::move(onDone)](const ElementPtr&) {
    const auto done = onDone;
    Close();
    if (done) done();
  }));
}

void TutorScreenController::ShowAreaHighlight(const std::string& /*tutorText*/, Vec2 pos, ArrowPosition arrowPosition,
                                              std::vector<TutorTarget> buttons, std::function<void()> clickListener,
                                              bool isWorldPosition, Vec2 pivot) {
  // Known before anything is shown: the views read them as the state changes.
  _listGOButtons = std::move(buttons);
  _clickListener = std::move(clickListener);
  std::optional<Rect> rect;
  std::string name;
  // The first button alone gives the name and the clear area, though every listed button can be
  // clicked.
  if (!_listGOButtons.empty()) {
    name = _listGOButtons.front().name;
    if (_listGOButtons.front().canvasRect) rect = _listGOButtons.front().canvasRect();
  }
  // Board input stays off until ButtonClicked turns it back on.
  if (_services.setBoardInput) _services.setBoardInput(false);
  StartGuide(OverlayMode::highlight, true, [&](TutorOverlayState& s) {
    s.sendToBack = isWorldPosition;
    s.targets = static_cast<int>(_listGOButtons.size());
    s.highlighted = rect;
    s.highlightedName = name;
  });
  SetArrowDir(pos, arrowPosition, pivot);
  for (const auto& button : _listGOButtons) {
    if (!button.subscribeClicks) continue;
    // The handler keeps its own copy, since the shared list can be replaced by the next highlight.
    const TutorTarget copy = button;
    compositeDis.Add(button.subscribeClicks([this, copy] { ButtonClicked(copy); }));
  }
}

void TutorScreenController::ShowTutorWithMessage(std::function<void()> clickListener) {
  // An empty list is what makes any press on the overlay close the message.
  _listGOButtons.clear();
  StartGuide(OverlayMode::message, true, [](TutorOverlayState& s) {
    s.highlightImage = false;
    ForgetHighlight(s);
  });
  _clickListener = std::move(clickListener);
}

// Presses do not end this state; it lasts until another guide starts, Close() runs outside hard
// mode, or the hard mode is switched off.
void TutorScreenController::ShowBlockingOverlay() {
  _listGOButtons.clear();
  StartGuide(OverlayMode::blocking, false, ForgetHighlight);
}

void TutorScreenController::ShowInitialPopup() {
  if (_services.showInitialPopup) _services.showInitialPopup();
}

void TutorScreenController::ShowFirstBakeryScene() {
  auto onClosed = [this] {
    if (_services.sendEvent) _services.sendEvent("progress.tutorial.step2.completed");
    if (_services.tutorialStep) _services.tutorialStep->SetValueAndForceNotify(3);
  };
  // When the dialog opens, it receives onClosed and the step moves to 3 through that callback; a
  // false result means onClosed must be run here instead.
  if (_services.showFirstBakeryScene && _services.showFirstBakeryScene(onClosed)) return;
  // Without the first order's dialog the guide must still go on: nobody would ever close it.
  log::Warning("The first order's dialog cannot open: the tutorial goes on to the merges");
  onClosed();
}

// ---- Touches and closing ------------------------------------------------------------------------------------

void TutorScreenController::OnOverlayPointerDown(const std::vector<const void*>& hits) {
  const TutorOverlayState& s = _state.Value();
  // Merge and tap guides end through board events, so presses on the overlay itself are ignored.
  if (!s.overlay || s.blocking || s.merging) return;
  if (!_listGOButtons.empty()) {
    const auto objects = _listGOButtons;  // a click may start the next highlight
    for (const auto& object : objects) {
      if (object.exists && !object.exists()) {
        Close();
        return;
      }
      if (std::find(hits.begin(), hits.end(), object.identity) == hits.end()) continue;
      // Closing comes first and ends the guide's own click subscription. Otherwise invoke(), which
      // fires the button's listeners, would come back here and run the guide's listener twice.
      ButtonClicked(object);
      if (object.IsButton()) object.invoke();
      return;
    }
    return;
  }
  // The listener is copied before it runs because it may start a guide that replaces the stored
  // one.
  const auto listener = _clickListener;
  Close();
  if (listener) listener();
}

// Reached both from the button's own click event and from a press the overlay matched to it.
void TutorScreenController::ButtonClicked(const TutorTarget& /*target*/) {
  const auto listener = _clickListener;
  Close();
  // The board comes back before the listener runs, so a highlight the listener starts keeps it off.
  if (_services.setBoardInput) _services.setBoardInput(true);
  if (listener) listener();
}

// In hard mode the overlay stays up between guides and only the arrow goes. The close action runs
// last, after the new state is published.
void TutorScreenController::Close() {
  compositeDis.Clear();
  Update([](TutorOverlayState& s) {
    if (!s.hardTutorial) s.overlay = false;
    s.arrow = false;
    s.highlightImage = false;
  });
  if (_onCloseAction) _onCloseAction();
}

// Switching on does not raise the overlay; it only makes later Close() calls leave it up.
// Switching off takes it down at once, whichever guide is showing, so it belongs before the next
// guide starts.
void TutorScreenController::SetIsHardTutorial(bool hard) {
  Update([hard](TutorOverlayState& s) {
    s.hardTutorial = hard;
    if (!hard) s.overlay = false;
  });
}

}  // namespace plumbelle

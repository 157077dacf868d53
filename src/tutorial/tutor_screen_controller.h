// TutorScreenController: the tutorial's overlay logic. It points, highlights, blocks and waits: a merge guide
// waits for a merge into a cell, a tap guide for the next spawned item, a highlight lets a tap through to the
// listed buttons only, a message closes on any touch. The overlay and arrow views follow its state; touches
// on the overlay come back through OnOverlayPointerDown. No UI here: tests drive it directly.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/element_data.h"
#include "core/merge_result.h"
#include "engine/rx/disposable.h"
#include "engine/rx/reactive_property.h"
#include "engine/rx/signal.h"
#include "tutorial/tutor_overlay_state.h"

namespace plumbelle {

// One object a highlight lets through: a button (taps reach its click) or a toggle (turning it on counts).
struct TutorTarget {
  std::string name;
  const void* identity = nullptr;  // what the overlay's hit test reports for it
  std::function<bool()> exists;
  // Calls the handler on every click of the button (or whenever the toggle turns on); ends with the disposable.
  std::function<rx::Disposable(std::function<void()>)> subscribeClicks;
  // The button's own click action; empty for a toggle.
  std::function<void()> invoke;
  std::function<std::optional<Rect>()> canvasRect;
  bool IsButton() const { return static_cast<bool>(invoke); }
};

class TutorScreenController {
 public:
  struct Services {
    std::function<void()> showInitialPopup;
    // Opens the story dialog of the first order and runs the callback when it closes; false when there is
    // no dialog to open.
    std::function<bool(std::function<void()>)> showFirstBakeryScene;
    rx::ReactiveProperty<int>* tutorialStep = nullptr;
    // Board gestures on or off (the touch input under the overlay).
    std::function<void(bool)> setBoardInput;
    // The canvas point of a board cell's centre.
    std::function<Vec2(int, int)> cellPosition;
    std::function<void(const std::string&)> sendEvent;
    // The board's merges by drop and every item the merge engine spawns; none without a board.
    std::optional<rx::Sink<MergedElement>> merges;
    std::optional<rx::Sink<ElementPtr>> spawns;
  };

  TutorScreenController() = default;
  ~TutorScreenController();
  TutorScreenController(const TutorScreenController&) = delete;
  TutorScreenController& operator=(const TutorScreenController&) = delete;

  void Construct(Services services) { _services = std::move(services); }

  void ShowTutorToMerge(CellIndex initPos, CellIndex targetPos, std::function<void()> onDone);
  // The text, direction and pivot are taken and not shown: the arrow pulses on the cell.
  void ShowAreaTapHere(const std::string& tutorText, CellIndex pos, ArrowPosition arrowPosition,
                       std::function<void()> onDone, bool isWorldPosition, Vec2 pivot);
  void ShowAreaHighlight(const std::string& tutorText, Vec2 pos, ArrowPosition arrowPosition,
                         std::vector<TutorTarget> buttons, std::function<void()> clickListener,
                         bool isWorldPosition, Vec2 pivot);
  void ShowTutorWithMessage(std::function<void()> clickListener);
  void ShowBlockingOverlay();
  void ShowInitialPopup();
  // Step 2: the first order's story dialog; when it closes the tutorial goes on with the merges.
  void ShowFirstBakeryScene();

  // A finger went down on the overlay; `hits` are the objects under it, topmost first.
  void OnOverlayPointerDown(const std::vector<const void*>& hits);
  void ButtonClicked(const TutorTarget& target);
  void Close();
  void SetOnClose(std::function<void()> action) { _onCloseAction = std::move(action); }

  bool IsHardTutorial() const { return _state.Value().hardTutorial; }
  void SetIsHardTutorial(bool hard);

  Vec2 GetPositionFor(int xIndex, int yIndex) const;

  const TutorOverlayState& State() const { return _state.Value(); }
  rx::ReactiveProperty<TutorOverlayState>& StateValue() { return _state; }
  const ArrowPlacement& Arrow() const { return _arrow.Value(); }
  rx::ReactiveProperty<ArrowPlacement>& ArrowValue() { return _arrow; }
  const std::vector<TutorTarget>& HighlightedObjects() const { return _listGOButtons; }

 private:
  void Update(const std::function<void(TutorOverlayState&)>& change);
  // Every guide starts afresh: the last guide's followers end and the overlay shows in `mode` (merging,
  // highlight, message or blocking), with or without the arrow; `more` sets what else the guide shows.
  void StartGuide(OverlayMode mode, bool arrow, const std::function<void(TutorOverlayState&)>& more = {});
  void PlaceArrow(ArrowPlacement placement);
  void SetArrowDir(Vec2 pos, ArrowPosition dir, Vec2 pivot);
  void SetArrowPos(CellIndex cell);
  void SetArrowMove(CellIndex from, CellIndex to);

  Services _services;
  rx::ReactiveProperty<TutorOverlayState> _state;
  rx::ReactiveProperty<ArrowPlacement> _arrow;
  std::vector<TutorTarget> _listGOButtons;
  std::function<void()> _clickListener;
  std::function<void()> _onCloseAction;
  rx::CompositeDisposable compositeDis;
  std::uint64_t _arrowSerial = 0;
};

}  // namespace plumbelle

// The guided first play in the game scene: the overlay and its controller, the opening popup, the board's
// script, the task list's pointers and the parts under the board that appear as the steps advance. What it
// needs of the scene comes in as links, so the part that builds it is the only place that knows the scene.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/rx/disposable.h"
#include "engine/rx/reactive_property.h"
#include "tutorial/board_tutorial_script.h"
#include "tutorial/task_list_tutorial.h"
#include "tutorial/tutor_overlay_view.h"
#include "tutorial/tutor_screen_controller.h"
#include "tutorial/tutorial_popup.h"
#include "tutorial/tutorial_popup_controller.h"

namespace plumbelle {

class GameState;
class TutorialPreferences;
class ScreenOpener;

struct TutorialSceneLinks {
  rx::ReactiveProperty<int>& tutorialStep;
  TutorialPreferences& preferences;
  std::function<GameState&()> state;
  std::function<void()> saveNow;
  std::function<void(const std::string&)> sendEvent;
  ui::Node& screensRoot;  // the opening popup and the overlay go with the other screens
  ScreenOpener& opener;
  std::function<std::optional<Vec2>(int, int)> cellPosition = nullptr;  // canvas centre of a board cell
  std::function<std::optional<Rect>()> boardRect = nullptr;
  std::function<void(bool)> setBoardInput = nullptr;
  std::function<std::vector<const ui::Node*>(Vec2)> hitTest = nullptr;
  // Opens the first order's story dialog, running the callback when it closes; false without one.
  std::function<bool(std::function<void()>)> showFirstBakeryScene = nullptr;
  // Buttons of other screens, looked up when they are needed (null while they are not there).
  std::function<ui::Button*()> taskButton = nullptr;      // the board's way to the task list
  std::function<ui::Button*()> completeButton = nullptr;  // the day's card's hand-in button
  std::function<ui::Button*()> toGameBoard = nullptr;     // the task list's way back
  std::function<ui::Node*()> infoPanel = nullptr;         // the item info panel under the board
  // The merge engine's merges by drop and spawns; none when the scene has no board.
  std::optional<rx::Sink<MergedElement>> merges = std::nullopt;
  std::optional<rx::Sink<ElementPtr>> spawns = std::nullopt;
};

class TutorialScene {
 public:
  explicit TutorialScene(TutorialSceneLinks links);
  ~TutorialScene();
  TutorialScene(const TutorialScene&) = delete;
  TutorialScene& operator=(const TutorialScene&) = delete;

  // The board has started: its share of the script follows the step from now on.
  void OnBoardStarted();
  // The game data is ready: the parts under the board follow the step.
  void OnDataReady();

  // What a tester checks: the step, the overlay's mode and what the arrow points at.
  nlohmann::ordered_json Dump() const;
  // Where a player following the arrow would put the finger (none when the arrow shows nothing to do):
  // a drag between two cells, a tap on a cell, or a tap on the highlighted button.
  struct Gesture {
    enum class Kind { none, drag, tapCell, tap } kind = Kind::none;
    CellIndex from = kNoCell, to = kNoCell;
    Vec2 point;
  };
  Gesture ArrowGesture() const;

  TutorScreenController& Tutor() { return _tutor; }
  TutorOverlayView& Overlay() { return *_overlay; }

 private:
  static std::optional<TutorTarget> TargetOf(ui::Button* button);
  void ApplyPanel();

  TutorialSceneLinks _links;
  TutorScreenController _tutor;
  std::unique_ptr<TutorOverlayView> _overlay;
  TutorialPopUpController _popupController;
  std::unique_ptr<TutorialPopUp> _popup;
  BoardTutorialScript _board;
  TaskListTutorial _taskList;
  ControlInfoPanelController _panel;
  rx::CompositeDisposable _subscriptions;
};

}  // namespace plumbelle

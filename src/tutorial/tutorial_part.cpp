/*
 * Turns the scene's services into the links the tutorial runs on and passes on the two signals it
 * waits for: the board has started and the player data is ready. The link callbacks consult the
 * services when they are called, so the tutorial sees the state of that moment. In the other
 * direction, the TutorialScene's dump goes to testers and its current gesture is replayed as input
 * through the harness.
 */
#include "tutorial/tutorial_part.h"

#include "analytics/analytics_manager.h"
#include "board/board_events.h"
#include "board/game_grid.h"
#include "core/merge_core.h"
#include "data/player_data_access.h"
#include "engine/runtime/harness.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/render_list.h"
#include "screens/main_screen_navigation_system.h"
#include "tasks/player_task_data.h"
#include "tasks/view/order_screens.h"
#include "tutorial/tutorial_scene.h"

namespace plumbelle {

namespace {

constexpr const char* kFirstOrder = "Task1";
constexpr double kScriptDragSeconds = 0.5;

}  // namespace

TutorialPart::TutorialPart(TutorialPartServices s) : _runtime(s.runtime), _showInDump(std::move(s.showInDump)) {
  // The lambdas below outlive s, which ends with the constructor, so they capture these locals:
  // the references lead to the services themselves and boardPlace is copied.
  ui::Node* boardPlace = s.boardPlace;
  runtime::Runtime& rt = s.runtime;
  PlayerDataAccess& playerData = s.playerData;
  MainScreenNavigationSystem& opener = s.opener;
  AnalyticsManager& analytics = s.analytics;
  PlayerTaskData& story = s.story;

  // Filled by position, so the order must match the first seven members of TutorialSceneLinks.
  TutorialSceneLinks links{
      s.tutorialStep,
      s.preferences,
      [&playerData]() -> GameState& { return playerData.GetCurrentState(); },
      [&playerData] { playerData.SaveCurrentData(); },
      [&analytics](const std::string& name) { analytics.SetEventWith(name); },
      s.screensRoot,
      opener};
  links.cellPosition = [&rt](int x, int y) { return rt.BoardCellCenter(x, y); };
  links.boardRect = [boardPlace]() -> std::optional<Rect> {
    if (!boardPlace) return std::nullopt;
    return CanvasBounds(*boardPlace);
  };
  links.setBoardInput = [boardPlace](bool on) {
    if (boardPlace) boardPlace->Group().SetBlocksRaycasts(on);
  };
  links.hitTest = [&rt](Vec2 p) {
    std::vector<const ui::Node*> nodes;
    for (const auto& hit : ui::HitTestAll(rt.UiRoot(), p)) nodes.push_back(hit.node);
    return nodes;
  };
  links.showFirstBakeryScene = [&story, &opener](std::function<void()> onClosed) {
    // When the order is not found the result is false, nothing opens and onClosed is dropped
    // without being run.
    const TaskData* first = story.FindTaskDataById(kFirstOrder);
    // After the opening popup has gone: it is still leaving when the step that opens this comes.
    return first && opener.Open<screen::BakeryDialog>(first, {.delayed = true, .onDone = std::move(onClosed)});
  };
  links.taskButton = std::move(s.targets.taskButton);
  links.completeButton = std::move(s.targets.completeButton);
  links.toGameBoard = std::move(s.targets.toGameBoard);
  links.infoPanel = std::move(s.targets.infoPanel);
  if (s.board) {
    // Set before the scene is built, since its constructor passes them straight on to the tutor
    // controller.
    links.merges = s.board->mergeCore.OnMergedElement;
    links.spawns = s.board->mergeCore.OnSpawnNewElement;
  }
  _scene = std::make_unique<TutorialScene>(std::move(links));

  if (s.board) {
    // The board starts as soon as the data is ready, which may already have happened.
    if (s.board->grid.IsStarted()) {
      _scene->OnBoardStarted();
    } else {
      s.board->grid.SetTutorialSubscriber([this](GameGrid&) { _scene->OnBoardStarted(); });
    }
  }
  _subscriptions.Add(playerData.IsDataReady().Subscribe([this](const bool& ready) {
    // Each OnDataReady adds another step subscription, so the flag lets just the first ready
    // report through.
    if (!ready || _dataReady) return;
    _dataReady = true;
    _scene->OnDataReady();
  }));
  if (_showInDump) _showInDump([this] { return _scene->Dump(); });
}

TutorialPart::~TutorialPart() {
  // The dump callback reads _scene through this, so it is taken away before the scene goes.
  if (_showInDump) _showInDump(nullptr);
  _subscriptions.Dispose();
}

// The gesture is read once, before any input, because the input itself can move the tutorial on.
// An empty result means that a gesture was made.
std::string TutorialPart::FollowArrow() {
  const TutorialScene::Gesture gesture = _scene->ArrowGesture();
  runtime::Harness harness(_runtime);
  switch (gesture.kind) {
    case TutorialScene::Gesture::Kind::none: return "the tutorial's arrow shows nothing to do";
    case TutorialScene::Gesture::Kind::drag: harness.DragCell(gesture.from.x, gesture.from.y, gesture.to.x, gesture.to.y, kScriptDragSeconds); break;
    case TutorialScene::Gesture::Kind::tapCell: harness.TapCell(gesture.from.x, gesture.from.y); break;
    case TutorialScene::Gesture::Kind::tap: harness.Tap(gesture.point); break;
  }
  return {};
}

}  // namespace plumbelle

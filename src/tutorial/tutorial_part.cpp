/*
 * Connects the tutorial scene to one game scene and lets scripts act on its arrow. The constructor
 * first gathers the links, callbacks that look up nodes and data when called, then builds the
 * TutorialScene, and only then subscribes to the board and the player data, whose events it passes
 * on. The factory at the end makes a part for each scene context and remembers the latest one
 * weakly, which is how the script command finds it.
 */
#include "tutorial/tutorial_part.h"

#include "app/application.h"
#include "app/analytics/analytics_manager.h"
#include "app/player_data_adapter.h"
#include "board/board_events.h"
#include "board/game_grid.h"
#include "core/merge_core.h"
#include "data/shared_values.h"
#include "engine/runtime/harness.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/script_runner.h"
#include "engine/ui/button.h"
#include "engine/ui/render_list.h"
#include "screens/main_screen_navigation_system.h"
#include "tasks/order_screens.h"
#include "tasks/player_task_data.h"
#include "tutorial/tutorial_scene.h"

namespace plumbelle {

namespace {

constexpr const char* kFirstOrder = "Task1";
constexpr double kScriptDragSeconds = 0.5;

// The first button of that name below `screen` that shows whenever the screen does, depth first: the screen
// itself may be closed (the tutorial points into it while it comes in).
ui::Button* FindShownButton(ui::Node* screen, std::string_view name) {
  if (!screen) return nullptr;
  for (const auto& child : screen->Children()) {
    // A hidden child is skipped with everything below it. Only the child's own flag is read, so a
    // closed screen above it does not matter.
    if (!child->ActiveSelf()) continue;
    if (child->Name() == name)
      if (auto* button = dynamic_cast<ui::Button*>(child.get())) return button;
    // A node that has the name but is not a button does not end the search; its children are still
    // looked through.
    if (auto* found = FindShownButton(child.get(), name)) return found;
  }
  return nullptr;
}

class TutorialPart {
 public:
  TutorialPart(GameSceneContext& c) : _app(c.app) {
    ui::Node& scene = c.sceneRoot;
    ui::Node& screens = c.screensRoot;
    ui::Node* boardPlace = scene.FindByPath("Game/Board");
    runtime::Runtime& rt = c.runtime;
    PlayerDataAdapter& playerData = c.playerData;
    MainScreenNavigationSystem& opener = c.screens;
    AnalyticsManager& analytics = c.app.Analytics();
    PlayerTaskData& story = c.app.TaskStore();

    TutorialSceneLinks links{
        c.app.Shared().tutorialStep,
        c.app.Preferences(),
        [&playerData]() -> GameState& { return playerData.GetCurrentState(); },
        [&playerData] { playerData.SaveCurrentData(); },
        [&analytics](const std::string& name) { analytics.SetEventWith(name); },
        screens,
        opener};
    links.cellPosition = [&rt](int x, int y) { return rt.BoardCellCenter(x, y); };
    links.boardRect = [boardPlace]() -> std::optional<Rect> {
      if (!boardPlace) return std::nullopt;
      return CanvasBounds(*boardPlace);
    };
    links.setBoardInput = [boardPlace](bool on) {
      // Switches raycasts for the whole board group; the board stays visible.
      if (boardPlace) boardPlace->Group().SetBlocksRaycasts(on);
    };
    links.hitTest = [&rt](Vec2 p) {
      std::vector<const ui::Node*> nodes;
      // Keeps the order of the hit test, since the overlay expects the topmost node first.
      for (const auto& hit : ui::HitTestAll(rt.UiRoot(), p)) nodes.push_back(hit.node);
      return nodes;
    };
    links.showFirstBakeryScene = [&story, &opener](std::function<void()> onClosed) {
      // If the order is unknown this returns false before onClosed is moved, and the controller
      // then runs its own copy so the tutorial goes on.
      const TaskData* first = story.FindTaskDataById(kFirstOrder);
      // After the opening popup has gone: it is still leaving when the step that opens this comes.
      return first && opener.Open<screen::BakeryDialog>(first, {.delayed = true, .onDone = std::move(onClosed)});
    };
    // The buttons are looked up on each call and not stored, so a node that is missing now can
    // still be found later.
    links.taskButton = [&scene] { return scene.FindByPathAs<ui::Button>("Game/NavBar/Tasks"); };
    links.completeButton = [&screens] { return FindShownButton(screens.FindChild("TaskList"), "Complete"); };
    links.toGameBoard = [&screens] { return screens.FindByPathAs<ui::Button>("TaskList/Panel/ToGameBoard"); };
    links.infoPanel = [&scene] { return scene.FindByPath("Game/ItemInfo"); };
    // Must exist before the subscriptions below, because their handlers use _scene and the
    // data-ready one may run as soon as it subscribes.
    _scene = std::make_unique<TutorialScene>(std::move(links));

    // Without a board the scene still gets the data-ready signal, but no merges, spawns or board
    // start.
    if (c.board) {
      _subscriptions.Add(c.board->events.OnMergedElement
                             .Subscribe([this](const MergedElement& merge) { _scene->OnMerged(merge.merged); })
                             .Release());
      _subscriptions.Add(c.board->mergeCore.OnSpawnNewElement.Subscribe(
          [this](const ElementPtr& item) { _scene->OnSpawned(item); }));
      // The board starts as soon as the data is ready, which may already have happened.
      if (c.board->grid.IsStarted()) {
        _scene->OnBoardStarted();
      } else {
        c.board->grid.SetTutorialSubscriber([this](GameGrid&) { _scene->OnBoardStarted(); });
      }
    }
    _subscriptions.Add(playerData.IsDataReady().Subscribe([this](const bool& ready) {
      // Only the first true counts: a sequence of false, true, false, true calls OnDataReady once.
      if (!ready || _dataReady) return;
      _dataReady = true;
      _scene->OnDataReady();
    }));
    _app.SetDumpSection("tutorial", [this] { return _scene->Dump(); });
  }

  ~TutorialPart() {
    // The dump callback and the subscriptions hold `this`, so they are dropped while _scene is
    // still alive.
    _app.SetDumpSection("tutorial", nullptr);
    _subscriptions.Dispose();
  }

  // Makes the gesture the arrow shows; an error text when it shows none or points at the wrong items.
  std::string FollowArrow(runtime::Runtime& rt) {
    const TutorialScene::Gesture gesture = _scene->ArrowGesture();
    runtime::Harness harness(rt);
    // An empty result means the gesture was made. The kind decides which fields are read: a drag
    // uses both cells, a cell tap only `from`, and a plain tap the canvas point.
    switch (gesture.kind) {
      case TutorialScene::Gesture::Kind::none: return "the tutorial's arrow shows nothing to do";
      case TutorialScene::Gesture::Kind::drag: harness.DragCell(gesture.from.x, gesture.from.y, gesture.to.x, gesture.to.y, kScriptDragSeconds); break;
      case TutorialScene::Gesture::Kind::tapCell: harness.TapCell(gesture.from.x, gesture.from.y); break;
      case TutorialScene::Gesture::Kind::tap: harness.Tap(gesture.point); break;
    }
    return {};
  }

 private:
  Application& _app;
  std::unique_ptr<TutorialScene> _scene;
  bool _dataReady = false;
  // Declared after _scene, so it is also destroyed before it.
  rx::CompositeDisposable _subscriptions;
};

}  // namespace

GameScenePart CreateTutorialPart(runtime::Runtime* scripts) {
  // The command and the factory share this one slot. The pointer inside is weak, so the command,
  // registered once, does not keep a finished scene's part alive.
  auto current = std::make_shared<std::weak_ptr<TutorialPart>>();
  if (scripts) {
    scripts->RegisterScriptCommand("follow-arrow", "follow-arrow", [current, scripts](const runtime::ScriptArgs& args) {
      args.ExpectCount(0, 0);
      // The locked pointer keeps the part alive until the gesture is done.
      const auto part = current->lock();
      if (!part) throw runtime::ScriptError("there is no tutorial in this scene");
      const std::string error = part->FollowArrow(*scripts);
      if (!error.empty()) throw runtime::ScriptError(error);
    });
  }
  return [current](GameSceneContext& context) -> std::shared_ptr<void> {
    auto part = std::make_shared<TutorialPart>(context);
    *current = part;
    // The caller owns the part. Although typed as void, the shared pointer still runs
    // TutorialPart's destructor.
    return part;
  };
}

}  // namespace plumbelle

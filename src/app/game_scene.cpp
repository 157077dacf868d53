/*
 * Builds a game scene on load and takes it apart on unload. The services come first, then the
 * popups, then the board from the application's factory or a plain grid of tiles, and then the
 * optional economy, orders and tutorial parts, which receive what they need through a shared
 * context. The app's pause and focus notices are connected and the controller started near the
 * end, when the screens they lead to exist. Unloading drops whatever uses the board before the
 * board itself.
 */
#include "app/game_scene.h"

#include "app/save_notice.h"

#include "analytics/analytics_manager.h"
#include "app/application.h"
#include "app/economy_part.h"
#include "app/game_controller.h"
#include "app/orders_part.h"
#include "app/player_data_adapter.h"
#include "app/scene_parts.h"
#include "app/sound_manager.h"
#include "board/board_attach.h"
#include "board/board_dump.h"
#include "board/board_view.h"
#include "board/game_grid.h"
#include "data/game_state.h"
#include "data/shared_values.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/runtime/runtime.h"
#include "platform/notify/local_notification_service.h"
#include "screens/exp_level_popup.h"
#include "screens/header_view.h"
#include "screens/main_screen_navigation_system.h"
#include "screens/popups.h"
#include "screens/save_conflict_popup.h"
#include "screens/ui_style.h"
#include "tasks/tasks_core.h"
#include "tutorial/tutorial_part.h"

namespace plumbelle {

using namespace style;

// The scene around the board, as the board sees it.
class GameSceneBoardHost final : public IBoardHost {
 public:
  GameSceneBoardHost(MainScreenNavigationSystem& screens, HeaderView& header, SoundManager& sound)
      : _screens(screens), _header(header), _sound(sound) {}
  void ShowOutOfEnergyPopUp() override { _screens.ShowOutOfEnergyPopUp(); }
  std::optional<Vec2> HeaderTarget(Resource resource) override {
    switch (resource) {
      case Resource::Energy: return _header.GetEnergyIconWorldPos();
      case Resource::Gold: return _header.GetGoldIconWorldPos();
      case Resource::Gems: return _header.GetGemIconWorldPos();
      case Resource::Exp: return _header.GetExpIconWorldPos();
    }
    // Each case above returns, so this is reached only by a value outside them; the board then has
    // no place to fly to.
    return std::nullopt;
  }
  void PlaySound(Audio key) override { _sound.PlaySound(key); }

 private:
  MainScreenNavigationSystem& _screens;
  HeaderView& _header;
  SoundManager& _sound;
};

GameScene::GameScene(Application& app) : _app(app) {}

GameScene::~GameScene() {
  // The check keeps a scene that is destroyed late from wiping out the entry of a newer one.
  if (_app.CurrentGameScene() == this) _app.SetCurrentGameScene(nullptr);
}

void GameScene::OnLoad(ui::Node& root) {
  auto& rt = _app.GetRuntime();
  auto& playerData = _app.PlayerDataView();
  // Registered before the services exist, so code that runs during loading can find the scene. The
  // accessors that return references, such as Screens(), may be used only once the matching
  // service has been built.
  _app.SetCurrentGameScene(this);

  // The scene's backdrop is the runtime's clear colour: one full-screen layer less to blend each frame.

  auto* game = root.AddChild<ui::Node>("Game");
  game->Stretch();
  _boardRoot = game->AddChild<ui::Node>("Board");
  _boardRoot->Place(ui::Anchor::Top, {0, 176}, {1080, 1420});  // right under the header: no dead band
  style::MoveWithTheBoard(*_boardRoot);

  // Made before the "Screens" node, so that popups lie over the header. It is wired up further
  // down, when the services it needs are there.
  _header = std::make_unique<HeaderView>(root);

  auto* screens = root.AddChild<ui::Node>("Screens");
  screens->Stretch();

  _screens = std::make_unique<MainScreenNavigationSystem>(rt.GetScheduler(), _app.Preferences());
  _sound = std::make_unique<SoundManager>(rt.Audio(), rt.GetScheduler(), _app.Preferences().Audio(),
                                          _app.Options().assetDir.string());
  _sound->Construct(playerData);
  // The opener is built before the sound manager and gets it here, in a second step.
  _screens->Construct(_app.Navigation(), _sound.get());
  _controller = std::make_unique<GameController>(_app.Preferences(), _app.Shared(), rt.GetClock(), rt.GetScheduler(),
                                                 [&rt](double scale) { rt.SetTimeScale(scale); });
  _controller->Construct(_screens.get(), playerData, &_app.Notifications());
  _controller->SetAppActivationReporter([this] { _app.Analytics().ActivateSocialApp(); });
  // Comes after the controller, because the header shows the controller's energy countdown.
  _header->Construct(playerData, *_screens, _controller->EnergyCountdown());

  _simpleMessage = std::make_unique<SimpleMessagePopup>(*screens, *_screens);
  _confirmation =
      std::make_unique<ConfirmationPopup>(*screens, *_screens, [this] { return _header->GetEnergyIconWorldPos(); });
  _loading = std::make_unique<LoadingPopup>(*screens, *_screens);
  _expLevelController = std::make_unique<ExpLevelController>(playerData);
  _expLevel = std::make_unique<ExpLevelPopup>(*screens, *_expLevelController, *_screens);
  _levelUp = std::make_unique<LevelUpPopup>(*screens, playerData, *_screens, [this](int level) {
    auto& analytics = _app.Analytics();
    // A new level is reported three times: as an event with the level in its name, such as
    // "engage.level.achieved:7", as an event with the level as a value, and as a social event.
    analytics.DesignEvent("engage.level.achieved:" + std::to_string(level));
    EventValue value;
    value.name = "level";
    value.value = std::int64_t{level};
    analytics.SetEventWithParams("engage.level.achieved", {value});
    analytics.SocialLevelAchieved(level);
  });

  _boardHost = std::make_unique<GameSceneBoardHost>(*_screens, *_header, *_sound);
  if (_app.Options().boardFactory) {
    // The context lives only in this block: a factory may keep the objects it refers to, but not
    // the context itself.
    BoardAttachContext context{*_boardRoot,  rt,           playerData,           *_boardHost, *_screens,
                               *_header,     _app.Shared(), _app.Preferences().Tutorial(), _app.GetRandom()};
    _board = _app.Options().boardFactory(context);
  }
  // The result is tested and not the option, so a factory that returns nothing also leads to the
  // plain tiles.
  if (_board) {
    AttachTasks(playerData);
  } else {
    BuildPlaceholderBoard();
  }
  // Filled in after AttachTasks, which creates _sceneBoard. Its pointer stays null without a
  // board, and BuildParts leaves the orders out on that account.
  GameSceneContext context{root,      *screens, rt,      _app,        playerData,
                           *_screens, *_header, *_sound, *_controller, _sceneBoard.get()};
  BuildParts(context);

  // Last, so that it lies over everything; it takes no touches.
  _saveNotice = std::make_unique<SaveNotice>(root, _app.GetPlayerData().SaveProblem(), _app.TakeDamagedSaveMessage(),
                                             rt.GetScheduler());
  WatchSaveConflicts(*screens);

  _notices.Add(rt.OnApplicationPause.Subscribe([this](const bool& paused) { _controller->OnApplicationPause(paused); }));
  _notices.Add(rt.OnApplicationFocus.Subscribe([this](const bool& focused) { _controller->OnApplicationFocus(focused); }));
  // Comes after the parts and popups because the controller may open the tutorial as soon as it
  // finds the data ready.
  _controller->Start();
  if (_app.TakeReopenSettings()) _screens->ShowSettings();
}

// When this device's game and another device's met, the player is asked which to keep, over any screen.
void GameScene::WatchSaveConflicts(ui::Node& screens) {
  auto& rt = _app.GetRuntime();
  _saveConflict = std::make_unique<SaveConflictPopup>(screens, *_screens);
  _notices.Add(_app.GetPlayerData().SaveConflict().Subscribe([this, &rt](const std::shared_ptr<const SaveConflictSides>& sides) {
    // Null means there is no conflict to settle; a popup that is already open is left as it is.
    if (!sides) return;
    // The answer may load the other game, which ends this scene: not from inside its own button.
    auto model = DescribeSaveConflict(*sides, rt.GetClock(), [&app = _app, &rt](bool keepThisDevice) {
      // Captures the application and not this, since the scene may be gone when the next frame
      // runs.
      rt.GetScheduler().NextFrame([&app, keepThisDevice] { app.SettleSaveConflict(keepThisDevice); });
    });
    // A new conflict while the question is on screen replaces its content, so the popup is not
    // opened a second time.
    if (_saveConflict->IsOpen()) {
      _saveConflict->Show(model);
    } else {
      _screens->Open<screen::SaveConflict>(std::move(model));
    }
  }));
}

// In this order: the orders' views go above the economy's, and the tutorial points at the orders' buttons.
void GameScene::BuildParts(GameSceneContext& context) {
  const ScenePartChoice& choice = _app.Options().parts;
  if (choice.economy) _economy = std::make_unique<EconomyPart>(context);
  if (choice.orders) {
    if (context.board) {
      _orders = std::make_unique<OrdersPart>(context);
    } else {
      log::Warning("No board in this scene: the orders and the story stay away");
    }
  }
  if (!choice.tutorial) return;
  TutorialTargets targets;
  if (_orders) {
    OrdersPart& orders = *_orders;
    // These are asked when the tutorial needs a target, not now. They refer to the orders part, so
    // the tutorial has to be dropped before it. Without orders the targets stay empty.
    targets.taskButton = [&orders] { return &orders.Buttons().open; };
    targets.completeButton = [&orders] { return orders.Buttons().shownComplete(); };
    targets.toGameBoard = [&orders] { return &orders.Buttons().backToBoard; };
    targets.infoPanel = [&orders] { return &orders.ItemInfoPanel(); };
  }
  std::optional<TutorialBoard> board;
  // Stays empty without a board, and the tutorial part is built all the same.
  if (_sceneBoard) board.emplace(TutorialBoard{_sceneBoard->mergeCore, _sceneBoard->grid});
  _tutorial = std::make_unique<TutorialPart>(TutorialPartServices{
      context.runtime, context.screensRoot, _boardRoot, *_screens, context.playerData, _app.Shared().tutorialStep,
      _app.Preferences().Tutorial(), _app.Analytics(), _app.TaskStore(), board, std::move(targets),
      [this](std::function<nlohmann::ordered_json()> dump) { _app.SetDumpSection("tutorial", std::move(dump)); }});
}

void GameScene::AttachTasks(PlayerDataAdapter& playerData) {
  _tasks = std::make_unique<TasksCore>(_board->Core(), _app.TaskStore());
  // Bundles the board's pieces with the tracker for the other parts, so the tracker must exist
  // first.
  _sceneBoard = std::make_unique<SceneBoard>(
      SceneBoard{_board->Core(), _board->Grid(), _board->Events(), *_tasks, _board->Requirements()});
  // The tracker exists at once but gets its saved state only when the player data is ready.
  _tasksReady.Add(playerData.IsDataReady().Subscribe([this, &playerData](const bool& ready) {
    if (ready) _tasks->Init(playerData.GetCurrentState().taskGameState);
  }));
  // The callback reads the board through this, so OnUnload removes the section before the board
  // goes.
  _app.SetDumpSection("boardView", [this, &playerData] {
    return DumpBoardView(_board->Grid(), _board->View().Clouds(), _board->Core(), playerData.GetCurrentState());
  });
}

void GameScene::BuildPlaceholderBoard() {
  // 7 × 9 soft tiles so the scene reads as a board before the board itself is attached.
  auto* plate = _boardRoot->AddChild<ui::Image>("Plate");
  plate->Place(ui::Anchor::Center, {0, 0}, {1060, 1360});
  plate->SetColor(Color::Hex(0xF2CFA5)).SetCornerRadius(radius::Panel);
  for (int x = 0; x < 7; ++x) {
    for (int y = 0; y < 9; ++y) {
      auto* tile = plate->AddChild<ui::Image>("Cell_" + std::to_string(x) + "_" + std::to_string(y));
      // Tiles of 140 with gaps of 10 make a step of 150, which fills the plate exactly: 10 + 7 ×
      // 150 = 1060 across and 10 + 9 × 150 = 1360 up. Negative y goes upwards, so row 0 is at the
      // bottom.
      tile->Place(ui::Anchor::BottomLeft, {10 + 150.0f * x, -10 - 150.0f * y}, {140, 140});
      // The sum of column and row changes parity from each tile to its neighbour, which gives a
      // chequered pattern.
      tile->SetColor((x + y) % 2 ? Color::Hex(0xFFF8EE) : Color::Hex(0xFFEFD9)).SetCornerRadius(28);
    }
  }
}

void GameScene::OnUnload() {
  // First, so that no pause, focus or save conflict notice reaches a scene that is half taken
  // down.
  _notices.Clear();
  _saveNotice.reset();
  // Goes before the orders, whose buttons its targets refer to.
  _tutorial.reset();
  _orders.reset();
  _economy.reset();
  _tasksReady.Clear();
  if (_board) _app.SetDumpSection("boardView", nullptr);
  // The bundle, then the tracker, then the board: each was built from the one released after it.
  _sceneBoard.reset();
  _tasks.reset();
  _board.reset();
  // The opener, sound, header and popups only let go here or stay as they are; they are destroyed
  // with the scene object. The checks cover a scene that never loaded.
  if (_screens) _screens->Release();
  if (_sound) _sound->Dispose();
  _app.SetCurrentGameScene(nullptr);
}

}  // namespace plumbelle

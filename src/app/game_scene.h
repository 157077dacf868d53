// The game scene: background, the board's place ("Game/Board"), the header, every screen of the scene under
// "Screens", and the scene's services — the screen opener, sound, the main scene controller — built when
// the scene loads and released when it unloads.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/rx/disposable.h"
#include "engine/runtime/scene_manager.h"

namespace plumbelle {

class Application;
class PlayerDataAdapter;
class MainScreenNavigationSystem;
class SoundManager;
class GameController;
class HeaderView;
class SimpleMessagePopup;
class ConfirmationPopup;
class LoadingPopup;
class ExpLevelController;
class ExpLevelPopup;
class LevelUpPopup;
class GameSceneBoardHost;
class AttachedBoard;
class TasksCore;
struct SceneBoard;
struct GameSceneContext;
class EconomyPart;
class OrdersPart;
class TutorialPart;

class GameScene final : public runtime::Scene {
 public:
  explicit GameScene(Application& app);
  ~GameScene() override;

  void OnLoad(ui::Node& root) override;
  void OnUnload() override;

  MainScreenNavigationSystem& Screens() { return *_screens; }
  SoundManager& Sound() { return *_sound; }
  GameController& Controller() { return *_controller; }
  HeaderView& Header() { return *_header; }
  ui::Node* BoardRoot() const { return _boardRoot; }
  bool HasBoard() const { return static_cast<bool>(_board); }
  // The board, its events and the order tracker; null when the scene has no board.
  SceneBoard* Board() { return _sceneBoard.get(); }
  // The parts the application chose for the scene (null when left out).
  OrdersPart* Orders() { return _orders.get(); }
  TutorialPart* Tutorial() { return _tutorial.get(); }

 private:
  void BuildPlaceholderBoard();
  // The order tracker follows the board's spawns, removals and merges from the moment the data is ready.
  void AttachTasks(PlayerDataAdapter& playerData);
  void BuildParts(GameSceneContext& context);
  void WatchSaveConflicts(ui::Node& screens);

  Application& _app;
  std::unique_ptr<MainScreenNavigationSystem> _screens;
  std::unique_ptr<SoundManager> _sound;
  std::unique_ptr<GameController> _controller;
  std::unique_ptr<HeaderView> _header;
  std::unique_ptr<SimpleMessagePopup> _simpleMessage;
  std::unique_ptr<ConfirmationPopup> _confirmation;
  std::unique_ptr<LoadingPopup> _loading;
  std::unique_ptr<ExpLevelController> _expLevelController;
  std::unique_ptr<ExpLevelPopup> _expLevel;
  std::unique_ptr<LevelUpPopup> _levelUp;
  std::unique_ptr<GameSceneBoardHost> _boardHost;
  std::unique_ptr<AttachedBoard> _board;
  std::unique_ptr<TasksCore> _tasks;
  std::unique_ptr<SceneBoard> _sceneBoard;
  rx::CompositeDisposable _tasksReady;
  std::unique_ptr<EconomyPart> _economy;
  std::unique_ptr<OrdersPart> _orders;
  std::unique_ptr<class SaveNotice> _saveNotice;
  std::unique_ptr<class SaveConflictPopup> _saveConflict;
  std::unique_ptr<TutorialPart> _tutorial;
  ui::Node* _boardRoot = nullptr;
  rx::CompositeDisposable _notices;
};

}  // namespace plumbelle

// How later parts of the game (task list, shop, settings, tutorial...) join the game scene without the scene
// knowing them: each is a function the application is given (AppOptions::sceneParts) and the scene calls
// once it has built its own screens and the board, in order. A part builds its nodes (its screens under
// `screensRoot`; each view registers itself with the opener, `opener.Register<screen::Shop>(...)`) and returns
// what must live as long as the scene, registration handles included.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace plumbelle {

namespace runtime {
class Runtime;
}
namespace ui {
class Node;
}
class Application;
class PlayerDataAdapter;
class MainScreenNavigationSystem;
class HeaderView;
class SoundManager;
class GameController;
class MergeCore;
class GameGrid;
struct BoardEvents;
class TasksCore;
class ItemRequirementsRelay;

// The scene's board as its parts see it: the merge engine, the board controller, the board's events, the
// order tracker that follows them and the socket for the order bookkeeping behind the board's order marks.
struct SceneBoard {
  MergeCore& mergeCore;
  GameGrid& grid;
  BoardEvents& events;
  TasksCore& tasks;
  ItemRequirementsRelay& orderMarks;
};

struct GameSceneContext {
  ui::Node& sceneRoot;
  ui::Node& screensRoot;  // "Screens": popups go here
  runtime::Runtime& runtime;
  Application& app;        // application-wide services (preferences, shared values, navigation, analytics...)
  PlayerDataAdapter& playerData;
  MainScreenNavigationSystem& screens;
  HeaderView& header;
  SoundManager& sound;
  GameController& controller;
  SceneBoard* board;  // null when the scene has no board
};

using GameScenePart = std::function<std::shared_ptr<void>(GameSceneContext& context)>;
using GameSceneParts = std::vector<GameScenePart>;

}  // namespace plumbelle

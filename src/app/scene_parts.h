// What the game scene hands the parts it builds around the board (see README.md in this folder for the order
// and why). The parts here are app code: they take the application-wide services and the scene's own and
// give each view and controller the few things it asks for.
#pragma once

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

// Which of the game's parts a scene gets; the game has them all, tests leave out what they do not look at.
struct ScenePartChoice {
  bool economy = false;   // the shop, the out-of-energy popup, settings, rate-us, ads video, store sheet
  bool orders = false;    // the task list, the story popups, the bottom bar, the item info bar (needs a board)
  bool tutorial = false;  // the guided first play (points at the orders' buttons when they are there)
};

// The scene's board as its parts see it: the merge engine, the board controller, the board's events, the
// order tracker that follows them and the socket for the order bookkeeping behind the board's order marks.
struct SceneBoard {
  MergeCore& mergeCore;
  GameGrid& grid;
  const BoardEvents& events;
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

}  // namespace plumbelle

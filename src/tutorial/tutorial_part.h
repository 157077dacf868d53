// The guided first play as a part of the game scene: it links the tutorial to the board, the bottom bar,
// the task list and the story dialog and shows testers its state. FollowArrow makes the gesture a player
// following the arrow makes (the shown merge, the tap on the shown cell, the tap on the highlighted button).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/rx/disposable.h"
#include "engine/rx/reactive_property.h"

namespace plumbelle {

namespace runtime {
class Runtime;
}
namespace ui {
class Button;
class Node;
}
class AnalyticsManager;
class GameGrid;
class MainScreenNavigationSystem;
class MergeCore;
class PlayerDataAccess;
class PlayerTaskData;
class TutorialPreferences;
class TutorialScene;

// What the tutorial points at in the scene's other parts, looked up when needed (unset or null while the
// scene does not have them).
struct TutorialTargets {
  std::function<ui::Button*()> taskButton;      // the board's way to the task list
  std::function<ui::Button*()> completeButton;  // the day's card's hand-in button
  std::function<ui::Button*()> toGameBoard;     // the task list's way back
  std::function<ui::Node*()> infoPanel;         // the item info panel under the board
};

struct TutorialBoard {
  MergeCore& mergeCore;
  GameGrid& grid;
};

struct TutorialPartServices {
  runtime::Runtime& runtime;
  ui::Node& screensRoot;  // the opening popup and the overlay go with the other screens
  ui::Node* boardPlace;   // where the board is shown (its input is switched off while the tutorial talks)
  MainScreenNavigationSystem& opener;
  PlayerDataAccess& playerData;
  rx::ReactiveProperty<int>& tutorialStep;
  TutorialPreferences& preferences;
  AnalyticsManager& analytics;
  PlayerTaskData& story;
  std::optional<TutorialBoard> board;  // none when the scene has no board
  TutorialTargets targets;
  // Shows a tester the tutorial's state ("tutorial" in the state dump); an empty function takes it away.
  std::function<void(std::function<nlohmann::ordered_json()>)> showInDump;
};

class TutorialPart {
 public:
  explicit TutorialPart(TutorialPartServices services);
  ~TutorialPart();
  TutorialPart(const TutorialPart&) = delete;
  TutorialPart& operator=(const TutorialPart&) = delete;

  // Makes the gesture the arrow shows; an error text when it shows none.
  std::string FollowArrow();

 private:
  runtime::Runtime& _runtime;
  std::function<void(std::function<nlohmann::ordered_json()>)> _showInDump;
  std::unique_ptr<TutorialScene> _scene;
  bool _dataReady = false;
  rx::CompositeDisposable _subscriptions;
};

}  // namespace plumbelle

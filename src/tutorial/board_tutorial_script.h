// The board's share of the guided first play. It follows the shared tutorial step from the moment the board
// has started: at step 1 it fills the energy, at step 2 it opens the first order's dialog, from step 3 it
// chains the scripted merges, the tap on the new source and the last merge (each guide set up when the one
// before is done), then it points at the task-list button (steps 8 and 12) and records the end of the
// tutorial at step 11. It keeps no state of its own beyond its subscription.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/rx/disposable.h"
#include "engine/rx/reactive_property.h"
#include "tutorial/tutor_screen_controller.h"

namespace plumbelle {

class TutorialPreferences;
class GameState;

class BoardTutorialScript {
 public:
  struct Services {
    rx::ReactiveProperty<int>& tutorialStep;
    TutorScreenController& tutor;
    TutorialPreferences& preferences;
    std::function<GameState&()> state;
    std::function<void()> saveNow;
    std::function<void(const std::string&)> sendEvent;
    // The board's button that opens the task list (none while the scene has not built it).
    std::function<std::optional<TutorTarget>()> toTaskScreen;
  };

  explicit BoardTutorialScript(Services services);
  ~BoardTutorialScript();
  BoardTutorialScript(const BoardTutorialScript&) = delete;
  BoardTutorialScript& operator=(const BoardTutorialScript&) = delete;

  // The board has started: follow the step from now on (its current value included).
  void SubscribeToTutorial();

 private:
  void OnStep(int step);
  void Guide(int completedStep);
  void HighlightTaskButton(int nextStep, const char* event);
  void SetStep(int step) { _s.tutorialStep.SetValueAndForceNotify(step); }
  void Send(const std::string& event) {
    if (_s.sendEvent) _s.sendEvent(event);
  }
  void SaveNow() {
    if (_s.saveNow) _s.saveNow();
  }

  Services _s;
  int _lastStep = 0;
  rx::CompositeDisposable _subscription;
};

}  // namespace plumbelle

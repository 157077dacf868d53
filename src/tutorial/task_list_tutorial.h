// The task list's share of the guided first play, for the cards of day "1": at steps 9 and 13 it points at
// the card's complete button, at steps 10 and 14 at the list's way back to the board. Each click sends its
// event and moves the step on; the way back also ends the hard mode and saves. The buttons then do what they
// always do (the hand-in, the way back).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/rx/disposable.h"
#include "engine/rx/reactive_property.h"
#include "tutorial/tutor_screen_controller.h"

namespace plumbelle {

class TaskListTutorial {
 public:
  using TargetSource = std::function<std::optional<TutorTarget>()>;
  struct Services {
    rx::ReactiveProperty<int>& tutorialStep;
    TutorScreenController& tutor;
    std::function<void()> saveNow;
    std::function<void(const std::string&)> sendEvent;
  };

  explicit TaskListTutorial(Services services) : _s(std::move(services)) {}

  // Hooks one day-"1" card in: its complete button and the list's to-board button, from now (the current
  // step included) until the returned subscription ends.
  [[nodiscard]] rx::Disposable BindCard(TargetSource completeButton, TargetSource toGameBoard);

 private:
  void OnStep(int step, const TargetSource& completeButton, const TargetSource& toGameBoard);
  void Highlight(const TargetSource& source, ArrowPosition arrow, std::function<void()> onClick);

  Services _s;
};

}  // namespace plumbelle

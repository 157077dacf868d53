// The overlay's part in the task list's steps of the guided first play, for the cards of day "1": at steps 9
// and 13 it points at the card's complete button, at steps 10 and 14 at the list's way back to the board, and
// a tap on the way back ends the hard mode. The list's own buttons send the events, save and move the step on.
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

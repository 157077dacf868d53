/*
 * Turns tutorial steps 9, 10, 13 and 14 into highlights on the task list. A bound card's
 * subscription feeds the step into a switch that picks the button, the arrow's side and the click
 * action. That action moves the shared step on, and the resulting notification leads to the next
 * highlight.
 */
#include "tutorial/task_list_tutorial.h"

#include "core/i18n.h"
#include "engine/log/log.h"

namespace plumbelle {

// The subscription captures this object, so the object must outlive the returned Disposable.
rx::Disposable TaskListTutorial::BindCard(TargetSource completeButton, TargetSource toGameBoard) {
  return _s.tutorialStep.Subscribe([this, completeButton, toGameBoard](const int& step) {
    if (step != 0) OnStep(step, completeButton, toGameBoard);
  });
}

void TaskListTutorial::OnStep(int step, const TargetSource& completeButton, const TargetSource& toGameBoard) {
  auto handIn = [this](int completed) {
    return [this, completed] {
      if (_s.sendEvent) _s.sendEvent("progress.tutorial.step" + std::to_string(completed) + ".completed");
      _s.tutorialStep.SetValueAndForceNotify(completed + 1);
    };
  };
  // The hard mode ends before the step moves on: SetIsHardTutorial(false) also takes the overlay
  // down and would hide a highlight started by the new step.
  auto backToBoard = [this](int completed) {
    return [this, completed] {
      _s.tutor.SetIsHardTutorial(false);
      if (_s.saveNow) _s.saveNow();
      if (_s.sendEvent) _s.sendEvent("progress.tutorial.step" + std::to_string(completed) + ".completed");
      _s.tutorialStep.SetValueAndForceNotify(completed + 1);
    };
  };
  switch (step) {
    case 9:
    case 13: Highlight(completeButton, ArrowPosition::top, handIn(step)); break;
    case 10:
    case 14: Highlight(toGameBoard, ArrowPosition::right, backToBoard(step)); break;
    default: break;
  }
}

void TaskListTutorial::Highlight(const TargetSource& source, ArrowPosition arrow, std::function<void()> onClick) {
  std::optional<TutorTarget> target = source ? source() : std::nullopt;
  if (!target) {
    // Nothing to point at: the step goes on as if it had been clicked, so nobody waits for a tap that
    // cannot happen.
    log::Warning("The task list has no button to point at for this tutorial step; going on");
    if (onClick) onClick();
    return;
  }
  Vec2 position;
  if (target->canvasRect) {
    // For a rect at (100, 200) sized 80 by 40, right gives (180, 220) and top gives (140, 200).
    if (const auto rect = target->canvasRect()) {
      position = arrow == ArrowPosition::right ? Vec2{rect->Right(), rect->y + rect->h * 0.5f}
                                               : Vec2{rect->x + rect->w * 0.5f, rect->y};
    }
  }
  _s.tutor.ShowAreaHighlight(_("Click here"), position, arrow, {*target}, std::move(onClick), false, {0.0f, 1.0f});
}

}  // namespace plumbelle

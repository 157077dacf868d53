#include "tutorial/task_list_tutorial.h"

#include "engine/log/log.h"

namespace plumbelle {

rx::Disposable TaskListTutorial::BindCard(TargetSource completeButton, TargetSource toGameBoard) {
  return _s.tutorialStep.Subscribe([this, completeButton, toGameBoard](const int& step) {
    if (step != 0) OnStep(step, completeButton, toGameBoard);
  });
}

void TaskListTutorial::OnStep(int step, const TargetSource& completeButton, const TargetSource& toGameBoard) {
  const auto endHardMode = [this] { _s.tutor.SetIsHardTutorial(false); };
  switch (step) {
    case 9:
    case 13: Highlight(completeButton, ArrowPosition::top, nullptr); break;
    case 10:
    case 14: Highlight(toGameBoard, ArrowPosition::right, endHardMode); break;
    default: break;
  }
}

void TaskListTutorial::Highlight(const TargetSource& source, ArrowPosition arrow, std::function<void()> onClick) {
  std::optional<TutorTarget> target = source ? source() : std::nullopt;
  if (!target) {
    // Nothing to point at: the overlay stays out of the way and the list's buttons still move the step on.
    log::Warning("The task list has no button to point at for this tutorial step");
    return;
  }
  Vec2 position;
  if (target->canvasRect) {
    if (const auto rect = target->canvasRect()) {
      position = arrow == ArrowPosition::right ? Vec2{rect->Right(), rect->y + rect->h * 0.5f}
                                               : Vec2{rect->x + rect->w * 0.5f, rect->y};
    }
  }
  _s.tutor.ShowAreaHighlight("Click here", position, arrow, {*target}, std::move(onClick), false, {0.0f, 1.0f});
}

}  // namespace plumbelle

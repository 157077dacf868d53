#include "tutorial/task_list_tutorial.h"

#include "engine/log/log.h"

namespace plumbelle {

rx::Disposable TaskListTutorial::BindCard(TargetSource completeButton, TargetSource toGameBoard) {
  return _s.tutorialStep.Subscribe([this, completeButton, toGameBoard](const int& step) {
    if (step != 0) OnStep(step, completeButton, toGameBoard);
  });
}

void TaskListTutorial::OnStep(int step, const TargetSource& completeButton, const TargetSource& toGameBoard) {
  auto handIn = [this](const char* event, int next) {
    return [this, name = std::string(event), next] {
      if (_s.sendEvent) _s.sendEvent(name);
      _s.tutorialStep.SetValueAndForceNotify(next);
    };
  };
  auto backToBoard = [this](const char* event, int next) {
    return [this, name = std::string(event), next] {
      _s.tutor.SetIsHardTutorial(false);
      if (_s.saveNow) _s.saveNow();
      if (_s.sendEvent) _s.sendEvent(name);
      _s.tutorialStep.SetValueAndForceNotify(next);
    };
  };
  switch (step) {
    case 9: Highlight(completeButton, ArrowPosition::top, handIn("progress.tutorial.step9.completed", 10)); break;
    case 10: Highlight(toGameBoard, ArrowPosition::right, backToBoard("progress.tutorial.step10.completed", 11)); break;
    case 13: Highlight(completeButton, ArrowPosition::top, handIn("progress.tutorial.step13.completed", 14)); break;
    case 14: Highlight(toGameBoard, ArrowPosition::right, backToBoard("progress.tutorial.step14.completed", 15)); break;
    default: break;
  }
}

void TaskListTutorial::Highlight(const TargetSource& source, ArrowPosition arrow, std::function<void()> onClick) {
  std::optional<TutorTarget> target = source ? source() : std::nullopt;
  if (!target) {
    // The button is not there to be pointed at; the step goes on as if it had been clicked, so nobody waits
    // for a tap that cannot happen.
    log::Warning("The task list has no button to point at for this tutorial step; going on");
    onClick();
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

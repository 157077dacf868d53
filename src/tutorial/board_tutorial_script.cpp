#include "tutorial/board_tutorial_script.h"

#include <utility>

#include "core/i18n.h"
#include "data/game_state.h"
#include "data/global_constant.h"
#include "data/tutorial_preferences.h"
#include "engine/log/log.h"

namespace plumbelle {

namespace {

// The scripted part of the first play, in order: after each guide the step moves on and its event goes out.
struct ScriptedGuide {
  int step;  // the step this guide completes
  CellIndex from, to;  // a merge from `from` onto `to`; for the tap guide `to` is the source's cell
  bool tap;
};
constexpr ScriptedGuide kGuides[] = {
    {3, {2, 1}, {3, 1}, false},
    {4, {3, 1}, {4, 1}, false},
    {5, {4, 1}, {3, 0}, false},
    {6, {3, 0}, {3, 0}, true},
    {7, {3, 1}, {2, 0}, false},
};

}  // namespace

BoardTutorialScript::BoardTutorialScript(Services services) : _s(std::move(services)) {}

BoardTutorialScript::~BoardTutorialScript() { _subscription.Dispose(); }

void BoardTutorialScript::SubscribeToTutorial() {
  _subscription.Clear();
  _subscription.Add(_s.tutorialStep.Subscribe([this](const int& step) {
    if (step != 0) OnStep(step);
  }));
}

void BoardTutorialScript::OnStep(int step) {
  const int previous = std::exchange(_lastStep, step);
  // The second order's item leads to the second hand-over only from the free play after the first one; a
  // player who has the tutorial behind them is not taken back into it.
  if (step == 12 && previous != 11 && previous != 12) {
    log::Info("An item of the second order arrived outside the tutorial: no guide");
    return;
  }
  _s.tutor.SetIsHardTutorial(true);
  switch (step) {
    case 1:
      Send("progress.tutorial.started");
      if (_s.state) {
        GameState& state = _s.state();
        if (state.energy.Value() != GlobalConstant::maxEnergy) state.ResetEnergy();
      }
      break;
    case 2: _s.tutor.ShowFirstBakeryScene(); break;
    case 3: Guide(3); break;
    case 8: HighlightTaskButton(9, "progress.tutorial.step5.completed"); break;
    case 11:
      if (_s.preferences.IsTutorFinished()) break;
      _s.tutor.SetIsHardTutorial(false);
      _s.preferences.SaveTutorFinished();
      SaveNow();
      SetStep(11);
      Send("progress.tutorial.completed");
      break;
    case 12: HighlightTaskButton(13, "progress.tutorial.step12.completed"); break;
    default: break;
  }
}

// Shows the guide that completes `completedStep`; when it is done, the next step is set, its event sent and the
// next guide shown. The step after the last guide (8) is the board's own highlight, reached through the step.
void BoardTutorialScript::Guide(int completedStep) {
  for (const auto& guide : kGuides) {
    if (guide.step != completedStep) continue;
    auto onDone = [this, completedStep] {
      SetStep(completedStep + 1);
      Send("progress.tutorial.step" + std::to_string(completedStep) + ".completed");
      if (completedStep < 7) Guide(completedStep + 1);
    };
    if (guide.tap) {
      _s.tutor.ShowAreaTapHere(_("Tap here."), guide.to, ArrowPosition::top, onDone, false, {0.5f, 0.5f});
    } else {
      _s.tutor.ShowTutorToMerge(guide.from, guide.to, onDone);
    }
    return;
  }
}

void BoardTutorialScript::HighlightTaskButton(int nextStep, const char* event) {
  std::optional<TutorTarget> button = _s.toTaskScreen ? _s.toTaskScreen() : std::nullopt;
  if (!button) {
    // Nothing to point at: leave the board free rather than hold it under a guide nobody can answer.
    log::Warning("The task-list button is missing: the tutorial cannot point at it");
    _s.tutor.SetIsHardTutorial(false);
    return;
  }
  Vec2 position;
  if (button->canvasRect) {
    if (const auto rect = button->canvasRect()) position = {rect->Right(), rect->y + rect->h * 0.5f};
  }
  const std::string name = event;
  // From the right: above the button sits the item bar, whose name and description must stay readable.
  _s.tutor.ShowAreaHighlight(_("Click here"), position, ArrowPosition::right, {*button},
                             [this, nextStep, name] {
                               _s.tutor.SetIsHardTutorial(false);
                               SaveNow();
                               SetStep(nextStep);
                               Send(name);
                             },
                             false, {0.0f, 1.0f});
}

}  // namespace plumbelle

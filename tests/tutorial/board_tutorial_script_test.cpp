// The board's and the task list's shares of the guided first play, driven through the shared step with the
// real overlay logic: the order of the steps and events, the saves, the end of the tutorial.
#include "tutorial/board_tutorial_script.h"

#include <gtest/gtest.h>

#include "data/game_state.h"
#include "data/preference_helper.h"
#include "data/preference_store.h"
#include "data/shared_values.h"
#include "engine/rx/scheduler.h"
#include "engine/time/clock.h"
#include "tutorial/task_list_tutorial.h"
#include "tutorial/tutorial_popup_controller.h"
#include "tutorial/tutorial_test_support.h"

namespace plumbelle {
namespace {

using tutorialtest::FakeButton;
using tutorialtest::FirstPlayEvents;
using tutorialtest::ItemAt;

// Preferences in memory that count how often the finished flag is written.
class CountingStore final : public IPreferenceStore {
 public:
  bool HasKey(const std::string& key) const override { return inner.HasKey(key); }
  std::int64_t GetInt(const std::string& key, std::int64_t d) const override { return inner.GetInt(key, d); }
  std::string GetString(const std::string& key, const std::string& d) const override { return inner.GetString(key, d); }
  void SetInt(const std::string& key, std::int64_t value) override {
    // Counts each write, even one that stores the value already there, so a repeated finish would
    // show although the preference looks the same afterwards.
    if (key == TutorialPreferences::kTutorFinished) ++finishedWrites;
    inner.SetInt(key, value);
  }
  void SetString(const std::string& key, const std::string& value) override { inner.SetString(key, value); }
  void DeleteKey(const std::string& key) override { inner.DeleteKey(key); }
  void DeleteAll() override { inner.DeleteAll(); }
  bool Save() override { return inner.Save(); }
  MemoryPreferenceStore inner;
  int finishedWrites = 0;
};

// Puts the board's script and the task list's on one step value and one overlay controller, as
// they have to hand the tutorial over to each other. A test sets a step or raises a merge, spawn
// or tap; the scripts answer by moving the step on, and events, saves and steps record what
// happened in order.
class FirstPlay : public ::testing::Test {
 protected:
  FirstPlay()
      : preferences(store, clock, scheduler, shared),
        board({shared.tutorialStep, tutor, preferences.Tutorial(), [this]() -> GameState& { return state; }, [this] { saves.push_back(shared.tutorialStep); },
               [this](const std::string& e) { events.push_back(e); },
               [this]() -> std::optional<TutorTarget> {
                 // Read at each request, not at construction, so a test can take the button away
                 // after the fixture is built.
                 if (!hasTaskButton) return std::nullopt;
                 return taskButton.Target();
               }}),
        taskList({shared.tutorialStep, tutor, [this] { saves.push_back(shared.tutorialStep); },
                  [this](const std::string& e) { events.push_back(e); }}) {
    TutorScreenController::Services services;
    // Cells are 150 apart and y grows downwards in negative numbers: cell (2, 1) lies at (300,
    // -150).
    services.cellPosition = [](int x, int y) { return Vec2{150.0f * x, -150.0f * y}; };
    services.sendEvent = [this](const std::string& e) { events.push_back(e); };
    services.tutorialStep = &shared.tutorialStep;
    // No dialog is opened. The callback is kept so that the test decides when the scene closes,
    // and true tells the controller that the scene is showing.
    services.showFirstBakeryScene = [this](std::function<void()> onClosed) {
      closeDialog = std::move(onClosed);
      return true;
    };
    services.merges = rx::Sink{merges};
    services.spawns = rx::Sink{spawns};
    // The scripts already refer to the controller at this point, so its services must be in place
    // before a test raises the first step.
    tutor.Construct(services);
    stepWatch = shared.tutorialStep.SubscribeChanges([this](const int& s) { steps.push_back(s); });
  }

  // Plays the board's part from step 1 to the highlight of step 8, as the player would.
  void PlayThroughTheMerges() {
    // The step goes 1, 2, then 3 when the dialog closes. The merges into (3, 1), (4, 1) and (3, 0)
    // lead to 4, 5 and 6, the spawn to 7 and the merge into (2, 0) to 8.
    shared.tutorialStep.SetValueAndForceNotify(1);
    shared.tutorialStep.SetValueAndForceNotify(2);  // the opening popup's button
    // Valid only after step 2, which stores the callback; calling an empty std::function throws.
    closeDialog();
    merges.OnNext({ItemAt(3, 1)});
    merges.OnNext({ItemAt(4, 1)});
    merges.OnNext({ItemAt(3, 0)});
    spawns.OnNext(ItemAt(3, 1));
    merges.OnNext({ItemAt(2, 0)});
  }

  FakeClock clock;
  rx::Scheduler scheduler;
  CountingStore store;
  SharedValues shared;
  PreferenceHelper preferences;
  GameState state;
  // The board's merges and spawns, raised here as the merge engine would.
  rx::Signal<MergedElement> merges;
  rx::Signal<ElementPtr> spawns;
  TutorScreenController tutor;
  FakeButton taskButton{"Game/ToTasks", {400, 1750, 280, 140}};
  bool hasTaskButton = true;
  BoardTutorialScript board;
  TaskListTutorial taskList;
  std::function<void()> closeDialog;
  std::vector<std::string> events;
  std::vector<int> saves;  // the step at each save
  std::vector<int> steps;
  // Declared last and so destroyed first, while the steps vector its callback writes to still
  // exists.
  rx::Disposable stepWatch;
};

TEST_F(FirstPlay, StepOneFillsTheEnergyOnlyWhenItIsNotFullAndAnnouncesTheStartEitherWay) {
  board.SubscribeToTutorial();
  for (int energy : {37, 100}) {
    int changes = 0;
    // Set before the watch starts, so only a change made by the script is counted: one for 37,
    // none for 100.
    state.energy = energy;
    auto watch = state.energy.SubscribeChanges([&](const int&) { ++changes; });
    events.clear();
    // The second pass sets 1 on a step that is already 1, so without the forced notification the
    // script would not run again.
    shared.tutorialStep.SetValueAndForceNotify(1);
    EXPECT_EQ(state.energy.Value(), 100);
    EXPECT_EQ(changes, energy == 100 ? 0 : 1);
    EXPECT_EQ(events, std::vector<std::string>{"progress.tutorial.started"});
    EXPECT_TRUE(tutor.IsHardTutorial());
    // The callback holds a reference to this pass's local counter and must not outlive it.
    watch.Dispose();
  }
}

TEST_F(FirstPlay, TheMergesChainFromOneGuideToTheNextAndEndPointingAtTheTaskButton) {
  board.SubscribeToTutorial();
  // Enters at the first merge, skipping the popup and the dialog.
  shared.tutorialStep.SetValueAndForceNotify(3);
  EXPECT_EQ(tutor.Arrow().fromCell, (CellIndex{2, 1}));
  EXPECT_EQ(tutor.Arrow().toCell, (CellIndex{3, 1}));
  // A merge that produces an item elsewhere does not move the guide on.
  merges.OnNext({ItemAt(4, 1)});
  EXPECT_EQ(shared.tutorialStep.Value(), 3);

  struct Expected {
    int step;
    ArrowPlacement::Kind kind;
    CellIndex from, to;
  };
  // Each row is the guide shown once the step before it is done. A merge's target is mostly the
  // next guide's start: the item made at (3, 1) is dragged to (4, 1), and the one made there to
  // (3, 0).
  const Expected next[] = {{4, ArrowPlacement::Kind::slide, {3, 1}, {4, 1}},
                           {5, ArrowPlacement::Kind::slide, {4, 1}, {3, 0}},
                           {6, ArrowPlacement::Kind::pulse, {3, 0}, {3, 0}},
                           {7, ArrowPlacement::Kind::slide, {3, 1}, {2, 0}}};
  merges.OnNext({ItemAt(3, 1)});
  for (const auto& e : next) {
    EXPECT_EQ(shared.tutorialStep.Value(), e.step);
    EXPECT_EQ(tutor.State().Mode(), OverlayMode::merging) << e.step;
    EXPECT_EQ(tutor.Arrow().kind, e.kind) << e.step;
    EXPECT_EQ(tutor.Arrow().fromCell, e.from) << e.step;
    EXPECT_EQ(tutor.Arrow().toCell, e.to) << e.step;
    // A pulse points at one cell to tap, so from and to are equal, and a spawn ends the step
    // instead of a merge. The spawn at (5, 5) shows that its cell does not matter, unlike a
    // merge's.
    if (e.kind == ArrowPlacement::Kind::pulse) {
      spawns.OnNext(ItemAt(5, 5));  // whichever source made it
    } else {
      merges.OnNext({ItemAt(e.to.x, e.to.y)});
    }
  }
  EXPECT_EQ(shared.tutorialStep.Value(), 8);
  EXPECT_EQ(tutor.State().Mode(), OverlayMode::highlight);
  EXPECT_EQ(tutor.State().highlightedName, "Game/ToTasks");
  EXPECT_EQ(tutor.Arrow().direction, ArrowPosition::right) << "the item bar above the button stays readable";
  // The button starts at (400, 1750) and measures 280 by 140, so its right edge is at 400 + 280 =
  // 680 and its middle at 1750 + 70 = 1820.
  EXPECT_EQ(tutor.Arrow().from, (Vec2{680, 1820})) << "at the middle of the button's right side";
  EXPECT_EQ(events, (std::vector<std::string>{"progress.tutorial.step3.completed", "progress.tutorial.step4.completed",
                                              "progress.tutorial.step5.completed", "progress.tutorial.step6.completed",
                                              "progress.tutorial.step7.completed"}));
  // Nothing is saved between steps 3 and 8; in the whole tutorial the first save comes when step 8
  // completes.
  EXPECT_TRUE(saves.empty());
}

TEST_F(FirstPlay, TheWholeTutorialGoesFromOneToFifteenWithItsEventsSavesAndOneFinish) {
  board.SubscribeToTutorial();
  FakeButton complete("Tasks/Complete"), toBoard("Tasks/ToBoard");
  // The card hands over its buttons as callbacks, so the guide asks for their place when it needs
  // it.
  auto card = taskList.BindCard([&]() -> std::optional<TutorTarget> { return complete.Target(); },
                                [&]() -> std::optional<TutorTarget> { return toBoard.Target(); });
  PlayThroughTheMerges();

  // The task button: the tap reaches it through the overlay; the task list takes over at step 9.
  tutor.OnOverlayPointerDown({&taskButton});
  EXPECT_EQ(taskButton.invoked, 1);
  EXPECT_EQ(shared.tutorialStep.Value(), 9);
  EXPECT_EQ(tutor.State().highlightedName, "Tasks/Complete");
  tutor.OnOverlayPointerDown({&complete});
  EXPECT_EQ(tutor.State().highlightedName, "Tasks/ToBoard");
  EXPECT_EQ(tutor.Arrow().direction, ArrowPosition::right);
  tutor.OnOverlayPointerDown({&toBoard});
  EXPECT_EQ(shared.tutorialStep.Value(), 11);
  EXPECT_TRUE(preferences.Tutorial().IsTutorFinished());
  EXPECT_EQ(tutor.State().Mode(), OverlayMode::off) << "free play until the second order's item arrives";

  shared.tutorialStep.SetValueAndForceNotify(12);  // the item info bar saw an item for "Task2"
  EXPECT_EQ(tutor.State().highlightedName, "Game/ToTasks");
  // Raises the click without going through the overlay, and the step still moves from 12 to 13.
  taskButton.clicks.Raise();  // a click that reaches the button directly counts as well
  tutor.OnOverlayPointerDown({&complete});
  tutor.OnOverlayPointerDown({&toBoard});
  EXPECT_EQ(shared.tutorialStep.Value(), 15);
  // Once in each round: the hand-in button at steps 9 and 13, the way back at steps 10 and 14.
  EXPECT_EQ(complete.invoked, 2);
  EXPECT_EQ(toBoard.invoked, 2);

  // Step 11 is notified twice in the normal course of play, yet the lists below show one save at
  // 11 and the finish written once.
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 12, 13, 14, 15}));
  EXPECT_EQ(events, FirstPlayEvents());
  // Saved as steps 8, 10, 12 and 14 complete (the step not yet moved on) and at step 11.
  EXPECT_EQ(saves, (std::vector<int>{8, 10, 11, 12, 14}));
  EXPECT_EQ(store.finishedWrites, 1);
  // The callbacks refer to the two local buttons, so the binding is released while they still
  // exist.
  card.Dispose();
}

TEST_F(FirstPlay, StepElevenTwiceRecordsTheFinishAndSendsItsEventOnce) {
  board.SubscribeToTutorial();
  shared.tutorialStep.SetValueAndForceNotify(11);
  // The repeat must add no event and no save to what the first notification left.
  shared.tutorialStep.SetValueAndForceNotify(11);
  EXPECT_EQ(std::count(events.begin(), events.end(), "progress.tutorial.completed"), 1);
  EXPECT_EQ(saves, std::vector<int>{11});
  EXPECT_TRUE(preferences.Tutorial().IsTutorFinished());
}

TEST_F(FirstPlay, AnItemOfTheSecondOrderOutsideTheTutorialShowsNoGuide) {
  // Has to come before the subscription. In the whole tutorial the finish is also recorded before
  // step 12, but during the same run, and there the guide at step 12 still appears.
  preferences.Tutorial().SaveTutorFinished();
  board.SubscribeToTutorial();
  shared.tutorialStep.SetValueAndForceNotify(12);  // the order panel saw the item; the player is past the tutorial
  EXPECT_EQ(tutor.State().Mode(), OverlayMode::off);
  EXPECT_TRUE(events.empty());
}

TEST_F(FirstPlay, WithoutATaskButtonTheBoardIsLeftFreeInsteadOfHeldUnderTheOverlay) {
  // The target callback now returns nothing. A highlight without a button would leave the player
  // nothing to tap, so the overlay has to stay off.
  hasTaskButton = false;
  board.SubscribeToTutorial();
  shared.tutorialStep.SetValueAndForceNotify(8);
  EXPECT_EQ(tutor.State().Mode(), OverlayMode::off);
}

TEST(TutorialPopUp, OnlyTheFirstTapTurnsThePageAndOnlyTheButtonMovesOn) {
  rx::ReactiveProperty<int> step{1};
  int closes = 0;
  TutorialPopUpController popup(step);
  popup.SetClose([&] { ++closes; });
  popup.Start();
  EXPECT_TRUE(popup.messagePage.Value());
  EXPECT_FALSE(popup.helpPanel.Value());
  popup.OnPopupTap();
  EXPECT_FALSE(popup.messagePage.Value());
  EXPECT_TRUE(popup.helpPanel.Value());
  // Further taps are counted, which gives 3 in all, but they neither turn the page back nor move
  // the step or close the popup.
  popup.OnPopupTap();
  popup.OnPopupTap();
  EXPECT_EQ(popup.CurrentTap(), 3);
  EXPECT_TRUE(popup.helpPanel.Value());
  EXPECT_EQ(step.Value(), 1);
  EXPECT_EQ(closes, 0);
  popup.OnHelpHer();
  EXPECT_EQ(step.Value(), 2);
  EXPECT_EQ(closes, 1);
}

TEST(ControlInfoPanel, TheTaskButtonAppearsAtTheSecondMergeAndThePanelTurnsSolidAfterTheMerges) {
  struct Case {
    bool finished;
    std::vector<int> steps;
    bool button, opaque;
  };
  // The button appears from step 4 and the panel turns solid from step 8. The cases that start at
  // 8 or 15 show that later steps count without the earlier ones being seen, and a finished
  // tutorial shows both before any step arrives.
  const Case cases[] = {
      {true, {}, true, true},          {false, {}, false, false},     {false, {1, 2, 3}, false, false},
      {false, {1, 2, 3, 4}, true, false}, {false, {4, 5, 6, 7}, true, false}, {false, {8}, true, true},
      {false, {15}, true, true},       {true, {15}, true, true},
  };
  for (const auto& c : cases) {
    // A new panel for each case, because what a step has switched on would carry over into the
    // next one.
    ControlInfoPanelController panel;
    panel.Start(c.finished);
    for (int s : c.steps) panel.OnStep(s);
    EXPECT_EQ(panel.taskButtonShown.Value(), c.button) << ::testing::PrintToString(c.steps);
    EXPECT_EQ(panel.infoPanelOpaque.Value(), c.opaque) << ::testing::PrintToString(c.steps);
  }
}

}  // namespace
}  // namespace plumbelle

// The main scene controller: energy refill ticks, the tutorial decision, pause/resume/focus and the return
// notifications.
#include "app/game_controller.h"

#include <gtest/gtest.h>

#include "app/shell_fakes.h"
#include "data/preference_helper.h"
#include "data/preference_store.h"
#include "data/shared_values.h"
#include "platform/notify/notification_service.h"
#include "screens/main_screen_navigation_system.h"

namespace plumbelle {
namespace {

// Keeps notifications in memory instead of handing them to a system. Dismissing empties the list
// and also counts the call, so a test can tell notifications that were taken back from ones that
// were never scheduled.
class RecordingNotifications final : public INotificationService {
 public:
  bool Initialized() const override { return initialized; }
  void CreateChannel(const NotificationChannel&) override {}
  std::string Schedule(LocalNotification n) override {
    scheduled.push_back(n);
    // The id is the list's new length, so the first one is "1", and the numbering starts again
    // after DismissAll.
    return std::to_string(scheduled.size());
  }
  void DismissAll() override {
    scheduled.clear();
    ++dismissals;
  }
  std::vector<LocalNotification> Scheduled() const override { return scheduled; }
  bool initialized = true;
  std::vector<LocalNotification> scheduled;
  int dismissals = 0;
};

// The preferences, shared values, screens and runtime come from the ScreenRig base. Bases are
// constructed before members, so they exist when the controller takes them in its constructor.
class GameControllerTest : public ::testing::Test, protected shelltest::ScreenRig {
 protected:
  GameControllerTest()
      : controller(prefs, shared, env.rt.GetClock(), env.rt.GetScheduler(),
                   [this](double scale) { timeScales.push_back(scale); }) {
    // The data object is handed over while it is not yet ready; StartReady makes it ready later.
    controller.Construct(&screens, data, &notifications);
  }
  std::int64_t Now() { return env.rt.GetClock().NowUtcSeconds(); }
  // Starts the controller first and makes the data ready second, so each test that uses it also
  // goes through the wait for the data.
  void StartReady() {
    controller.Start();
    data.ready = true;
  }

  // The controller comes last because it works with the members above it; being last, it is also
  // destroyed first.
  shelltest::FakePlayerData data;
  RecordingNotifications notifications;
  std::vector<double> timeScales;
  GameController controller;
};

TEST_F(GameControllerTest, NothingTicksBeforeTheDataIsReady) {
  controller.Start();
  // Half-full energy gives the ticker a reason to run, so the missing data alone must be what
  // holds it back.
  data.state.energy = 50;
  env.h.Wait(5);
  EXPECT_FALSE(controller.IsEnergyTickerRunning());
  EXPECT_EQ(data.state.energy.Value(), 50);
}

TEST_F(GameControllerTest, AtFullEnergyTheCountdownKeepsItsLastValueAndNoEnergyIsAdded) {
  data.state.energy = 99;
  // The refill clock is 11 s old at the first tick, which leaves 120 - 11 = 109 s on the
  // countdown, hence a value above 100.
  prefs.SaveEnergyTime(Now() - 10);
  StartReady();
  env.h.Wait(1);
  const int shown = controller.TimeToNextEnergyEmission();
  EXPECT_GT(shown, 100);
  data.state.energy = 100;
  // 300 s would be worth two points below the maximum. At the maximum neither the energy nor the
  // countdown may move.
  env.h.Wait(300);
  EXPECT_EQ(data.state.energy.Value(), 100);
  EXPECT_EQ(controller.TimeToNextEnergyEmission(), shown);
}

TEST_F(GameControllerTest, OnePointArrivesWhenTheRefillClockIsOneHundredTwentySecondsOld) {
  data.state.energy = 99;
  StartReady();
  prefs.SaveEnergyTime(Now() - 118);  // at the first tick, one second on, the clock is 119 s old
  env.h.Wait(1);
  EXPECT_EQ(controller.TimeToNextEnergyEmission(), 1);
  EXPECT_EQ(data.state.energy.Value(), 99);
  // The second tick finds the clock 120 s old: the countdown reaches 0, the point arrives in that
  // same tick, and the saved time moves to now so that the next 120 s are counted from here.
  env.h.Wait(1);
  EXPECT_EQ(controller.TimeToNextEnergyEmission(), 0);
  EXPECT_EQ(data.state.energy.Value(), 100);
  EXPECT_EQ(prefs.GetEnergyTime(), Now());
}

TEST_F(GameControllerTest, EnergyRefillsOnePointEveryTwoMinutesBelowTheMaximum) {
  data.state.energy = 90;
  prefs.SaveEnergyTime(Now());
  StartReady();
  // 600 s / 120 s = 5 points, so 90 becomes 95. The maximum is not reached on the way, so the
  // refill is not cut short.
  env.h.Wait(600);
  EXPECT_EQ(data.state.energy.Value(), 95);
}

// One row of the tutorial decision: the saved day, the orders handed in and the finished flag go
// in; the tutorial step and the finished flag after the start come out.
struct TutorialCase {
  const char* name;
  std::string dayId;
  int completed;
  bool finishedBefore;
  bool withTutorialScreen;
  int expectedStep;
  bool expectFinished;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TutorialCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const TutorialCase& c, std::ostream* os) { *os << c.name; }

class GameControllerTutorialTest : public GameControllerTest, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(GameControllerTutorialTest, DecidesWhetherTheTutorialRuns) {
  const auto& c = GetParam();
  data.state.taskGameState->currentDay.id = c.dayId;
  data.state.taskGameState->currentCompleted = c.completed;
  if (c.finishedBefore) prefs.Tutorial().SaveTutorFinished();
  ui::Node tutorialScreen("Tutorial");
  // Declared outside the if so that the registration lasts until the end of the test, and after
  // the node so that it is released before the node is destroyed.
  rx::Subscription registration;
  if (c.withTutorialScreen) registration = screens.Register<screen::Tutorial>(PresenterOf(tutorialScreen));
  // No time passes between this and the checks, so the decision has to be made as soon as the data
  // becomes ready.
  StartReady();
  EXPECT_EQ(shared.tutorialStep.Value(), c.expectedStep);
  EXPECT_EQ(prefs.Tutorial().IsTutorFinished(), c.expectFinished);
}

// The case names become part of the test names, so each must be unique and made of letters, digits
// and underscores. A later day or an order handed in both lead to step 15 and mark the tutorial as
// finished; a missing tutorial screen does not change the outcome.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameControllerTutorialTest,
    ::testing::Values(TutorialCase{"NewPlayerOnDayOne", "1", 0, false, true, 1, false},
                      TutorialCase{"NewPlayerWithoutATutorialScreenStillStartsAtStepOne", "1", 0, false, false, 1, false},
                      TutorialCase{"PlayerOnDayTwo", "2", 0, false, true, 15, true},
                      TutorialCase{"DayOneWithAnOrderHandedIn", "1", 1, false, true, 15, true},
                      TutorialCase{"DayOneTutorialAlreadyFinished", "1", 0, true, true, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameControllerTest, PauseStopsTheClockAndSchedulesTheMysteryBoxAndBakeryBagNotifications) {
  StartReady();
  shared.showAd = false;
  controller.OnApplicationPause(true);
  EXPECT_EQ(timeScales, (std::vector<double>{0.0}));
  // The default of -1 tells a stored 0 apart from a value that was not written at all.
  EXPECT_EQ(store.GetInt(DailyOffers::kShowAd, -1), 0);
  ASSERT_EQ(notifications.scheduled.size(), 2u);
  const auto& box = notifications.scheduled[0];
  EXPECT_EQ(box.Title, "Your mystery box is unlocked!  🎁");
  EXPECT_EQ(box.Body, "Plumbelle is waiting to get the goodies!");
  // 86400 s is one day after the pause, and the bag below follows after 1200 s, or 20 minutes. The
  // test does not advance the clock, so Now() is still the moment of the pause.
  EXPECT_EQ(box.DeliveryTimeUtc, Now() + 86400);
  EXPECT_EQ(box.SmallIcon, "small_icon");
  EXPECT_EQ(box.LargeIcon, "large_icon");
  const auto& bag = notifications.scheduled[1];
  EXPECT_EQ(bag.Title, "Your bakery bag is ready!  🥐");
  EXPECT_EQ(bag.Body, "People are hungry, play now and fill their orders!");
  EXPECT_EQ(bag.DeliveryTimeUtc, Now() + 1200);
}

TEST_F(GameControllerTest, PauseWithACoolingSourceSchedulesTheSourceNotificationWhenItIsReady) {
  StartReady();
  // The cooldown is set 100 s back and delivery is expected 2000 s ahead, which is 2100 s after
  // the stored time. The second entry is then the source's notification in place of the bakery
  // bag's.
  shared.timeSetOnCooldown = static_cast<std::int32_t>(Now() - 100);
  controller.OnApplicationPause(true);
  ASSERT_EQ(notifications.scheduled.size(), 2u);
  EXPECT_EQ(notifications.scheduled[1].Title, "Your source is ready again!  🎉");
  EXPECT_EQ(notifications.scheduled[1].Body, "Come back and tap some more!");
  EXPECT_EQ(notifications.scheduled[1].DeliveryTimeUtc, Now() + 2000);
}

TEST_F(GameControllerTest, ResumeRestartsTheClockCreditsEnergyAndDismissesTheNotifications) {
  StartReady();
  controller.OnApplicationPause(true);
  controller.OnApplicationPause(false);
  EXPECT_EQ(timeScales, (std::vector<double>{0.0, 1.0}));
  EXPECT_EQ(data.energyCredits, 1);
  EXPECT_TRUE(notifications.scheduled.empty());
  // One dismissal over the whole cycle: resuming clears the notifications, while pausing schedules
  // without clearing first.
  EXPECT_EQ(notifications.dismissals, 1);
}

TEST_F(GameControllerTest, WithoutNotificationsNothingIsScheduled) {
  notifications.initialized = false;
  StartReady();
  controller.OnApplicationPause(true);
  controller.OnApplicationPause(false);
  EXPECT_TRUE(notifications.scheduled.empty());
  // The controller has to ask Initialized() before dismissing as well as before scheduling, or
  // this count would be 1.
  EXPECT_EQ(notifications.dismissals, 0);
}

TEST_F(GameControllerTest, LosingFocusSaves) {
  StartReady();
  controller.OnApplicationFocus(false);
  controller.OnApplicationFocus(true);
  // One save for a loss and a return of focus: regaining it does not save again.
  EXPECT_EQ(data.saves, 1);
}

}  // namespace
}  // namespace plumbelle

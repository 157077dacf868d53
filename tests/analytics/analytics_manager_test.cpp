/*
 * Checks which analytics services hear each call on AnalyticsManager, and with which parameters.
 * Recording sinks take the place of the services, and the tests compare the list from Heard(),
 * which is grouped by service and so hides the order of calls across services. One parameterised
 * test repeats the same calls with the debug switch on and off, and another leaves two sinks null.
 * The last test uses the file-backed services instead and reads their JSON lines back in the order
 * of writing.
 */
#include "analytics/analytics_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "analytics/recording_sinks.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "platform/analytics/event_log_analytics.h"
#include "platform/platform_test_support.h"

namespace plumbelle {
namespace {

using Names = std::vector<std::string>;
using Sinks = testing_support::RecordingSinks;


// GoogleTest builds this anew for each test, so the sinks start empty. They must stay declared
// before the manager, because members are built in that order and the manager is given pointers to
// them.
struct AnalyticsManagerTest : ::testing::Test {
  Sinks sinks;
  AnalyticsManager analytics{sinks.All(), {"second-app", "attribution-app"}, /*isDebug=*/false};
};

TEST_F(AnalyticsManagerTest, AnEventWithoutParametersReachesThreeServices) {
  analytics.SetEventWith("progress.tutorial.started");
  EXPECT_EQ(sinks.Heard(),
            (Names{"second_analytics:progress.tutorial.started", "product_analytics:progress.tutorial.started",
                   "progression_analytics:progress.tutorial.started"}));
  EXPECT_EQ(sinks.progression.Events()[0].Parameters, (AnalyticsParameters{{"event_type", std::string("design")}}));
}

TEST_F(AnalyticsManagerTest, AnEventWithParametersReachesTwoServicesWithoutThePairsThatHaveNoValue) {
  // The pair without a value is dropped; the other three keep their order and their types. Unlike
  // SetEventWith, this path leaves the progression service out.
  analytics.SetEventWithParams(
      "progression.day.task_completed",
      {{"day", std::string("3")}, {"task", std::int64_t{17}}, {"missing", std::nullopt}, {"ratio", 0.5}});
  EXPECT_EQ(sinks.Heard(), (Names{"second_analytics:progression.day.task_completed",
                                  "product_analytics:progression.day.task_completed"}));
  const AnalyticsParameters expected{{"day", std::string("3")}, {"task", std::int64_t{17}}, {"ratio", 0.5}};
  EXPECT_EQ(sinks.second.Events()[0].Parameters, expected);
  EXPECT_EQ(sinks.product.Events()[0].Parameters, expected);

  // Emptied so that index 0 is the next event. An empty parameter list must still send the event.
  sinks.second.Clear();
  analytics.SetEventWithParams("resource.Cafe.3.opened", {});
  ASSERT_EQ(sinks.second.Events().size(), 1u);
  EXPECT_TRUE(sinks.second.Events()[0].Parameters.empty());
}

struct DebugCase {
  bool isDebug;
  Names heard;
};

class AnalyticsDebugTest : public ::testing::TestWithParam<DebugCase> {};

// With the switch on, only the facade event gets out, to two services. With it off, nine entries
// are expected: two from the facade event, one from the attribution event and six from the single
// purchase.
TEST_P(AnalyticsDebugTest, TheDebugSwitchKeepsAttributionAndPurchasesHomeButNotFacadeEvents) {
  Sinks sinks;
  AnalyticsManager analytics(sinks.All(), {}, GetParam().isDebug);
  analytics.SetEventWithParams("engage.rewarded_ad_watched", {{"reason", std::string("out_of_energy")}});
  analytics.AttributionEvent("RV_finish", {{"reason", "out_of_energy"}, {"item", "energy"}});
  analytics.TrackPurchase({"com.android.gems.small", "t1", 1.99, "USD", "{}", ""}, /*firstPurchaseOnDevice=*/true);
  EXPECT_EQ(sinks.Heard(), GetParam().heard);
}

// The lists follow Heard(), service by service: in_app_purchase stands before the product
// service's engage event although the purchase is made last.
INSTANTIATE_TEST_SUITE_P(
    Switch, AnalyticsDebugTest,
    ::testing::Values(DebugCase{true,
                                {"second_analytics:engage.rewarded_ad_watched",
                                 "product_analytics:engage.rewarded_ad_watched"}},
                      DebugCase{false,
                                {"second_analytics:engage.rewarded_ad_watched", "second_analytics:in_app_purchase",
                                 "product_analytics:engage.rewarded_ad_watched", "product_analytics:revenue",
                                 "progression_analytics:business", "attribution:RV_finish", "attribution:af_purchase",
                                 "attribution:Unique_PU", "social_app_events:purchase"}}),
    [](const auto& info) { return info.param.isDebug ? "DebugOn" : "DebugOff"; });

// The amount is in hundredths and must be rounded: 0.29 * 100 is slightly below 29 in binary
// floating point, so a plain cast would give 28. The price sent to the second service is cut to a
// whole number, so 0.29 becomes 0 and 19.99 becomes 19.
TEST_F(AnalyticsManagerTest, PurchaseMinorUnitsAreRoundedToTheCentAndTheWholePriceTruncated) {
  for (const double price : {1.99, 4.99, 0.29, 19.99}) {
    // Both sinks are emptied for each price, so at(0) below is this price's event. The checks go
    // by position, so a parameter inserted earlier in the list would break them.
    sinks.progression.Clear();
    sinks.second.Clear();
    analytics.TrackPurchase({"sku", "t", price, "EUR", "", ""}, false);
    EXPECT_EQ(sinks.progression.Events().at(0).Parameters.at(2),
              (AnalyticsParameter{"amount", std::int64_t(std::llround(price * 100))}))
        << price;
    EXPECT_EQ(sinks.second.Events().at(0).Parameters.at(3), (AnalyticsParameter{"price", std::int64_t(price)}))
        << price;
  }
}

TEST_F(AnalyticsManagerTest, StartUpUserIdsAndMilestonesGoToTheirOwnServices) {
  analytics.Start();
  analytics.SetUserIdFromBackend("player-1");
  analytics.SetCrashReportingUserId("player-1");
  analytics.ActivateSocialApp();
  // The second activation is expected in the list too: repeats are passed on, not merged.
  analytics.ActivateSocialApp();
  analytics.SocialLevelAchieved(4);
  analytics.SocialDayCompleted("2");
  analytics.DesignEvent("engage.level.achieved:4");
  analytics.ProgressionEvent("Task_12");
  analytics.SetCustomUserProperties({{"level", std::int64_t{4}}});

  EXPECT_EQ(sinks.Heard(),
            (Names{"second_analytics:initialize", "second_analytics:allow_tracking", "second_analytics:log_enabled",
                   "second_analytics:user_data", "product_analytics:initialize", "progression_analytics:initialize",
                   "progression_analytics:engage.level.achieved:4", "progression_analytics:Task_12",
                   "attribution:start", "social_app_events:initialize", "social_app_events:activate_app",
                   "social_app_events:activate_app", "social_app_events:level_achieved",
                   "social_app_events:achievement_unlocked", "crash_reporting:set_user_id"}));
  EXPECT_EQ(sinks.progression.Events()[2].Parameters,
            (AnalyticsParameters{{"event_type", std::string("progression")}, {"status", std::string("Complete")}}));
  // The first product event already carries the id, so it cannot have been sent by Start(), which
  // ran before the id was given.
  EXPECT_EQ(sinks.product.Events()[0].Parameters, (AnalyticsParameters{{"user_id", std::string("player-1")}}));
}

TEST(AnalyticsManager, AServiceLeftOutIsWarnedAboutAndTheOthersStillHearTheirEvents) {
  Sinks sinks;
  AnalyticsSinks partial = sinks.All();
  partial.progressionAnalytics = nullptr;
  partial.crashReporting = nullptr;
  // Capturing starts before the manager is built, so a warning from its constructor would count
  // too. Two are expected in all, for two missing services.
  LogCapture capture;
  AnalyticsManager analytics(partial, {}, false);
  analytics.SetEventWith("progress.tutorial.started");
  analytics.SetCrashReportingUserId("p1");
  EXPECT_EQ(sinks.Heard(),
            (Names{"second_analytics:progress.tutorial.started", "product_analytics:progress.tutorial.started"}));
  EXPECT_EQ(capture.Count(LogLevel::Warning), 2u);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no crash reporting service"));
}

TEST(AnalyticsManager, ItemTextsAreTheFamilyADotAndTheLevel) {
  EXPECT_EQ(AnalyticsItemText(ElementKey::Cafe, 3), "Cafe.3");
  EXPECT_EQ(AnalyticsItemText(ElementKey::ToolBox, 1), "ToolBox.1");
}

TEST(EventLogAnalytics, EveryServiceAppendsOneJsonLinePerEventToTheEventLogInTheDataDirectory) {
  testing::TempDir dir;
  FakeClock clock;
  {
    EventLogAnalytics services(dir.Path(), clock);
    AnalyticsManager analytics(services.Sinks(), {}, false);
    analytics.SetEventWithParams("resource.gems.increase", {{"amount", std::int64_t{25}}});
    // Moves the time from 1767225600 to 1767225605, which shows that each event is stamped when it
    // is sent.
    clock.Advance(5);
    analytics.SetCrashReportingUserId("p1");
  }
  {
    EventLogAnalytics again(dir.Path(), clock);  // a later run appends
    AnalyticsManager(again.Sinks(), {}, false).SetEventWith("progress.tutorial.completed");
  }

  std::istringstream lines(testing::ReadFile(dir / EventLog::kFileName));
  std::vector<nlohmann::json> events;
  for (std::string line; std::getline(lines, line);) events.push_back(nlohmann::json::parse(line));
  // Two lines from the event with parameters, one from the crash user id and three from the second
  // run. A log that was overwritten would hold only the last three.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[0], nlohmann::json::parse(R"({"time":1767225600,"sink":"second_analytics",
                                                 "name":"resource.gems.increase","params":{"amount":25}})"));
  EXPECT_EQ(events[1]["sink"], "product_analytics");
  EXPECT_EQ(events[2], nlohmann::json::parse(R"({"time":1767225605,"sink":"crash_reporting","name":"set_user_id",
                                                 "params":{"id":"p1"}})"));
  // Index 4 is the middle line of the second run's three, so the progression service is written
  // before one of the other two, an order that Heard() would not show.
  EXPECT_EQ(events[4]["sink"], "progression_analytics");
  EXPECT_EQ(events[4]["name"], "progress.tutorial.completed");
}

}  // namespace
}  // namespace plumbelle

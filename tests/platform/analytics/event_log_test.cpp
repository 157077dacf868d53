/*
 * Writes analytics events through sinks to a real file in a temporary directory and parses that
 * file back to check the format. Several sinks can share one EventLog: the sink adds the name of
 * its service, and the log adds the time of the fake clock. The tests cover escaping, appending
 * after a reopen, the fixed sink names, and what happens when the file can't be opened.
 */
#include "platform/analytics/event_log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "../platform_test_support.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"

namespace plumbelle {
namespace {

using namespace plumbelle::testing;
using nlohmann::ordered_json;

// Ordered JSON keeps the keys as they stand in the file, so a dump can be compared as text, order
// included. A raw line break inside an event would split it in two and make the parse throw.
std::vector<ordered_json> Lines(const std::filesystem::path& file) {
  std::vector<ordered_json> lines;
  std::istringstream in(ReadFile(file));
  for (std::string line; std::getline(in, line);) lines.push_back(ordered_json::parse(line));  // throws if not JSON
  return lines;
}

TEST(EventLog, EachEventIsOneJsonLineWithTimeSinkNameAndOrderedParameters) {
  TempDir dir;
  FakeClock clock;
  const auto file = dir / "events.jsonl";
  {
    // The braces destroy the first log before a second one opens the same file.
    EventLog log(file, clock);
    EventLogSink product(log, AnalyticsService::ProductAnalytics);
    EventLogSink attribution(log, AnalyticsService::Attribution);
    product.Track("progression.day.task_completed",
                  {{"day", std::string("1")}, {"task", std::int64_t{4}}, {"completion_order", std::int64_t{2}},
                   {"price", 1.99}});
    clock.Advance(5);
    attribution.Track("Unique_PU");
    // The quote and the line break must be escaped to stay on one line. The byte 0xff is never
    // valid UTF-8, and nlohmann's dump throws on it by default, so the log has to handle it.
    product.Track("odd \"name\"\nwith a newline", {{"text", std::string("bad utf8 \xff")}});
  }
  {
    EventLog reopened(file, clock);  // appends, never truncates
    EventLogSink(reopened, AnalyticsService::CrashReporting).Track("set_user_id", {{"id", std::string("abc")}});
  }
  const auto lines = Lines(file);
  // Three events from the first log plus one from the second; truncating on reopen would leave
  // one.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].dump(),
            R"({"time":1767225600,"sink":"product_analytics","name":"progression.day.task_completed",)"
            R"("params":{"day":"1","task":4,"completion_order":2,"price":1.99}})");
  EXPECT_EQ(lines[1]["sink"], "attribution");
  EXPECT_EQ(lines[1]["time"], 1767225605);
  EXPECT_EQ(lines[1]["params"], ordered_json::object());
  EXPECT_EQ(lines[2]["name"], "odd \"name\"\nwith a newline");
  EXPECT_EQ(lines[3]["sink"], "crash_reporting");
}

TEST(EventLog, EveryServiceHasItsOwnSinkName) {
  const std::vector<std::string> names = {
      AnalyticsServiceName(AnalyticsService::ProductAnalytics), AnalyticsServiceName(AnalyticsService::SecondAnalytics),
      AnalyticsServiceName(AnalyticsService::ProgressionAnalytics), AnalyticsServiceName(AnalyticsService::Attribution),
      AnalyticsServiceName(AnalyticsService::SocialAppEvents), AnalyticsServiceName(AnalyticsService::CrashReporting)};
  EXPECT_EQ(names, (std::vector<std::string>{"product_analytics", "second_analytics", "progression_analytics",
                                             "attribution", "social_app_events", "crash_reporting"}));
}

TEST(EventLog, AnUnwritableLogIsReportedOnceAndEventsAreDropped) {
  TempDir dir;
  FakeClock clock;
  // A directory in the file's place makes opening it for writing fail.
  std::filesystem::create_directory(dir / "events.jsonl");
  LogCapture capture;
  EventLog log(dir / "events.jsonl", clock);
  EventLogSink sink(log, AnalyticsService::SecondAnalytics);
  sink.Track("resource.gems.increase", {{"amount", std::int64_t{5}}});
  EXPECT_FALSE(log.IsOpen());
  // One error covers both the failed opening and the dropped event.
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, (dir / "events.jsonl").string()));
}

}  // namespace
}  // namespace plumbelle

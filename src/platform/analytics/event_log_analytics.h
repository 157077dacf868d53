// The default analytics services: all six write to one event log in the data directory, one JSON line per
// event with the time, the service, the name and the parameters. Built by the app at start-up.
#pragma once

#include <filesystem>

#include "analytics/analytics_manager.h"
#include "platform/analytics/event_log.h"

namespace plumbelle {

class EventLogAnalytics {
 public:
  EventLogAnalytics(const std::filesystem::path& dataDirectory, const Clock& clock)
      : _log(dataDirectory / EventLog::kFileName, clock) {}
  EventLogAnalytics(const EventLogAnalytics&) = delete;
  EventLogAnalytics& operator=(const EventLogAnalytics&) = delete;

  AnalyticsSinks Sinks() { return {&_second, &_product, &_progression, &_attribution, &_social, &_crash}; }
  const EventLog& Log() const { return _log; }

 private:
  EventLog _log;
  EventLogSink _second{_log, AnalyticsService::SecondAnalytics};
  EventLogSink _product{_log, AnalyticsService::ProductAnalytics};
  EventLogSink _progression{_log, AnalyticsService::ProgressionAnalytics};
  EventLogSink _attribution{_log, AnalyticsService::Attribution};
  EventLogSink _social{_log, AnalyticsService::SocialAppEvents};
  EventLogSink _crash{_log, AnalyticsService::CrashReporting};
};

}  // namespace plumbelle

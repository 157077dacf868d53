// The six analytics services as recording sinks, for tests that check what each service heard.
#pragma once

#include <string>
#include <vector>

#include "analytics/analytics_sink.h"

namespace plumbelle::testing_support {

// The sinks are members, and All() hands out their addresses, so this object must outlive any
// manager built from it and must not be moved meanwhile.
struct RecordingSinks {
  RecordingAnalyticsSink second{AnalyticsService::SecondAnalytics};
  RecordingAnalyticsSink product{AnalyticsService::ProductAnalytics};
  RecordingAnalyticsSink progression{AnalyticsService::ProgressionAnalytics};
  RecordingAnalyticsSink attribution{AnalyticsService::Attribution};
  RecordingAnalyticsSink social{AnalyticsService::SocialAppEvents};
  RecordingAnalyticsSink crash{AnalyticsService::CrashReporting};

  // Filled by position, so the order here must match the fields of AnalyticsSinks.
  AnalyticsSinks All() { return {&second, &product, &progression, &attribution, &social, &crash}; }

  // "<service>:<event>" for every event, service by service.
  std::vector<std::string> Heard() const {
    std::vector<std::string> heard;
    // Goes through the sinks in a fixed order, so events are in order of time only within one
    // service.
    for (const RecordingAnalyticsSink* sink : {&second, &product, &progression, &attribution, &social, &crash}) {
      for (const auto& e : sink->Events())
        heard.push_back(std::string(AnalyticsServiceName(sink->Service())) + ":" + e.Name);
    }
    return heard;
  }

  // Counts an event once for each service that heard it.
  std::size_t Total() const {
    return second.Events().size() + product.Events().size() + progression.Events().size() +
           attribution.Events().size() + social.Events().size() + crash.Events().size();
  }
};

}  // namespace plumbelle::testing_support

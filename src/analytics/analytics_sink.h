// Where analytics events go. The game reports to six kinds of outside service; each is an IAnalyticsSink.
// An event is a name and an ordered list of parameters whose values are whole numbers, texts or reals.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace plumbelle {

enum class AnalyticsService {
  ProductAnalytics,
  SecondAnalytics,
  ProgressionAnalytics,
  Attribution,
  SocialAppEvents,
  CrashReporting,
};

// "product_analytics", "second_analytics", "progression_analytics", "attribution", "social_app_events",
// "crash_reporting".
const char* AnalyticsServiceName(AnalyticsService service);

using AnalyticsValue = std::variant<std::int64_t, std::string, double>;

struct AnalyticsParameter {
  std::string Name;
  AnalyticsValue Value;
  bool operator==(const AnalyticsParameter&) const = default;
};

using AnalyticsParameters = std::vector<AnalyticsParameter>;

class IAnalyticsSink {
 public:
  virtual ~IAnalyticsSink() = default;
  virtual AnalyticsService Service() const = 0;
  virtual void Track(const std::string& name, const AnalyticsParameters& parameters = {}) = 0;
};

// Keeps what it is sent, for tests.
class RecordingAnalyticsSink final : public IAnalyticsSink {
 public:
  struct Event {
    std::string Name;
    AnalyticsParameters Parameters;
  };
  explicit RecordingAnalyticsSink(AnalyticsService service) : _service(service) {}
  AnalyticsService Service() const override { return _service; }
  void Track(const std::string& name, const AnalyticsParameters& parameters = {}) override {
    _events.push_back({name, parameters});
  }
  const std::vector<Event>& Events() const { return _events; }
  void Clear() { _events.clear(); }

 private:
  AnalyticsService _service;
  std::vector<Event> _events;
};

}  // namespace plumbelle

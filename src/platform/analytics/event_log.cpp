// EventLog: JSON lines, appended.
#include "platform/analytics/event_log.h"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "platform/system/file_io.h"

namespace plumbelle {
using nlohmann::ordered_json;

// These texts become the "sink" field of each stored line, so changing one separates new events
// from those already in the file.
const char* AnalyticsServiceName(AnalyticsService service) {
  switch (service) {
    case AnalyticsService::ProductAnalytics:
      return "product_analytics";
    case AnalyticsService::SecondAnalytics:
      return "second_analytics";
    case AnalyticsService::ProgressionAnalytics:
      return "progression_analytics";
    case AnalyticsService::Attribution:
      return "attribution";
    case AnalyticsService::SocialAppEvents:
      return "social_app_events";
    case AnalyticsService::CrashReporting:
      return "crash_reporting";
  }
  return "unknown";
}

// A failure here leaves _file null: the object stays usable, but Append then drops every event.
EventLog::EventLog(std::filesystem::path file, const Clock& clock) : _path(std::move(file)), _clock(clock) {
  if (auto made = EnsureDirectory(_path.parent_path()); !made) {
    log::Error("Analytics events will not be kept: " + made.Error);
    _reportedFailure = true;
    return;
  }
  // Append mode keeps the events of earlier runs and puts new ones after them.
  _file = std::fopen(_path.c_str(), "a");
  if (!_file) {
    log::Error("Analytics events will not be kept: cannot open '" + _path.string() + "': " + std::strerror(errno));
    _reportedFailure = true;
  }
}

EventLog::~EventLog() {
  if (_file) std::fclose(_file);
}

void EventLog::Append(AnalyticsService service, const std::string& name, const AnalyticsParameters& parameters) {
  if (!_file) return;
  ordered_json params = ordered_json::object();
  for (const auto& parameter : parameters) {
    // The variant is unpacked so that a number stays a JSON number and a text a JSON text. A
    // repeated parameter name keeps the last value.
    std::visit([&](const auto& value) { params[parameter.Name] = value; }, parameter.Value);
  }
  const ordered_json line = {{"time", _clock.NowUtcSeconds()},
                             {"sink", AnalyticsServiceName(service)},
                             {"name", name},
                             {"params", std::move(params)}};
  // The replace handler swaps bytes that are not UTF-8 for a replacement character; the default
  // handler would throw out of Append.
  const std::string text = line.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n";
  const bool written = std::fwrite(text.data(), 1, text.size(), _file) == text.size() && std::fflush(_file) == 0;
  // A full disk would fail on every event, so only the first failure is logged; later events are
  // still tried.
  if (!written && !_reportedFailure) {
    log::Error("Cannot write analytics events to '" + _path.string() + "': " + std::strerror(errno));
    _reportedFailure = true;
  }
}

}  // namespace plumbelle

// The default analytics destination: DATA_DIR/events.jsonl, one JSON object per line —
// {"time": <UTC seconds>, "sink": "<service>", "name": "<event>", "params": {…}} — appended and flushed per
// event, so a crash loses at most the line being written. One EventLog file serves all six sinks.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>

#include "analytics/analytics_sink.h"

namespace plumbelle {

class Clock;

class EventLog {
 public:
  static constexpr const char* kFileName = "events.jsonl";

  EventLog(std::filesystem::path file, const Clock& clock);
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  void Append(AnalyticsService service, const std::string& name, const AnalyticsParameters& parameters);
  bool IsOpen() const { return _file != nullptr; }
  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
  const Clock& _clock;
  std::FILE* _file = nullptr;
  bool _reportedFailure = false;
};

class EventLogSink final : public IAnalyticsSink {
 public:
  EventLogSink(EventLog& log, AnalyticsService service) : _log(log), _service(service) {}
  AnalyticsService Service() const override { return _service; }
  void Track(const std::string& name, const AnalyticsParameters& parameters = {}) override {
    _log.Append(_service, name, parameters);
  }

 private:
  EventLog& _log;
  AnalyticsService _service;
};

}  // namespace plumbelle

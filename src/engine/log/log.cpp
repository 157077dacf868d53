/*
 * Routes each message through one filter to one destination: Write drops what lies below the
 * minimum level, then hands the rest to the installed sink or, when there is none, to stderr. Sink
 * and level are process-wide and unsynchronised. LogCapture borrows the same sink slot while it
 * lives and puts the earlier sink back when it goes.
 */
#include "engine/log/log.h"

#include <cstdio>

namespace plumbelle {

namespace {
// A function-local static is built on first use, so logging also works while other files' globals
// are being made.
log::Sink& CurrentSink() {
  static log::Sink sink;
  return sink;
}
LogLevel& MinimumLevel() {
  static LogLevel level = LogLevel::Info;
  return level;
}
const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

namespace log {
void Write(LogLevel level, std::string_view message) {
  // The filter runs before the sink, so a capture sees no Debug messages at the default level
  // either.
  if (level < MinimumLevel()) return;
  if (auto& sink = CurrentSink()) {
    sink(LogEntry{level, std::string(message)});
    return;
  }
  // A string_view need not end in a zero byte, hence the explicit length.
  std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}
void Debug(std::string_view message) { Write(LogLevel::Debug, message); }
void Info(std::string_view message) { Write(LogLevel::Info, message); }
void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Error(std::string_view message) { Write(LogLevel::Error, message); }
Sink SetSink(Sink sink) {
  auto previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}
void SetMinimumLevel(LogLevel level) { MinimumLevel() = level; }
bool SetMinimumLevel(std::string_view name) {
  for (const LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    if (name != LevelName(level)) continue;
    SetMinimumLevel(level);
    return true;
  }
  return false;
}
}  // namespace log

LogCapture::LogCapture() {
  // The sink holds `this`, so the capture must stay at one address; copying is deleted for that
  // reason.
  _previous = log::SetSink([this](const LogEntry& e) { _entries.push_back(e); });
}
// Nested captures must end in reverse order, or a sink of a destroyed capture would be
// reinstalled.
LogCapture::~LogCapture() { log::SetSink(std::move(_previous)); }

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  for (const auto& e : _entries)
    if (e.level == level && e.message.find(fragment) != std::string::npos) return true;
  return false;
}
bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& e : _entries)
    if (e.message.find(fragment) != std::string::npos) return true;
  return false;
}
std::size_t LogCapture::Count(LogLevel level) const {
  std::size_t n = 0;
  for (const auto& e : _entries) n += e.level == level;
  return n;
}

}  // namespace plumbelle

// A tiny logger. Messages go to stderr unless a capture is active (tests read what was logged).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plumbelle {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
};

namespace log {
void Debug(std::string_view message);
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Write(LogLevel level, std::string_view message);

using Sink = std::function<void(const LogEntry&)>;
// Replaces where messages go; returns the previous sink. An empty sink restores stderr.
Sink SetSink(Sink sink);
// Messages below this level are dropped (default Info).
void SetMinimumLevel(LogLevel level);
// "debug", "info", "warning" or "error"; false for any other name.
bool SetMinimumLevel(std::string_view name);
}  // namespace log

// Collects every message logged while it lives, instead of printing it.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return _entries; }
  bool Contains(LogLevel level, std::string_view fragment) const;
  bool Contains(std::string_view fragment) const;
  std::size_t Count(LogLevel level) const;
  void Clear() { _entries.clear(); }

 private:
  std::vector<LogEntry> _entries;
  log::Sink _previous;
};

}  // namespace plumbelle

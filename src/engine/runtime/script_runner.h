// ScriptRunner: runs a text file of commands, one a line ("#" starts a comment), against a Harness.
// Built in: wait SECONDS, tap X Y, drag X1 Y1 X2 Y2 [SECONDS], press NODE/PATH, screenshot FILE.png, pause,
// resume, focus-lost, quit; and, through the hooks the game installs on the runtime, tapcell CX CY,
// dragcell CX1 CY1 CX2 CY2 [SECONDS], dump FILE.json and expect JSON_POINTER JSON_VALUE (these four the game
// may replace). The game registers its own commands; any failure stops the run and names the line.
// Arguments are split at spaces; "double quotes" keep spaces inside one argument.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/harness.h"

namespace plumbelle::runtime {

// Thrown by commands for bad arguments or failed expectations; the runner adds the line number.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ScriptArgs {
 public:
  ScriptArgs(std::string command, std::vector<std::string> args, std::string rawLine, int line,
             std::vector<std::size_t> offsets);

  const std::string& Command() const { return _command; }
  int Line() const { return _line; }
  std::size_t Count() const { return _args.size(); }
  const std::vector<std::string>& All() const { return _args; }
  // ScriptError when there are fewer than `min` or more than `max` arguments.
  void ExpectCount(std::size_t min, std::size_t max) const;
  void ExpectCount(std::size_t exactly) const { ExpectCount(exactly, exactly); }
  const std::string& String(std::size_t i) const;
  double Number(std::size_t i) const;
  int Integer(std::size_t i) const;
  // The raw text of the line from argument i to its end (a JSON value with spaces, say).
  std::string Rest(std::size_t i) const;

 private:
  std::string _command;
  std::vector<std::string> _args;
  std::string _raw;
  int _line;
  std::vector<std::size_t> _offsets;  // where each argument starts in the raw line
};

using ScriptCommand = std::function<void(const ScriptArgs&)>;

class ScriptRunner {
 public:
  struct Result {
    bool ok = true;
    int line = 0;         // the failing line (1-based), 0 when all went well
    std::string message;  // "script.txt:7: tap: wants 2 arguments, got 1"
    bool quit = false;    // stopped by "quit"
  };

  explicit ScriptRunner(Harness& harness);

  // Adds a command; built-in names are refused (false).
  bool Register(const std::string& name, const std::string& usage, ScriptCommand command);
  bool Has(const std::string& name) const { return _commands.count(name) > 0; }

  Result RunFile(const std::string& path);
  Result RunText(std::string_view text, const std::string& sourceName = "script");

  // Splits one line into words (quotes group, backslash escapes inside quotes); offsets of each word.
  static std::vector<std::string> Split(std::string_view line, std::vector<std::size_t>* offsets = nullptr);

 private:
  struct Entry {
    std::string usage;
    ScriptCommand run;
    bool builtin;
  };
  void RegisterBuiltins();

  Harness& _harness;
  std::map<std::string, Entry> _commands;
  bool _quit = false;
};

}  // namespace plumbelle::runtime

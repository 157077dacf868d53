/*
 * Runs script text line by line: RunText cuts out a line, Split breaks it into words and their
 * offsets, and the first word picks a command from one table shared by the built-in and the
 * registered ones. The command gets the other words as ScriptArgs and drives the harness. Failures
 * travel as exceptions up to RunText, which turns the first one into a Result naming source and
 * line. The commands hold references to the harness, and "quit" to the runner itself, so both must
 * stay in place while scripts run.
 */
#include "engine/runtime/script_runner.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/runtime/runtime.h"

namespace plumbelle::runtime {

namespace {
// 604800 seconds, which at 60 frames a second is 36,288,000 frames for a single line.
constexpr double kLongestWait = 7 * 24 * 3600.0;
}  // namespace

// ---- ScriptArgs ----

ScriptArgs::ScriptArgs(std::string command, std::vector<std::string> args, std::string rawLine, int line,
                       std::vector<std::size_t> offsets)
    : _command(std::move(command)),
      _args(std::move(args)),
      _raw(std::move(rawLine)),
      _line(line),
      _offsets(std::move(offsets)) {}

void ScriptArgs::ExpectCount(std::size_t min, std::size_t max) const {
  if (_args.size() >= min && _args.size() <= max) return;
  std::string wanted = min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max);
  // RunText looks for the leading "wants " to decide whether to add the usage text, so keep that
  // wording in step with it.
  throw ScriptError("wants " + wanted + " argument" + (max == 1 ? "" : "s") + ", got " + std::to_string(_args.size()));
}

const std::string& ScriptArgs::String(std::size_t i) const {
  if (i >= _args.size()) throw ScriptError("argument " + std::to_string(i + 1) + " is missing");
  return _args[i];
}

double ScriptArgs::Number(std::size_t i) const {
  const std::string& s = String(i);
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole word must be used up, so "12abc" is refused. from_chars also accepts "inf" and
  // "nan", which the last test keeps away from the commands.
  if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(v))
    throw ScriptError("argument " + std::to_string(i + 1) + " is not a number: \"" + s + "\"");
  return v;
}

int ScriptArgs::Integer(std::size_t i) const {
  const std::string& s = String(i);
  int v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // "3.5" stops at the dot and is refused here; a value too large for int sets `ec`.
  if (ec != std::errc{} || end != s.data() + s.size())
    throw ScriptError("argument " + std::to_string(i + 1) + " is not a whole number: \"" + s + "\"");
  return v;
}

std::string ScriptArgs::Rest(std::size_t i) const {
  if (i >= _offsets.size()) throw ScriptError("argument " + std::to_string(i + 1) + " is missing");
  // Cut from the raw line, so quotes and inner spaces survive. In `expect /a "x y"` argument 1
  // starts at offset 10: this returns "x y" with its quotes, as JSON needs them, while String(1)
  // returns the text without them.
  std::string rest = _raw.substr(_offsets[i]);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
  return rest;
}

// ---- ScriptRunner ----

std::vector<std::string> ScriptRunner::Split(std::string_view line, std::vector<std::size_t>* offsets) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    // A "#" starts a comment only where a word would begin; inside a word, as in a#b, it is an
    // ordinary character.
    if (i >= line.size() || line[i] == '#') break;
    // For a quoted word this is the position of the opening quote, which Rest relies on.
    if (offsets) offsets->push_back(i);
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        // The character after a backslash is taken as it is, so \" gives a quote that does not end
        // the word, and \n gives the letter n, not a line break.
        if (c == '\\' && i < line.size()) {
          word += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          word += c;
        }
      }
      if (!closed) throw ScriptError("a quote is not closed");
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

ScriptRunner::ScriptRunner(Harness& harness) : _harness(harness) { RegisterBuiltins(); }

bool ScriptRunner::Register(const std::string& name, const std::string& usage, ScriptCommand command) {
  // Only entries marked `builtin` are protected. The replaceable hooks and commands registered
  // earlier are overwritten by a later call with the same name.
  if (auto it = _commands.find(name); it != _commands.end() && it->second.builtin) return false;
  _commands[name] = {usage, std::move(command), false};
  return true;
}

void ScriptRunner::RegisterBuiltins() {
  auto add = [this](const std::string& name, const std::string& usage, ScriptCommand run) {
    _commands[name] = {usage, std::move(run), true};
  };
  // Bound to the harness itself, so the lambdas may capture `h` by reference and still use it
  // after this function has returned.
  Harness& h = _harness;
  add("wait", "wait SECONDS", [&h](const ScriptArgs& a) {
    a.ExpectCount(1);
    const double s = a.Number(0);
    if (s < 0) throw ScriptError("cannot wait a negative time");
    // Every second is 60 real frames; a week is the most a script may ask for in one line.
    if (s > kLongestWait) throw ScriptError("waits at most " + std::to_string(static_cast<int>(kLongestWait)) + " seconds");
    h.Wait(s);
  });
  add("tap", "tap X Y", [&h](const ScriptArgs& a) {
    a.ExpectCount(2);
    h.Tap(static_cast<float>(a.Number(0)), static_cast<float>(a.Number(1)));
  });
  add("drag", "drag X1 Y1 X2 Y2 [SECONDS]", [&h](const ScriptArgs& a) {
    a.ExpectCount(4, 5);
    const Vec2 from{static_cast<float>(a.Number(0)), static_cast<float>(a.Number(1))};
    const Vec2 to{static_cast<float>(a.Number(2)), static_cast<float>(a.Number(3))};
    const double seconds = a.Count() == 5 ? a.Number(4) : 0.25;
    if (seconds < 0 || seconds > 60) throw ScriptError("a drag takes from 0 to 60 seconds");
    h.Drag(from, to, seconds);
  });
  // Hooks into the game: they work once the game installed a board locator or a dump provider on the runtime,
  // and the game may also replace them with commands of its own.
  auto addReplaceable = [this](const std::string& name, const std::string& usage, ScriptCommand run) {
    _commands[name] = {usage, std::move(run), false};
  };
  // Passes a harness failure on as a ScriptError with the same text. The commands capture this
  // helper by copy, because the local is gone by the time they run.
  auto harnessStep = [](auto&& step) {
    try {
      step();
    } catch (const HarnessError& e) {
      throw ScriptError(e.what());
    }
  };
  addReplaceable("tapcell", "tapcell CX CY", [&h, harnessStep](const ScriptArgs& a) {
    a.ExpectCount(2);
    harnessStep([&] { h.TapCell(a.Integer(0), a.Integer(1)); });
  });
  addReplaceable("dragcell", "dragcell CX1 CY1 CX2 CY2 [SECONDS]", [&h, harnessStep](const ScriptArgs& a) {
    a.ExpectCount(4, 5);
    const double seconds = a.Count() == 5 ? a.Number(4) : 0.25;
    if (seconds < 0 || seconds > 60) throw ScriptError("a drag takes from 0 to 60 seconds");
    harnessStep([&] { h.DragCell(a.Integer(0), a.Integer(1), a.Integer(2), a.Integer(3), seconds); });
  });
  addReplaceable("dump", "dump FILE.json", [&h, harnessStep](const ScriptArgs& a) {
    a.ExpectCount(1);
    harnessStep([&] { h.DumpToFile(a.String(0)); });
  });
  addReplaceable("expect", "expect JSON_POINTER JSON_VALUE", [&h, harnessStep](const ScriptArgs& a) {
    // A JSON value with spaces is split into several words, hence the high upper limit: `expect
    // /pos [1, 2]` counts as 3 arguments, and Rest(1) gives back [1, 2] in one piece.
    a.ExpectCount(2, 1000);
    harnessStep([&] { h.Expect(a.String(0), a.Rest(1)); });
  });
  add("press", "press NODE/PATH", [&h](const ScriptArgs& a) {
    a.ExpectCount(1);
    try {
      h.Press(a.String(0));
    } catch (const HarnessError& e) {
      throw ScriptError(e.what());
    }
  });
  add("screenshot", "screenshot FILE.png", [&h](const ScriptArgs& a) {
    a.ExpectCount(1);
    if (!h.Screenshot(a.String(0))) throw ScriptError("could not write \"" + a.String(0) + "\"");
  });
  add("pause", "pause", [&h](const ScriptArgs& a) {
    a.ExpectCount(0);
    h.Pause();
  });
  add("resume", "resume", [&h](const ScriptArgs& a) {
    a.ExpectCount(0);
    h.Resume();
  });
  add("focus-lost", "focus-lost", [&h](const ScriptArgs& a) {
    a.ExpectCount(0);
    h.FocusLost();
  });
  add("quit", "quit", [this](const ScriptArgs& a) {
    a.ExpectCount(0);
    // Only sets the flag; the loop in RunText sees it before the next line and stops there.
    _quit = true;
  });
}

ScriptRunner::Result ScriptRunner::RunFile(const std::string& path) {
  // Binary mode leaves line ends untouched; Split treats a carriage return as a blank, so files
  // with Windows line ends work too.
  std::ifstream in(path, std::ios::binary);
  if (!in) return {false, 0, "cannot read script \"" + path + "\"", false};
  std::stringstream text;
  text << in.rdbuf();
  return RunText(text.str(), path);
}

ScriptRunner::Result ScriptRunner::RunText(std::string_view text, const std::string& sourceName) {
  // Cleared so that the same runner can run another script after one that quit.
  _quit = false;
  int lineNumber = 0;
  std::size_t start = 0;
  // A quit asked for from outside (a signal) ends the script between two lines, as "quit" would.
  while (start <= text.size() && !_quit && !_harness.GetRuntime().QuitRequested()) {
    // Without a further newline find returns npos, and min turns that into the end of the text.
    // For "a\nb" the first line ends at 1 and the next starts at 2 and ends at 3, the text size,
    // which stops the loop.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string line(text.substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    std::string where = sourceName + ":" + std::to_string(lineNumber) + ": ";
    std::string usage;
    try {
      std::vector<std::size_t> offsets;
      auto words = Split(line, &offsets);
      if (words.empty()) {
        if (end >= text.size()) break;
        continue;
      }
      const std::string command = words.front();
      // The command word leaves both lists together, so argument 0 is the word after it and each
      // offset still belongs to its argument.
      words.erase(words.begin());
      offsets.erase(offsets.begin());
      auto it = _commands.find(command);
      if (it == _commands.end()) return {false, lineNumber, where + "unknown command \"" + command + "\"", false};
      where += command + ": ";
      usage = it->second.usage;
      it->second.run(ScriptArgs(command, std::move(words), line, lineNumber, std::move(offsets)));
    } catch (const std::exception& e) {
      std::string message = where + e.what();
      if (!usage.empty() && std::string_view(e.what()).starts_with("wants ")) message += " (usage: " + usage + ")";
      return {false, lineNumber, message, false};
    }
    if (end >= text.size()) break;
  }
  // Catches a request that came in during the last line, so the result reports it like a scripted
  // "quit".
  if (_harness.GetRuntime().QuitRequested()) _quit = true;
  return {true, 0, {}, _quit};
}

}  // namespace plumbelle::runtime

// Harness: drives a Runtime the way a player would, in frames of 1/60 s: wait, tap, drag, press a named node,
// tap and drag board cells, take screenshots, dump and check the game's state, send pause/focus notices.
// Scripts and in-process tests both use it; every step that cannot be done throws HarnessError.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/gfx/geometry.h"
#include "engine/ui/visible_texts.h"

namespace plumbelle::runtime {

class Runtime;

// A step that cannot be done (the node is missing, hidden or covered).
class HarnessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Harness {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit Harness(Runtime& runtime) : _runtime(runtime) {}
  Runtime& GetRuntime() { return _runtime; }

  void Frame();
  // Runs frames for `seconds` of time (at least one frame for any positive time).
  void Wait(double seconds);
  void Tap(Vec2 canvas);
  void Tap(float x, float y) { Tap({x, y}); }
  void Drag(Vec2 from, Vec2 to, double seconds = 0.25);
  // Board cells through the locator the board installs on the runtime (x from the left, y from the bottom).
  void TapCell(int cellX, int cellY);
  void DragCell(int fromX, int fromY, int toX, int toY, double seconds = 0.25);
  Vec2 CellCenter(int cellX, int cellY);
  // Taps the centre of a visible, interactive node; HarnessError otherwise. "PATH#ID" taps the link ID of the
  // text at PATH (on its first line).
  void Press(const std::string& path);
  bool Screenshot(const std::string& file);
  // The runtime's state dump (see Runtime::Dump); DumpToFile writes it pretty-printed.
  nlohmann::ordered_json Dump();
  void DumpToFile(const std::string& file);
  // Checks the value at a JSON pointer ("/counters/gems") of a fresh dump. `expected` is JSON text; text that
  // is not JSON is taken as a plain string. Throws HarnessError saying what was found instead.
  void Expect(const std::string& pointer, const std::string& expected);
  void Expect(const std::string& pointer, const nlohmann::ordered_json& expected);
  void Pause();
  void Resume();
  void FocusLost();
  void FocusGained();

  ui::Node* Find(const std::string& path);
  // Throws unless the node at `path` is shown and the pointer would reach it at its centre.
  ui::Node& RequireInteractive(const std::string& path);
  std::vector<ui::VisibleText> VisibleTexts();

 private:
  Runtime& _runtime;
};

}  // namespace plumbelle::runtime

/*
 * Plays the part of the player: it feeds pointer positions to the runtime's touch input and steps
 * the runtime by fixed frames, so each gesture spreads over simulated time. Named nodes and board
 * cells are first resolved to canvas points, which then go through the same Tap and Drag as raw
 * coordinates. Checks read a fresh state dump, and a step that cannot be carried out throws before
 * any pointer event is sent.
 */
#include "engine/runtime/harness.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/input/touch_input.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/render_list.h"
#include "engine/ui/text.h"

namespace plumbelle::runtime {

void Harness::Frame() { _runtime.Step(kFrame); }

void Harness::Wait(double seconds) {
  if (seconds <= 0) return;
  // Rounds to whole frames: 0.25 s is 15 frames, and 0.001 s would round to 0 but still runs one.
  // A quit request ends the wait early.
  const long frames = std::max(1L, std::lround(seconds / kFrame));
  for (long i = 0; i < frames && !_runtime.QuitRequested(); ++i) Frame();
}

// The frame between press and release lets the game see the pressed state and moves RealTime on,
// so the release is stamped 1/60 s after the press.
void Harness::Tap(Vec2 canvas) {
  auto& input = _runtime.Input();
  input.PointerDown(canvas, _runtime.RealTime());
  Frame();
  input.PointerUp(canvas, _runtime.RealTime());
  Frame();
}

void Harness::Drag(Vec2 from, Vec2 to, double seconds) {
  auto& input = _runtime.Input();
  input.PointerDown(from, _runtime.RealTime());
  Frame();
  // At least two moves even for a zero duration; 0.25 s gives 15. With the frames after press and
  // release, that drag takes 17 frames.
  const int steps = std::max(2, static_cast<int>(std::lround(seconds / kFrame)));
  for (int i = 1; i <= steps; ++i) {
    // The last move has i == steps, so the pointer is already at `to` when it is released.
    input.PointerMove(Lerp(from, to, static_cast<float>(i) / steps), _runtime.RealTime());
    Frame();
  }
  input.PointerUp(to, _runtime.RealTime());
  Frame();
}

Vec2 Harness::CellCenter(int cellX, int cellY) {
  if (!_runtime.HasBoardCellLocator()) throw HarnessError("there is no board to find cells on");
  const auto centre = _runtime.BoardCellCenter(cellX, cellY);
  if (!centre)
    throw HarnessError("there is no cell (" + std::to_string(cellX) + ", " + std::to_string(cellY) + ") on the board");
  return *centre;
}

void Harness::TapCell(int cellX, int cellY) { Tap(CellCenter(cellX, cellY)); }

void Harness::DragCell(int fromX, int fromY, int toX, int toY, double seconds) {
  // Both cells are looked up before the press, so a missing target cell throws without leaving a
  // gesture half done.
  const Vec2 from = CellCenter(fromX, fromY);
  const Vec2 to = CellCenter(toX, toY);
  Drag(from, to, seconds);
}

ui::Node* Harness::Find(const std::string& path) { return _runtime.Find(path); }

// Repeats the checks a real touch would meet at the node's centre, in an order that gives the most
// telling error: missing, hidden, input off, nothing hit, covered, not interactable, no handler.
ui::Node& Harness::RequireInteractive(const std::string& path) {
  ui::Node* node = Find(path);
  if (!node) throw HarnessError("no node \"" + path + "\"");
  ui::Node& root = _runtime.UiRoot();
  if (!ui::IsVisible(root, *node)) throw HarnessError("\"" + path + "\" is not visible");
  if (!_runtime.Input().IsEnabled()) throw HarnessError("touch input is switched off");
  const Vec2 centre = node->CanvasCenter();
  const ui::HitResult hit = ui::HitTest(root, centre);
  if (!hit) throw HarnessError("\"" + path + "\" does not take touches");
  // A hit on a child, such as a button's label, counts as a hit on the node. Anything else covers
  // it, unless a TouchPassing component lets the touch through to this node at this point; that
  // case returns at once, without the checks below.
  if (hit.node != node && !hit.node->IsDescendantOf(node)) {
    const auto* passing = hit.node->GetComponentInParent<ui::TouchPassing>();
    if (passing && passing->PassesTouchTo(*node, centre)) return *node;
    throw HarnessError("\"" + path + "\" is covered by \"" + hit.node->Path() + "\"");
  }
  if (!hit.interactable) throw HarnessError("\"" + path + "\" is not interactable");
  // Walks up from the hit node to the nearest one with an accepting handler. It may be an ancestor
  // of the requested node, so naming the label inside a button works too.
  for (ui::Node* n = hit.node; n; n = n->Parent()) {
    if (!input::HandlersOf(*n, true).empty()) {
      if (n == node || n->IsDescendantOf(node) || node->IsDescendantOf(n)) return *node;
      break;
    }
  }
  throw HarnessError("\"" + path + "\" is not interactive");
}

void Harness::Press(const std::string& path) {
  // The first '#' splits the path: "Panel/Info#terms" means link "terms" of the text "Panel/Info".
  // A node whose own path contains '#' cannot be pressed by name.
  const std::size_t hash = path.find('#');
  if (hash == std::string::npos) return Tap(RequireInteractive(path).CanvasCenter());
  const std::string textPath = path.substr(0, hash), linkId = path.substr(hash + 1);
  const auto* text = dynamic_cast<const ui::Text*>(&RequireInteractive(textPath));
  if (!text) throw HarnessError("\"" + textPath + "\" is not a text");
  const auto& links = text->Links();
  const auto link = std::find_if(links.begin(), links.end(), [&](const ui::TextLink& l) { return l.id == linkId; });
  if (link == links.end()) throw HarnessError("\"" + textPath + "\" has no link \"" + linkId + "\"");
  // LinkBoxes wants the link's index, and its boxes are in the text's local space, so the centre
  // is converted before the tap.
  const auto boxes = text->LinkBoxes(_runtime.GetGraphics(), static_cast<std::size_t>(link - links.begin()));
  if (boxes.empty()) throw HarnessError("the link \"" + linkId + "\" of \"" + textPath + "\" is not laid out");
  Tap(text->LocalToCanvas(boxes.front().Center()));
}

bool Harness::Screenshot(const std::string& file) { return _runtime.Screenshot(file); }

void Harness::Pause() {
  _runtime.NotifyPause(true);
  Frame();
}
void Harness::Resume() {
  _runtime.NotifyPause(false);
  Frame();
}
void Harness::FocusLost() {
  _runtime.NotifyFocus(false);
  Frame();
}
void Harness::FocusGained() {
  _runtime.NotifyFocus(true);
  Frame();
}

nlohmann::ordered_json Harness::Dump() { return _runtime.Dump(); }

void Harness::DumpToFile(const std::string& file) {
  nlohmann::ordered_json state = Dump();
  // The text layout is added only here, not in Dump, and a layout the game supplied itself is
  // kept.
  if (!state.contains("textLayout")) state["textLayout"] = _runtime.TextLayout();
  const std::string text = state.dump(2) + "\n";
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  // flush brings out write errors that the stream's buffer would otherwise hold back until the
  // destructor, where they go unnoticed.
  if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush())
    throw HarnessError("could not write \"" + file + "\"");
}

void Harness::Expect(const std::string& pointer, const std::string& expected) {
  // Parsing without exceptions: 12 becomes a number, while Level 3 is not JSON and is compared as
  // a string. To expect the string 12, pass it with its JSON quotes.
  auto value = nlohmann::ordered_json::parse(expected, nullptr, false);
  if (value.is_discarded()) value = expected;
  Expect(pointer, value);
}

void Harness::Expect(const std::string& pointer, const nlohmann::ordered_json& expected) {
  nlohmann::ordered_json::json_pointer where;
  try {
    where = nlohmann::ordered_json::json_pointer(pointer);
  } catch (const nlohmann::json::exception&) {
    throw HarnessError("\"" + pointer + "\" is not a JSON pointer (it starts with /, as in /counters/gems)");
  }
  const auto state = Dump();
  // Tested first so that a missing value gives a HarnessError instead of the library's own
  // exception from at().
  if (!state.contains(where)) throw HarnessError(pointer + " is not in the state, expected " + expected.dump());
  const auto& actual = state.at(where);
  if (actual != expected) throw HarnessError(pointer + " is " + actual.dump() + ", expected " + expected.dump());
}

std::vector<ui::VisibleText> Harness::VisibleTexts() { return ui::CollectVisibleTexts(_runtime.UiRoot()); }

}  // namespace plumbelle::runtime

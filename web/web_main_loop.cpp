// Browser frame loop and the page's debug hooks.
//
// A frame loop that never returns would freeze the page, so in the browser a windowed Runtime::Run hands its
// frames to the browser's animation frames (emscripten_set_main_loop) and never comes back; the objects the
// caller made before Run stay alive because the caller's stack is never unwound. Scripted and headless runs
// keep the runtime's own loop. The link step routes every call of Runtime::Run here (--wrap).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/gfx/graphics.h"
#include "engine/gfx/letterbox.h"
#include "engine/gfx/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/render_list.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_helpers.h"

using plumbelle::runtime::Runtime;

extern "C" int __real__ZN9plumbelle7runtime7Runtime3RunEv(Runtime* runtime);

namespace {

Runtime* g_runtime = nullptr;
Uint64 g_lastCounter = 0;

// Frame timings of the last few seconds: time spent inside a frame, and time between frames.
struct FrameStats {
  static constexpr std::size_t kKept = 600;
  std::vector<double> work;
  std::vector<double> interval;
  std::uint64_t frames = 0;
  void Add(std::vector<double>& list, double ms) {
    if (list.size() == kKept) list.erase(list.begin());
    list.push_back(ms);
  }
} g_stats;

nlohmann::json Summary(std::vector<double> values) {
  if (values.empty()) return {{"count", 0}};
  std::sort(values.begin(), values.end());
  double sum = 0;
  for (double v : values) sum += v;
  auto at = [&](double q) { return values[std::min(values.size() - 1, static_cast<std::size_t>(q * values.size()))]; };
  return {{"count", values.size()}, {"mean", sum / values.size()}, {"p50", at(0.5)}, {"p95", at(0.95)},
          {"max", values.back()}};
}

// The letterbox the renderer draws the canvas element with (CSS pixels).
plumbelle::gfx::Letterbox CssLetterbox() {
  double width = 0, height = 0;
  emscripten_get_element_css_size("#canvas", &width, &height);
  return plumbelle::gfx::ComputeLetterbox(plumbelle::gfx::kCanvasSize, static_cast<float>(width),
                                          static_cast<float>(height));
}

// A phone's notch and home bar: the page's safe-area insets (CSS pixels, the padding of its #safe-area
// element), in canvas units, so the header and the bottom bar keep clear of them.
void TellTheSafeArea() {
  const double top = EM_ASM_DOUBLE({
    const e = document.getElementById('safe-area');
    return e ? parseFloat(getComputedStyle(e).paddingTop) || 0 : 0;
  });
  const double bottom = EM_ASM_DOUBLE({
    const e = document.getElementById('safe-area');
    return e ? parseFloat(getComputedStyle(e).paddingBottom) || 0 : 0;
  });
  const auto box = CssLetterbox();
  plumbelle::ui::SetSafeArea({static_cast<float>(top) / box.scale, static_cast<float>(bottom) / box.scale});
}

void Frame() {
  const double started = emscripten_get_now();
  const Uint64 now = SDL_GetPerformanceCounter();
  const double dt = static_cast<double>(now - g_lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
  if (g_stats.frames > 0) g_stats.Add(g_stats.interval, dt * 1000.0);
  g_lastCounter = now;
  g_runtime->PumpEvents();
  TellTheSafeArea();
  g_runtime->Step(dt);
  g_stats.Add(g_stats.work, emscripten_get_now() - started);
  ++g_stats.frames;
  if (g_runtime->QuitRequested()) emscripten_cancel_main_loop();
}

// A hidden tab is a phone app in the background: the game pauses (and saves what it saves on pause); the
// browser stops the animation frames meanwhile anyway.
// The tab may be closed from there without another turn of the event loop, so the data directory is written
// out at once.
EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (g_runtime) g_runtime->NotifyPause(event->hidden != 0);
  if (event->hidden) EM_ASM({ Module.plumbelleData.flushNow(); });
  return EM_FALSE;
}

const char* Keep(std::string text) {
  static std::string kept;
  kept = std::move(text);
  return kept.c_str();
}

}  // namespace

extern "C" int __wrap__ZN9plumbelle7runtime7Runtime3RunEv(Runtime* runtime) {
  if (!runtime->Ok() || runtime->IsHeadless() || !runtime->Config().script.empty())
    return __real__ZN9plumbelle7runtime7Runtime3RunEv(runtime);
  g_runtime = runtime;
  g_lastCounter = SDL_GetPerformanceCounter();
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
  EM_ASM({ if (Module.onGameRunning) Module.onGameRunning(); });
  emscripten_set_main_loop(Frame, 0, 1);
  return 0;  // not reached: the browser runs the frames from here on
}

// ---- Called by the page (debug hook and browser tests) ----

// The page is going away (pagehide): the game's way out, so it saves as on quitting.
extern "C" EMSCRIPTEN_KEEPALIVE void plumbelle_web_page_hide() {
  if (g_runtime) g_runtime->NotifyQuit();
}

// The same state dump as a headless run's "dump" command, as JSON text; "null" before the game runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* plumbelle_web_dump_state() {
  if (!g_runtime) return "null";
  return Keep(g_runtime->Dump().dump());
}

// How far the start is, for the page's loading bar: {"loading": true, "value": 0..1} while the loading screen
// counts and has nothing to show the player (no terms to accept, no problem with the save), else
// {"loading": false}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* plumbelle_web_start_progress() {
  const auto active = [](const char* path) {
    const auto* node = g_runtime ? g_runtime->Find(path) : nullptr;
    return node && node->ActiveInHierarchy();
  };
  const auto* bar = g_runtime ? dynamic_cast<const plumbelle::ui::Slider*>(g_runtime->Find("Progress/Bar")) : nullptr;
  if (!bar || !active("Progress/Bar") || active("Problem") || active("Screens/ConsentDialog")) return "{\"loading\": false}";
  return Keep(nlohmann::json{{"loading", true}, {"value", bar->NormalizedValue()}}.dump());
}

// Every picture file the game asked for: its size, the largest it was drawn (canvas pixels), and whether it is
// still awaited (drawn as a soft tile).
extern "C" EMSCRIPTEN_KEEPALIVE const char* plumbelle_web_pictures() {
  auto uses = nlohmann::json::array();
  if (g_runtime)
    for (const auto& use : g_runtime->GetGraphics().Sprites().Uses())
      uses.push_back({{"key", use.key}, {"size", {use.width, use.height}},
                      {"drawn", {std::round(use.drawnWidth), std::round(use.drawnHeight)}}, {"awaited", use.awaited}});
  return Keep(uses.dump());
}

// Frame count and timings in milliseconds.
extern "C" EMSCRIPTEN_KEEPALIVE const char* plumbelle_web_frame_stats() {
  int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
  if (SDL_Window* window = SDL_GetWindowFromID(1)) {
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    if (SDL_Renderer* renderer = SDL_GetRenderer(window))
      SDL_GetRendererOutputSize(renderer, &drawableWidth, &drawableHeight);
  }
  return Keep(nlohmann::json{{"frames", g_stats.frames},
                             {"window", {windowWidth, windowHeight}},
                             {"touchInput", g_runtime && g_runtime->Input().IsEnabled()},
                             {"drawable", {drawableWidth, drawableHeight}},
                             {"work", Summary(g_stats.work)},
                             {"interval", Summary(g_stats.interval)}}
                  .dump());
}

namespace {
// A canvas point as CSS pixels from the canvas element's top-left corner.
const char* CssPoint(plumbelle::Vec2 canvasPoint) {
  const auto css = CssLetterbox().CanvasToOutput(canvasPoint);
  return Keep(nlohmann::json{{"x", css.x}, {"y", css.y}}.dump());
}
}  // namespace

// Where the centre of board cell (x, y) is on the canvas element, in CSS pixels; "null" when no such cell is
// on screen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* plumbelle_web_cell_center(int cellX, int cellY) {
  if (!g_runtime) return "null";
  const auto point = g_runtime->BoardCellCenter(cellX, cellY);
  return point ? CssPoint(*point) : "null";
}

// Where a point of the 1080 x 1920 canvas (a script's "tap X Y", the dump's arrow "at") is on the canvas
// element, in CSS pixels.
extern "C" EMSCRIPTEN_KEEPALIVE const char* plumbelle_web_canvas_point(double x, double y) {
  return CssPoint({static_cast<float>(x), static_cast<float>(y)});
}

// The centre of the active node at `path` ("ConsentDialog/Accept"), in CSS pixels; "null" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* plumbelle_web_node_center(const char* path) {
  if (!g_runtime) return "null";
  const auto* node = g_runtime->Find(path);
  return node && node->ActiveInHierarchy() ? CssPoint(node->CanvasCenter()) : "null";
}

// The words of the active text node at `path`, as JSON text; "null" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* plumbelle_web_node_text(const char* path) {
  const auto* node = g_runtime ? dynamic_cast<const plumbelle::ui::Text*>(g_runtime->Find(path)) : nullptr;
  if (!node || !node->ActiveInHierarchy()) return "null";
  return Keep(nlohmann::json(node->GetText()).dump());
}

// The box the active node at `path` covers on the canvas element, in CSS pixels ({x, y, width, height}, from
// its corners as drawn); "null" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* plumbelle_web_node_rect(const char* path) {
  if (!g_runtime) return "null";
  const auto* node = g_runtime->Find(path);
  if (!node || !node->ActiveInHierarchy()) return "null";
  const auto box = CssLetterbox();
  const plumbelle::Rect local = node->LocalRect();
  float left = 1e30f, top = 1e30f, right = -1e30f, bottom = -1e30f;
  for (const plumbelle::Vec2 corner : {plumbelle::Vec2{local.x, local.y}, plumbelle::Vec2{local.x + local.w, local.y},
                                       plumbelle::Vec2{local.x, local.y + local.h},
                                       plumbelle::Vec2{local.x + local.w, local.y + local.h}}) {
    const auto css = box.CanvasToOutput(node->LocalToCanvas(corner));
    left = std::min(left, css.x), right = std::max(right, css.x);
    top = std::min(top, css.y), bottom = std::max(bottom, css.y);
  }
  return Keep(nlohmann::json{{"x", left}, {"y", top}, {"width", right - left}, {"height", bottom - top}}.dump());
}

// What takes a touch at a point of the canvas element (CSS pixels): the topmost node's path and whether it is
// interactable; for a test that wants to know why a touch did nothing.
extern "C" EMSCRIPTEN_KEEPALIVE const char* plumbelle_web_hit_test(double cssX, double cssY) {
  if (!g_runtime) return "null";
  const auto canvasPoint = CssLetterbox().OutputToCanvas({static_cast<float>(cssX), static_cast<float>(cssY)});
  nlohmann::json hits = nlohmann::json::array();
  for (const auto& hit : plumbelle::ui::HitTestAll(g_runtime->UiRoot(), canvasPoint))
    hits.push_back({{"path", hit.node->Path()}, {"interactable", hit.interactable}});
  return Keep(hits.dump());
}

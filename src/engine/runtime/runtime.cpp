/*
 * Owns the game's long-lived parts and moves them all forward one frame at a time in Step. Run
 * either hands control to a script, whose harness calls Step with fixed times, or loops over SDL
 * events and measured time until something asks to quit. Headless runs swap in a fake clock, a
 * null renderer and silent audio, but go through the same update order. Events change only input,
 * pause, focus and quit state; the game itself moves in Step, and the node tree under the root is
 * what gets drawn.
 */
#include "engine/runtime/runtime.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <cstdlib>

#include "engine/audio/null_audio.h"
#include "engine/audio/sdl_mixer_audio.h"
#include "engine/gfx/letterbox.h"
#include "engine/gfx/null_renderer.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/log/log.h"
#include "engine/runtime/harness.h"
#include "engine/runtime/script_runner.h"
#include "engine/ui/render_list.h"
#include "engine/ui/ui_helpers.h"
#include "engine/ui/text_fit.h"
#include "engine/ui/visible_texts.h"

namespace plumbelle::runtime {

namespace {
gfx::GraphicsConfig GraphicsConfigFor(const RuntimeConfig& c) { return {c.assetDir, c.fontsDir}; }

// When the program started, as near as it can tell: taken while its globals are made, before main runs.
const std::chrono::steady_clock::time_point g_programStart = std::chrono::steady_clock::now();

// A signal handler may do very little, so it only sets this flag, which QuitRequested polls. It is
// process-wide and never cleared: once set, every Runtime in the process reports a quit.
volatile std::sig_atomic_t g_quitSignal = 0;
extern "C" void OnQuitSignal(int) { g_quitSignal = 1; }
}  // namespace

void Runtime::InstallQuitSignalHandlers() {
  // Installed after SDL's own handlers, which only queue a quit event that headless runs never read.
  std::signal(SIGTERM, OnQuitSignal);
  std::signal(SIGINT, OnQuitSignal);
}

bool Runtime::QuitRequested() const { return _quit || g_quitSignal != 0; }

// Run calls this once its loop or script has ended, while everything the subscribers may use still
// exists. Run's early returns, for a failed start or a headless run without a script, skip it.
void Runtime::NotifyQuit() { _applicationQuit.OnNext(true); }

// Builds the parts in order of need: the root first, since input and scenes refer to it, and the
// SDL hints before the video subsystem starts. It does not throw when the window or renderer
// fails; it leaves _ok false and Run reports _error.
Runtime::Runtime(RuntimeConfig config) : _config(std::move(config)) {
  tween::TweenManager::SetCurrent(&_tweens);
  _root = std::make_shared<ui::Node>("Canvas");
  _root->SetAnchors({0, 0}, {0, 0}).SetPivot({0, 0}).SetSize(gfx::kCanvasSize);
  _input = std::make_unique<input::TouchInput>(*_root);
  _scenes = std::make_unique<SceneManager>(*_root);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // The click that brings the window to the front also reaches the game.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  IMG_Init(IMG_INIT_PNG | IMG_INIT_WEBP);

  // Opened before the two modes part, so both can record. A failure is only logged and the game
  // goes on.
  if (!_config.frameStatsPath.empty()) _frameStats.Open(_config.frameStatsPath);
  if (_config.headless) {
    // No display needed; the offscreen (or dummy) driver still lets SDL make surfaces and timers.
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // A headless run carries on even if neither driver starts; _sdlVideo then only tells the
    // destructor whether there is something to shut down.
    _sdlVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!_sdlVideo) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
      _sdlVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    auto fake = _config.startTime ? std::make_unique<FakeClock>(*_config.startTime) : std::make_unique<FakeClock>();
    // A plain pointer to the clock that _clock owns, so Step can advance it by hand. It stays null
    // with a window, where the system clock runs by itself.
    _fakeClock = fake.get();
    _clock = std::move(fake);
    _graphics = std::make_unique<gfx::Graphics>(
        std::make_unique<gfx::NullRenderer>(_config.screenshotWidth, _config.screenshotHeight),
        GraphicsConfigFor(_config));
    _audio = std::make_unique<audio::NullAudio>();
    // Set once here, because headless frames skip Render, which refreshes it for a window.
    ui::SetScreenSize(_config.screenshotWidth, _config.screenshotHeight);
    _ok = true;
    return;
  }
  _clock = std::make_unique<SystemClock>();
  _ok = InitWindow();
  // Missing sound does not stop the game: the null audio takes over, so _audio is set in either
  // mode and callers need not test it.
  if (auto mixer = audio::SdlMixerAudio::Open())
    _audio = std::move(mixer);
  else
    _audio = std::make_unique<audio::NullAudio>();
}

// On failure returns false with _error set, and _graphics stays null; Run therefore has to stop
// before Step, which uses it. A window made before the renderer failed is left for the destructor.
bool Runtime::InitWindow() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    _error = std::string("SDL video does not start: ") + SDL_GetError();
    return false;
  }
  _sdlVideo = true;
  _window = SDL_CreateWindow(_config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             _config.windowWidth, _config.windowHeight,
                             SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  if (!_window) {
    _error = std::string("No window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(_window, 180, 320);
  auto renderer = gfx::SdlRenderer::ForWindow(_window, _config.vsync);
  if (!renderer) {
    _error = std::string("No renderer: ") + SDL_GetError();
    return false;
  }
  renderer->SetBarColor(Color::Hex(0x1E1A24));
  log::Info("Rendering with " + renderer->Name());
  _graphics = std::make_unique<gfx::Graphics>(std::move(renderer), GraphicsConfigFor(_config));
  return true;
}

// The order matters: scenes go while the root and tweens they may use still exist, and tweens are
// killed before the nodes they may point to. The renderers go before the window, since the SDL
// renderer was made for it, and the video subsystem goes last.
Runtime::~Runtime() {
  _scenes.reset();
  _tweens.KillAll();
  _root.reset();
  _offscreen.reset();
  _graphics.reset();
  _audio.reset();
  if (_window) SDL_DestroyWindow(_window);
  if (_sdlVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // Cleared only if it is still ours; a Runtime made later may have put its own manager there.
  if (&tween::TweenManager::Current() == &_tweens) tween::TweenManager::SetCurrent(nullptr);
}

// Runs the action from the scheduler, which Step advances only while the game is not paused, so
// something posted during a pause waits until it ends.
void Runtime::Post(std::function<void()> action) {
  // The subscription ends by itself once it ran; nothing to keep.
  _scheduler.NextFrame(std::move(action));
}

void Runtime::NotifyPause(bool paused) {
  // One trip to the background can bring several events (will enter, did enter, minimised); only
  // the first real change reaches the audio and the subscribers. NotifyFocus has no such test and
  // passes on every call.
  if (_paused == paused) return;
  _paused = paused;
  // A finger on the screen when the game goes to the background is lifted: a dragged item goes back.
  if (paused) _input->Cancel();
  if (paused)
    _audio->Pause();
  else
    _audio->Resume();
  _applicationPause.OnNext(paused);
}

void Runtime::NotifyFocus(bool focused) {
  if (!focused) {
    _input->Cancel();  // the release would go to whatever window took the focus
    _mouseDown = false;
  }
  _applicationFocus.OnNext(focused);
}

// Advances the game by one frame. The order is fixed: clock, root size, scenes, scheduler, tweens,
// node tree and then pending destroys, which come after the walk over the tree. Drawing follows
// with the state just reached. A negative time counts as zero.
void Runtime::Step(double realDt) {
  const auto start = std::chrono::steady_clock::now();
  realDt = std::max(realDt, 0.0);
  // Caps what a stall may do to the game: with a maxStep of 0.1, a 3 s hang moves the game by 0.1
  // s, while _realTime and the fake clock still get the full 3 s.
  const double dt = std::min(realDt, _config.maxStep);
  const double gameDt = dt * _timeScale;
  _realTime += realDt;
  ++_frames;
  if (_fakeClock) _fakeClock->AdvanceFractional(realDt);
  FitRootToScreen();
  // Declared outside the block so that it lasts until Step returns and covers drawing as well.
  std::optional<tween::TweenManager::ScopedCurrent> current;
  if (!_paused) {
    current.emplace(_tweens);
    _scenes->Update();
    _scheduler.Advance(gameDt);
    // Tweens get both times: one scaled by _timeScale, the other only capped, so a time scale of 0
    // need not stop them all.
    _tweens.Update(gameDt, dt);
    ui::Node::UpdateTree(*_root, gameDt);
    ui::Node::ProcessPendingDestroys();
  }
  // While the application is paused only the clock moves, and the window still shows the game.
  const auto updated = std::chrono::steady_clock::now();
  if (!_config.headless) Render();
  const auto done = std::chrono::steady_clock::now();
  using Ms = std::chrono::duration<double, std::milli>;
  if (_frames == 1) {
    const double ms = Ms(done - g_programStart).count();
    _frameStats.SetFirstFrameMs(ms);
    log::Info("First frame " + std::string(_config.headless ? "run" : "shown") + " " +
              std::to_string(static_cast<long>(ms)) + " ms after the program started");
  }
  if (_frameStats.IsOpen()) {
    // Headless frames draw nothing, so their draw counts are written as zeros.
    const gfx::DrawStats drawn = _config.headless ? gfx::DrawStats{} : _graphics->GetRenderer().Stats();
    _frameStats.Record({std::chrono::duration<double>(start - g_programStart).count(), Ms(updated - start).count(),
                        Ms(done - updated).count(), drawn.draws, drawn.drawCalls, drawn.changedPixels});
  }
}

void Runtime::FitRootToScreen() {
  const auto& r = _graphics->GetRenderer();
  const auto box = gfx::ComputeLetterbox(gfx::kCanvasSize, static_cast<float>(r.OutputWidth()),
                                         static_cast<float>(r.OutputHeight()));
  // With no usable output size the root keeps its last position and size.
  if (box.screen.IsEmpty()) return;
  _root->SetPosition(box.screen.Min());
  _root->SetSize(box.screen.Size());
}

void Runtime::Render() {
  // A minimised window has nothing to show (and no size to lay text out at).
  if (_window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED)) return;
  auto& g = *_graphics;
  g.BeginFrame(_config.clearColor);
  FitRootToScreen();  // the frame starts at the window's current size
  ui::RenderTree(*_root, g);
  g.EndFrame();
  // Passed on after the frame, so code that reads the screen size during an update sees that of
  // the last drawn frame.
  ui::SetScreenSize(g.GetRenderer().OutputWidth(), g.GetRenderer().OutputHeight());
}

// With a window, the screenshot uses the window's own renderer. Headless, an offscreen one is made
// at the first request and kept; if making it fails, the next request tries again.
gfx::Graphics* Runtime::ScreenshotGraphics() {
  if (!_config.headless) return _graphics.get();
  if (!_offscreen) {
    auto renderer = gfx::SdlRenderer::Offscreen(_config.screenshotWidth, _config.screenshotHeight);
    if (!renderer) return nullptr;
    _offscreen = std::make_unique<gfx::Graphics>(std::move(renderer), GraphicsConfigFor(_config));
  }
  return _offscreen.get();
}

// Draws the current tree afresh instead of reusing the last frame, so it also works headless. The
// picture is saved before EndFrame, because SDL does not keep the back buffer's content once it is
// presented.
bool Runtime::Screenshot(const std::string& path) {
  gfx::Graphics* g = ScreenshotGraphics();
  if (!g) {
    log::Error("Screenshot \"" + path + "\" not written: no renderer for it");
    return false;
  }
  g->BeginFrame(_config.clearColor);
  ui::RenderTree(*_root, *g);
  const bool ok = g->GetRenderer().SaveScreenshot(path);
  g->EndFrame();
  if (ok) log::Info("Screenshot written: " + path);
  return ok;
}

void Runtime::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void Runtime::HandleEvent(const SDL_Event& e) {
  // Mouse events come in window units, which differ from output pixels on high-DPI screens: a
  // window 360 units wide may have an output of 720 pixels. Both sizes are asked for anew each
  // time, as the window can be resized.
  auto canvasPoint = [&](int x, int y) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(_window, &ww, &wh);
    const auto& r = _graphics->GetRenderer();
    return gfx::WindowToCanvas({static_cast<float>(x), static_cast<float>(y)},
                               {static_cast<float>(ww), static_cast<float>(wh)},
                               {static_cast<float>(r.OutputWidth()), static_cast<float>(r.OutputHeight())},
                               gfx::kCanvasSize);
  };
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: _quit = true; break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: NotifyPause(true); break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND: NotifyPause(false); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) NotifyFocus(false);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) NotifyFocus(true);
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) NotifyPause(true);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) NotifyPause(false);
      break;
    case SDL_KEYDOWN:
      // Holding the key down sends repeats; only the first press counts as going back.
      if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) NotifyBack();
      break;
    // Touches reach us as mouse events too (SDL's default), so one path serves mouse and finger.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) {
        _mouseDown = true;
        _input->PointerDown(canvasPoint(e.button.x, e.button.y), _realTime);
      }
      break;
    case SDL_MOUSEMOTION:
      // Moves count only between a press and its release, so hovering with a mouse never reaches
      // the input.
      if (_mouseDown) _input->PointerMove(canvasPoint(e.motion.x, e.motion.y), _realTime);
      break;
    case SDL_MOUSEWHEEL: {
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      // One notch up gives preciseY 1 and so an amount of -120, towards the start. A flipped wheel
      // reports the opposite sign, which is undone here.
      const float notches = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
      _input->Scroll(canvasPoint(x, y), -notches * 120.0f);  // wheel up shows what is above
      break;
    }
    case SDL_MOUSEBUTTONUP:
      // After a loss of focus _mouseDown is false, so a late release does not reach a gesture that
      // was already cancelled.
      if (e.button.button == SDL_BUTTON_LEFT && _mouseDown) {
        _mouseDown = false;
        _input->PointerUp(canvasPoint(e.button.x, e.button.y), _realTime);
      }
      break;
    default: break;
  }
}

// Returns the process exit code: 1 for a failed start or script, otherwise 0.
int Runtime::Run() {
  if (!_ok) {
    log::Error(_error);
    return 1;
  }
  if (_config.headless) {
    if (_config.script.empty()) {
      log::Warning("Headless run without --script: nothing to do");
      return 0;
    }
    const int code = RunScript(_config.script);
    NotifyQuit();
    return code;
  }
  if (!_config.script.empty()) {
    const int code = RunScript(_config.script);
    NotifyQuit();
    return code;
  }
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  while (!QuitRequested()) {
    PumpEvents();
    const Uint64 now = SDL_GetPerformanceCounter();
    // Measured from one event pump to the next, so the time spent drawing and sleeping is part of
    // the following step.
    const double dt = static_cast<double>(now - last) / frequency;
    last = now;
    Step(dt);
    // Without vsync (or when minimised) keep to about 120 frames a second.
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
    // If the step took 2 ms, 6.33 ms remain of the 8.33, cut down to a 6 ms sleep.
    if (spent < 1.0 / 120.0) SDL_Delay(static_cast<Uint32>((1.0 / 120.0 - spent) * 1000.0));
  }
  NotifyQuit();
  return 0;
}

nlohmann::ordered_json Runtime::Dump() {
  nlohmann::ordered_json state = _dumpProvider ? _dumpProvider() : nlohmann::ordered_json::object();
  // A provider may return any JSON; something other than an object, say a list, is wrapped under
  // "state" so that "texts" can be added beside it.
  if (!state.is_object()) state = nlohmann::ordered_json{{"state", std::move(state)}};
  // Visible texts are filled in only if the provider gave none. They are keyed by path, so of two
  // texts with equal paths the later one stays.
  if (!state.contains("texts")) {
    auto& texts = state["texts"] = nlohmann::ordered_json::object();
    for (const auto& t : ui::CollectVisibleTexts(*_root)) texts[t.path] = t.text;
  }
  return state;
}

nlohmann::ordered_json Runtime::TextLayout() {
  const auto rect = [](const Rect& r) { return nlohmann::ordered_json::array({r.x, r.y, r.w, r.h}); };
  const std::vector<ui::TextFit> texts = ui::MeasureVisibleTexts(*_root, GetGraphics());
  nlohmann::ordered_json layout = nlohmann::ordered_json::object();
  auto& list = layout["texts"] = nlohmann::ordered_json::array();
  for (const auto& t : texts)
    list.push_back({{"path", t.path}, {"text", t.text}, {"box", rect(t.box)}, {"ink", rect(t.ink)}, {"size", t.size},
                    {"fittedSize", t.fittedSize}, {"lines", t.lines}, {"overflows", t.overflows}, {"cut", t.cut}});
  auto& overlaps = layout["overlaps"] = nlohmann::ordered_json::array();
  // Each overlap is a pair of indexes into `texts`, written out as the two paths.
  for (const auto& o : ui::FindOverlaps(texts)) overlaps.push_back({texts[o.first].path, texts[o.second].path});
  return layout;
}

// Empty either because no locator is installed or because the locator knows no such cell;
// HasBoardCellLocator tells the two apart.
std::optional<Vec2> Runtime::BoardCellCenter(int cellX, int cellY) const {
  if (!_cellLocator) return std::nullopt;
  return _cellLocator(cellX, cellY);
}

// Registering a name again replaces the earlier command. RunScript hands the commands over before
// the script starts, so register them before Run.
void Runtime::RegisterScriptCommand(const std::string& name, const std::string& usage, ScriptCommand command) {
  _commands[name] = {usage, std::move(command)};
}

// Harness and runner live for this one script only. A failed script is logged with the runner's
// message and becomes exit code 1.
int Runtime::RunScript(const std::string& path) {
  Harness harness(*this);
  ScriptRunner runner(harness);
  for (const auto& [name, info] : _commands) runner.Register(name, info.usage, info.run);
  const auto result = runner.RunFile(path);
  if (!result.ok) {
    log::Error(result.message);
    return 1;
  }
  return 0;
}

}  // namespace plumbelle::runtime

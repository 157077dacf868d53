// Runtime: owns the window (or none), the renderer, audio, the UI root, touch input, the scheduler, the tweens
// and the clock, and runs the frame loop. Headless, it has no window, a fake clock that moves only with the
// frames it is told to run, null audio, and draws only when a screenshot is asked for.
//
// One frame (Step): pending scene loads, the scheduler (next-frame queue, timers), tweens, node updates, then
// end-of-frame removals and drawing. Game time is the frame time times the time scale; input uses real time.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_device.h"
#include "engine/gfx/graphics.h"
#include "engine/input/touch_input.h"
#include "engine/runtime/frame_stats.h"
#include "engine/runtime/runtime_config.h"
#include "engine/runtime/scene_manager.h"
#include "engine/rx/scheduler.h"
#include "engine/rx/signal.h"
#include "engine/rx/subject.h"
#include "engine/time/clock.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/node.h"

struct SDL_Window;
union SDL_Event;

namespace plumbelle::runtime {

class ScriptArgs;
using ScriptCommand = std::function<void(const ScriptArgs&)>;
struct ScriptCommandInfo {
  std::string usage;
  ScriptCommand run;
};

class Runtime {
  // Raised by the runtime only; declared before the sinks that refer to them.
  rx::Signal<bool> _applicationPause;
  rx::Signal<bool> _applicationFocus;
  rx::Signal<bool> _applicationQuit;
  rx::Signal<bool> _back;

 public:
  explicit Runtime(RuntimeConfig config = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // False when the window or renderer could not be made (Error() says why).
  bool Ok() const { return _ok; }
  const std::string& Error() const { return _error; }
  const RuntimeConfig& Config() const { return _config; }
  bool IsHeadless() const { return _config.headless; }

  ui::Node& UiRoot() { return *_root; }
  ui::Node* Find(std::string_view path) { return _root->FindByPath(path); }
  input::TouchInput& Input() { return *_input; }
  rx::Scheduler& GetScheduler() { return _scheduler; }
  tween::TweenManager& Tweens() { return _tweens; }
  audio::AudioDevice& Audio() { return *_audio; }
  gfx::Graphics& GetGraphics() { return *_graphics; }
  SceneManager& Scenes() { return *_scenes; }
  Clock& GetClock() { return *_clock; }
  FakeClock* GetFakeClock() { return _fakeClock; }  // headless only

  double TimeScale() const { return _timeScale; }
  void SetTimeScale(double scale) { _timeScale = scale < 0 ? 0 : scale; }
  double RealTime() const { return _realTime; }  // seconds of frames run
  std::uint64_t FrameCount() const { return _frames; }

  // ---- Hooks the game installs for scripted runs and tests ----
  // The state a tester needs, as one JSON object ("dump FILE.json", "expect POINTER VALUE"). When the object
  // has no "texts" member the runtime adds every visible text by node path.
  using DumpProvider = std::function<nlohmann::ordered_json()>;
  void SetDumpProvider(DumpProvider provider) { _dumpProvider = std::move(provider); }
  nlohmann::ordered_json Dump();
  // Every visible text's box, laid-out size and fit (engine/ui/text_fit.h), with the overlapping pairs.
  nlohmann::ordered_json TextLayout();
  // Canvas point of the centre of board cell (x from the left, y from the bottom), or nothing when there is
  // no such cell on screen ("tapcell", "dragcell").
  using CellLocator = std::function<std::optional<Vec2>(int cellX, int cellY)>;
  void SetBoardCellLocator(CellLocator locator) { _cellLocator = std::move(locator); }
  bool HasBoardCellLocator() const { return static_cast<bool>(_cellLocator); }
  std::optional<Vec2> BoardCellCenter(int cellX, int cellY) const;

  // Runs on the main thread at the start of the next frame.
  void Post(std::function<void()> action);

  // Application notices: paused (true) / resumed (false); focus gained (true) / lost (false); the game is
  // about to end (window closed, SIGTERM or SIGINT, the script's end or "quit"; in the browser the page
  // going away), the last moment to save.
  rx::Sink<bool> OnApplicationPause{_applicationPause};
  rx::Sink<bool> OnApplicationFocus{_applicationFocus};
  rx::Sink<bool> OnApplicationQuit{_applicationQuit};
  // The player asked to go back: Escape, or a phone's back button or gesture (SDL reports both the same way).
  rx::Sink<bool> OnBack{_back};
  bool IsPaused() const { return _paused; }
  void NotifyPause(bool paused);
  void NotifyFocus(bool focused);
  // Goes back as Escape or a phone's back button would.
  void NotifyBack() { _back.OnNext(true); }

  // The frame loop until Quit (windowed), or the configured script (headless). Returns the exit code.
  int Run();
  // One frame of `realDt` seconds (the fake clock moves by it when headless). While the application is paused
  // only the clock moves: no timers, tweens or updates run, as on a phone in the background.
  void Step(double realDt);
  void Quit() { _quit = true; }
  // Quit was asked for, or the process received SIGTERM or SIGINT (see InstallQuitSignalHandlers).
  bool QuitRequested() const;
  // Raises OnApplicationQuit (Run does so on its way out).
  void NotifyQuit();
  // SIGTERM and SIGINT ask the running game to quit (and so to save) instead of ending it on the spot.
  static void InstallQuitSignalHandlers();
  // Reads SDL's events into input and notices (windowed).
  void PumpEvents();

  // Draws the current UI and writes it as PNG (offscreen when headless).
  bool Screenshot(const std::string& path);

  // Commands the game adds to scripts ("tapcell 3 4"); built-in names cannot be replaced.
  void RegisterScriptCommand(const std::string& name, const std::string& usage, ScriptCommand command);
  const std::map<std::string, ScriptCommandInfo>& ScriptCommands() const { return _commands; }
  // Runs a script file through the harness; 0 when every line succeeded.
  int RunScript(const std::string& path);

 private:
  bool InitWindow();
  void HandleEvent(const SDL_Event& event);
  void Render();
  // The root covers the whole screen (the design canvas and its margins), so edge anchors reach the edges.
  void FitRootToScreen();
  gfx::Graphics* ScreenshotGraphics();

  RuntimeConfig _config;
  bool _ok = false;
  std::string _error;
  bool _sdlVideo = false;
  SDL_Window* _window = nullptr;
  std::unique_ptr<gfx::Graphics> _graphics;
  std::unique_ptr<gfx::Graphics> _offscreen;
  std::unique_ptr<audio::AudioDevice> _audio;
  std::shared_ptr<ui::Node> _root;
  std::unique_ptr<input::TouchInput> _input;
  rx::Scheduler _scheduler;
  tween::TweenManager _tweens;
  std::unique_ptr<SceneManager> _scenes;
  std::unique_ptr<Clock> _clock;
  FakeClock* _fakeClock = nullptr;
  std::map<std::string, ScriptCommandInfo> _commands;
  DumpProvider _dumpProvider;
  CellLocator _cellLocator;
  FrameStats _frameStats;

  double _timeScale = 1.0;
  double _realTime = 0.0;
  std::uint64_t _frames = 0;
  bool _paused = false;
  bool _quit = false;
  bool _mouseDown = false;
};

}  // namespace plumbelle::runtime

// Frame time of the game scene in the software renderer, headless: the header over the board (the real board
// when it is built in), alone and with a
// popup coming in and going out every 0.3 s. A frame is one runtime step (timers, tweens, node updates) plus
// drawing the whole UI at 540 × 960. Reports the median and the 99th percentile of the frames measured.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/application.h"
#include "app/game_scene.h"
#include "engine/gfx/graphics.h"
#include "screens/exp_level_model.h"
#include "screens/main_screen_navigation_system.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/runtime/harness.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/render_list.h"
#include "screens/main_screen_navigation_system.h"

#include "board/board_attach.h"

namespace {

using namespace plumbelle;
namespace fs = std::filesystem;

fs::path AssetDir() {
  fs::path base;
  if (char* path = SDL_GetBasePath()) {
    base = path;
    SDL_free(path);
  }
  return base / ".." / "assets";  // benchmarks live in <build>/bench
}

struct Shell {
  explicit Shell(bool withBoard = true) : rt(Config()), h(rt) {
    // A folder of its own: two checkouts may measure at the same time.
    std::string pattern = (fs::temp_directory_path() / "plumbelle_shell_bench-XXXXXX").string();
    const fs::path data = mkdtemp(pattern.data()) ? fs::path(pattern) / "data" : fs::temp_directory_path() / "plumbelle_shell_bench";
    AppOptions options;
    options.dataDir = data;
    options.contentDir = PLUMBELLE_SOURCE_DIR "/content";
    options.assetDir = AssetDir();
    options.launchApps = false;
    if (withBoard) options.boardFactory = CreateBoardAttachFactory();
    options.parts.economy = true;
    app = std::make_unique<Application>(rt, options);
    app->Start();
    h.Wait(2.0);
    if (auto* accept = rt.Find("Screens/ConsentDialog/Panel/Accept")) {
      (void)accept;
      h.Press("Screens/ConsentDialog/Panel/Accept");
    }
    h.Wait(0.5);
    graphics = std::make_unique<gfx::Graphics>(gfx::SdlRenderer::Offscreen(540, 960),
                                               gfx::GraphicsConfig{AssetDir().string(), {}});
  }
  static runtime::RuntimeConfig Config() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    runtime::RuntimeConfig config;
    config.headless = true;
    config.assetDir = AssetDir().string();
    return config;
  }
  void Frame() {
    h.Frame();
    graphics->BeginFrame(rt.Config().clearColor);
    ui::RenderTree(rt.UiRoot(), *graphics);
    graphics->EndFrame();
  }
  runtime::Runtime rt;
  runtime::Harness h;
  std::unique_ptr<Application> app;
  std::unique_ptr<gfx::Graphics> graphics;
};

void Report(benchmark::State& state, std::vector<double>& frames) {
  if (frames.empty()) return;
  std::sort(frames.begin(), frames.end());
  state.counters["median_ms"] = frames[frames.size() / 2];
  state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
}

template <typename F>
void Measure(benchmark::State& state, Shell& shell, F&& beforeFrame) {
  std::vector<double> frames;
  frames.reserve(4096);
  int frame = 0;
  for (auto _ : state) {
    beforeFrame(frame++);
    const auto start = std::chrono::steady_clock::now();
    shell.Frame();
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  Report(state, frames);
}

void BM_GameSceneWithHeader(benchmark::State& state) {
  Shell shell;
  for (int i = 0; i < 10; ++i) shell.Frame();  // warm the text and sprite caches
  Measure(state, shell, [](int) {});
}
BENCHMARK(BM_GameSceneWithHeader)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The shell's own share: the header and the empty board of tiles the scene shows without a board.
void BM_HeaderOverEmptyBoard(benchmark::State& state) {
  Shell shell(false);
  for (int i = 0; i < 10; ++i) shell.Frame();
  Measure(state, shell, [](int) {});
}
BENCHMARK(BM_HeaderOverEmptyBoard)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GameSceneWithPopupTransition(benchmark::State& state) {
  Shell shell;
  auto& screens = shell.app->CurrentGameScene()->Screens();
  for (int i = 0; i < 10; ++i) shell.Frame();
  // Every 20 frames (1/3 s) the experience popup starts to come in or to go out: transitions run all the time.
  Measure(state, shell, [&](int frame) {
    if (frame % 20 != 0) return;
    ScreenPresenter* popup = screens.Find<screen::ExpLevel>();
    if (popup && popup->isOnPosition && popup->OnClose)
      popup->OnClose();
    else
      screens.Open<screen::ExpLevel>();
  });
}
BENCHMARK(BM_GameSceneWithPopupTransition)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

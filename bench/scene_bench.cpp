// What a player sees, frame by frame, through SDL's software renderer on one core: the game scene with its
// header over a full board (63 items, the clouds over the top rows, a hint pair bobbing), alone and with the
// experience popup coming in and going out all the time, at 540 × 960 and 1080 × 1920.
// Reports the median and the 99th percentile of the frame times, and, exact on a noisy machine, the output
// pixels one frame fills, blends and copies (per frame, averaged over the frames measured).
// PLUMBELLE_BENCH_SCREENSHOTS=DIR writes the first measured frame of each case as a PNG there, to compare
// pictures before and after a change. PLUMBELLE_BENCH_VERIFY=1 also draws every frame whole with a second
// renderer that keeps nothing and counts the frames whose pixels differ from the kept picture's (they must
// be none; slow).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/application.h"
#include "app/game_scene.h"
#include "data/preference_helper.h"
#include "engine/time/clock.h"
#include "platform/prefs/file_preference_store.h"
#include "board/board_attach.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/sdl_renderer.h"
#include "engine/runtime/harness.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/render_list.h"
#include "platform/backend/player_database.h"
#include "screens/exp_level_model.h"
#include "screens/main_screen_navigation_system.h"

namespace {

using namespace plumbelle;
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

fs::path AssetDir() {
  fs::path base;
  if (char* path = SDL_GetBasePath()) {
    base = path;
    SDL_free(path);
  }
  return base / ".." / "assets";  // benchmarks live in <build>/bench
}

fs::path FreshDataDir() {
  std::random_device entropy;
  const fs::path dir = fs::temp_directory_path() / ("plumbelle_scene_bench_" + std::to_string(entropy()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A player past the guided first play: the full board is theirs to fill, and it is saved as it changes.
  FakeClock clock;
  FilePreferenceStore prefs(dir / FilePreferenceStore::kFileName, clock);
  prefs.SetInt(TutorialPreferences::kTutorFinished, 1);
  prefs.Save();
  return dir;
}

runtime::RuntimeConfig Headless(int width, int height) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  runtime::RuntimeConfig config;
  config.headless = true;
  config.assetDir = AssetDir().string();
  config.screenshotWidth = width;
  config.screenshotHeight = height;
  config.startTime = 1767225600;
  return config;
}

// One run of the game on a data directory, from the loading screen into the game scene.
struct Game {
  Game(const fs::path& dataDir, int width, int height) : rt(Headless(width, height)), h(rt) {
    AppOptions options;
    options.dataDir = dataDir;
    options.contentDir = PLUMBELLE_SOURCE_DIR "/content";
    options.assetDir = AssetDir();
    options.launchApps = false;
    options.boardFactory = CreateBoardAttachFactory();
    options.parts.economy = true;
    app = std::make_unique<Application>(rt, options);
    app->Start();
    h.Wait(2.0);
    if (rt.Find("Screens/ConsentDialog/Panel/Accept")) h.Press("Screens/ConsentDialog/Panel/Accept");
    h.Wait(0.5);
  }
  runtime::Runtime rt;
  runtime::Harness h;
  std::unique_ptr<Application> app;
};

// Fills every free cell of the saved starting board with items copied from it (enabled, so they show), keeping
// the ids unique. The starting board already holds an equal pair below the clouds: the hint finds it.
void FillSavedBoard(const fs::path& dataDir) {
  sqlite3* db = nullptr;
  if (sqlite3_open((dataDir / PlayerDatabase::kFileName).string().c_str(), &db) != SQLITE_OK) return;
  sqlite3_stmt* read = nullptr;
  std::string boardText;
  sqlite3_prepare_v2(db, "SELECT value FROM player_data WHERE key = 'gameboardKey'", -1, &read, nullptr);
  if (sqlite3_step(read) == SQLITE_ROW) boardText = reinterpret_cast<const char*>(sqlite3_column_text(read, 0));
  sqlite3_finalize(read);
  Json board = Json::parse(boardText, nullptr, false);
  if (board.is_discarded() || !board.contains("elements")) {
    sqlite3_close(db);
    return;
  }
  auto& elements = board["elements"];
  std::set<std::pair<int, int>> taken;
  int nextId = 0;
  std::vector<Json> patterns;
  for (const auto& e : elements) {
    taken.insert({e["xIndex"].get<int>(), e["yIndex"].get<int>()});
    nextId = std::max(nextId, e["boardId"].get<int>() + 1);
    if (!e["isSource"].get<bool>() && e["yIndex"].get<int>() < 4) patterns.push_back(e);
  }
  std::size_t next = 0;
  for (int y = 0; y < 9 && !patterns.empty(); ++y)
    for (int x = 0; x < 7; ++x) {
      if (taken.count({x, y})) continue;
      Json item = patterns[next++ % patterns.size()];
      item["xIndex"] = item["parentX"] = x;
      item["yIndex"] = item["parentY"] = y;
      item["boardId"] = nextId++;
      item["status"] = 0;
      elements.push_back(item);
    }
  sqlite3_stmt* write = nullptr;
  const std::string text = board.dump();
  sqlite3_prepare_v2(db, "UPDATE player_data SET value = ?1 WHERE key = 'gameboardKey'", -1, &write, nullptr);
  sqlite3_bind_text(write, 1, text.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_step(write);
  sqlite3_finalize(write);
  sqlite3_close(db);
}

// The game scene over a full board, drawn into an offscreen software-rendered surface of the given size.
struct FullScene {
  FullScene(int width, int height) : dataDir(FreshDataDir()) {
    {
      Game first(dataDir, width, height);  // a new player: the starting board is saved
      first.h.Wait(4.0);
    }
    FillSavedBoard(dataDir);
    game = std::make_unique<Game>(dataDir, width, height);
    game->h.Wait(3.0);  // past the hint delay: the pair bobs
    graphics = std::make_unique<gfx::Graphics>(gfx::SdlRenderer::Offscreen(width, height),
                                               gfx::GraphicsConfig{AssetDir().string(), {}});
    if (const char* verify = std::getenv("PLUMBELLE_BENCH_VERIFY"); verify && *verify && *verify != '0') {
      auto whole = gfx::SdlRenderer::Offscreen(width, height);
      whole->SetKeepsPicture(false);
      reference = std::make_unique<gfx::Graphics>(std::move(whole), gfx::GraphicsConfig{AssetDir().string(), {}});
    }
  }
  ~FullScene() {
    game.reset();
    std::error_code ec;
    fs::remove_all(dataDir, ec);
  }
  void Frame() {
    game->h.Frame();
    graphics->BeginFrame(game->rt.Config().clearColor);
    ui::RenderTree(game->rt.UiRoot(), *graphics);
    graphics->EndFrame();
  }
  // Whether the last frame's pixels equal those of the same frame drawn whole (true when not verifying).
  bool MatchesWholeDrawing() {
    if (!reference) return true;
    reference->BeginFrame(game->rt.Config().clearColor);
    ui::RenderTree(game->rt.UiRoot(), *reference);
    reference->EndFrame();
    SDL_Surface* kept = graphics->GetRenderer().ReadPixels();
    SDL_Surface* whole = reference->GetRenderer().ReadPixels();
    bool same = kept && whole && kept->h == whole->h && kept->pitch == whole->pitch &&
                std::memcmp(kept->pixels, whole->pixels, static_cast<std::size_t>(kept->pitch) * kept->h) == 0;
    SDL_FreeSurface(kept);
    SDL_FreeSurface(whole);
    return same;
  }
  std::size_t BoardItems() {
    const auto dump = game->app->Dump();
    if (!dump.contains("board") || !dump["board"].contains("elements")) return 0;
    return dump["board"]["elements"].size();
  }

  fs::path dataDir;
  std::unique_ptr<Game> game;
  std::unique_ptr<gfx::Graphics> graphics;
  std::unique_ptr<gfx::Graphics> reference;
};

void Screenshot(FullScene& scene, const std::string& name) {
  const char* dir = std::getenv("PLUMBELLE_BENCH_SCREENSHOTS");
  if (!dir || !*dir) return;
  fs::create_directories(dir);
  scene.graphics->GetRenderer().SaveScreenshot((fs::path(dir) / (name + ".png")).string());
}

template <typename F>
void Measure(benchmark::State& state, const std::string& name, F&& beforeFrame) {
  const int width = static_cast<int>(state.range(0)), height = width * 16 / 9;
  FullScene scene(width, height);
  for (int i = 0; i < 10; ++i) scene.Frame();  // warm the text and sprite caches
  std::vector<double> frames;
  frames.reserve(4096);
  gfx::DrawStats total;
  int frame = 0, differing = 0;
  for (auto _ : state) {
    beforeFrame(scene, frame);
    const auto start = std::chrono::steady_clock::now();
    scene.Frame();
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (frame == 10) Screenshot(scene, name + "_" + std::to_string(width));
    const gfx::DrawStats stats = scene.graphics->GetRenderer().Stats();
    total.filledPixels += stats.filledPixels;
    total.blendedPixels += stats.blendedPixels;
    total.copiedPixels += stats.copiedPixels;
    total.stretchedPixels += stats.stretchedPixels;
    total.geometryPixels += stats.geometryPixels;
    total.drawCalls += stats.drawCalls;
    if (!scene.MatchesWholeDrawing()) ++differing;
    ++frame;
  }
  if (frames.empty()) return;
  std::sort(frames.begin(), frames.end());
  state.counters["p50_ms"] = frames[frames.size() / 2];
  state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
  // Per frame, in screens of output pixels (one screen = width × height), so sizes compare.
  const double screen = static_cast<double>(width) * height * frame;
  state.counters["filled_screens"] = static_cast<double>(total.filledPixels) / screen;
  state.counters["blended_screens"] = static_cast<double>(total.blendedPixels) / screen;
  state.counters["copied_screens"] = static_cast<double>(total.copiedPixels) / screen;
  state.counters["stretched_screens"] = static_cast<double>(total.stretchedPixels) / screen;
  state.counters["geometry_screens"] = static_cast<double>(total.geometryPixels) / screen;
  state.counters["draw_calls"] = static_cast<double>(total.drawCalls) / frame;
  state.counters["items"] = static_cast<double>(scene.BoardItems());
  if (scene.reference) state.counters["differing_frames"] = differing;
}

void BM_FullGameScene(benchmark::State& state) {
  Measure(state, "scene", [](FullScene&, int) {});
}
BENCHMARK(BM_FullGameScene)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Every 20 frames (1/3 s) the experience popup starts to come in or to go out: a transition runs all the time.
void BM_FullGameSceneWithPopupTransition(benchmark::State& state) {
  Measure(state, "popup", [](FullScene& scene, int frame) {
    if (frame % 20 != 0) return;
    auto& screens = scene.game->app->CurrentGameScene()->Screens();
    ScreenPresenter* popup = screens.Find<screen::ExpLevel>();
    if (popup && popup->isOnPosition && popup->OnClose)
      popup->OnClose();
    else
      screens.Open<screen::ExpLevel>();
  });
}
BENCHMARK(BM_FullGameSceneWithPopupTransition)->Arg(540)->Arg(1080)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// Plumbelle: the game's entry point. Reads the command line, builds the runtime (window, or headless with a
// fake clock) and the application, and runs the frame loop or the given script.
//
//   plumbelle [--data-dir DIR] [--content DIR] [--assets DIR] [--headless] [--script FILE] [--seed N]
//             [--start-time UNIX] [--window WxH] [--screenshot-size WxH] [--backend URL] [--frame-stats FILE]
#include <SDL.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/application.h"
#include "board/board_attach.h"
#include "build_settings.h"
#include "engine/gfx/picture_prefetch.h"
#include "engine/gfx/sprite_cache.h"
#include "engine/log/log.h"
#include "engine/runtime/runtime.h"
#include "platform/system/motion_hint.h"
#include "platform/system/data_directory.h"
#include "screens/loading_screen.h"

namespace {

constexpr const char* kUsage =
    "Usage: plumbelle [--data-dir DIR] [--content DIR] [--assets DIR] [--headless] [--script FILE]\n"
    "                 [--seed N] [--start-time UNIX] [--window WxH] [--screenshot-size WxH] [--no-vsync]\n"
    "                 [--ads-fail N]   (the simulated ads provider fails its next N loads; -1: every load)\n"
    "                 [--frame-stats FILE]   (what every frame cost, a line a frame, and a summary at the end)\n"
    "                 [--log LEVEL]   (debug, info, warning or error; debug also names every sound played)\n"
    "                 [--backend URL [--insecure] [--link-code CODE]] [--language CODE]\n"
    "  --backend URL   play against a plumbelle_server (http://127.0.0.1:8787) instead of the local backend\n";

// The build's asset folder sits next to the executable; the source tree's content folder is the default
// backend content.
std::filesystem::path DefaultAssetDir() {
  std::filesystem::path base;
  if (char* path = SDL_GetBasePath()) {
    base = path;
    SDL_free(path);
  }
  return base / "assets";
}

// Whether SDL finds a real display. Without one SDL may still pick its offscreen driver and "open" a window
// nobody can see; a player starting the game there wants to hear how to run it headless instead.
bool HasDisplay() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool chosenOnPurpose = asked && name == asked;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return !name.empty() && ((name != "offscreen" && name != "dummy") || chosenOnPurpose);
}

void PrintHeadlessHint(const std::string& why) {
  std::fprintf(stderr,
               "Plumbelle cannot open its window: %s\n"
               "Without a display, run it headless with a script, for example:\n"
               "  plumbelle --headless --script play.txt\n"
               "where play.txt holds lines such as \"wait 2\", \"screenshot shot.png\", \"dump state.json\".\n",
               why.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace plumbelle;
  runtime::RuntimeConfig defaults;
  defaults.assetDir = DefaultAssetDir().string();
  runtime::ParsedArgs parsed = runtime::ParseRuntimeArgs(argc, argv, defaults);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s\n%s", parsed.error.c_str(), kUsage);
    return 2;
  }

  AppOptions options;
  options.dataDir = DefaultDataDirectory();
  options.contentDir = std::filesystem::path(build::kSourceDir) / "content";
  const std::vector<std::string>& rest = parsed.rest;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const std::string& arg = rest[i];
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= rest.size()) {
        std::fprintf(stderr, "%s wants %s\n%s", arg.c_str(), what, kUsage);
        return nullptr;
      }
      return &rest[++i];
    };
    auto number = [&](auto& into) {
      const auto* v = value("a whole number");
      if (!v) return false;
      const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), into);
      if (ec != std::errc{} || end != v->data() + v->size()) {
        std::fprintf(stderr, "%s wants a whole number, got \"%s\"\n", arg.c_str(), v->c_str());
        return false;
      }
      return true;
    };
    if (arg == "--data-dir") {
      const auto* v = value("a directory");
      if (!v) return 2;
      options.dataDir = *v;
    } else if (arg == "--content") {
      const auto* v = value("a directory");
      if (!v) return 2;
      options.contentDir = *v;
    } else if (arg == "--seed") {
      if (!number(options.seed)) return 2;
    } else if (arg == "--ads-fail") {
      if (!number(options.ads.failingLoads)) return 2;
    } else if (arg == "--backend") {
      const auto* v = value("a URL such as http://127.0.0.1:8787");
      if (!v) return 2;
      options.backendUrl = *v;
    } else if (arg == "--insecure") {
      options.backendInsecure = true;
    } else if (arg == "--link-code") {
      const auto* v = value("the code shown on the other device");
      if (!v) return 2;
      options.linkCode = *v;
    } else if (arg == "--log") {
      const auto* v = value("a level: debug, info, warning or error");
      if (!v) return 2;
      if (!log::SetMinimumLevel(*v)) {
        std::fprintf(stderr, "--log wants debug, info, warning or error, got \"%s\"\n", v->c_str());
        return 2;
      }
    } else if (arg == "--language") {
      const auto* v = value("a language code such as de or pt_BR (en_XA: the pseudo-language)");
      if (!v) return 2;
      options.language = *v;
    } else if (arg == "--start-time") {
      ++i;  // read by the runtime
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else {
      std::fprintf(stderr, "Unknown option \"%s\"\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  options.assetDir = parsed.config.assetDir;
  options.launchApps = !parsed.config.headless;
  options.systemLanguage = !parsed.config.headless;
  options.systemReducedMotion = SystemAsksForReducedMotion(!parsed.config.headless);
  options.boardFactory = CreateBoardAttachFactory();

  if (!parsed.config.headless && !HasDisplay()) {
    PrintHeadlessHint("no display was found");
    return 1;
  }
  // The loading screen's backdrop, the largest picture of the first frame, decodes while the window opens.
  if (!parsed.config.headless) {
    const bool wide = parsed.config.windowWidth > parsed.config.windowHeight;
    gfx::PrefetchPictures(
        {gfx::SpriteCache::PathIn(parsed.config.assetDir, wide ? LoadingScreen::kWideBackdrop : LoadingScreen::kBackdrop)});
  }
  runtime::Runtime rt(parsed.config);
  if (!rt.Ok()) {
    PrintHeadlessHint(rt.Error());
    return 1;
  }
  runtime::Runtime::InstallQuitSignalHandlers();
  options.parts = {.economy = true, .orders = true, .tutorial = true};
  options.scriptCommands = true;
  Application app(rt, options);
  if (!app.Ok()) {
    log::Error(app.Error());
    // A player who started the game from a menu sees no terminal.
    if (!parsed.config.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Plumbelle", app.Error().c_str(), nullptr);
    return 1;
  }
  app.Start();
  return rt.Run();
}

// How the runtime starts: window or headless, where assets and fonts are, the script to run. The command
// line fills it (ParseRuntimeArgs); options the runtime does not know are left for the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/color.h"

namespace plumbelle::runtime {

struct RuntimeConfig {
  std::string title = "Plumbelle";
  int windowWidth = 540;
  int windowHeight = 960;
  bool headless = false;      // no window, fake clock, null audio
  std::string assetDir = "assets";
  std::string fontsDir;       // empty: <assetDir>/fonts, then the system fonts
  std::string script;         // commands to run (headless or not)
  int screenshotWidth = 540;  // headless screenshots are drawn at this size
  int screenshotHeight = 960;
  double maxStep = 0.1;       // longest frame step in seconds (after a stall the game does not jump)
  bool vsync = true;
  Color clearColor = Color::Hex(0xFFF4E6);
  std::optional<std::int64_t> startTime;  // headless: the fake clock starts here (UTC seconds)
  std::string frameStatsPath;  // non-empty: what every frame cost is written there (see FrameStats)
};

struct ParsedArgs {
  RuntimeConfig config;
  std::vector<std::string> rest;  // arguments for the game, in order
  std::string error;              // set when an option lacks its value or has a bad one
};

// --headless, --script FILE, --assets DIR, --fonts DIR, --window WxH, --screenshot-size WxH, --no-vsync,
// --frame-stats FILE, --start-time UNIX (also left in `rest`, the game may want it too).
ParsedArgs ParseRuntimeArgs(int argc, const char* const* argv, RuntimeConfig defaults = {});

}  // namespace plumbelle::runtime

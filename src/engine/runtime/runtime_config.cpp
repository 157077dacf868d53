/*
 * Builds a RuntimeConfig from the command line in one pass, left to right, over the caller's
 * defaults. An option that takes a value uses up the next argument, even one that starts with
 * dashes. The first missing or malformed value sets the error and ends the pass, so later
 * arguments reach neither the config nor rest.
 */
#include "engine/runtime/runtime_config.h"

#include <charconv>
#include <string_view>

namespace plumbelle::runtime {

namespace {
// Writes w and h only once both sides parse and lie within 16 to 16384, so a refused size leaves
// the caller's numbers alone. "540x960" splits at index 3 into 540 and 960; "x960" fails on its
// empty left side.
bool ParseSize(std::string_view text, int& w, int& h) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  const auto a = text.substr(0, x), b = text.substr(x + 1);
  int pw = 0, ph = 0;
  if (std::from_chars(a.data(), a.data() + a.size(), pw).ec != std::errc{} ||
      std::from_chars(b.data(), b.data() + b.size(), ph).ec != std::errc{} || pw < 16 || ph < 16 || pw > 16384 ||
      ph > 16384)
    return false;
  w = pw;
  h = ph;
  return true;
}
}  // namespace

ParsedArgs ParseRuntimeArgs(int argc, const char* const* argv, RuntimeConfig defaults) {
  ParsedArgs out{std::move(defaults), {}, {}};
  auto& c = out.config;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        out.error = std::string(arg) + " needs a value";
        return false;
      }
      // Advances the loop's own index, so the value is not read again as an option.
      into = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--headless") {
      c.headless = true;
    } else if (arg == "--no-vsync") {
      c.vsync = false;
    } else if (arg == "--script") {
      if (!value(c.script)) break;
    } else if (arg == "--assets") {
      if (!value(c.assetDir)) break;
    } else if (arg == "--fonts") {
      if (!value(c.fontsDir)) break;
    } else if (arg == "--frame-stats") {
      if (!value(c.frameStatsPath)) break;
    } else if (arg == "--window" || arg == "--screenshot-size") {
      if (!value(v)) break;
      int& w = arg == "--window" ? c.windowWidth : c.screenshotWidth;
      int& h = arg == "--window" ? c.windowHeight : c.screenshotHeight;
      if (!ParseSize(v, w, h)) {
        out.error = std::string(arg) + " wants WIDTHxHEIGHT, got \"" + v + "\"";
        break;
      }
    } else if (arg == "--start-time") {
      if (!value(v)) break;
      std::int64_t t = 0;
      if (std::from_chars(v.data(), v.data() + v.size(), t).ec != std::errc{} || t < 0) {
        out.error = "--start-time wants seconds since 1970 (UTC), got \"" + v + "\"";
        break;
      }
      c.startTime = t;
      out.rest.emplace_back(arg);
      out.rest.emplace_back(v);
    } else {
      out.rest.emplace_back(arg);
    }
  }
  return out;
}

}  // namespace plumbelle::runtime

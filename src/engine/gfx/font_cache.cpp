/*
 * Finds font files, opens them through SDL_ttf on first request and keeps the handles until the
 * cache is destroyed. Failed lookups are remembered as well, so a missing font costs one search
 * per weight and size, not one per call. Callers borrow the pointers and must not close them.
 */
#include "engine/gfx/font_cache.h"

#include <SDL_ttf.h>

#include <filesystem>

#include "engine/gfx/gfx_target.h"
#include "engine/log/log.h"

namespace plumbelle::gfx {

namespace {
constexpr const char* kSystemQuicksandDir = "/usr/share/fonts/truetype/quicksand";
constexpr const char* kSystemNotoDir = "/usr/share/fonts/truetype/noto";

const char* WeightFile(FontWeight weight) {
  switch (weight) {
    case FontWeight::Light: return "Quicksand-Light.ttf";
    case FontWeight::Regular: return "Quicksand-Regular.ttf";
    case FontWeight::Medium: return "Quicksand-Medium.ttf";
    case FontWeight::Bold: return "Quicksand-Bold.ttf";
  }
  return "Quicksand-Regular.ttf";
}
}  // namespace

FontCache::FontCache(std::string fontsDir) : _fontsDir(std::move(fontsDir)) {
  if (!TTF_WasInit() && TTF_Init() != 0) log::Error(std::string("SDL_ttf does not start: ") + TTF_GetError());
}

FontCache::~FontCache() {
  // Once SDL_ttf has shut down, its fonts can no longer be closed, so they are left alone.
  if (!TTF_WasInit()) return;
  for (auto& [key, font] : _fonts)
    if (font) TTF_CloseFont(font);
  if (_emoji) TTF_CloseFont(_emoji);
}

std::string FontCache::FirstExisting(const std::string& fileName, const std::string& systemDir) const {
  // With an error code, a folder that cannot be read counts as a missing file instead of throwing.
  std::error_code ec;
  if (!_fontsDir.empty()) {
    const auto local = std::filesystem::path(_fontsDir) / fileName;
    if (std::filesystem::exists(local, ec)) return local.string();
  }
  const auto system = std::filesystem::path(systemDir) / fileName;
  if (std::filesystem::exists(system, ec)) return system.string();
  return {};
}

std::string FontCache::UiFontPath(FontWeight weight) const {
  std::string path = FirstExisting(WeightFile(weight), kSystemQuicksandDir);
  // A missing weight falls back to Regular, so text still appears, though not in the weight asked
  // for.
  if (path.empty() && weight != FontWeight::Regular) path = FirstExisting(WeightFile(FontWeight::Regular), kSystemQuicksandDir);
  return path;
}

std::string FontCache::EmojiFontPath() const { return FirstExisting("NotoColorEmoji.ttf", kSystemNotoDir); }

// A missing font is reported under `what`, as there is no path to name; one that fails to open is
// reported under its path. Bold missing at sizes 20 and 32 is thus logged once.
TTF_Font* FontCache::Open(const std::string& path, int pixelSize, const std::string& what) {
  if (path.empty()) {
    if (_reported.insert(what).second)
      log::Error("Font " + what + " not found (fonts folder \"" + _fontsDir + "\", nor the system font folders)");
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font && _reported.insert(path).second) log::Error("Cannot open font \"" + path + "\": " + TTF_GetError());
  return font;
}

TTF_Font* FontCache::Get(FontWeight weight, int pixelSize) {
  // Sizes 0 and -5 both share the entry for 1.
  pixelSize = std::max(pixelSize, 1);
  const auto key = std::make_pair(static_cast<int>(weight), pixelSize);
  if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
  TTF_Font* font = Open(UiFontPath(weight), pixelSize, WeightFile(weight));
  if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  // Stored even when null, and under the weight asked for, even if the Regular file stood in for
  // it.
  _fonts[key] = font;
  return font;
}

TTF_Font* FontCache::Emoji() {
  // A null _emoji may also mean a failed attempt, so a separate flag keeps the search from being
  // repeated.
  if (!_emojiTried) {
    _emojiTried = true;
    const std::string path = EmojiFontPath();
    // If the build should ship the font, the empty path goes on to Open, which logs an error.
    if (path.empty() && !EmojiFontShipped()) {
      log::Info("This build has no colour emoji font: emoji come from the game's pictures only");
    } else {
      _emoji = Open(path, kEmojiStrikeSize, "NotoColorEmoji.ttf");
    }
  }
  return _emoji;
}

}  // namespace plumbelle::gfx

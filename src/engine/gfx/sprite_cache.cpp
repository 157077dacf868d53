/*
 * Turns sprite keys into lists of textures and remembers them in a map. A lookup goes through
 * Find, which runs Load on a miss; Load picks the source from the key's prefix, then prefers a
 * prefetched picture over the file on disk. Every entry starts with its full-size level, and
 * GetSized walks on from there to the smaller copies. Failures are stored as placeholder entries,
 * so a bad key is not loaded again on each draw. Entries marked awaited are the exception: Refresh
 * drops them so that the next lookup loads anew.
 */
#include "engine/gfx/sprite_cache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/gfx/font_cache.h"
#include "engine/gfx/picture_prefetch.h"
#include "engine/gfx/surfaces.h"
#include "engine/log/log.h"

namespace plumbelle::gfx {

namespace {
constexpr std::string_view kEmojiPrefix = "emoji:";
constexpr std::string_view kBuiltinPrefix = "builtin:";
}  // namespace

SpriteCache::SpriteCache(Renderer& renderer, FontCache& fonts, std::string assetDir)
    : _renderer(renderer), _fonts(fonts), _assetDir(std::move(assetDir)) {}

std::string SpriteCache::PathIn(const std::string& assetDir, const std::string& key) {
  std::filesystem::path path = std::filesystem::path(assetDir) / key;
  // Only these two endings count as an extension. For "items/Fruits.2" the extension is ".2", so
  // the suffix is appended below rather than put in its place.
  if (path.extension() == ".png" || path.extension() == ".webp") return path.string();
  std::error_code ec;
  if (std::filesystem::path webp = path.string() + ".webp"; std::filesystem::is_regular_file(webp, ec))
    return webp.string();
  // The .png path is returned without a look at the disk; Load finds out whether it is there.
  path += ".png";
  return path.string();
}

// `texture` refers to the member itself, so the result stays there for later calls. The surface is
// only needed until the texture is made.
TexturePtr SpriteCache::DrawnOnce(TexturePtr& texture, SDL_Surface* (*draw)(int size)) {
  if (!texture) {
    SDL_Surface* s = draw(96);
    texture = _renderer.CreateTexture(s);
    if (s) SDL_FreeSurface(s);
  }
  return texture;
}

TexturePtr SpriteCache::Placeholder() { return DrawnOnce(_placeholder, MakePlaceholderSurface); }
TexturePtr SpriteCache::SoftTile() { return DrawnOnce(_softTile, MakeSoftTileSurface); }

void SpriteCache::Refresh(LatePictures late) {
  const bool moreMayBeHere = late.landed != _late.landed || late.awaited != _late.awaited;
  _late = late;
  if (!moreMayBeHere) return;
  // The generation moves even when no entry is waiting, since only the counts are compared.
  ++_generation;
  // Nothing is loaded here. The next lookup gives the picture, another soft tile while pictures
  // are still awaited, or the placeholder with its warning. The drawn sizes go with the entry and
  // build up again.
  std::erase_if(_sprites, [](const auto& sprite) { return sprite.second.awaited; });
}

std::vector<SpriteCache::Use> SpriteCache::Uses() const {
  std::vector<Use> uses;
  for (const auto& [key, entry] : _sprites) {
    // Emoji, built-ins and placeholders have no picture file to report on.
    if (key.starts_with(kEmojiPrefix) || key.starts_with(kBuiltinPrefix) || IsPlaceholder(entry.levels.front().get()))
      continue;
    const Texture& full = *entry.levels.front();
    // An awaited entry holds the soft tile, whose size says nothing about the picture, so 0 is
    // reported.
    uses.push_back({key, entry.awaited ? 0 : full.Width(), entry.awaited ? 0 : full.Height(), entry.drawnWidth,
                    entry.drawnHeight, entry.awaited});
  }
  return uses;
}

SpriteCache::Entry& SpriteCache::Find(const std::string& key) {
  if (auto it = _sprites.find(key); it != _sprites.end()) return it->second;
  // Load finishes before the map gains the key. The reference returned stays good while other keys
  // are added, as std::map does not move its elements.
  return _sprites[key] = Load(key);
}

TexturePtr SpriteCache::Get(const std::string& key) { return Find(key).levels.front(); }

TexturePtr SpriteCache::GetSized(const std::string& key, float pixelWidth, float pixelHeight) {
  Entry& entry = Find(key);
  // Width and height grow separately, so the pair may come from two different draws.
  entry.drawnWidth = std::max(entry.drawnWidth, pixelWidth);
  entry.drawnHeight = std::max(entry.drawnHeight, pixelHeight);
  TexturePtr best = entry.levels.front();
  for (const auto& level : entry.levels) {
    // Levels shrink along the list, so the first one too small ends the search. With levels 256,
    // 128, 64, 32 and 16, a draw 100 pixels square gets 128. A draw larger than the full size gets
    // the full size.
    if (level->Width() < pixelWidth || level->Height() < pixelHeight) break;
    best = level;
  }
  return best;
}

void SpriteCache::Register(const std::string& key, SDL_Surface* surface) {
  // The new entry is not awaited, so Refresh leaves it alone even if the key showed a soft tile
  // before.
  _sprites[key] = surface ? FromSurface(surface) : Entry{{Placeholder()}};
}

SpriteCache::Entry SpriteCache::FromSurface(SDL_Surface* surface) {
  std::vector<SDL_Surface*> levels = HalvedCopies(surface);
  levels.insert(levels.begin(), surface);
  Entry entry = FromLevels(levels);
  // Level 0 is the caller's surface; only the halved copies are freed here.
  for (std::size_t i = 1; i < levels.size(); ++i) SDL_FreeSurface(levels[i]);
  return entry;
}

SpriteCache::Entry SpriteCache::FromLevels(const std::vector<SDL_Surface*>& levels) {
  Entry entry;
  for (SDL_Surface* level : levels) entry.levels.push_back(_renderer.CreateTexture(level));
  return entry;
}

SpriteCache::Entry SpriteCache::Load(const std::string& key) {
  if (key.starts_with(kEmojiPrefix)) {
    const std::string glyph = key.substr(kEmojiPrefix.size());
    TTF_Font* font = _fonts.Emoji();
    SDL_Surface* s = font ? TTF_RenderUTF8_Blended(font, glyph.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    // A font that did not open and a glyph that did not render both end here.
    if (!s) {
      log::Warning("Missing sprite \"" + key + "\": the emoji font cannot draw it");
      return {{Placeholder()}};
    }
    Entry e = FromSurface(s);
    SDL_FreeSurface(s);
    return e;
  }
  if (key.starts_with(kBuiltinPrefix)) {
    const std::string name = key.substr(kBuiltinPrefix.size());
    SDL_Surface* s = nullptr;
    if (name == "circle") s = MakeCircleSurface(64);
    if (name == "white") {
      // Below 32 pixels a picture gets no halved copies, so this one has a single level.
      s = MakeRgbaSurface(4, 4);
      if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    }
    if (!s) {
      log::Warning("Missing sprite \"" + key + "\": no such built-in picture");
      return {{Placeholder()}};
    }
    Entry e = FromSurface(s);
    SDL_FreeSurface(s);
    return e;
  }
  const std::string path = PathFor(key);
  // Asked before the disk, so a prefetched picture needs no file check. Its surfaces, the
  // full-size one included, are freed here.
  if (std::vector<SDL_Surface*> levels = TakePrefetchedPicture(path); !levels.empty()) {
    Entry e = FromLevels(levels);
    for (SDL_Surface* level : levels) SDL_FreeSurface(level);
    return e;
  }
  std::error_code ec;
  // An empty key never counts as present, and the test below keeps it from waiting for a picture.
  // The error code form reports a failed check as false instead of throwing.
  const bool present = !key.empty() && std::filesystem::is_regular_file(path, ec);
  if (!present && !key.empty() && _late.awaited) {
    Entry waiting{{SoftTile()}};
    // No warning yet, as the file may still land; the mark lets Refresh find this entry.
    waiting.awaited = true;
    return waiting;
  }
  if (!present) {
    log::Warning("Missing sprite \"" + key + "\": no file " + path);
    return {{Placeholder()}};
  }
  SDL_Surface* s = IMG_Load(path.c_str());
  // A file that is there but cannot be decoded is not marked awaited, so later arrivals do not
  // cause another try.
  if (!s) {
    log::Warning("Missing sprite \"" + key + "\": cannot read " + path + " (" + IMG_GetError() + ")");
    return {{Placeholder()}};
  }
  Entry e = FromSurface(s);
  SDL_FreeSurface(s);
  return e;
}

}  // namespace plumbelle::gfx

#include "engine/gfx/sprite_cache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <filesystem>

#include "engine/gfx/font_cache.h"
#include "engine/gfx/surfaces.h"
#include "engine/log/log.h"

namespace plumbelle::gfx {

namespace {
constexpr std::string_view kEmojiPrefix = "emoji:";
constexpr std::string_view kBuiltinPrefix = "builtin:";
}  // namespace

SpriteCache::SpriteCache(Renderer& renderer, FontCache& fonts, std::string assetDir)
    : _renderer(renderer), _fonts(fonts), _assetDir(std::move(assetDir)) {}

std::string SpriteCache::PathFor(const std::string& key) const {
  std::filesystem::path path = std::filesystem::path(_assetDir) / key;
  if (!path.has_extension() || path.extension() != ".png") path += ".png";
  return path.string();
}

TexturePtr SpriteCache::Placeholder() {
  if (!_placeholder) {
    SDL_Surface* s = MakePlaceholderSurface();
    _placeholder = _renderer.CreateTexture(s);
    if (s) SDL_FreeSurface(s);
  }
  return _placeholder;
}

TexturePtr SpriteCache::Get(const std::string& key) {
  if (auto it = _sprites.find(key); it != _sprites.end()) return it->second;
  TexturePtr texture = Load(key);
  _sprites[key] = texture;
  return texture;
}

void SpriteCache::Register(const std::string& key, SDL_Surface* surface) {
  _sprites[key] = surface ? _renderer.CreateTexture(surface) : Placeholder();
}

TexturePtr SpriteCache::Load(const std::string& key) {
  if (key.starts_with(kEmojiPrefix)) {
    const std::string glyph = key.substr(kEmojiPrefix.size());
    TTF_Font* font = _fonts.Emoji();
    SDL_Surface* s = font ? TTF_RenderUTF8_Blended(font, glyph.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    if (!s) {
      log::Warning("Missing sprite \"" + key + "\": the emoji font cannot draw it");
      return Placeholder();
    }
    TexturePtr t = _renderer.CreateTexture(s);
    SDL_FreeSurface(s);
    return t;
  }
  if (key.starts_with(kBuiltinPrefix)) {
    const std::string name = key.substr(kBuiltinPrefix.size());
    SDL_Surface* s = nullptr;
    if (name == "circle") s = MakeCircleSurface(64);
    if (name == "white") {
      s = MakeRgbaSurface(4, 4);
      if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    }
    if (!s) {
      log::Warning("Missing sprite \"" + key + "\": no such built-in picture");
      return Placeholder();
    }
    TexturePtr t = _renderer.CreateTexture(s);
    SDL_FreeSurface(s);
    return t;
  }
  const std::string path = PathFor(key);
  std::error_code ec;
  if (key.empty() || !std::filesystem::is_regular_file(path, ec)) {
    log::Warning("Missing sprite \"" + key + "\": no file " + path);
    return Placeholder();
  }
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) {
    log::Warning("Missing sprite \"" + key + "\": cannot read " + path + " (" + IMG_GetError() + ")");
    return Placeholder();
  }
  TexturePtr t = _renderer.CreateTexture(s);
  SDL_FreeSurface(s);
  return t;
}

}  // namespace plumbelle::gfx

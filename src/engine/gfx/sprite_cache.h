// SpriteCache: sprites by key, loaded once. "items/Fruits.2" is <asset dir>/items/Fruits.2.png, "emoji:🍎" is
// that emoji drawn from the colour emoji font, "builtin:circle" a smooth white disc. A key with no picture
// logs one line and gets the placeholder tile, so a missing file is visible but never fatal.
// Every picture also keeps halved copies (down to 16-31 pixels on its shorter side), so one drawn much
// smaller than its file picks a copy close to its size and stays smooth instead of speckled.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/gfx/renderer.h"

namespace plumbelle::gfx {

class FontCache;

class SpriteCache {
 public:
  SpriteCache(Renderer& renderer, FontCache& fonts, std::string assetDir);

  TexturePtr Get(const std::string& key);
  // The copy of the picture best suited to drawing it `pixelWidth` × `pixelHeight` output pixels large: the
  // smallest one still at least that large.
  TexturePtr GetSized(const std::string& key, float pixelWidth, float pixelHeight);
  bool IsPlaceholder(const Texture* texture) const { return texture && texture == _placeholder.get(); }
  // Adds (or replaces) a sprite made in code; the surface stays the caller's.
  void Register(const std::string& key, SDL_Surface* surface);
  const std::string& AssetDir() const { return _assetDir; }
  std::string PathFor(const std::string& key) const { return PathIn(_assetDir, key); }
  static std::string PathIn(const std::string& assetDir, const std::string& key);
  std::size_t Count() const { return _sprites.size(); }

 private:
  struct Entry {
    std::vector<TexturePtr> levels;  // full size first, then halved
  };
  TexturePtr Placeholder();
  Entry& Find(const std::string& key);
  Entry Load(const std::string& key);
  Entry FromSurface(SDL_Surface* surface);
  Entry FromLevels(const std::vector<SDL_Surface*>& levels);  // full size first; the surfaces stay the caller's

  Renderer& _renderer;
  FontCache& _fonts;
  std::string _assetDir;
  std::map<std::string, Entry> _sprites;
  TexturePtr _placeholder;
};

}  // namespace plumbelle::gfx

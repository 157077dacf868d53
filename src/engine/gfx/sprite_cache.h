// SpriteCache: sprites by key, loaded once. "items/Fruits.2" is <asset dir>/items/Fruits.2.webp or .png, "emoji:🍎"
// is that emoji drawn from the colour emoji font, "builtin:circle" a smooth white disc. A key with no picture
// logs one line and gets the placeholder tile, so a missing file is visible but never fatal. While pictures
// are still arriving (the browser streams most of them in after the start), one not here yet is a soft tile
// instead, looked for again each time more have landed.
// Every picture also keeps halved copies (down to 16-31 pixels on its shorter side), so one drawn much
// smaller than its file picks a copy close to its size and stays smooth instead of speckled.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/gfx/gfx_target.h"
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
  bool IsSoftTile(const Texture* texture) const { return texture && texture == _softTile.get(); }
  // Once a frame: what the pictures still to come are doing. When more have landed (or none are awaited any
  // more), the ones shown as soft tiles are looked for again.
  void Refresh(LatePictures late);
  // Grows whenever pictures shown as soft tiles may have come, so a kept picture of the screen is redrawn.
  unsigned Generation() const { return _generation; }
  // Each file picture asked for so far: its size, the largest it was drawn (output pixels), and whether it
  // is still awaited.
  struct Use {
    std::string key;
    int width = 0, height = 0;
    float drawnWidth = 0, drawnHeight = 0;
    bool awaited = false;
  };
  std::vector<Use> Uses() const;
  // Adds (or replaces) a sprite made in code; the surface stays the caller's.
  void Register(const std::string& key, SDL_Surface* surface);
  const std::string& AssetDir() const { return _assetDir; }
  std::string PathFor(const std::string& key) const { return PathIn(_assetDir, key); }
  static std::string PathIn(const std::string& assetDir, const std::string& key);
  std::size_t Count() const { return _sprites.size(); }

 private:
  struct Entry {
    std::vector<TexturePtr> levels;  // full size first, then halved
    bool awaited = false;            // the soft tile, until the picture lands
    float drawnWidth = 0, drawnHeight = 0;
  };
  // A picture the engine draws itself, made the first time it is wanted.
  TexturePtr DrawnOnce(TexturePtr& texture, SDL_Surface* (*draw)(int size));
  TexturePtr Placeholder();
  TexturePtr SoftTile();
  Entry& Find(const std::string& key);
  Entry Load(const std::string& key);
  Entry FromSurface(SDL_Surface* surface);
  Entry FromLevels(const std::vector<SDL_Surface*>& levels);  // full size first; the surfaces stay the caller's

  Renderer& _renderer;
  FontCache& _fonts;
  std::string _assetDir;
  std::map<std::string, Entry> _sprites;
  TexturePtr _placeholder;
  TexturePtr _softTile;
  LatePictures _late;
  unsigned _generation = 0;
};

}  // namespace plumbelle::gfx

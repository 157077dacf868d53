// Colour emoji rendered through SDL_ttf at the font's bitmap strike, trimmed to their visible pixels.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "canvas.h"

struct _TTF_Font;

namespace plumbelle::assetgen {

class EmojiFont {
 public:
  // Throws std::runtime_error when the font cannot be opened.
  explicit EmojiFont(const std::string& path);
  ~EmojiFont();
  EmojiFont(const EmojiFont&) = delete;
  EmojiFont& operator=(const EmojiFont&) = delete;

  // The emoji (or emoji sequence) as a picture cropped to its visible pixels. Throws when the font
  // does not know the first character or renders nothing, so a typo in a recipe stops the build.
  // "@name" gives one of the generator's own drawn pictures instead (drawn_glyphs.h).
  // Safe to call from several threads; the returned picture lives as long as the font.
  const Canvas& Render(std::string_view text);

 private:
  _TTF_Font* _font;
  std::recursive_mutex _lock;  // a drawn picture may render emoji of its own
  std::map<std::string, Canvas, std::less<>> _cache;
};

}  // namespace plumbelle::assetgen

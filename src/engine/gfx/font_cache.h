// FontCache: the UI font (Quicksand) at the sizes asked for, and the colour emoji font at its one bitmap size.
// Fonts are looked up in the configured fonts folder first, then where the system packages put them.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace plumbelle::gfx {

enum class FontWeight { Light, Regular, Medium, Bold };

// Noto Color Emoji only has a 109-pixel bitmap strike; other sizes come from scaling its pictures.
inline constexpr int kEmojiStrikeSize = 109;

class FontCache {
 public:
  explicit FontCache(std::string fontsDir = {});
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Null (logged once per file) when the font cannot be opened.
  TTF_Font* Get(FontWeight weight, int pixelSize);
  TTF_Font* Emoji();

  // The first existing file among the candidates for this weight; empty when none exists.
  std::string UiFontPath(FontWeight weight) const;
  std::string EmojiFontPath() const;

 private:
  std::string FirstExisting(const std::string& fileName, const std::string& systemDir) const;
  TTF_Font* Open(const std::string& path, int pixelSize, const std::string& what);

  std::string _fontsDir;
  std::map<std::pair<int, int>, TTF_Font*> _fonts;
  TTF_Font* _emoji = nullptr;
  bool _emojiTried = false;
  std::set<std::string> _reported;
};

}  // namespace plumbelle::gfx

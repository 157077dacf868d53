// Colour emoji through SDL_ttf (FreeType + HarfBuzz, so joined sequences and skin tones shape correctly).
#include "emoji_font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <stdexcept>

#include "drawn_glyphs.h"

namespace plumbelle::assetgen {
namespace {

// The colour bitmaps of Noto Color Emoji exist at this size only; other sizes are scaled by FreeType.
constexpr int kStrike = 109;

// Decodes only the leading UTF-8 character. Bytes past the end read as 0, so a cut-off sequence
// stays inside the view. F0 9F 8D 9E gives 0x1F35E.
std::uint32_t FirstCodepoint(std::string_view s) {
  if (s.empty()) return 0;
  const auto b = [&](size_t i) { return i < s.size() ? static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])) : 0u; };
  const std::uint32_t c = b(0);
  if (c < 0x80) return c;
  if ((c & 0xe0) == 0xc0) return ((c & 0x1f) << 6) | (b(1) & 0x3f);
  if ((c & 0xf0) == 0xe0) return ((c & 0x0f) << 12) | ((b(1) & 0x3f) << 6) | (b(2) & 0x3f);
  return ((c & 0x07) << 18) | ((b(1) & 0x3f) << 12) | ((b(2) & 0x3f) << 6) | (b(3) & 0x3f);
}

}  // namespace

EmojiFont::EmojiFont(const std::string& path) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
  _font = TTF_OpenFont(path.c_str(), kStrike);
  if (_font == nullptr) throw std::runtime_error("cannot open emoji font " + path + ": " + TTF_GetError());
}

EmojiFont::~EmojiFont() { TTF_CloseFont(_font); }

const Canvas& EmojiFont::Render(std::string_view text) {
  // Held for the whole call, because lookup, rendering and insertion all share the one font and
  // cache.
  std::lock_guard<std::recursive_mutex> lock(_lock);
  // References into a std::map survive later insertions, so the picture handed out here stays
  // valid as the cache grows.
  if (auto found = _cache.find(text); found != _cache.end()) return found->second;
  const std::string key(text);
  // Comes before the font check, since a drawn name is no text for the font. DrawGlyph may call
  // back into Render and add entries first.
  if (IsDrawnGlyph(text)) return _cache.emplace(key, DrawGlyph(text, *this)).first->second;
  // Only the first character is looked up; a later part of a sequence that the font lacks does not
  // throw here.
  if (TTF_GlyphIsProvided32(_font, FirstCodepoint(text)) == 0) throw std::runtime_error("the emoji font has no '" + key + "'");
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(_font, key.c_str(), SDL_Color{255, 255, 255, 255});
  if (rendered == nullptr) throw std::runtime_error("cannot render '" + key + "': " + TTF_GetError());
  // FromArgb8 needs one known pixel layout, and the pitch goes along because rows may be padded.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (argb == nullptr) throw std::runtime_error(std::string("cannot convert an emoji surface: ") + SDL_GetError());
  Canvas picture = Canvas::FromArgb8(static_cast<const unsigned char*>(argb->pixels), argb->w, argb->h, argb->pitch).Trimmed();
  SDL_FreeSurface(argb);
  if (picture.Width() < 8 || picture.Height() < 8) throw std::runtime_error("'" + key + "' renders empty");
  return _cache.emplace(key, std::move(picture)).first->second;
}

}  // namespace plumbelle::assetgen

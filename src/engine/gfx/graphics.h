// Graphics: what UI nodes draw with. Owns a Renderer and its caches (fonts, text, sprites, corner masks) and
// turns shapes — plain and rounded rectangles, tinted and filled images, text — into triangles.
// All positions are in a node's local units, carried to the canvas by an affine transform.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/gfx/font_cache.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprite_cache.h"

namespace plumbelle::gfx {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
  float size = 48.0f;  // canvas units
  FontWeight weight = FontWeight::Medium;
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
  bool wrap = true;  // wrap at the rectangle's width; new lines always break
  bool operator==(const TextStyle&) const = default;
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// The bytes [begin, end) of a text drawn in a colour of their own (a link).
struct TextSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  Color color;
  bool operator==(const TextSpan&) const = default;
};

struct GraphicsConfig {
  std::string assetDir = "assets";
  std::string fontsDir;  // empty: <assetDir>/fonts
};

class Graphics {
 public:
  Graphics(std::unique_ptr<Renderer> renderer, GraphicsConfig config = {});
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  Renderer& GetRenderer() { return *_renderer; }
  SpriteCache& Sprites() { return _sprites; }
  FontCache& Fonts() { return _fonts; }
  const GraphicsConfig& Config() const { return _config; }

  void BeginFrame(Color clear);
  void EndFrame();
  std::uint64_t FrameNumber() const { return _frame; }

  void FillRect(const Affine& m, const Rect& r, Color color);
  void FillRoundedRect(const Affine& m, const Rect& r, float radius, Color color) {
    FillRoundedRect(m, r, radius, color, color);
  }
  // A vertical gradient from `top` to `bottom`.
  void FillRoundedRect(const Affine& m, const Rect& r, float radius, Color top, Color bottom);
  void DrawImage(const Affine& m, const Rect& r, const Texture* texture, Color tint, Rect uv = {0, 0, 1, 1});
  // The sprite's copy suited to drawing it `size` canvas units large through `m` (see SpriteCache::GetSized).
  TexturePtr SpriteFor(const std::string& key, const Affine& m, Vec2 size);
  // Shows only `amount` (0..1) of the image: from the left, from the bottom, or clockwise from 12 o'clock.
  void DrawImageFilled(const Affine& m, const Rect& r, const Texture* texture, Color tint, FillMethod method,
                       float amount);
  // UTF-8 text in the UI font; emoji the font lacks come from the colour emoji font, scaled to the text size
  // and drawn in their own colours (only faded by `color`'s alpha). `withEmoji` false leaves them out (shadows).
  // `spans` (ascending, not overlapping) are drawn in their own colours instead of `color`.
  void DrawText(const Affine& m, const Rect& r, std::string_view text, const TextStyle& style, Color color,
                bool withEmoji = true, std::span<const TextSpan> spans = {});
  // Where DrawText puts the bytes [begin, end) of the text laid out in `r` (with the same `spans`): one box in
  // `r`'s units for each line they lie on, a line's height tall, top line first.
  std::vector<Rect> TextRangeBoxes(const Rect& r, std::string_view text, const TextStyle& style,
                                   std::span<const TextSpan> spans, std::size_t begin, std::size_t end);
  // Size in canvas units the text takes when laid out in `width` (0: no wrapping).
  Vec2 MeasureText(std::string_view text, const TextStyle& style, float width = 0.0f);

  // The backdrop: what `draw` draws, kept as one opaque picture of the output and only drawn again when
  // `signature` changes (or the output's size or clear colour). Back ends without layers draw every time.
  void DrawBackdrop(std::size_t signature, const std::function<void()>& draw);

  // Clip rectangles in canvas units; nested clips intersect.
  void PushClip(const Rect& canvasRect);
  void PopClip();

 private:
  struct PlacedRun {
    float x = 0, y = 0, width = 0, height = 0;  // pixels in the text's picture
    std::size_t begin = 0, end = 0;            // bytes of the text
  };
  struct TextEntry {
    TexturePtr texture;  // the glyphs in white, tinted when drawn
    TexturePtr emoji;    // the emoji pictures and the coloured spans in their colours, when the text has any
    int width = 0;
    int height = 0;
    std::vector<PlacedRun> runs;
    std::uint64_t lastUsed = 0;
  };
  const TextEntry* RasterizeText(std::string_view text, const TextStyle& style, int wrapPixels,
                                 std::span<const TextSpan> spans = {});
  // Top left corner of the text's picture in `r` (local units) as aligned by the style.
  Vec2 TextOrigin(const Rect& r, const TextEntry& entry, const TextStyle& style) const;
  const Texture* CornerMask(float radiusPixels, float* maskRadius);
  void PruneTextCache();

  std::unique_ptr<Renderer> _renderer;
  GraphicsConfig _config;
  FontCache _fonts;
  SpriteCache _sprites;
  std::unordered_map<std::string, TextEntry> _texts;
  SDL_Surface* EmojiStrike(const std::string& sequence);
  std::unordered_map<std::string, SDL_Surface*> _emojiStrikes;  // 109-pixel renderings, null when not drawable
  std::vector<std::pair<int, TexturePtr>> _masks;  // radius in pixels → disc texture
  std::vector<Rect> _clips;
  Color _clear;
  TexturePtr _backdrop;
  std::size_t _backdropSignature = 0;
  bool _backdropChecked = false;  // whether the back end was asked for a layer yet
  std::vector<Vertex> _vertices;
  std::vector<int> _indices;
  std::uint64_t _frame = 0;
};

}  // namespace plumbelle::gfx

// Text: UTF-8 text in the UI font, laid out in the node's rectangle (wrapping, alignment), in one colour;
// emoji inside it are drawn as colour pictures at the text's size. Links are pieces of the text drawn in a
// colour of their own that a view can find under the finger (LinkAt).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/graphics.h"
#include "engine/ui/node.h"

namespace plumbelle::ui {

struct TextLink {
  std::string id;
  std::size_t begin = 0;  // bytes [begin, end) of the shown text
  std::size_t end = 0;
  bool operator==(const TextLink&) const = default;
};

struct LinkedText {
  std::string text;
  std::vector<TextLink> links;
};
// `markup` with each link written <link="id">shown words</link> (quotes optional): the shown text and where
// its links are. A tag that is not closed, or a link inside a link, is shown as written.
LinkedText ParseLinkMarkup(std::string_view markup);

class Text : public Node {
 public:
  explicit Text(std::string name = {});

  const std::string& GetText() const { return _text; }
  // Plain text: no links.
  Text& SetText(std::string text);
  // Text with links (see ParseLinkMarkup), each drawn in the link colour.
  Text& SetTextWithLinks(std::string_view markup);
  const std::vector<TextLink>& Links() const { return _links; }
  // The colour of every link, and of one link (a pressed one).
  Text& SetLinkColor(Color color);
  Text& SetLinkColor(std::size_t link, Color color);
  Color LinkColor(std::size_t link) const;
  // The link under a point in the node's own space (-1: none), as `graphics` lays the text out; a link is hit
  // anywhere on its lines' height, on every line it wraps onto.
  int LinkAt(gfx::Graphics& graphics, Vec2 localPoint) const;
  // The boxes (node space) a link covers: one per line it lies on.
  std::vector<Rect> LinkBoxes(gfx::Graphics& graphics, std::size_t link) const;
  Color GetColor() const { return _color; }
  Text& SetColor(Color color);
  Text& SetAlpha(float alpha);
  const gfx::TextStyle& Style() const { return _style; }
  Text& SetStyle(const gfx::TextStyle& style);
  Text& SetFontSize(float size);
  Text& SetWeight(gfx::FontWeight weight);
  Text& SetAlignment(gfx::HAlign h, gfx::VAlign v = gfx::VAlign::Middle);
  Text& SetWrap(bool wrap);
  // Shrinks the font (down to `minSize`, 0 switches it off) while the text does not fit the rectangle, so long
  // numbers and translations stay inside their plates.
  Text& SetAutoShrink(float minSize);
  float AutoShrinkMinSize() const { return _shrinkMinSize; }
  // The style the text is drawn with in `graphics`: its own, or a smaller size when it has to shrink.
  gfx::TextStyle FittedStyle(gfx::Graphics& graphics) const;
  // A copy of the text drawn underneath, shifted by `offset` (legibility on busy backgrounds).
  Text& SetShadow(Color color, Vec2 offset = {0, 4});

  void Draw(const DrawState& state) const override;
  std::size_t LookSignature() const override;

 private:
  std::string _text;
  std::vector<TextLink> _links;
  std::vector<gfx::TextSpan> _linkSpans;  // the links' bytes and colours, as drawn
  Color _linkColor = Color::Hex(0x2F6FD0);
  Color _color = Color::Black();
  gfx::TextStyle _style;
  float _shrinkMinSize = 0.0f;
  std::optional<Color> _shadowColor;
  Vec2 _shadowOffset;
};

}  // namespace plumbelle::ui

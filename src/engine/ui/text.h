// Text: UTF-8 text in the UI font, laid out in the node's rectangle (wrapping, alignment), in one colour;
// emoji inside it are drawn as colour pictures at the text's size.
#pragma once

#include <optional>
#include <string>

#include "engine/gfx/graphics.h"
#include "engine/ui/node.h"

namespace plumbelle::ui {

class Text : public Node {
 public:
  explicit Text(std::string name = {});

  const std::string& GetText() const { return _text; }
  Text& SetText(std::string text);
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
  Color _color = Color::Black();
  gfx::TextStyle _style;
  float _shrinkMinSize = 0.0f;
  std::optional<Color> _shadowColor;
  Vec2 _shadowOffset;
};

}  // namespace plumbelle::ui

#include "engine/ui/text.h"

#include <algorithm>

#include "engine/ui/look_hash.h"

namespace plumbelle::ui {

Text::Text(std::string name) : Node(std::move(name)) { SetRaycastTarget(false); }

Text& Text::SetText(std::string text) {
  _text = std::move(text);
  return *this;
}
Text& Text::SetColor(Color color) {
  _color = color;
  return *this;
}
Text& Text::SetAlpha(float alpha) {
  _color.a = alpha;
  return *this;
}
Text& Text::SetStyle(const gfx::TextStyle& style) {
  _style = style;
  return *this;
}
Text& Text::SetFontSize(float size) {
  _style.size = size;
  return *this;
}
Text& Text::SetWeight(gfx::FontWeight weight) {
  _style.weight = weight;
  return *this;
}
Text& Text::SetAlignment(gfx::HAlign h, gfx::VAlign v) {
  _style.hAlign = h;
  _style.vAlign = v;
  return *this;
}
Text& Text::SetWrap(bool wrap) {
  _style.wrap = wrap;
  return *this;
}
Text& Text::SetShadow(Color color, Vec2 offset) {
  _shadowColor = color;
  _shadowOffset = offset;
  return *this;
}

Text& Text::SetAutoShrink(float minSize) {
  _shrinkMinSize = std::max(minSize, 0.0f);
  return *this;
}

gfx::TextStyle Text::FittedStyle(gfx::Graphics& graphics) const {
  gfx::TextStyle style = _style;
  if (_shrinkMinSize <= 0.0f || _text.empty()) return style;
  const Vec2 room = RectSize();
  while (style.size > _shrinkMinSize) {
    const Vec2 need = graphics.MeasureText(_text, style, style.wrap ? room.x : 0.0f);
    // One line may stand taller than a snug plate (the font's line height); more lines must fit.
    const float oneLine = graphics.MeasureText("Ag", style).y;
    if (need.x <= room.x + 0.5f && (need.y <= room.y + 0.5f || need.y <= oneLine + 0.5f)) break;
    style.size = std::max(_shrinkMinSize, style.size * 0.92f);
  }
  return style;
}

std::size_t Text::LookSignature() const {
  LookHash h;
  h.Add(LocalRect()).Add(std::string_view(_text)).Add(_color).Add(_style.size).Add(static_cast<int>(_style.weight));
  h.Add(static_cast<int>(_style.hAlign)).Add(static_cast<int>(_style.vAlign)).Add(_style.wrap).Add(_shrinkMinSize);
  h.Add(_shadowColor.has_value()).Add(_shadowOffset);
  if (_shadowColor) h.Add(*_shadowColor);
  return h.Value();
}

void Text::Draw(const DrawState& state) const {
  if (_text.empty()) return;
  const gfx::TextStyle style = FittedStyle(state.graphics);
  const Rect r = LocalRect();
  if (_shadowColor) {
    const Rect s{r.x + _shadowOffset.x, r.y + _shadowOffset.y, r.w, r.h};
    state.graphics.DrawText(state.world, s, _text, style, _shadowColor->WithAlpha(_shadowColor->a * state.alpha),
                            false);
  }
  state.graphics.DrawText(state.world, r, _text, style, _color.WithAlpha(_color.a * state.alpha));
}

}  // namespace plumbelle::ui

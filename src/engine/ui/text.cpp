#include "engine/ui/text.h"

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

void Text::Draw(const DrawState& state) const {
  if (_text.empty()) return;
  const Rect r = LocalRect();
  if (_shadowColor) {
    const Rect s{r.x + _shadowOffset.x, r.y + _shadowOffset.y, r.w, r.h};
    state.graphics.DrawText(state.world, s, _text, _style, _shadowColor->WithAlpha(_shadowColor->a * state.alpha),
                            false);
  }
  state.graphics.DrawText(state.world, r, _text, _style, _color.WithAlpha(_color.a * state.alpha));
}

}  // namespace plumbelle::ui

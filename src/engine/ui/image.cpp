/*
 * Draws a rectangle as a tinted sprite or as a plate built from layers, using settings that the
 * chainable setters store, with radius, outline width, softness and fill amount clamped on the way
 * in. Draw picks one of three routes: sprite, square-cornered plate with a fill method, or
 * rounded-rect plate with outline and gradient. LookSignature hashes the settings, so a new field
 * that affects Draw belongs there too.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/ui/look_hash.h"

namespace plumbelle::ui {

Image::Image(std::string name) : Node(std::move(name)) { SetRaycastTarget(true); }

Image& Image::SetSprite(std::string key) {
  _sprite = std::move(key);
  return *this;
}
Image& Image::SetColor(Color color) {
  _color = color;
  return *this;
}
Image& Image::SetAlpha(float alpha) {
  _color.a = alpha;
  return *this;
}
Image& Image::SetCornerRadius(float radius) {
  _cornerRadius = std::max(radius, 0.0f);
  return *this;
}
Image& Image::SetGradient(Color bottom) {
  _gradientBottom = bottom;
  return *this;
}
Image& Image::ClearGradient() {
  _gradientBottom.reset();
  return *this;
}
Image& Image::SetOutline(float width, Color color) {
  _outlineWidth = std::max(width, 0.0f);
  _outlineColor = color;
  return *this;
}
Image& Image::SetShadow(Color color, Vec2 offset, float softness) {
  _shadowColor = color;
  _shadowOffset = offset;
  _shadowSoftness = std::max(softness, 0.0f);
  return *this;
}
Image& Image::ClearShadow() {
  _shadowColor.reset();
  return *this;
}
Image& Image::SetFillMethod(gfx::FillMethod method) {
  _fillMethod = method;
  return *this;
}
Image& Image::SetFillAmount(float amount) {
  _fillAmount = std::clamp(amount, 0.0f, 1.0f);
  return *this;
}
Image& Image::SetPreserveAspect(bool preserve) {
  _preserveAspect = preserve;
  return *this;
}

std::size_t Image::LookSignature() const {
  LookHash h;
  h.Add(LocalRect()).Add(std::string_view(_sprite)).Add(_color).Add(_cornerRadius).Add(_outlineWidth);
  h.Add(_outlineColor).Add(_shadowOffset).Add(_shadowSoftness).Add(static_cast<int>(_fillMethod)).Add(_fillAmount);
  // Whether the optional colours exist is hashed apart from their values, so a set colour and an
  // unset one feed different input.
  h.Add(_preserveAspect).Add(_coverAspect).Add(_gradientBottom.has_value()).Add(_shadowColor.has_value());
  if (_gradientBottom) h.Add(*_gradientBottom);
  if (_shadowColor) h.Add(*_shadowColor);
  return h.Value();
}

Image& Image::SetCoverAspect(bool cover) {
  _coverAspect = cover;
  return *this;
}

void Image::Draw(const DrawState& state) const {
  const Rect r = LocalRect();
  if (r.IsEmpty()) return;
  auto& g = state.graphics;
  const Color tint = _color.WithAlpha(_color.a * state.alpha);
  if (_shadowColor && _sprite.empty()) {
    // A soft shadow from a few widening, fading plates.
    constexpr int kSteps = 4;
    // Widest plate first: softness 10 gives grow 10, 7.5, 5 and 2.5, each with a quarter of the
    // alpha, so the overlap darkens towards the middle.
    for (int i = kSteps; i >= 1; --i) {
      const float grow = _shadowSoftness * i / kSteps;
      const Rect s{r.x + _shadowOffset.x - grow / 2, r.y + _shadowOffset.y - grow / 2, r.w + grow, r.h + grow};
      const float a = _shadowColor->a * state.alpha / kSteps;
      g.FillRoundedRect(state.world, s, _cornerRadius + grow / 2, _shadowColor->WithAlpha(a));
    }
  }
  if (!_sprite.empty()) {
    auto texture = g.Sprites().Get(_sprite);
    Rect dst = r;
    if ((_preserveAspect || _coverAspect) && texture && texture->Width() > 0 && texture->Height() > 0) {
      const float aspect = static_cast<float>(texture->Width()) / texture->Height();
      // For a 200 by 100 rectangle and a square sprite, preserve takes this branch and gives 100
      // by 100 at x + 50; cover takes the other and gives 200 by 200 at y - 50. Cover wins if both
      // are set.
      if ((r.w / r.h > aspect) != _coverAspect) {
        const float w = r.h * aspect;
        dst = {r.x + (r.w - w) / 2, r.y, w, r.h};
      } else {
        const float h = r.w / aspect;
        dst = {r.x, r.y + (r.h - h) / 2, r.w, h};
      }
    }
    texture = g.SpriteFor(_sprite, state.world, dst.Size());
    g.DrawImageFilled(state.world, dst, texture.get(), tint, _fillMethod, _fillAmount);
    return;
  }
  if (_fillMethod != gfx::FillMethod::None && _cornerRadius <= 0.0f) {
    g.DrawImageFilled(state.world, r, nullptr, tint, _fillMethod, _fillAmount);
    return;
  }
  Rect body = r;
  float radius = _cornerRadius;
  if (_outlineWidth > 0.0f) {
    g.FillRoundedRect(state.world, r, radius, _outlineColor.WithAlpha(_outlineColor.a * state.alpha));
    // The outline is a full plate below a smaller body; radius 12 with width 3 leaves an inner
    // radius of 9, which keeps the rim even round the corners.
    body = r.Inset(_outlineWidth);
    radius = std::max(0.0f, radius - _outlineWidth);
  }
  if (_fillMethod == gfx::FillMethod::Horizontal) body.w *= _fillAmount;
  // Fills from the bottom up: height 80 at 0.25 moves the top down 60 and leaves 20.
  if (_fillMethod == gfx::FillMethod::Vertical) {
    body.y += body.h * (1 - _fillAmount);
    body.h *= _fillAmount;
  }
  if (body.IsEmpty()) return;
  const Color bottom = _gradientBottom ? _gradientBottom->WithAlpha(_gradientBottom->a * state.alpha) : tint;
  g.FillRoundedRect(state.world, body, radius, tint, bottom);
}

}  // namespace plumbelle::ui

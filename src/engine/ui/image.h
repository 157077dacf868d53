// Image: a sprite or a plain plate (optionally rounded, with a vertical gradient, outline and soft shadow),
// tinted by its colour, showing all or part of itself (fill amount).
#pragma once

#include <optional>
#include <string>

#include "engine/gfx/graphics.h"
#include "engine/ui/node.h"

namespace plumbelle::ui {

class Image : public Node {
 public:
  explicit Image(std::string name = {});

  const std::string& Sprite() const { return _sprite; }
  Image& SetSprite(std::string key);  // empty: a plain plate
  Color GetColor() const { return _color; }
  Image& SetColor(Color color);
  Image& SetAlpha(float alpha);
  float CornerRadius() const { return _cornerRadius; }
  Image& SetCornerRadius(float radius);
  // The plate runs from its colour at the top to `bottom` at the bottom.
  Image& SetGradient(Color bottom);
  Image& ClearGradient();
  Image& SetOutline(float width, Color color);
  Image& SetShadow(Color color, Vec2 offset = {0, 8}, float softness = 10.0f);
  Image& ClearShadow();
  gfx::FillMethod GetFillMethod() const { return _fillMethod; }
  float FillAmount() const { return _fillAmount; }
  Image& SetFillMethod(gfx::FillMethod method);
  Image& SetFillAmount(float amount);
  // Keeps the sprite's proportions, centred inside the rectangle.
  Image& SetPreserveAspect(bool preserve);
  // Keeps the sprite's proportions and covers the whole rectangle, reaching past two of its sides (a
  // backdrop on a screen of any shape).
  Image& SetCoverAspect(bool cover);

  void Draw(const DrawState& state) const override;
  std::size_t LookSignature() const override;

 private:
  std::string _sprite;
  Color _color = Color::White();
  float _cornerRadius = 0.0f;
  std::optional<Color> _gradientBottom;
  float _outlineWidth = 0.0f;
  Color _outlineColor;
  std::optional<Color> _shadowColor;
  Vec2 _shadowOffset;
  float _shadowSoftness = 0.0f;
  gfx::FillMethod _fillMethod = gfx::FillMethod::None;
  float _fillAmount = 1.0f;
  bool _preserveAspect = false;
  bool _coverAspect = false;
};

}  // namespace plumbelle::ui

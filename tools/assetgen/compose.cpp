// Shared composition steps.
#include "compose.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace plumbelle::assetgen {

// The longer side decides: a 200 × 100 picture in a box of 50 gets 0.25 and is drawn 50 × 25. The
// picture needs at least one non-zero side.
float FitScale(const Canvas& picture, float box) {
  return box / static_cast<float>(std::max(picture.Width(), picture.Height()));
}

void DrawShadowed(Canvas& target, const Canvas& picture, float cx, float cy, float scale, float rotation,
                  const Shadow& shadow, float opacity) {
  // Zero shadow opacity skips the extra layer and the blur altogether.
  if (shadow.opacity > 0) {
    // The diagonal bounds the picture at any rotation, and the margin leaves room for the blur: 30
    // × 40 at scale 1 with blur 4 gives 50 + 2 × 10 = 70 pixels a side.
    const float extent = std::hypot(picture.Width(), picture.Height()) * scale;
    const int margin = static_cast<int>(std::ceil(shadow.blur * 2)) + 2;
    const int side = static_cast<int>(std::ceil(extent)) + 2 * margin;
    Canvas layer(side, side);
    layer.Draw(picture, side / 2.0f, side / 2.0f, scale, rotation);
    const Canvas soft = layer.Silhouette(shadow.colour).Blurred(shadow.blur);
    // The picture is already rotated in the layer, so dx and dy stay in the target's axes. This
    // position rounds to whole pixels, while the picture itself keeps its fractional centre.
    target.Composite(soft, static_cast<int>(std::lround(cx + shadow.dx - side / 2.0f)),
                     static_cast<int>(std::lround(cy + shadow.dy - side / 2.0f)), shadow.opacity * opacity);
  }
  target.Draw(picture, cx, cy, scale, rotation, opacity);
}

void DrawEmoji(Canvas& target, EmojiFont& font, const std::string& emoji, float cx, float cy, float box,
               float rotation, const Shadow& shadow) {
  const Canvas& picture = font.Render(emoji);
  DrawShadowed(target, picture, cx, cy, FitScale(picture, box), rotation, shadow);
}

// The stops differ only in alpha, so the glow fades without changing hue; an alpha of 0.8 is down
// to 0.44 at 45% of the radius.
void DrawGlow(Canvas& target, float cx, float cy, float radius, Colour colour, float opacity) {
  target.FillCircle(cx, cy, radius,
                    Paint::Radial(cx, cy, radius,
                                  {{0, colour}, {0.45f, colour.WithAlpha(colour.a * 0.55f)}, {1, colour.WithAlpha(0)}}),
                    opacity);
}

void DrawDomedDisc(Canvas& target, float cx, float cy, float radius, Colour base) {
  target.FillCircle(cx, cy + radius * 0.06f, radius, base.Darker(0.28f).WithAlpha(0.55f));
  target.FillCircle(cx, cy, radius,
                    Paint::Radial(cx - radius * 0.35f, cy - radius * 0.4f, radius * 1.6f,
                                  {{0, base.Lighter(0.45f)}, {0.55f, base}, {1, base.Darker(0.18f)}}));
  target.StrokeCircle(cx, cy, radius - radius * 0.04f, radius * 0.06f, Colour{1, 1, 1, 0.45f});
}

void DrawCloud(Canvas& target, float cx, float baseY, float width, Colour colour, int seed, float opacity) {
  // Drawn on a layer of its own (so overlapping puffs do not add up their opacity), then placed.
  const int lw = static_cast<int>(std::ceil(width)) + 4, lh = static_cast<int>(std::ceil(width * 0.62f)) + 4;
  Canvas layer(lw, lh);
  const float x0 = lw / 2.0f, base = lh - 2 - width * 0.05f;
  // Puffs along the base, the middle ones taller; the seed nudges their sizes so clouds differ.
  struct Puff { float x, y, r; };
  std::vector<Puff> puffs;
  const int count = 5;
  for (int i = 0; i < count; i++) {
    const float t = static_cast<float>(i) / (count - 1);
    // For seeds from 0 up, the five puffs get the values 0, 0.25, 0.5, 0.75 and 1 in an order set
    // by the seed, which repeats every 5 seeds.
    const float wobble = static_cast<float>((seed * 7 + i * 13) % 5) / 4.0f;
    // With width 100 and seed 0, the middle puff has wobble 0.25 and radius 13 + 14 + 0.875, about
    // 27.9.
    const float r = width * (0.13f + 0.14f * (1 - std::abs(t - 0.5f) * 2) + 0.035f * wobble);
    puffs.push_back({x0 - width * 0.34f + t * width * 0.68f, base - r * 0.8f, r});
  }
  const float drop = width * 0.035f;
  const Colour shade = colour.Mix(Colour::Hex("#9fb6d9"), 0.5f);
  const Paint body = Paint::Linear(0, base - width * 0.45f, 0, base, {{0, colour.Lighter(0.7f)}, {1, colour}});
  // All shading goes down before any body, or one puff's shade would darken its neighbour.
  for (const Puff& p : puffs) layer.FillCircle(p.x, p.y + drop, p.r, shade);
  layer.FillRoundedRect(x0 - width * 0.42f, base - width * 0.14f + drop, width * 0.84f, width * 0.14f, width * 0.07f, shade);
  for (const Puff& p : puffs) layer.FillCircle(p.x, p.y, p.r, body);
  layer.FillRoundedRect(x0 - width * 0.42f, base - width * 0.15f, width * 0.84f, width * 0.14f, width * 0.07f, body);
  // Moves the layer's point (x0, base) to (cx, baseY), to the nearest pixel.
  target.Composite(layer, static_cast<int>(std::lround(cx - x0)), static_cast<int>(std::lround(baseY - base)), opacity);
}

Colour ColourField(const nlohmann::json& recipe, const char* name) {
  // The presence check must come first, because indexing a const object needs an existing key.
  if (!recipe.contains(name) || !recipe[name].is_string()) throw std::runtime_error(std::string("missing colour '") + name + "'");
  return Colour::Hex(recipe[name].get<std::string>());
}

// The fallback covers only an absent field; a null or a number still throws.
Colour ColourField(const nlohmann::json& recipe, const char* name, Colour fallback) {
  return recipe.contains(name) ? ColourField(recipe, name) : fallback;
}

}  // namespace plumbelle::assetgen

// Icons: emoji on a transparent square for resources and symbols, and drawn round buttons (close, back,
// info, check, play, plus) with a white glyph, readable on any panel colour.
#include <cmath>
#include <stdexcept>
#include <string>

#include "compose.h"
#include "generators.h"

namespace plumbelle::assetgen {
namespace {

// Glyph points are fractions of the button side s, measured from its centre; dy moves the whole
// glyph down in pixels. For s = 128 the stroke w is about 14 and at(0.14f, 0.14f) lands near (82,
// 82).
void DrawGlyph(Canvas& c, const std::string& glyph, float s, const Paint& ink, float dy) {
  const float m = s / 2, w = s * 0.11f;
  auto at = [&](float x, float y) { return Point{m + x * s, m + y * s + dy}; };
  if (glyph == "cross") {
    c.StrokePolyline({at(-0.14f, -0.14f), at(0.14f, 0.14f)}, w, ink);
    c.StrokePolyline({at(0.14f, -0.14f), at(-0.14f, 0.14f)}, w, ink);
  } else if (glyph == "plus") {
    c.StrokePolyline({at(0, -0.17f), at(0, 0.17f)}, w, ink);
    c.StrokePolyline({at(-0.17f, 0), at(0.17f, 0)}, w, ink);
  } else if (glyph == "check") {
    c.StrokePolyline({at(-0.17f, 0.0f), at(-0.05f, 0.13f), at(0.18f, -0.13f)}, w, ink);
  } else if (glyph == "arrow") {
    c.StrokePolyline({at(0.17f, 0), at(-0.15f, 0)}, w, ink);
    c.StrokePolyline({at(-0.02f, -0.14f), at(-0.16f, 0), at(-0.02f, 0.14f)}, w, ink);
  } else if (glyph == "play") {
    const std::vector<Point> triangle = {at(-0.09f, -0.16f), at(0.17f, 0), at(-0.09f, 0.16f)};
    c.FillPolygon(triangle, ink);
    // Repeats the first point to close the outline, so the third edge is thickened like the other
    // two.
    c.StrokePolyline({triangle[0], triangle[1], triangle[2], triangle[0]}, w * 0.6f, ink);
  } else if (glyph == "info") {
    // The dot over the stem: for s = 128 its centre is near y = 45 with radius 8.7, while the stem
    // runs from about 61 to 84.
    c.FillCircle(m, m - s * 0.145f + dy, w * 0.62f, ink);
    c.StrokePolyline({at(0, -0.02f), at(0, 0.16f)}, w, ink);
  } else {
    // A wrong name shows up when the button is drawn, not when MakeIcons reads the recipe.
    throw std::runtime_error("unknown button glyph '" + glyph + "'");
  }
}

Canvas DrawButton(const std::string& glyph, Colour plate, int size) {
  Canvas c(size, size);
  const float s = static_cast<float>(size);
  DrawDomedDisc(c, s / 2, s / 2, s * 0.42f, plate);
  // The dark copy goes first and 2% lower, so the white glyph covers all but its lower edge.
  DrawGlyph(c, glyph, s, plate.Darker(0.35f).WithAlpha(0.55f), s * 0.02f);
  DrawGlyph(c, glyph, s, Colour{1, 1, 1, 1}, 0);
  return c;
}

Canvas DrawEmojiIcon(EmojiFont& font, const std::string& emoji, bool strike, int size) {
  Canvas c(size, size);
  const float s = static_cast<float>(size);
  DrawEmoji(c, font, emoji, s / 2, s / 2 - s * 0.01f, s * 0.84f, 0, Shadow{0.22f, s * 0.025f, 0, s * 0.03f});
  if (strike) {
    // The wider white line must come first: it leaves a border of about 3.5 pixels on each side of
    // the red one at size 128.
    c.StrokePolyline({{s * 0.2f, s * 0.2f}, {s * 0.8f, s * 0.8f}}, s * 0.12f, Colour{1, 1, 1, 1});
    c.StrokePolyline({{s * 0.2f, s * 0.2f}, {s * 0.8f, s * 0.8f}}, s * 0.065f, Colour::Hex("#e25b5b"));
  }
  return c;
}

}  // namespace

void MakeIcons(const nlohmann::json& recipe, EmojiFont& font, Output& out) {
  const int size = recipe.value("size", 128);
  for (const auto& icon : recipe.at("icons")) {
    const std::string name = icon.at("name").get<std::string>();
    std::function<Canvas()> draw;
    // An entry with both "button" and "emoji" becomes a button, and its emoji is ignored.
    if (icon.contains("button")) {
      // Both closures copy what they need from the entry, so only the font has to outlive the
      // queued drawing.
      draw = [glyph = icon["button"].get<std::string>(), plate = ColourField(icon, "plate"), size] {
        return DrawButton(glyph, plate, size);
      };
    } else {
      draw = [&font, emoji = icon.at("emoji").get<std::string>(), strike = icon.value("strike", false), size] {
        return DrawEmojiIcon(font, emoji, strike, size);
      };
    }
    out.QueuePicture("icons", name, "icons/" + name + ".png", std::move(draw));
  }
}

}  // namespace plumbelle::assetgen

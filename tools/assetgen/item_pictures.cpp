// Item pictures: one round plate per family with the level's picture; plates grow richer up the chain
// (ring, gold rim, glow, sparkles), so a chain reads as a progression. The level itself is left to the item's
// info bar and chain popup: a board cell is too small for pips that stay readable.
#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "compose.h"
#include "generators.h"

namespace plumbelle::assetgen {
namespace {

constexpr float kPi = 3.14159265358979f;

// One level as read by ParseLevel. A hue of 0 leaves the emoji colours alone.
struct LevelRecipe {
  std::vector<std::string> emoji;  // one, or a small cluster of two to four
  std::vector<std::string> contents;  // what peeks out of a container (a basket's fruit), drawn behind it
  float hue = 0;
};

// A level is either a plain string of emoji or an object that may add contents and a hue. Words
// are split at whitespace, so a joined emoji sequence stays one entry. The limit of four matches
// the layouts in DrawCluster, which index by this count.
LevelRecipe ParseLevel(const nlohmann::json& level) {
  LevelRecipe out;
  const std::string text = level.is_string() ? level.get<std::string>() : level.at("emoji").get<std::string>();
  std::istringstream words(text);
  for (std::string word; words >> word;) out.emoji.push_back(word);
  if (out.emoji.empty() || out.emoji.size() > 4) throw std::runtime_error("a level needs one to four emoji: '" + text + "'");
  if (level.is_object()) {
    std::istringstream contents(level.value("contents", ""));
    for (std::string word; contents >> word;) out.contents.push_back(word);
    out.hue = level.value("hue", 0.0f);
  }
  return out;
}

// Drawn on a layer of its own, because blurring the target would also soften what is already
// there, such as the glow.
void DrawPlateShadow(Canvas& c, float cx, float cy, float r) {
  Canvas layer(c.Width(), c.Height());
  layer.FillCircle(cx, cy + r * 0.09f, r * 0.98f, Colour{0.25f, 0.15f, 0.2f, 0.30f});
  c.Composite(layer.Blurred(r * 0.08f), 0, 0);
}

// tier runs from 0 for the first level to 1 for the last. Low tiers get a paler plate: tier 0
// lightens the colour by 0.32, tier 1 uses it as given.
void DrawPlate(Canvas& c, float cx, float cy, float r, Colour plate, float tier) {
  const Colour base = plate.Lighter(0.32f * (1 - tier));
  c.FillCircle(cx, cy, r,
               Paint::Radial(cx - r * 0.3f, cy - r * 0.38f, r * 1.55f,
                             {{0, base.Lighter(0.62f)}, {0.5f, base}, {1, base.Darker(0.14f)}}));
  // Inner light rim, then the ring that tells the tier.
  c.StrokeCircle(cx, cy, r - 3, 2.5f, Colour{1, 1, 1, 0.55f});
  // In a chain of five the tiers are 0, 0.25, 0.5, 0.75 and 1: two thin outlines, one white ring,
  // then two gold rims.
  if (tier >= 0.66f) {
    const float w = r * 0.085f;
    c.StrokeCircle(cx, cy, r + w * 0.2f, w,
                   Paint::Linear(cx, cy - r, cx, cy + r,
                                 {{0, Colour::Hex("#fff4b8")}, {0.45f, Colour::Hex("#f6c445")}, {1, Colour::Hex("#d9931c")}}));
    c.StrokeCircle(cx, cy, r - w * 0.45f, 1.5f, Colour{1, 1, 1, 0.7f});
  } else if (tier >= 0.33f) {
    c.StrokeCircle(cx, cy, r + 1, r * 0.06f, Colour{1, 1, 1, 0.95f});
  } else {
    c.StrokeCircle(cx, cy, r, 1.5f, plate.Darker(0.12f).WithAlpha(0.6f));
  }
}

// Angles are in degrees with y pointing down, so -50 is upper right, -115 upper left and 35 lower
// right. Distances and sizes are fractions of the plate radius.
void DrawSparkles(Canvas& c, float cx, float cy, float r) {
  const struct { float angle, distance, size; } spots[] = {{-50, 1.02f, 0.2f}, {-115, 0.93f, 0.12f}, {35, 1.04f, 0.13f}};
  for (const auto& s : spots) {
    const float a = s.angle * kPi / 180;
    const float x = cx + std::cos(a) * r * s.distance, y = cy + std::sin(a) * r * s.distance;
    DrawGlow(c, x, y, r * s.size * 1.4f, Colour{1, 1, 0.85f, 0.8f}, 0.7f);
    c.FillSparkle(x, y, r * s.size, Colour{1, 1, 1, 1});
  }
}

void DrawCluster(Canvas& c, EmojiFont& font, const LevelRecipe& level, float cx, float cy, float box) {
  struct Spot { float dx, dy; };
  // Row n - 1 places n emoji, as fractions of the box from its centre; sizes follows the same
  // index. Both need a new entry if ParseLevel is to allow more than four.
  static const std::vector<std::vector<Spot>> layouts = {
      {{0, 0}},
      {{-0.2f, 0.12f}, {0.2f, -0.1f}},
      {{0, -0.2f}, {-0.23f, 0.15f}, {0.23f, 0.15f}},
      {{0, -0.26f}, {-0.26f, 0}, {0.26f, 0}, {0, 0.24f}}};
  static const float sizes[] = {1.0f, 0.74f, 0.64f, 0.56f};
  const size_t n = level.emoji.size();
  // Contents fan out over the container's upper half; the container is drawn over their lower part.
  const size_t k = level.contents.size();
  for (size_t i = 0; i < k; i++) {
    // Spreads the contents evenly from -0.5 to 0.5. Three give -0.5, 0 and 0.5; a single one is
    // centred, which also avoids dividing by zero.
    const float t = k == 1 ? 0 : static_cast<float>(i) / static_cast<float>(k - 1) - 0.5f;
    // The outer pieces sit lower and lean outwards: at t = 0.5 the height above the centre is 0.22
    // of the box instead of 0.28, and the tilt is 15.
    DrawEmoji(c, font, level.contents[i], cx + t * box * 0.5f, cy - box * (0.28f - std::abs(t) * 0.12f), box * 0.42f,
              t * 30, Shadow{0.2f, box * 0.02f, 0, box * 0.02f});
  }
  for (size_t i = 0; i < n; i++) {
    // Must be a copy: Render returns the shared cached picture, and ShiftHue would recolour it for
    // every later user.
    Canvas picture = font.Render(level.emoji[i]);
    if (level.hue != 0) picture.ShiftHue(level.hue);
    const Spot spot = layouts[n - 1][i];
    // Tilts are spaced 7 apart around zero: three emoji get -7, 0 and 7, two get -3.5 and 3.5.
    const float tilt = n == 1 ? 0 : (static_cast<float>(i) - (n - 1) / 2.0f) * 7;
    // With contents behind it, the container moves down by a tenth of the box and shrinks to 86%,
    // leaving them visible above it.
    const float lift = k > 0 ? box * 0.1f : 0;
    DrawShadowed(c, picture, cx + spot.dx * box, cy + spot.dy * box + lift, FitScale(picture, box * sizes[n - 1] * (k > 0 ? 0.86f : 1)), tilt,
                 Shadow{0.28f, box * 0.03f, 0, box * 0.035f});
  }
}

// Paints back to front: glow, shadow, plate, emoji, sparkles. Changing the order would hide the
// earlier layers differently.
Canvas DrawItem(EmojiFont& font, int size, Colour plate, const LevelRecipe& level, int number, int count, float tier) {
  Canvas c(size, size);
  const float s = static_cast<float>(size);
  const float cx = s / 2, cy = s / 2, r = s * 0.42f;
  // Glow strength grows with the tier: 0.75 gives 0.4 and 1 gives 0.8.
  if (tier >= 0.66f) DrawGlow(c, cx, cy, r * 1.3f, Colour{1, 0.92f, 0.55f, 0.9f}, std::clamp((tier - 0.5f) * 1.6f, 0.0f, 0.8f));
  DrawPlateShadow(c, cx, cy, r);
  DrawPlate(c, cx, cy, r, plate, tier);
  DrawCluster(c, font, level, cx, cy - s * 0.01f, s * (0.62f + 0.08f * tier));
  // Only the last level of a real chain sparkles; a family with a single level does not.
  if (count > 1 && number == count) DrawSparkles(c, cx, cy, r);
  return c;
}

// Clipped to a rounded square: the stripes, dots, checks or waves of a cover.
float PatternDistance(const std::string& pattern, float x, float y, float s) {
  // Results are in pixels, negative inside the inked pattern and positive outside. The spacing p
  // is 32 for a 192-pixel cover.
  const float p = s / 6;
  if (pattern == "stripes") {
    // Dividing by the root of 2 turns x + y into a true distance across the diagonal, so stripes
    // are p apart and 0.44 p wide.
    const float u = (x + y) / std::sqrt(2.0f);
    return std::abs(std::fmod(u, p) - p / 2) - p * 0.22f;
  }
  if (pattern == "dots") {
    const float row = std::floor(y / p);
    // Odd rows shift by half a spacing, which staggers the dots.
    const float shift = std::fmod(row, 2.0f) * p / 2;
    const float fx = std::fmod(x + shift, p) - p / 2, fy = std::fmod(y, p) - p / 2;
    return std::hypot(fx, fy) - p * 0.2f;
  }
  if (pattern == "checks") {
    const float q = p * 1.2f;
    const float fx = std::fmod(x, q), fy = std::fmod(y, q);
    // Distance to the nearest cell border, made negative in cells whose column and row add up to
    // an even number. With q = 38.4, the point (10, 50) is in column 0, row 1, so it gives +10.
    const float edge = std::min({fx, q - fx, fy, q - fy});
    const bool inside = (static_cast<int>(x / q) + static_cast<int>(y / q)) % 2 == 0;
    return inside ? -edge : edge;
  }
  if (pattern == "waves") {
    // Measures to the wave around the nearest row line. Its swing of 0.18 p stays below half a
    // spacing, so neighbouring waves do not meet.
    const float row = std::round(y / p) * p;
    return std::abs(y - (row + std::sin(x / s * 2 * kPi * 2) * p * 0.18f)) - p * 0.16f;
  }
  throw std::runtime_error("unknown cover pattern '" + pattern + "'");
}

Canvas DrawCover(EmojiFont& font, int size, const nlohmann::json& cover, const std::string& mark) {
  Canvas c(size, size);
  const float s = static_cast<float>(size);
  const float inset = s * 0.04f, side = s - 2 * inset, radius = s * 0.2f;
  const Colour base = ColourField(cover, "base"), ink = ColourField(cover, "ink");
  const std::string pattern = cover.at("pattern").get<std::string>();
  c.FillRoundedRect(inset, inset + s * 0.02f, side, side, radius, Colour{0.25f, 0.2f, 0.3f, 0.22f});
  c.FillRoundedRect(inset, inset, side, side, radius,
                    Paint::Linear(0, inset, 0, inset + side, {{0, base.Lighter(0.25f)}, {1, base.Darker(0.08f)}}));
  c.FillShape(inset, inset, inset + side, inset + side,
              [&](float x, float y) {
                // Signed distance to the rounded square, negative inside: the hypot term handles
                // the corners, the min term the interior.
                const float qx = std::abs(x - s / 2) - (side / 2 - radius), qy = std::abs(y - s / 2) - (side / 2 - radius);
                const float box = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
                // The larger distance keeps only the overlap of both shapes; adding 3 holds the
                // pattern 3 pixels in from the cover's edge.
                return std::max(box + 3, PatternDistance(pattern, x, y, s));
              },
              ink, 0.9f);
  c.StrokeRoundedRect(inset + 2, inset + 2, side - 4, side - 4, radius - 2, 3, Colour{1, 1, 1, 0.6f});
  // The mark on a solid disc, so it reads on every pattern.
  c.FillCircle(s / 2, s / 2 + s * 0.015f, s * 0.2f, base.Darker(0.3f).WithAlpha(0.5f));
  c.FillCircle(s / 2, s / 2, s * 0.2f, Colour{1, 1, 1, 0.96f});
  DrawEmoji(c, font, mark, s / 2, s / 2, s * 0.24f, 0, Shadow{0.15f, 2, 0, 2});
  return c;
}

}  // namespace

void MakeItemPictures(const nlohmann::json& recipe, EmojiFont& font, Output& out) {
  const int size = recipe.value("size", 192);
  nlohmann::ordered_json sheetOrder = nlohmann::ordered_json::array();
  for (const auto& family : recipe.at("families")) {
    const std::string name = family.at("family").get<std::string>();
    const bool extra = family.value("extra", false);
    // Numbers start at 1, giving keys such as "Bakery.3". Families marked "extra" still get
    // pictures but stay out of the sheet order.
    auto add = [&](int number, std::function<Canvas()> draw) {
      const std::string key = name + "." + std::to_string(number);
      out.QueuePicture("items", key, "items/" + key + ".png", std::move(draw));
      if (!extra) sheetOrder.push_back(key);
    };
    // A family with covers takes this path alone, so it needs neither "plate" nor "levels".
    if (family.contains("covers")) {
      const std::string mark = family.value("mark", "❔");
      int number = 0;
      for (const auto& cover : family["covers"]) {
        // The closure keeps a reference into the recipe, so the recipe must live until the queue
        // is flushed.
        add(++number, [&font, size, &cover, mark] { return DrawCover(font, size, cover, mark); });
      }
      continue;
    }
    const Colour plate = ColourField(family, "plate");
    const auto& levels = family.at("levels");
    const int count = static_cast<int>(levels.size());
    for (int i = 0; i < count; i++) {
      // For five levels, i = 1 gives 0.25. A lone level has no progress to measure and takes its
      // tier from the recipe, or 0.5.
      const float tier = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : family.value("tier", 0.5f);
      // ParseLevel runs while queuing, so a malformed level throws here and the closure owns its
      // parsed copy.
      add(i + 1, [&font, size, plate, level = ParseLevel(levels[i]), i, count, tier] {
        return DrawItem(font, size, plate, level, i + 1, count, tier);
      });
    }
  }
  out.SetValue("item_sheet_order", sheetOrder);
}

}  // namespace plumbelle::assetgen

// Pictures emoji do not have, drawn in the same friendly style (soft gradients, a darker outline, a gleam):
// the game's own coin, a whisk, the bakery's machines, cakes by the tier, a tool chest, a workbench, a market
// stall, a generator, a pantry shelf and a treasure chest. Recipes name them "@coin", "@bread_oven", ...
#include "drawn_glyphs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "compose.h"

namespace plumbelle::assetgen {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float S = 256;  // every glyph is drawn on a 256-pixel square and trimmed

Colour Hex(const char* text) { return Colour::Hex(text); }

// A rounded block lit from the top, with a darker outline and a light gleam along its upper edge.
void Block(Canvas& c, float x, float y, float w, float h, float radius, Colour colour, float outline = 5) {
  c.FillRoundedRect(x - outline / 2, y - outline / 2, w + outline, h + outline, radius + outline / 2, colour.Darker(0.42f));
  c.FillRoundedRect(x, y, w, h, radius,
                    Paint::Linear(0, y, 0, y + h, {{0, colour.Lighter(0.28f)}, {0.55f, colour}, {1, colour.Darker(0.12f)}}));
  if (h > 14 && w > 14)
    c.FillRoundedRect(x + radius * 0.6f + 3, y + 3, w - radius * 1.2f - 6, std::min(h * 0.16f, 14.0f),
                      std::min(h * 0.08f, 7.0f), Colour{1, 1, 1, 0.35f});
}

void Disc(Canvas& c, float cx, float cy, float r, Colour colour, float outline = 4) {
  c.FillCircle(cx, cy, r + outline / 2, colour.Darker(0.42f));
  c.FillCircle(cx, cy, r, Paint::Radial(cx - r * 0.35f, cy - r * 0.4f, r * 1.6f,
                                       {{0, colour.Lighter(0.5f)}, {0.5f, colour}, {1, colour.Darker(0.15f)}}));
}

void Emoji(Canvas& c, EmojiFont& font, const char* emoji, float cx, float cy, float box, float rotation = 0) {
  DrawEmoji(c, font, emoji, cx, cy, box, rotation, Shadow{0.22f, 3, 0, 3});
}

std::vector<Point> Star(float cx, float cy, float outer, float inner, int points = 5) {
  std::vector<Point> out;
  for (int i = 0; i < points * 2; i++) {
    const float a = -kPi / 2 + kPi * i / points;
    const float r = i % 2 == 0 ? outer : inner;
    out.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
  }
  return out;
}

// A glowing window (oven door, display) with a picture inside.
void Window(Canvas& c, EmojiFont& font, float x, float y, float w, float h, const char* inside, float radius) {
  c.FillRoundedRect(x - 4, y - 4, w + 8, h + 8, radius + 4, Hex("#cfd6de"));
  c.FillRoundedRect(x, y, w, h, radius, Paint::Radial(x + w / 2, y + h * 0.7f, w * 0.75f,
                                                      {{0, Hex("#ffcf6b")}, {0.5f, Hex("#f08a3c")}, {1, Hex("#5a2e2a")}}));
  if (inside && *inside) Emoji(c, font, inside, x + w / 2, y + h * 0.56f, std::min(w, h) * 0.8f);
  c.FillPolygon({{x + w * 0.1f, y + h * 0.1f}, {x + w * 0.32f, y + h * 0.1f}, {x + w * 0.14f, y + h * 0.6f},
                 {x + w * 0.05f, y + h * 0.6f}},
                Colour{1, 1, 1, 0.28f});
}

// ---- the glyphs ----

Canvas Coin(EmojiFont&) {
  Canvas c(256, 256);
  const float m = S / 2, r = S * 0.44f;
  c.FillCircle(m, m + 7, r, Hex("#b86f12"));
  c.FillCircle(m, m, r, Paint::Radial(m - r * 0.35f, m - r * 0.45f, r * 1.7f,
                                      {{0, Hex("#fff3a8")}, {0.45f, Hex("#ffcc33")}, {1, Hex("#e79a16")}}));
  c.StrokeCircle(m, m, r - 2, 5, Hex("#c47d12"));
  c.StrokeCircle(m, m, r * 0.76f, 6, Hex("#e9a21c"));
  c.StrokeCircle(m, m - 2, r * 0.76f, 3, Colour{1, 1, 1, 0.45f});
  c.FillPolygon(Star(m, m + 5, r * 0.5f, r * 0.22f), Hex("#d98a12"));
  c.FillPolygon(Star(m, m + 1, r * 0.5f, r * 0.22f),
                Paint::Linear(0, m - r * 0.5f, 0, m + r * 0.5f, {{0, Hex("#fffbe0")}, {1, Hex("#ffd54a")}}));
  c.FillEllipse(m - r * 0.42f, m - r * 0.5f, r * 0.2f, r * 0.1f, Colour{1, 1, 1, 0.55f});
  return c;
}

Canvas Whisk(EmojiFont&) {
  Canvas c(256, 256);
  const float cx = S * 0.5f, top = S * 0.06f, join = S * 0.6f;
  // Wire loops, back ones first, each a teardrop that closes at the handle.
  const float widths[] = {0.4f, 0.14f, 0.28f, 0.05f};
  for (int pass = 0; pass < 2; pass++) {
    for (float w : widths) {
      std::vector<Point> loop;
      for (int i = 0; i <= 64; i++) {
        const float t = 2 * kPi * i / 64;
        const float pinch = std::pow((1 + std::cos(t)) / 2, 0.7f);
        loop.push_back({cx + std::sin(t) * S * w * pinch, top + (join - top) * (1 - std::cos(t)) / 2});
      }
      if (pass == 0) c.StrokePolyline(loop, 11, Hex("#6f7d8c"));
      else c.StrokePolyline(loop, 5.5f, Paint::Linear(cx - S * 0.3f, 0, cx + S * 0.3f, 0,
                                                        {{0, Hex("#f4f8fb")}, {0.5f, Hex("#c4ced8")}, {1, Hex("#eef3f7")}}));
    }
  }
  // Metal collar and a wooden handle.
  Block(c, cx - S * 0.07f, join - S * 0.03f, S * 0.14f, S * 0.08f, 6, Hex("#b9c3cd"), 4);
  Block(c, cx - S * 0.085f, join + S * 0.05f, S * 0.17f, S * 0.34f, S * 0.08f, Hex("#e0663f"));
  c.FillCircle(cx, join + S * 0.34f, S * 0.025f, Hex("#8c3a22"));
  return c;
}

Canvas StandMixer(EmojiFont&) {
  Canvas c(256, 256);
  const Colour body = Hex("#7ed0c0");
  Block(c, S * 0.16f, S * 0.8f, S * 0.7f, S * 0.12f, 14, body);          // foot
  Block(c, S * 0.66f, S * 0.26f, S * 0.16f, S * 0.6f, 18, body);         // column
  // The bowl, brushed steel.
  c.FillShape(S * 0.14f, S * 0.5f, S * 0.7f, S * 0.84f,
              [](float x, float y) {
                const float dx = (x - S * 0.42f) / (S * 0.27f), dy = (y - S * 0.52f) / (S * 0.3f);
                return y < S * 0.52f ? S * 0.52f - y : (std::hypot(dx, dy) - 1) * S * 0.27f;
              },
              Hex("#66717d"));
  c.FillShape(S * 0.17f, S * 0.53f, S * 0.67f, S * 0.8f,
              [](float x, float y) {
                const float dx = (x - S * 0.42f) / (S * 0.245f), dy = (y - S * 0.535f) / (S * 0.27f);
                return y < S * 0.535f ? S * 0.535f - y : (std::hypot(dx, dy) - 1) * S * 0.245f;
              },
              Paint::Linear(S * 0.17f, 0, S * 0.67f, 0, {{0, Hex("#f2f6f9")}, {0.45f, Hex("#c3ccd5")}, {1, Hex("#e8edf2")}}));
  c.FillEllipse(S * 0.42f, S * 0.535f, S * 0.245f, S * 0.035f, Hex("#fff1d6"));  // batter
  c.StrokePolyline({{S * 0.42f, S * 0.36f}, {S * 0.42f, S * 0.52f}}, 8, Hex("#8c97a3"));  // beater
  Block(c, S * 0.2f, S * 0.16f, S * 0.62f, S * 0.22f, S * 0.11f, body);  // head over the bowl
  c.FillCircle(S * 0.74f, S * 0.27f, S * 0.03f, Hex("#fff7e0"));
  c.FillCircle(S * 0.74f, S * 0.52f, S * 0.035f, Hex("#f7d35c"));
  return c;
}

struct OvenLook {
  Colour body;
  Colour trim;
  const char* inside;
  bool chimney = false;
  bool grand = false;
};

Canvas Oven(EmojiFont& font, const OvenLook& look) {
  Canvas c(256, 256);
  if (look.chimney) {
    Block(c, S * 0.64f, S * 0.04f, S * 0.12f, S * 0.22f, 5, look.grand ? look.trim : Hex("#9aa3ad"));
    DrawCloud(c, S * 0.8f, S * 0.1f, S * 0.2f, Colour{1, 1, 1, 1}, 2, 0.9f);
  }
  const float x = S * 0.1f, y = S * 0.18f, w = S * 0.8f, h = S * 0.7f;
  Block(c, x + 10, y + h - 4, 22, 20, 6, Hex("#5c5f66"));
  Block(c, x + w - 32, y + h - 4, 22, 20, 6, Hex("#5c5f66"));
  Block(c, x, y, w, h, 26, look.body);
  // Control strip with knobs, the door with its handle and window.
  c.FillRoundedRect(x + 14, y + 12, w - 28, S * 0.12f, 12, look.body.Darker(0.18f));
  for (int i = 0; i < 3; i++) Disc(c, x + w * (0.24f + 0.26f * i), y + 12 + S * 0.06f, S * 0.035f, look.trim, 3);
  const float dy = y + S * 0.19f;
  Block(c, x + w * 0.2f, dy, w * 0.6f, S * 0.05f, 8, look.trim, 4);
  Window(c, font, x + w * 0.14f, dy + S * 0.08f, w * 0.72f, h * 0.5f, look.inside, 18);
  if (look.grand) {
    c.StrokeRoundedRect(x + 5, y + 5, w - 10, h - 10, 22, 5, look.trim);
    c.FillPolygon(Star(x + w * 0.5f, y - 2, 20, 9), look.trim);
  }
  return c;
}

Canvas BrickOven(EmojiFont& font) {
  Canvas c(256, 256);
  const Colour brick = Hex("#d9734c");
  Block(c, S * 0.62f, S * 0.04f, S * 0.12f, S * 0.24f, 5, Hex("#b65a3a"));
  DrawCloud(c, S * 0.78f, S * 0.09f, S * 0.2f, Colour{1, 1, 1, 1}, 3, 0.9f);
  auto dome = [](float x, float y) {
    const float cx = S * 0.5f, cy = S * 0.56f;
    if (y > cy) return std::max({y - S * 0.9f, std::abs(x - cx) - S * 0.4f});
    return std::hypot(x - cx, (y - cy) * 1.12f) - S * 0.4f;
  };
  c.FillShape(0, 0, S, S, [&](float x, float y) { return dome(x, y) - 3; }, brick.Darker(0.42f));
  c.FillShape(0, 0, S, S, dome,
              Paint::Linear(0, S * 0.2f, 0, S * 0.9f, {{0, brick.Lighter(0.25f)}, {1, brick.Darker(0.1f)}}));
  // Brick courses.
  for (int row = 0; row < 6; row++) {
    const float yy = S * (0.36f + 0.09f * row);
    c.FillShape(0, yy - 2, S, yy + 2, [&](float x, float y) { return std::max(dome(x, y) + 6, std::abs(y - yy) - 1.5f); },
                brick.Darker(0.25f), 0.8f);
    for (int k = 0; k < 8; k++) {
      const float xx = S * (0.12f + 0.1f * k + (row % 2) * 0.05f);
      c.FillShape(xx - 2, yy, xx + 2, yy + S * 0.09f,
                  [&](float x, float y) { return std::max(dome(x, y) + 6, std::abs(x - xx) - 1.5f); }, brick.Darker(0.25f), 0.8f);
    }
  }
  // Arched mouth with the fire.
  auto mouth = [](float x, float y) {
    const float cx = S * 0.5f, cy = S * 0.7f;
    if (y > cy) return std::max(y - S * 0.9f, std::abs(x - cx) - S * 0.2f);
    return std::hypot(x - cx, y - cy) - S * 0.2f;
  };
  c.FillShape(0, 0, S, S, [&](float x, float y) { return mouth(x, y) - 5; }, Hex("#f4e3c8"));
  c.FillShape(0, 0, S, S, mouth, Paint::Radial(S * 0.5f, S * 0.86f, S * 0.28f,
                                               {{0, Hex("#ffd56b")}, {0.5f, Hex("#f0703a")}, {1, Hex("#3d1f1c")}}));
  Emoji(c, font, "🔥", S * 0.5f, S * 0.76f, S * 0.24f);
  Block(c, S * 0.08f, S * 0.87f, S * 0.84f, S * 0.08f, 8, Hex("#a9a29a"));
  return c;
}

Canvas PastryCounter(EmojiFont& font) {
  Canvas c(256, 256);
  // Striped awning, glass case with pastries, wooden counter.
  const float ax = S * 0.06f, aw = S * 0.88f, ay = S * 0.06f, ah = S * 0.16f;
  const int stripes = 6;
  for (int i = 0; i < stripes; i++) {
    const float x = ax + aw * i / stripes, w = aw / stripes;
    const Colour colour = i % 2 ? Hex("#fff6ee") : Hex("#f27d9b");
    c.FillRoundedRect(x, ay, w + 1, ah, 0, colour);
    c.FillCircle(x + w / 2, ay + ah, w / 2, colour);
  }
  c.StrokeRoundedRect(ax, ay, aw, ah, 6, 4, Hex("#b5475f"));
  Block(c, S * 0.1f, S * 0.34f, S * 0.8f, S * 0.34f, 14, Hex("#d7eef7"), 5);
  Emoji(c, font, "🥐", S * 0.27f, S * 0.53f, S * 0.2f, -8);
  Emoji(c, font, "🧁", S * 0.5f, S * 0.51f, S * 0.2f);
  Emoji(c, font, "🍰", S * 0.73f, S * 0.53f, S * 0.2f, 6);
  c.FillPolygon({{S * 0.16f, S * 0.38f}, {S * 0.26f, S * 0.38f}, {S * 0.18f, S * 0.64f}, {S * 0.13f, S * 0.64f}}, Colour{1, 1, 1, 0.45f});
  Block(c, S * 0.04f, S * 0.68f, S * 0.92f, S * 0.26f, 12, Hex("#c98a57"));
  c.StrokePolyline({{S * 0.1f, S * 0.8f}, {S * 0.9f, S * 0.8f}}, 4, Hex("#a86c3e"));
  return c;
}

// A round cake of `tiers` layers, each narrower, with icing drips and a topper.
Canvas Cake(EmojiFont& font, const std::vector<Colour>& layers, Colour icing, const char* topper, bool gold) {
  Canvas c(256, 256);
  const int tiers = static_cast<int>(layers.size());
  const float bottom = S * 0.94f, total = S * (topper ? 0.7f : 0.78f);
  const float th = total / tiers;
  c.FillEllipse(S / 2, bottom - 4, S * 0.46f, S * 0.05f, Hex("#d9dde3"));
  for (int i = 0; i < tiers; i++) {
    const float w = S * (0.8f - 0.5f * i / std::max(1, tiers)), x = S / 2 - w / 2;
    const float y = bottom - th * (i + 1);
    Block(c, x, y + th * 0.18f, w, th * 0.82f, 12, layers[static_cast<size_t>(i)], 5);
    // Icing on top with drips.
    c.FillRoundedRect(x - 2, y + th * 0.12f, w + 4, th * 0.22f, th * 0.11f, icing);
    for (int d = 0; d < 5; d++) {
      const float dx = x + w * (0.12f + 0.19f * d), len = th * (0.18f + 0.12f * ((d * 7 + i) % 3));
      c.FillRoundedRect(dx - 6, y + th * 0.2f, 12, len, 6, icing);
    }
    if (gold) c.StrokePolyline({{x + 8, y + th * 0.86f}, {x + w - 8, y + th * 0.86f}}, 6, Hex("#f2c14e"));
    for (int k = 0; k < 4 && tiers > 1; k++)
      c.FillCircle(x + w * (0.2f + 0.2f * k), y + th * 0.62f, 5, i % 2 ? Hex("#ff9fb8") : Hex("#fff1a8"));
  }
  if (topper) Emoji(c, font, topper, S / 2, bottom - total - S * 0.09f, S * 0.24f);
  return c;
}

Canvas ToolChest(EmojiFont&) {
  Canvas c(256, 256);
  const Colour red = Hex("#e2504a");
  Block(c, S * 0.16f, S * 0.1f, S * 0.68f, S * 0.16f, 16, red);
  Block(c, S * 0.4f, S * 0.04f, S * 0.2f, S * 0.07f, 6, Hex("#5c5f66"), 4);
  Block(c, S * 0.1f, S * 0.24f, S * 0.8f, S * 0.62f, 18, red);
  for (int i = 0; i < 3; i++) {
    const float y = S * (0.3f + 0.18f * i);
    c.FillRoundedRect(S * 0.17f, y, S * 0.66f, S * 0.15f, 10, red.Darker(0.15f));
    c.FillRoundedRect(S * 0.17f, y, S * 0.66f, S * 0.04f, 8, Colour{1, 1, 1, 0.18f});
    Block(c, S * 0.4f, y + S * 0.055f, S * 0.2f, S * 0.04f, 5, Hex("#d5dbe1"), 3);
  }
  Disc(c, S * 0.22f, S * 0.9f, S * 0.05f, Hex("#4a4d55"));
  Disc(c, S * 0.78f, S * 0.9f, S * 0.05f, Hex("#4a4d55"));
  return c;
}

Canvas Workbench(EmojiFont& font) {
  Canvas c(256, 256);
  const Colour wood = Hex("#c98d55");
  Emoji(c, font, "🪚", S * 0.34f, S * 0.34f, S * 0.34f, -14);
  Emoji(c, font, "🔨", S * 0.68f, S * 0.32f, S * 0.3f, 20);
  Block(c, S * 0.16f, S * 0.56f, S * 0.1f, S * 0.38f, 5, wood.Darker(0.15f));
  Block(c, S * 0.74f, S * 0.56f, S * 0.1f, S * 0.38f, 5, wood.Darker(0.15f));
  Block(c, S * 0.2f, S * 0.74f, S * 0.6f, S * 0.07f, 4, wood.Darker(0.1f));
  Block(c, S * 0.04f, S * 0.47f, S * 0.92f, S * 0.13f, 10, wood);
  for (int k = 1; k < 4; k++) c.StrokePolyline({{S * (0.04f + 0.23f * k), S * 0.49f}, {S * (0.04f + 0.23f * k), S * 0.58f}}, 3, wood.Darker(0.25f));
  Block(c, S * 0.78f, S * 0.4f, S * 0.12f, S * 0.08f, 4, Hex("#7c8794"), 4);  // vice
  return c;
}

Canvas MarketStall(EmojiFont& font) {
  Canvas c(256, 256);
  Block(c, S * 0.12f, S * 0.2f, S * 0.06f, S * 0.6f, 3, Hex("#b07a4a"), 4);
  Block(c, S * 0.82f, S * 0.2f, S * 0.06f, S * 0.6f, 3, Hex("#b07a4a"), 4);
  const float ax = S * 0.04f, aw = S * 0.92f, ay = S * 0.06f, ah = S * 0.2f;
  c.FillPolygon({{ax + aw * 0.1f, ay - 4}, {ax + aw * 0.9f, ay - 4}, {ax + aw + 4, ay + ah}, {ax - 4, ay + ah}}, Hex("#2f8a4c"));
  const int stripes = 5;
  for (int i = 0; i < stripes; i++) {
    const float x0 = ax + aw * i / stripes, x1 = ax + aw * (i + 1) / stripes;
    const float t0 = ax + aw * 0.1f + aw * 0.8f * i / stripes, t1 = ax + aw * 0.1f + aw * 0.8f * (i + 1) / stripes;
    const Colour colour = i % 2 ? Hex("#fffaf0") : Hex("#4cc26a");
    c.FillPolygon({{t0, ay}, {t1, ay}, {x1, ay + ah}, {x0, ay + ah}}, colour);
    c.FillCircle((x0 + x1) / 2, ay + ah, (x1 - x0) / 2, colour);
  }
  Emoji(c, font, "🍎", S * 0.28f, S * 0.54f, S * 0.2f);
  Emoji(c, font, "🍊", S * 0.5f, S * 0.52f, S * 0.2f);
  Emoji(c, font, "🥕", S * 0.72f, S * 0.54f, S * 0.2f, 20);
  Block(c, S * 0.06f, S * 0.62f, S * 0.88f, S * 0.3f, 12, Hex("#dca66f"));
  for (int k = 1; k < 4; k++) c.StrokePolyline({{S * 0.06f + S * 0.22f * k, S * 0.64f}, {S * 0.06f + S * 0.22f * k, S * 0.9f}}, 3, Hex("#b07a4a"));
  return c;
}

Canvas Generator(EmojiFont& font) {
  Canvas c(256, 256);
  const Colour yellow = Hex("#f5c242");
  Block(c, S * 0.66f, S * 0.08f, S * 0.09f, S * 0.2f, 4, Hex("#7c8794"), 4);
  DrawCloud(c, S * 0.78f, S * 0.1f, S * 0.18f, Hex("#e9edf2"), 1, 0.9f);
  Block(c, S * 0.08f, S * 0.24f, S * 0.84f, S * 0.6f, 22, yellow);
  c.FillRoundedRect(S * 0.14f, S * 0.32f, S * 0.3f, S * 0.44f, 12, yellow.Darker(0.2f));
  for (int i = 0; i < 5; i++) c.FillRoundedRect(S * 0.17f, S * (0.35f + 0.08f * i), S * 0.24f, S * 0.035f, 4, Hex("#6b5320"));
  Disc(c, S * 0.68f, S * 0.52f, S * 0.17f, Hex("#fffaf0"), 5);
  Emoji(c, font, "⚡", S * 0.68f, S * 0.52f, S * 0.24f);
  Disc(c, S * 0.2f, S * 0.88f, S * 0.055f, Hex("#4a4d55"));
  Disc(c, S * 0.8f, S * 0.88f, S * 0.055f, Hex("#4a4d55"));
  return c;
}

Canvas PantryShelf(EmojiFont& font) {
  Canvas c(256, 256);
  const Colour wood = Hex("#b97d4b");
  Block(c, S * 0.1f, S * 0.04f, S * 0.8f, S * 0.9f, 14, wood);
  c.FillRoundedRect(S * 0.16f, S * 0.1f, S * 0.68f, S * 0.78f, 8, Hex("#f4e2c9"));
  Emoji(c, font, "🥫", S * 0.3f, S * 0.26f, S * 0.2f);
  Emoji(c, font, "🍯", S * 0.52f, S * 0.26f, S * 0.2f);
  Emoji(c, font, "🥫", S * 0.72f, S * 0.26f, S * 0.2f);
  Block(c, S * 0.14f, S * 0.4f, S * 0.72f, S * 0.05f, 3, wood, 3);
  Emoji(c, font, "🧀", S * 0.32f, S * 0.58f, S * 0.2f);
  Emoji(c, font, "🥛", S * 0.54f, S * 0.57f, S * 0.2f);
  Emoji(c, font, "🥚", S * 0.72f, S * 0.6f, S * 0.15f);
  Block(c, S * 0.14f, S * 0.72f, S * 0.72f, S * 0.05f, 3, wood, 3);
  Emoji(c, font, "🍞", S * 0.5f, S * 0.84f, S * 0.17f);
  return c;
}

Canvas TreasureChest(EmojiFont& font) {
  Canvas c(256, 256);
  const Colour wood = Hex("#b8743e"), gold = Hex("#f5c542");
  Canvas coin = Coin(font);
  c.FillEllipse(S / 2, S * 0.36f, S * 0.36f, S * 0.12f, Paint::Radial(S / 2, S * 0.36f, S * 0.4f, {{0, Hex("#fff3a0")}, {1, Hex("#f0b429")}}));
  for (auto [x, y, r] : std::vector<std::tuple<float, float, float>>{{0.3f, 0.3f, -15}, {0.5f, 0.25f, 5}, {0.68f, 0.3f, 20}, {0.42f, 0.33f, 0}, {0.6f, 0.34f, -8}})
    c.Draw(coin, S * x, S * y, 0.2f, r);
  Block(c, S * 0.08f, S * 0.4f, S * 0.84f, S * 0.5f, 16, wood);
  c.FillRoundedRect(S * 0.08f, S * 0.4f, S * 0.84f, S * 0.08f, 8, gold);
  for (float x : {0.22f, 0.74f}) Block(c, S * (x - 0.04f), S * 0.4f, S * 0.08f, S * 0.5f, 4, gold, 4);
  Block(c, S * 0.42f, S * 0.5f, S * 0.16f, S * 0.18f, 6, gold, 4);
  c.FillCircle(S * 0.5f, S * 0.58f, S * 0.025f, Hex("#6b4a1e"));
  DrawGlow(c, S * 0.3f, S * 0.22f, S * 0.08f, Colour{1, 1, 1, 1}, 0.9f);
  c.FillSparkle(S * 0.3f, S * 0.22f, S * 0.06f, Colour{1, 1, 1, 1});
  return c;
}

const std::map<std::string, std::function<Canvas(EmojiFont&)>, std::less<>>& Library() {
  static const std::map<std::string, std::function<Canvas(EmojiFont&)>, std::less<>> library = {
      {"coin", Coin},
      {"whisk", Whisk},
      {"stand_mixer", StandMixer},
      {"bread_oven", [](EmojiFont& f) { return Oven(f, {Hex("#f0ede6"), Hex("#e2504a"), "🍞"}); }},
      {"brick_oven", BrickOven},
      {"pastry_counter", PastryCounter},
      {"grand_oven", [](EmojiFont& f) { return Oven(f, {Hex("#8e6fd1"), Hex("#f5c542"), "🥖", true, true}); }},
      {"chocolate_cake", [](EmojiFont& f) { return Cake(f, {Hex("#7a4a2e")}, Hex("#4e2a1a"), "🍒", false); }},
      {"wedding_cake", [](EmojiFont& f) { return Cake(f, {Hex("#fbf6f0"), Hex("#fbf6f0")}, Hex("#ffd9e4"), "💍", false); }},
      {"festival_cake",
       [](EmojiFont& f) { return Cake(f, {Hex("#ff9fb8"), Hex("#9fe3c9"), Hex("#ffe08a")}, Hex("#ffffff"), "🎉", false); }},
      {"grand_cake",
       [](EmojiFont& f) {
         return Cake(f, {Hex("#b48ae6"), Hex("#f7b6d0"), Hex("#b48ae6"), Hex("#f7b6d0")}, Hex("#fff8ec"), "👑", true);
       }},
      {"tool_chest", ToolChest},
      {"workbench", Workbench},
      {"market_stall", MarketStall},
      {"generator", Generator},
      {"pantry_shelf", PantryShelf},
      {"treasure_chest", TreasureChest},
  };
  return library;
}

}  // namespace

bool IsDrawnGlyph(std::string_view token) { return !token.empty() && token.front() == '@'; }

Canvas DrawGlyph(std::string_view token, EmojiFont& font) {
  const auto found = Library().find(token.substr(1));
  if (found == Library().end()) throw std::runtime_error("no drawn picture '" + std::string(token) + "'");
  return found->second(font).Trimmed();
}

}  // namespace plumbelle::assetgen

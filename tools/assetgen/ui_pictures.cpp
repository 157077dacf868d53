// Board and interface pieces: selection frame, cell plates, bubble overlay, locked-item veil, timer
// discs, cloud puffs, milestone plate, sun rays, glow, sparkle and the tutorial arrow.
#include <cmath>
#include <stdexcept>
#include <string>

#include "compose.h"
#include "generators.h"

namespace plumbelle::assetgen {
namespace {

// Draws the interface pictures named in a recipe, each on a canvas of its own. MakeUiPictures only
// queues the work; when Output flushes, Draw reads the picture's kind, colour and size and passes
// them to one painter. Painters express nearly all measures as fractions of the size, so a recipe
// can change the resolution without changing the look. Within a painter the order of calls is the
// stacking order, with shadows and glows first and highlights near the end.
constexpr float kPi = 3.14159265358979f;

// At s = 100 the frame has an inset of 6, a side of 88 and a corner radius of 20. The inset leaves
// room for the glow to spread without being cut off at the canvas edge.
Canvas Frame(float s, Colour colour) {
  Canvas c(static_cast<int>(s), static_cast<int>(s));
  const float inset = s * 0.06f, side = s - 2 * inset, radius = s * 0.2f;
  // The glow gets its own canvas because blurring the shared one would soften the crisp strokes as
  // well.
  Canvas glow(c.Width(), c.Height());
  glow.StrokeRoundedRect(inset, inset, side, side, radius, s * 0.07f, colour.Lighter(0.3f));
  c.Composite(glow.Blurred(s * 0.035f), 0, 0, 0.9f);
  c.StrokeRoundedRect(inset, inset, side, side, radius, s * 0.045f,
                      Paint::Linear(0, inset, 0, inset + side, {{0, colour.Lighter(0.55f)}, {1, colour.Darker(0.1f)}}));
  // Follows the same path as the wide stroke but is much thinner, leaving a bright line along its
  // middle.
  c.StrokeRoundedRect(inset, inset, side, side, radius, s * 0.012f, Colour{1, 1, 1, 0.8f});
  return c;
}

Canvas Tile(float s, Colour colour) {
  Canvas c(static_cast<int>(s), static_cast<int>(s));
  const float inset = s * 0.03f, side = s - 2 * inset, radius = s * 0.16f;
  // The darker plate lies slightly lower, 2.4 pixels at s = 200, so only a thin lip of it shows
  // under the main plate and gives it thickness.
  c.FillRoundedRect(inset, inset + s * 0.012f, side, side, radius, colour.Darker(0.12f));
  c.FillRoundedRect(inset, inset, side, side, radius,
                    Paint::Linear(0, inset, 0, inset + side, {{0, colour.Lighter(0.35f)}, {1, colour}}));
  // Moving the line in by 1.5 and cutting the radius by the same amount keeps its corners parallel
  // to those of the plate.
  c.StrokeRoundedRect(inset + 1.5f, inset + 1.5f, side - 3, side - 3, radius - 1.5f, 2, Colour{1, 1, 1, 0.5f});
  return c;
}

Canvas Bubble(float s, Colour colour) {
  Canvas c(static_cast<int>(s), static_cast<int>(s));
  const float m = s / 2, r = s * 0.45f;
  // Alpha climbs from 0.06 in the middle to 0.55 at the rim, so whatever lies under the bubble
  // stays visible.
  c.FillCircle(m, m, r, Paint::Radial(m, m, r, {{0, colour.WithAlpha(0.06f)}, {0.7f, colour.WithAlpha(0.18f)},
                                                 {1, colour.Lighter(0.3f).WithAlpha(0.55f)}}));
  c.StrokeCircle(m, m, r - 1.5f, 3, Paint::Linear(m - r, m - r, m + r, m + r,
                                                  {{0, Colour{1, 1, 1, 0.9f}}, {0.5f, Colour::Hex("#e6c8ff").WithAlpha(0.6f)},
                                                   {1, Colour::Hex("#b8f0ff").WithAlpha(0.8f)}}));
  // Highlights: a soft long gleam at the top left, a dot beside it and a faint one at the bottom right.
  const float gx = m - r * 0.45f, gy = m - r * 0.5f;
  // The box reaches 0.3 r each way, just beyond the gleam's longer half-axis of 0.28 r, so the
  // tilted ellipse fits at any angle.
  c.FillShape(gx - r * 0.3f, gy - r * 0.3f, gx + r * 0.3f, gy + r * 0.3f,
              [=](float x, float y) {
                const float a = -kPi / 4, dx = x - gx, dy = y - gy;
                // Turns the offset into the ellipse's own axes: u runs along its length, from
                // lower left to upper right, and v across it.
                const float u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
                // Negative inside, 0 on the rim, positive outside. Scaling by the short half-axis
                // gives pixels across the ellipse: with r = 100, v = 18 yields 6, the true
                // distance from the rim at 12. Along the length it reads smaller than the real
                // distance.
                return (std::hypot(u / (r * 0.28f), v / (r * 0.12f)) - 1) * r * 0.12f;
              },
              Colour{1, 1, 1, 0.85f});
  c.FillCircle(m - r * 0.12f, m - r * 0.72f, r * 0.06f, Colour{1, 1, 1, 0.85f});
  c.FillCircle(m + r * 0.5f, m + r * 0.52f, r * 0.09f, Colour{1, 1, 1, 0.35f});
  return c;
}

Canvas Veil(EmojiFont& font, float s, Colour colour, const std::string& badge) {
  Canvas c(static_cast<int>(s), static_cast<int>(s));
  const float inset = s * 0.05f, side = s - 2 * inset;
  c.FillRoundedRect(inset, inset, side, side, s * 0.2f, colour.WithAlpha(0.42f));
  c.StrokeRoundedRect(inset + 2, inset + 2, side - 4, side - 4, s * 0.2f - 2, 3, Colour{1, 1, 1, 0.35f});
  if (!badge.empty()) {
    // The badge disc reaches 0.76 + 0.13 = 0.89 of the size, inside the veil's edge at 0.95.
    const float bx = s * 0.76f, by = s * 0.76f, br = s * 0.13f;
    c.FillCircle(bx, by, br, Colour{1, 1, 1, 0.95f});
    DrawEmoji(c, font, badge, bx, by, br * 1.3f, 0, Shadow{0.0f});
  }
  return c;
}

Canvas Disc(float s, Colour colour) {
  Canvas c(static_cast<int>(s), static_cast<int>(s));
  // At s = 200 the radius is 92, which leaves a margin of 8 pixels on every side.
  c.FillCircle(s / 2, s / 2, s * 0.46f, colour);
  return c;
}

Canvas Milestone(float s, Colour colour) {
  Canvas c(static_cast<int>(s), static_cast<int>(s));
  DrawGlow(c, s / 2, s / 2, s * 0.5f, Colour{1, 1, 1, 0.8f}, 0.8f);
  DrawDomedDisc(c, s / 2, s / 2, s * 0.38f, colour);
  // Has the same radius as the domed disc and is drawn after it, so the white ring covers the
  // disc's edge.
  c.StrokeCircle(s / 2, s / 2, s * 0.38f, s * 0.05f, Colour{1, 1, 1, 1});
  return c;
}

Canvas Rays(float s, Colour colour) {
  Canvas c(static_cast<int>(s), static_cast<int>(s));
  const float m = s / 2;
  // Shared by all rays and centred on the picture; it reaches zero alpha at the canvas edge, so
  // the rays fade out instead of ending.
  const Paint fade = Paint::Radial(m, m, m, {{0, colour}, {0.6f, colour.WithAlpha(0.5f)}, {1, colour.WithAlpha(0)}});
  const int rays = 14;
  for (int i = 0; i < rays; i++) {
    // Rays stand about 25.7 degrees apart and w is a half-width of about 7.1, so each ray fills
    // 55% of its share and the rest stays clear.
    const float a = 2 * kPi * i / rays, w = kPi / rays * 0.55f;
    // The outer corners lie at 1.2 m, which keeps the straight end of the triangle beyond the
    // radius where the paint is already transparent.
    c.FillPolygon({{m, m}, {m + std::cos(a - w) * m * 1.2f, m + std::sin(a - w) * m * 1.2f},
                   {m + std::cos(a + w) * m * 1.2f, m + std::sin(a + w) * m * 1.2f}},
                  fade);
  }
  return c;
}

Canvas Glow(float s, Colour colour) {
  Canvas c(static_cast<int>(s), static_cast<int>(s));
  // The gradient ends with zero alpha at the circle's own radius, so no rim shows.
  c.FillCircle(s / 2, s / 2, s / 2, Paint::Radial(s / 2, s / 2, s / 2, {{0, colour}, {0.35f, colour.WithAlpha(0.6f)}, {1, colour.WithAlpha(0)}}));
  return c;
}

Canvas Sparkle(float s, Colour colour) {
  Canvas c(static_cast<int>(s), static_cast<int>(s));
  DrawGlow(c, s / 2, s / 2, s * 0.3f, colour.WithAlpha(0.8f), 0.8f);
  c.FillSparkle(s / 2, s / 2, s * 0.47f, colour);
  return c;
}

Canvas Arrow(float w, float h, Colour colour) {
  Canvas c(static_cast<int>(w), static_cast<int>(h));
  // Points down: a shaft between 34% and 66% of the width, a head from 10% to 90%, and the tip at
  // 93% of the height.
  const std::vector<Point> shape = {{w * 0.34f, h * 0.06f}, {w * 0.66f, h * 0.06f}, {w * 0.66f, h * 0.5f},
                                    {w * 0.9f, h * 0.5f},   {w * 0.5f, h * 0.93f},  {w * 0.1f, h * 0.5f},
                                    {w * 0.34f, h * 0.5f}};
  std::vector<Point> outline = shape;
  // Repeating the first point closes the outline, which a polyline otherwise leaves open.
  outline.push_back(shape.front());
  // Lowers the outline by 2% of the height for the shadow stroke. The loop after it moves the
  // points back, so the white border lines up with the fill.
  for (Point& p : outline) p.y += h * 0.02f;
  c.StrokePolyline(outline, w * 0.1f, Colour{0.3f, 0.15f, 0.05f, 0.25f});
  for (Point& p : outline) p.y -= h * 0.02f;
  c.StrokePolyline(outline, w * 0.1f, Colour{1, 1, 1, 1});
  // Filled last and from the unshifted shape, covering the part of the border that falls inside
  // the arrow.
  c.FillPolygon(shape, Paint::Linear(0, 0, 0, h, {{0, colour.Lighter(0.3f)}, {1, colour.Darker(0.08f)}}));
  return c;
}

// One round puff of a cloud bank: lit from the top, shaded towards its lower rim, with a soft edge so
// overlapping puffs melt into each other.
Canvas Puff(float s, Colour colour, Colour shade) {
  Canvas c(static_cast<int>(s), static_cast<int>(s));
  const float m = s / 2, r = s * 0.44f;
  // A faint rim below (where the puff sits on the cloud), then the puff: white, only its lower part shaded.
  Canvas rim(c.Width(), c.Height());
  // Sits 6% of the radius lower than the body, about 2.6 pixels at s = 100, so it shows mainly
  // below.
  rim.FillCircle(m, m + r * 0.06f, r, shade);
  c.Composite(rim.Blurred(s * 0.035f), 0, 0, 0.8f);
  Canvas body(c.Width(), c.Height());
  // The colour is flat down to 55% of the height and then shifts towards the shade, reaching a 0.6
  // mix at the bottom.
  body.FillCircle(m, m, r, Paint::Linear(0, m - r, 0, m + r, {{0, colour}, {0.55f, colour}, {1, colour.Mix(shade, 0.6f)}}));
  c.Composite(body.Blurred(s * 0.012f), 0, 0);
  return c;
}

Canvas Draw(EmojiFont& font, const nlohmann::json& p) {
  const std::string kind = p.at("kind").get<std::string>();
  const Colour colour = ColourField(p, "colour");
  // Width and height fall back to size, and only the arrow uses them; the other kinds are square.
  const float s = p.value("size", 0.0f), w = p.value("width", s), h = p.value("height", s);
  if (kind == "frame") return Frame(s, colour);
  if (kind == "tile") return Tile(s, colour);
  if (kind == "bubble") return Bubble(s, colour);
  if (kind == "veil") return Veil(font, s, colour, p.value("badge", ""));
  if (kind == "disc") return Disc(s, colour);
  if (kind == "milestone") return Milestone(s, colour);
  if (kind == "rays") return Rays(s, colour);
  if (kind == "glow") return Glow(s, colour);
  if (kind == "sparkle") return Sparkle(s, colour);
  if (kind == "arrow") return Arrow(w, h, colour);
  if (kind == "puff") return Puff(s, colour, ColourField(p, "shade"));
  // Draw runs inside a queued job, so this error reaches the caller from Flush, not from
  // MakeUiPictures.
  throw std::runtime_error("unknown kind '" + kind + "'");
}

}  // namespace

void MakeUiPictures(const nlohmann::json& recipe, EmojiFont& font, Output& out) {
  for (const auto& picture : recipe.at("pictures")) {
    const std::string name = picture.at("name").get<std::string>();
    // The job holds references to the font and to the recipe's own element, so both have to stay
    // alive and unchanged until Flush returns.
    out.QueuePicture("ui", name, "ui/" + name + ".png", [&font, &picture] { return Draw(font, picture); });
  }
}

}  // namespace plumbelle::assetgen

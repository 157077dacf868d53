// Pictures emoji do not have, drawn in the same friendly style (soft gradients, a darker outline, a gleam):
// the game's own coin, the bakery's tools and machines, cakes by the tier, a blueberry muffin, tools and workshop pieces, garden
// pieces, the painter's canvas, easel and masterpiece, cleaning tools, bags, jewellery, mystery boxes and
// chests, wherever an emoji would show something else than the item's name. Recipes name them "@coin",
// "@bread_oven", ...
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

// Angles in this file are in radians with y running down the canvas, so -kPi / 2 points up, kPi /
// 2 points down, and a growing angle turns clockwise. Star, the arches and the signal arcs rely on
// this.
constexpr float kPi = 3.14159265358979f;
// Positions and sizes are mostly fractions of S, but outlines, stroke widths, small insets and the
// Canvas c(256, 256) calls are plain pixel numbers. Changing S alone would therefore leave line
// weights and canvas size behind, so the three have to change together.
constexpr float S = 256;  // every glyph is drawn on a 256-pixel square and trimmed

// Short form for the many literal colours below, which are written as a hash sign and six hex
// digits.
Colour Hex(const char* text) { return Colour::Hex(text); }

// A rounded block lit from the top, with a darker outline and a light gleam along its upper edge.
void Block(Canvas& c, float x, float y, float w, float h, float radius, Colour colour, float outline = 5) {
  // The outline is not a stroke but a larger, darker block laid underneath, growing by half of
  // `outline` on each side: the default 5 shows as a 2.5 pixel rim. The corner radius grows by the
  // same half, which keeps the rim equally wide round the corners. Neighbouring parts placed edge
  // to edge thus overlap by their rims.
  c.FillRoundedRect(x - outline / 2, y - outline / 2, w + outline, h + outline, radius + outline / 2, colour.Darker(0.42f));
  c.FillRoundedRect(x, y, w, h, radius,
                    Paint::Linear(0, y, 0, y + h, {{0, colour.Lighter(0.28f)}, {0.55f, colour}, {1, colour.Darker(0.12f)}}));
  // Small parts such as handles and stitched-on plates get no gleam, since the fixed insets would
  // eat it up. The gleam is w - 1.2 * radius - 6 wide, so a new call needs a w above 1.2 * radius
  // + 6: the paint roller's handle, 35.8 wide with radius 17.9, keeps a strip of about 8.3 pixels.
  if (h > 14 && w > 14)
    c.FillRoundedRect(x + radius * 0.6f + 3, y + 3, w - radius * 1.2f - 6, std::min(h * 0.16f, 14.0f),
                      std::min(h * 0.08f, 7.0f), Colour{1, 1, 1, 0.35f});
}

// The round counterpart of Block, used for knobs, wheels, buttons and snaps. The visible rim is
// half of `outline`, so the default 4 adds 2 pixels to the radius, which matters when a disc sits
// near the edge of the canvas.
void Disc(Canvas& c, float cx, float cy, float r, Colour colour, float outline = 4) {
  c.FillCircle(cx, cy, r + outline / 2, colour.Darker(0.42f));
  // The light comes from the upper left. The gradient starts about 0.53 r away from the middle,
  // which puts the far edge of the disc about 1.53 r from the light, so a gradient radius of 1.6 r
  // just reaches the darkest stop without a flat ring.
  c.FillCircle(cx, cy, r, Paint::Radial(cx - r * 0.35f, cy - r * 0.4f, r * 1.6f,
                                       {{0, colour.Lighter(0.5f)}, {0.5f, colour}, {1, colour.Darker(0.15f)}}));
}

// Emoji pieces in the scenes below go through here, so they share one shadow and look as if they
// stand in the same light. The gem of GemChest is the exception: it is rendered straight from the
// font and placed by Chest.
void Emoji(Canvas& c, EmojiFont& font, const char* emoji, float cx, float cy, float box, float rotation = 0) {
  DrawEmoji(c, font, emoji, cx, cy, box, rotation, Shadow{0.22f, 3, 0, 3});
}

// Returns points * 2 corners, stepping between the outer and the inner radius. With five points
// there are ten corners 36 degrees apart. Zero points gives an empty list, as the loop that
// divides by `points` never runs.
std::vector<Point> Star(float cx, float cy, float outer, float inner, int points = 5) {
  std::vector<Point> out;
  for (int i = 0; i < points * 2; i++) {
    // Starting at -kPi / 2 puts the first outer corner straight up, so the star stands upright.
    // Even steps are tips and odd steps are the notches between them.
    const float a = -kPi / 2 + kPi * i / points;
    const float r = i % 2 == 0 ? outer : inner;
    out.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
  }
  return out;
}

// A glowing window (oven door, display) with a picture inside.
void Window(Canvas& c, EmojiFont& font, float x, float y, float w, float h, const char* inside, float radius) {
  // The pale frame goes down first, four pixels larger on each side, and the pane then covers all
  // but its edge. Callers have to leave that margin round the given rectangle.
  c.FillRoundedRect(x - 4, y - 4, w + 8, h + 8, radius + 4, Hex("#cfd6de"));
  // The glow is centred at 70 percent of the height rather than in the middle, so the heat seems
  // to come from the floor of the oven and the corners at the top fall into shadow.
  c.FillRoundedRect(x, y, w, h, radius, Paint::Radial(x + w / 2, y + h * 0.7f, w * 0.75f,
                                                      {{0, Hex("#ffcf6b")}, {0.5f, Hex("#f08a3c")}, {1, Hex("#5a2e2a")}}));
  // The pointer is tested before it is read, so both null and an empty string give an empty
  // window. The picture takes 80 percent of the shorter side: in Oven the pane is about 147 by 90
  // pixels, so the picture gets a box of about 72.
  if (inside && *inside) Emoji(c, font, inside, x + w / 2, y + h * 0.56f, std::min(w, h) * 0.8f);
  // The slanted reflection is drawn last, over the picture, which is what makes the picture look
  // as if it were behind glass.
  c.FillPolygon({{x + w * 0.1f, y + h * 0.1f}, {x + w * 0.32f, y + h * 0.1f}, {x + w * 0.14f, y + h * 0.6f},
                 {x + w * 0.05f, y + h * 0.6f}},
                Colour{1, 1, 1, 0.28f});
}

// ---- the glyphs ----

Canvas Coin(EmojiFont&) {
  // The font parameter has no name because a coin needs no emoji, but it has to stay so that the
  // function fits the signature Library stores. TreasureChest calls this function too, so a change
  // here also changes the heap in that chest.
  Canvas c(256, 256);
  const float m = S / 2, r = S * 0.44f;
  // The same disc, seven pixels lower and darker, shows as a crescent under the coin and gives it
  // thickness. With r = 112.6 it reaches down to about 247.6, still within the 256 pixels, so a
  // larger radius has little room left.
  c.FillCircle(m, m + 7, r, Hex("#b86f12"));
  c.FillCircle(m, m, r, Paint::Radial(m - r * 0.35f, m - r * 0.45f, r * 1.7f,
                                      {{0, Hex("#fff3a8")}, {0.45f, Hex("#ffcc33")}, {1, Hex("#e79a16")}}));
  c.StrokeCircle(m, m, r - 2, 5, Hex("#c47d12"));
  c.StrokeCircle(m, m, r * 0.76f, 6, Hex("#e9a21c"));
  c.StrokeCircle(m, m - 2, r * 0.76f, 3, Colour{1, 1, 1, 0.45f});
  // The dark star lies four pixels below the bright one drawn next, so its lower edges stay
  // visible and the star looks embossed.
  c.FillPolygon(Star(m, m + 5, r * 0.5f, r * 0.22f), Hex("#d98a12"));
  c.FillPolygon(Star(m, m + 1, r * 0.5f, r * 0.22f),
                Paint::Linear(0, m - r * 0.5f, 0, m + r * 0.5f, {{0, Hex("#fffbe0")}, {1, Hex("#ffd54a")}}));
  c.FillEllipse(m - r * 0.42f, m - r * 0.5f, r * 0.2f, r * 0.1f, Colour{1, 1, 1, 0.55f});
  return c;
}

// Builds four closed loops from one formula, each with its own width, then covers the spot where
// they meet with the collar and the handle. The loops end at `join`, and the collar starts a
// little above it, so moving `join` moves the whole lower half along.
Canvas Whisk(EmojiFont&) {
  Canvas c(256, 256);
  const float cx = S * 0.5f, top = S * 0.06f, join = S * 0.6f;
  // Wire loops, back ones first, each a teardrop that closes at the handle.
  const float widths[] = {0.4f, 0.14f, 0.28f, 0.05f};
  // The dark edges of all four loops are drawn in the first pass and the bright wires in the
  // second. Doing both per loop would lay the dark edge of a later loop across the bright wire of
  // an earlier one at each crossing.
  for (int pass = 0; pass < 2; pass++) {
    for (float w : widths) {
      std::vector<Point> loop;
      for (int i = 0; i <= 64; i++) {
        const float t = 2 * kPi * i / 64;
        // The pinch is 1 at the top of the loop (t = 0) and 0 at the handle (t = kPi), which pulls
        // both sides together there. Together with sin(t) the widest spot is about 0.71 of `w`:
        // the 0.4 loop reaches about 73 pixels to each side, and the metal gradient spans 0.3 S to
        // match.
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
  // Order does the layering here: the foot and column lie behind the bowl, the beater comes after
  // the batter so it stands in front of it, and the head comes after the beater and hides its top
  // end (the beater starts at 0.36 S, the head ends at 0.38 S).
  Block(c, S * 0.16f, S * 0.8f, S * 0.7f, S * 0.12f, 14, body);          // foot
  Block(c, S * 0.66f, S * 0.26f, S * 0.16f, S * 0.6f, 18, body);         // column
  // The bowl, brushed steel.
  c.FillShape(S * 0.14f, S * 0.5f, S * 0.7f, S * 0.84f,
              [](float x, float y) {
                // The bowl is the lower half of an ellipse. Shape functions in this file give a
                // negative value inside and a positive one outside. Above the cut at 0.52 S the
                // result is the distance to that line, below it the ellipse's unitless distance is
                // scaled back by its half width to come out roughly in pixels.
                const float dx = (x - S * 0.42f) / (S * 0.27f), dy = (y - S * 0.52f) / (S * 0.3f);
                return y < S * 0.52f ? S * 0.52f - y : (std::hypot(dx, dy) - 1) * S * 0.27f;
              },
              Hex("#66717d"));
  c.FillShape(S * 0.17f, S * 0.53f, S * 0.67f, S * 0.8f,
              [](float x, float y) {
                // The same half ellipse, smaller and set lower, so the dark one underneath stays
                // visible as an outline: about 6.4 pixels at the sides and 3.8 along the top. Both
                // functions have to be edited together to keep that rim even.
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

// Describes how one oven differs from another, so that Oven can draw both the plain and the grand
// one. Library fills it with a bare brace list, which makes the order of the fields part of its
// use. The last two default to false, so a list of three values gives the plain oven.
struct OvenLook {
  Colour body;
  Colour trim;
  // A borrowed pointer handed on to Window, where null or an empty string means an empty pane.
  // Library passes string literals, which live as long as the program.
  const char* inside;
  bool chimney = false;
  // Turns the chimney from grey to the trim colour, adds an inner border and puts a star on the
  // top edge. It does not switch the chimney on by itself; that is what `chimney` is for.
  bool grand = false;
};

// Works from the back to the front: chimney and steam, feet, body, control strip, knobs, handle,
// window and last the ornaments. The parts on the front are placed from x, y, w and h, so the oven
// can be moved or resized there, while the chimney has its own fixed place and would need moving
// too.
Canvas Oven(EmojiFont& font, const OvenLook& look) {
  Canvas c(256, 256);
  if (look.chimney) {
    Block(c, S * 0.64f, S * 0.04f, S * 0.12f, S * 0.22f, 5, look.grand ? look.trim : Hex("#9aa3ad"));
    DrawCloud(c, S * 0.8f, S * 0.1f, S * 0.2f, Colour{1, 1, 1, 1}, 2, 0.9f);
  }
  const float x = S * 0.1f, y = S * 0.18f, w = S * 0.8f, h = S * 0.7f;
  // The feet start four pixels above the lower edge of the body and are drawn before it, so the
  // body covers their tops and no gap can show.
  Block(c, x + 10, y + h - 4, 22, 20, 6, Hex("#5c5f66"));
  Block(c, x + w - 32, y + h - 4, 22, 20, 6, Hex("#5c5f66"));
  Block(c, x, y, w, h, 26, look.body);
  // Control strip with knobs, the door with its handle and window.
  c.FillRoundedRect(x + 14, y + 12, w - 28, S * 0.12f, 12, look.body.Darker(0.18f));
  // The knobs sit at 0.24, 0.5 and 0.76 of the width, evenly spaced around the middle one.
  for (int i = 0; i < 3; i++) Disc(c, x + w * (0.24f + 0.26f * i), y + 12 + S * 0.06f, S * 0.035f, look.trim, 3);
  // The handle and the window both hang from this height. It comes to 0.37 S, so the window runs
  // from 0.45 S to 0.80 S and leaves a strip of body above the lower edge at 0.88 S.
  const float dy = y + S * 0.19f;
  Block(c, x + w * 0.2f, dy, w * 0.6f, S * 0.05f, 8, look.trim, 4);
  Window(c, font, x + w * 0.14f, dy + S * 0.08f, w * 0.72f, h * 0.5f, look.inside, 18);
  if (look.grand) {
    c.StrokeRoundedRect(x + 5, y + 5, w - 10, h - 10, 22, 5, look.trim);
    c.FillPolygon(Star(x + w * 0.5f, y - 2, 20, 9), look.trim);
  }
  return c;
}

// One shape function describes the whole oven body and is used four ways: as the outline, as the
// fill, and as the clip for both the level and the upright brick joints. A change to the dome
// therefore carries the brickwork with it. The ledge is drawn last to cover the lower edge of both
// the body and the mouth.
Canvas BrickOven(EmojiFont& font) {
  Canvas c(256, 256);
  const Colour brick = Hex("#d9734c");
  Block(c, S * 0.62f, S * 0.04f, S * 0.12f, S * 0.24f, 5, Hex("#b65a3a"));
  DrawCloud(c, S * 0.78f, S * 0.09f, S * 0.2f, Colour{1, 1, 1, 1}, 3, 0.9f);
  auto dome = [](float x, float y) {
    const float cx = S * 0.5f, cy = S * 0.56f;
    // Below `cy` the shape is a plain box with sides 0.4 S from the middle. Above it a half circle
    // of the same radius takes over, so the sides meet without a step. The factor 1.12 flattens
    // the arch a little: its top lies at about 0.20 S instead of 0.16 S.
    if (y > cy) return std::max({y - S * 0.9f, std::abs(x - cx) - S * 0.4f});
    return std::hypot(x - cx, (y - cy) * 1.12f) - S * 0.4f;
  };
  // Taking 3 off the distance moves the edge three pixels outward, which gives the dark outline a
  // constant width. The same trick with 5 makes the pale surround of the mouth.
  c.FillShape(0, 0, S, S, [&](float x, float y) { return dome(x, y) - 3; }, brick.Darker(0.42f));
  c.FillShape(0, 0, S, S, dome,
              Paint::Linear(0, S * 0.2f, 0, S * 0.9f, {{0, brick.Lighter(0.25f)}, {1, brick.Darker(0.1f)}}));
  // Brick courses.
  for (int row = 0; row < 6; row++) {
    const float yy = S * (0.36f + 0.09f * row);
    // Taking the larger of two distances keeps just what lies in both shapes, here the thin line
    // and the dome. Adding 6 shrinks the dome first, so the joints stop six pixels before its edge
    // and never cut into the outline.
    c.FillShape(0, yy - 2, S, yy + 2, [&](float x, float y) { return std::max(dome(x, y) + 6, std::abs(y - yy) - 1.5f); },
                brick.Darker(0.25f), 0.8f);
    for (int k = 0; k < 8; k++) {
      // Odd rows shift by 0.05 S, half of the 0.1 S brick length, so the upright joints are
      // staggered as in a real wall. For k = 0 an even row starts at 0.12 S and an odd one at 0.17
      // S.
      const float xx = S * (0.12f + 0.1f * k + (row % 2) * 0.05f);
      c.FillShape(xx - 2, yy, xx + 2, yy + S * 0.09f,
                  [&](float x, float y) { return std::max(dome(x, y) + 6, std::abs(x - xx) - 1.5f); }, brick.Darker(0.25f), 0.8f);
    }
  }
  // Arched mouth with the fire.
  auto mouth = [](float x, float y) {
    // The arch is built like the dome: a half circle above 0.7 S, a straight opening of the same
    // half width below it down to the foot of the oven.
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
  // Six stripes of about 37.5 pixels, each with a half-hidden circle at its lower end that forms
  // the scallop. The scallop's radius is half the stripe's width, so neighbours just touch
  // whatever the number of stripes.
  for (int i = 0; i < stripes; i++) {
    const float x = ax + aw * i / stripes, w = aw / stripes;
    const Colour colour = i % 2 ? Hex("#fff6ee") : Hex("#f27d9b");
    // The extra pixel of width makes neighbouring stripes overlap, so no thin seam shows between
    // them. The border stroked afterwards covers where the last stripe sticks out.
    c.FillRoundedRect(x, ay, w + 1, ah, 0, colour);
    c.FillCircle(x + w / 2, ay + ah, w / 2, colour);
  }
  c.StrokeRoundedRect(ax, ay, aw, ah, 6, 4, Hex("#b5475f"));
  Block(c, S * 0.1f, S * 0.34f, S * 0.8f, S * 0.34f, 14, Hex("#d7eef7"), 5);
  // The pastries are drawn after the glass case and before the white reflection, so they appear to
  // lie inside it.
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
  // The height is shared equally among the layers: two layers give 0.35 S each, four give 0.175 S.
  // A cake with a topper is kept lower, 0.7 S instead of 0.78 S, to leave room for it. The list
  // must hold at least one layer; with none, just the plate and the topper would be drawn.
  const int tiers = static_cast<int>(layers.size());
  const float bottom = S * 0.94f, total = S * (topper ? 0.7f : 0.78f);
  const float th = total / tiers;
  c.FillEllipse(S / 2, bottom - 4, S * 0.46f, S * 0.05f, Hex("#d9dde3"));
  for (int i = 0; i < tiers; i++) {
    // The narrowing is spread over the number of layers, so it gets gentler as the cake gets
    // taller. Two layers are 0.8 S and 0.55 S wide, four are 0.8, 0.675, 0.55 and 0.425 S.
    const float w = S * (0.8f - 0.5f * i / std::max(1, tiers)), x = S / 2 - w / 2;
    // Layer 0 is the lowest one. Working upward lets the outline and icing of each layer lie over
    // the top edge of the one below.
    const float y = bottom - th * (i + 1);
    Block(c, x, y + th * 0.18f, w, th * 0.82f, 12, layers[static_cast<size_t>(i)], 5);
    // Icing on top with drips.
    c.FillRoundedRect(x - 2, y + th * 0.12f, w + 4, th * 0.22f, th * 0.11f, icing);
    for (int d = 0; d < 5; d++) {
      // The remainder picks one of three drip lengths, so the icing looks uneven yet is the same
      // on each run. On the lowest layer the drips are 0.18, 0.30, 0.42, 0.18 and 0.30 of the
      // layer's height; adding `i` shifts that sequence on the next layer.
      const float dx = x + w * (0.12f + 0.19f * d), len = th * (0.18f + 0.12f * ((d * 7 + i) % 3));
      c.FillRoundedRect(dx - 6, y + th * 0.2f, 12, len, 6, icing);
    }
    if (gold) c.StrokePolyline({{x + 8, y + th * 0.86f}, {x + w - 8, y + th * 0.86f}}, 6, Hex("#f2c14e"));
    // A cake of a single layer stays without dots. On taller ones four dots sit at 0.2 to 0.8 of
    // the layer's width, yellow on even layers and pink on odd ones.
    for (int k = 0; k < 4 && tiers > 1; k++)
      c.FillCircle(x + w * (0.2f + 0.2f * k), y + th * 0.62f, 5, i % 2 ? Hex("#ff9fb8") : Hex("#fff1a8"));
  }
  // The cake's top edge is at 0.24 S when there is a topper, so the middle of the topper lies at
  // 0.15 S and its lower part dips into the upper layer instead of floating above it.
  if (topper) Emoji(c, font, topper, S / 2, bottom - total - S * 0.09f, S * 0.24f);
  return c;
}

// The lid is drawn before the case, which overlaps its lower edge and so closes the gap between
// them. The wheels come last and stand in front of the case.
Canvas ToolChest(EmojiFont&) {
  Canvas c(256, 256);
  const Colour red = Hex("#e2504a");
  Block(c, S * 0.16f, S * 0.1f, S * 0.68f, S * 0.16f, 16, red);
  Block(c, S * 0.4f, S * 0.04f, S * 0.2f, S * 0.07f, 6, Hex("#5c5f66"), 4);
  Block(c, S * 0.1f, S * 0.24f, S * 0.8f, S * 0.62f, 18, red);
  for (int i = 0; i < 3; i++) {
    // Drawers start at 0.30, 0.48 and 0.66 S and are 0.15 S high, so the last ends at 0.81 S,
    // inside the case that ends at 0.86 S. A fourth one would need a smaller step.
    const float y = S * (0.3f + 0.18f * i);
    c.FillRoundedRect(S * 0.17f, y, S * 0.66f, S * 0.15f, 10, red.Darker(0.15f));
    c.FillRoundedRect(S * 0.17f, y, S * 0.66f, S * 0.04f, 8, Colour{1, 1, 1, 0.18f});
    Block(c, S * 0.4f, y + S * 0.055f, S * 0.2f, S * 0.04f, 5, Hex("#d5dbe1"), 3);
  }
  Disc(c, S * 0.22f, S * 0.9f, S * 0.05f, Hex("#4a4d55"));
  Disc(c, S * 0.78f, S * 0.9f, S * 0.05f, Hex("#4a4d55"));
  return c;
}

// The saw and hammer are drawn before the bench top so that their lower ends go behind it and they
// seem to stand on the bench. The legs and the crossbar also come before the top, which hides
// where the legs begin.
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

// The posts come first so the awning covers their upper ends, and the produce comes before the
// crate so that the crate's front hides its lower edge.
Canvas MarketStall(EmojiFont& font) {
  Canvas c(256, 256);
  Block(c, S * 0.12f, S * 0.2f, S * 0.06f, S * 0.6f, 3, Hex("#b07a4a"), 4);
  Block(c, S * 0.82f, S * 0.2f, S * 0.06f, S * 0.6f, 3, Hex("#b07a4a"), 4);
  const float ax = S * 0.04f, aw = S * 0.92f, ay = S * 0.06f, ah = S * 0.2f;
  c.FillPolygon({{ax + aw * 0.1f, ay - 4}, {ax + aw * 0.9f, ay - 4}, {ax + aw + 4, ay + ah}, {ax - 4, ay + ah}}, Hex("#2f8a4c"));
  const int stripes = 5;
  for (int i = 0; i < stripes; i++) {
    // Each stripe is a slanted four-sided piece. x0 and x1 divide the full lower edge, t0 and t1
    // divide an upper edge that is 10 percent shorter at either end. The first stripe runs from
    // 0.132 to 0.279 S at the top and from 0.04 to 0.224 S at the bottom, so the outer stripes
    // lean most and the middle one is symmetric.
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

// The exhaust pipe and its smoke go behind the housing. The light disc under the lightning bolt is
// there for contrast, as a yellow bolt would be lost on the yellow housing.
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

// The case, the pale back wall, then food and boards from top to bottom. Smaller items need a
// lower middle to stand level with their neighbours: the egg's 0.6 plus half of its 0.15 box gives
// 0.675, close to the cheese's 0.58 plus 0.1.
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

// An open chest heaped with `treasure` (a coin, a gem; `size` across) and its glow.
Canvas Chest(const Canvas& treasure, float size, Colour heap, Colour wood) {
  Canvas c(256, 256);
  const Colour gold = Hex("#f5c542");
  // The light over the opening is laid down before the treasure, so the pieces stand out against
  // it, and it takes its colour from `heap` so that gold glows warm and gems glow blue.
  c.FillEllipse(S / 2, S * 0.36f, S * 0.36f, S * 0.12f, Paint::Radial(S / 2, S * 0.36f, S * 0.4f, {{0, heap.Lighter(0.6f)}, {1, heap}}));
  // One scale serves all five copies, as they are the same picture.
  const float scale = FitScale(treasure, size);
  // Each entry is a middle as fractions of S and an angle in degrees. Later pieces lie over
  // earlier ones, so the last two, which sit lower, form the front of the heap. The chest body is
  // drawn afterwards from 0.4 S down and hides their lower parts.
  for (auto [x, y, r] : std::vector<std::tuple<float, float, float>>{{0.3f, 0.3f, -15}, {0.5f, 0.25f, 5}, {0.68f, 0.3f, 20}, {0.42f, 0.33f, 0}, {0.6f, 0.34f, -8}})
    c.Draw(treasure, S * x, S * y, scale, r);
  Block(c, S * 0.08f, S * 0.4f, S * 0.84f, S * 0.5f, 16, wood);
  c.FillRoundedRect(S * 0.08f, S * 0.4f, S * 0.84f, S * 0.08f, 8, gold);
  for (float x : {0.22f, 0.74f}) Block(c, S * (x - 0.04f), S * 0.4f, S * 0.08f, S * 0.5f, 4, gold, 4);
  Block(c, S * 0.42f, S * 0.5f, S * 0.16f, S * 0.18f, 6, gold, 4);
  c.FillCircle(S * 0.5f, S * 0.58f, S * 0.025f, Hex("#6b4a1e"));
  DrawGlow(c, S * 0.3f, S * 0.22f, S * 0.08f, Colour{1, 1, 1, 1}, 0.9f);
  c.FillSparkle(S * 0.3f, S * 0.22f, S * 0.06f, Colour{1, 1, 1, 1});
  return c;
}

// Uses the game's own coin rather than a money emoji, so the chest shows the same coin as the
// "coin" picture.
Canvas TreasureChest(EmojiFont& font) { return Chest(Coin(font), S * 0.2f, Hex("#f0b429"), Hex("#b8743e")); }

Canvas GemChest(EmojiFont& font) { return Chest(font.Render("💎"), S * 0.27f, Hex("#7cc4f5"), Hex("#6f5aa8")); }

// Turns a picture drawn upright into the slanted pose it is shown in (clockwise degrees).
Canvas Tilted(const Canvas& upright, float degrees) {
  Canvas c(256, 256);
  // The picture is placed by its middle and shrunk to 0.9, because a turned picture needs more
  // width than an upright one. Callers trim it first, so that the middle of what was drawn, not of
  // the empty canvas, lands on the centre.
  c.Draw(upright, S / 2, S / 2, 0.9f, degrees);
  return c;
}

// Draws the nail upright, where the points are easy to give, and turns it at the end. The shank
// comes before the head, which hides the shank's flat upper edge.
Canvas Nail(EmojiFont&) {
  Canvas c(256, 256);
  const float cx = S / 2;
  const Colour steel = Hex("#aeb8c4"), edge = Hex("#56606c");
  const Paint shine = Paint::Linear(cx - S * 0.05f, 0, cx + S * 0.05f, 0,
                                    {{0, Hex("#7d8894")}, {0.35f, Hex("#f4f7fa")}, {1, Hex("#8d98a4")}});
  // Shank ending in a point, outlined, then the flat round head on top.
  const float half = S * 0.055f;
  const std::vector<Point> shank = {{cx - half, S * 0.2f}, {cx + half, S * 0.2f}, {cx + half, S * 0.8f}, {cx, S * 0.97f},
                                    {cx - half, S * 0.8f}};
  std::vector<Point> outline;
  // The outline is the shank widened by 1.3 about its middle line, which adds about 4.2 pixels per
  // side, with the tip moved four pixels down. Just the tip lies below 0.9 S, so the test singles
  // it out. The upper corners need no such move because the head covers them.
  for (const Point& p : shank) outline.push_back({cx + (p.x - cx) * 1.3f, p.y + (p.y > S * 0.9f ? 4 : 0)});
  c.FillPolygon(outline, edge);
  c.FillPolygon(shank, shine);
  for (int ring = 0; ring < 3; ring++) {
    const float y = S * (0.26f + 0.05f * ring);
    c.StrokePolyline({{cx - half, y}, {cx + half, y + 4}}, 3, edge.WithAlpha(0.7f));
  }
  c.FillEllipse(cx, S * 0.16f, S * 0.23f, S * 0.085f, edge);
  c.FillEllipse(cx, S * 0.15f, S * 0.21f, S * 0.06f,
                Paint::Linear(cx - S * 0.21f, 0, cx + S * 0.21f, 0, {{0, steel}, {0.4f, Hex("#ffffff")}, {1, steel.Darker(0.1f)}}));
  return Tilted(c.Trimmed(), 35);
}

Canvas PaintRoller(EmojiFont&) {
  Canvas c(256, 256);
  const Colour paint = Hex("#4fb3e8");
  // Metal frame from the roller's end round to the handle.
  const std::vector<Point> frame = {{S * 0.7f, S * 0.26f}, {S * 0.82f, S * 0.26f}, {S * 0.82f, S * 0.46f},
                                    {S * 0.5f, S * 0.5f}, {S * 0.5f, S * 0.62f}};
  c.StrokePolyline(frame, 13, Hex("#56606c"));
  c.StrokePolyline(frame, 7, Hex("#d5dbe1"));
  // The roller: a fluffy cylinder soaked in paint, with a drip.
  Block(c, S * 0.08f, S * 0.14f, S * 0.64f, S * 0.24f, S * 0.09f, paint, 6);
  for (int k = 1; k < 5; k++) c.StrokePolyline({{S * (0.08f + 0.128f * k), S * 0.17f}, {S * (0.08f + 0.128f * k), S * 0.35f}}, 3, paint.Darker(0.12f).WithAlpha(0.6f));
  // The drip is a narrow strip with a slightly wider drop at its end. It starts above the roller's
  // lower edge and has the roller's colour, so it seems to run out of it.
  c.FillRoundedRect(S * 0.3f, S * 0.34f, S * 0.05f, S * 0.1f, S * 0.025f, paint);
  c.FillCircle(S * 0.325f, S * 0.44f, S * 0.032f, paint);
  Block(c, S * 0.68f, S * 0.19f, S * 0.05f, S * 0.14f, 4, Hex("#b9c3cd"), 4);
  // Handle with a grip.
  Block(c, S * 0.43f, S * 0.6f, S * 0.14f, S * 0.36f, S * 0.07f, Hex("#f2a93b"));
  for (int k = 0; k < 3; k++) c.StrokePolyline({{S * 0.45f, S * (0.72f + 0.06f * k)}, {S * 0.55f, S * (0.72f + 0.06f * k)}}, 3, Hex("#c77f1c"));
  return c;
}

// Drawn from the tip of the bit back to the body. The battery follows the handle and covers its
// lower end, and the motor housing follows both and covers the handle's upper end, so the joints
// need no exact fit.
Canvas PowerDrill(EmojiFont&) {
  Canvas c(256, 256);
  const Colour body = Hex("#2bb5a3"), grip = Hex("#3d4350");
  // Drill bit with its spiral, then the chuck.
  c.FillRoundedRect(S * 0.02f, S * 0.28f, S * 0.2f, S * 0.07f, S * 0.02f, Hex("#56606c"));
  c.FillRoundedRect(S * 0.03f, S * 0.29f, S * 0.19f, S * 0.05f, S * 0.02f,
                    Paint::Linear(0, S * 0.29f, 0, S * 0.34f, {{0, Hex("#f4f7fa")}, {1, Hex("#8d98a4")}}));
  for (int k = 0; k < 4; k++) c.StrokePolyline({{S * (0.05f + 0.04f * k), S * 0.29f}, {S * (0.08f + 0.04f * k), S * 0.34f}}, 2.5f, Hex("#56606c"));
  Block(c, S * 0.18f, S * 0.22f, S * 0.14f, S * 0.19f, 8, Hex("#8d98a4"), 5);
  for (int k = 0; k < 2; k++) c.StrokePolyline({{S * (0.22f + 0.05f * k), S * 0.24f}, {S * (0.22f + 0.05f * k), S * 0.39f}}, 3, Hex("#56606c"));
  // Handle and battery first, so the motor housing sits over their tops.
  c.FillPolygon({{S * 0.5f, S * 0.4f}, {S * 0.76f, S * 0.4f}, {S * 0.72f, S * 0.8f}, {S * 0.46f, S * 0.8f}}, grip.Darker(0.3f));
  c.FillPolygon({{S * 0.52f, S * 0.42f}, {S * 0.74f, S * 0.42f}, {S * 0.7f, S * 0.79f}, {S * 0.48f, S * 0.79f}},
                Paint::Linear(S * 0.48f, 0, S * 0.74f, 0, {{0, grip.Lighter(0.25f)}, {1, grip}}));
  Block(c, S * 0.42f, S * 0.46f, S * 0.07f, S * 0.12f, 5, Hex("#f2a93b"), 4);  // trigger
  Block(c, S * 0.34f, S * 0.77f, S * 0.5f, S * 0.17f, 14, grip);
  c.FillRoundedRect(S * 0.4f, S * 0.82f, S * 0.38f, S * 0.05f, 5, body);
  // Motor housing with vents.
  Block(c, S * 0.3f, S * 0.14f, S * 0.62f, S * 0.3f, S * 0.13f, body);
  for (int k = 0; k < 3; k++) c.FillRoundedRect(S * (0.7f + 0.055f * k), S * 0.22f, S * 0.025f, S * 0.14f, 4, body.Darker(0.35f));
  c.FillCircle(S * 0.46f, S * 0.3f, S * 0.045f, Hex("#f2a93b"));
  return c;
}

Canvas SeedPacket(EmojiFont& font) {
  Canvas c(256, 256);
  const Colour paper = Hex("#f3e3c3");
  const float x = S * 0.16f, y = S * 0.1f, w = S * 0.62f, h = S * 0.76f;
  // A paper sachet with a crimped top, a flower on the front and seeds spilling from its corner.
  Block(c, x, y, w, h, 10, paper);
  // Nine teeth share the width, each w / 9 wide at its foot and ten pixels high. Their feet reach
  // two pixels into the packet so that no line of background shows between the two.
  for (int k = 0; k < 9; k++) {
    const float tx = x + w * (k + 0.5f) / 9;
    c.FillPolygon({{tx - w / 18, y + 2}, {tx + w / 18, y + 2}, {tx, y - 10}}, paper.Darker(0.1f));
  }
  c.StrokePolyline({{x + 6, y + S * 0.07f}, {x + w - 6, y + S * 0.07f}}, 3, paper.Darker(0.25f));
  c.FillRoundedRect(x + w * 0.12f, y + h * 0.2f, w * 0.76f, h * 0.52f, 12, Hex("#bfe6b4"));
  Emoji(c, font, "🌻", x + w / 2, y + h * 0.46f, w * 0.62f);
  c.FillRoundedRect(x + w * 0.12f, y + h * 0.78f, w * 0.76f, h * 0.1f, 8, Hex("#6fbf5a"));
  c.FillPolygon({{x + w * 0.78f, y + h * 0.1f}, {x + w - 3, y + h * 0.1f}, {x + w - 3, y + h * 0.9f}}, Colour{1, 1, 1, 0.25f});
  const struct { float x, y, angle; } seeds[] = {{0.8f, 0.9f, 20}, {0.9f, 0.84f, -30}, {0.88f, 0.95f, 60}, {0.72f, 0.96f, -10}};
  for (const auto& seed : seeds) {
    // Each seed gets a little canvas of its own because an ellipse is drawn here without an angle,
    // while Draw can turn a finished picture. The seed's shading turns with it.
    Canvas one(40, 40);
    one.FillEllipse(20, 20, 15, 9, Hex("#5a3a22"));
    one.FillEllipse(20, 20, 12, 6.5f, Paint::Linear(0, 13, 0, 27, {{0, Hex("#b98552")}, {1, Hex("#7a4f2c")}}));
    one.FillEllipse(16, 17, 4, 2, Colour{1, 1, 1, 0.4f});
    c.Draw(one, S * seed.x, S * seed.y, 1, seed.angle);
  }
  return c;
}

// A small landscape: sky, sun, hills; `finish` 0 is a pencil sketch with a first wash, 1 the finished picture.
void Landscape(Canvas& c, float x, float y, float w, float h, float finish) {
  // The distance to the picture's rectangle: negative inside, positive as soon as one side is
  // passed. The hills use it to stay within the frame.
  const auto inside = [=](float px, float py) {
    return std::max({x - px, px - (x + w), y - py, py - (y + h)});
  };
  c.FillRoundedRect(x, y, w, h, 2, Hex("#fdfbf6"));
  // The wash is complete from a `finish` of 0.625 on, as 0.625 * 1.6 = 1. The sketch at 0.2 gets
  // 0.32, so its sky covers 0.35 + 0.65 * 0.32, about 56 percent of the height, at the same
  // opacity; the easel's 0.7 is clamped to a full sky.
  const float wash = std::clamp(finish * 1.6f, 0.0f, 1.0f);
  c.FillRoundedRect(x, y, w, h * (0.35f + 0.65f * wash), 2,
                    Paint::Linear(0, y, 0, y + h, {{0, Hex("#8ccdf2")}, {1, finish > 0.9f ? Hex("#ffd9a0") : Hex("#d7eefa")}}),
                    0.35f + 0.65f * wash);
  // A hill is the top of a large ellipse whose middle lies below the picture. Taking the larger of
  // the two distances cuts off what would spill over the frame. The smaller half axis turns the
  // unitless ellipse distance into roughly pixels, which the comparison with `inside` needs.
  const auto hill = [&](float cx, float cy, float rx, float ry, Colour colour, float opacity) {
    c.FillShape(x, y, x + w, y + h,
                [&](float px, float py) {
                  return std::max(inside(px, py), (std::hypot((px - cx) / rx, (py - cy) / ry) - 1) * std::min(rx, ry));
                },
                colour, opacity);
  };
  const Colour pencil = Hex("#8a8f99");
  // There are three stages rather than a smooth change: below 0.5 a pencil sketch that ends here,
  // from there up to 0.9 a plain painted scene, and above 0.9 the details and a warm horizon as
  // well. The callers use 0.2, 0.7 and 1, one for each stage.
  if (finish < 0.5f) {
    // Pencil lines where the hills will go, part of one already painted.
    c.StrokePolyline({{x + w * 0.05f, y + h * 0.75f}, {x + w * 0.3f, y + h * 0.58f}, {x + w * 0.55f, y + h * 0.7f},
                      {x + w * 0.78f, y + h * 0.55f}, {x + w * 0.95f, y + h * 0.66f}},
                     3, pencil);
    c.StrokeCircle(x + w * 0.74f, y + h * 0.28f, w * 0.09f, 3, pencil);
    hill(x + w * 0.25f, y + h * 1.05f, w * 0.42f, h * 0.42f, Hex("#8fd17a"), 0.85f);
    return;
  }
  // The sun stands exactly where the sketch has its pencil circle, so the pictures read as stages
  // of the same painting. Moving one means moving the other.
  c.FillCircle(x + w * 0.74f, y + h * 0.28f, w * 0.1f, Hex("#ffd34d"));
  hill(x + w * 0.78f, y + h * 1.1f, w * 0.55f, h * 0.5f, Hex("#5fb35a"), 1);
  hill(x + w * 0.2f, y + h * 1.08f, w * 0.5f, h * 0.45f, Hex("#8fd17a"), 1);
  // The trunk is drawn before the crown so that the crown covers its upper end. These details are
  // not clipped like the hills, so they have to be placed well within the picture.
  if (finish > 0.9f) {
    DrawCloud(c, x + w * 0.3f, y + h * 0.34f, w * 0.34f, Colour{1, 1, 1, 1}, 4, 0.95f);
    c.FillRoundedRect(x + w * 0.55f, y + h * 0.52f, w * 0.04f, h * 0.16f, 2, Hex("#7a4f2c"));
    c.FillCircle(x + w * 0.57f, y + h * 0.5f, w * 0.08f, Hex("#3f9a4a"));
    c.FillCircle(x + w * 0.12f, y + h * 0.78f, w * 0.03f, Hex("#ff7aa0"));
    c.FillCircle(x + w * 0.2f, y + h * 0.84f, w * 0.03f, Hex("#fff07a"));
  }
}

// A canvas on its wooden stretcher, leaning a little, the first sketch on it.
Canvas PaintingCanvas(EmojiFont&) {
  Canvas c(256, 256);
  const float x = S * 0.1f, y = S * 0.16f, w = S * 0.8f, h = S * 0.68f;
  c.FillRoundedRect(x - 5, y - 5, w + 10, h + 10, 8, Hex("#a47148"));
  c.FillRoundedRect(x - 1, y - 1, w + 2, h + 2, 5, Hex("#e8e1d4"));
  Landscape(c, x + 4, y + 4, w - 8, h - 8, 0.2f);
  c.FillRoundedRect(x, y + h - 10, w, 10, 4, Colour{0.4f, 0.3f, 0.2f, 0.12f});
  // Trimmed first so that the tilt turns about the middle of the picture; the negative angle leans
  // it to the left.
  return Tilted(c.Trimmed(), -8);
}

// A wooden easel holding the painting half done, a brush on its ledge.
Canvas Easel(EmojiFont& font) {
  Canvas c(256, 256);
  const Colour wood = Hex("#c98d55");
  // The dark strokes of all three legs come before the light ones, so no dark edge crosses a light
  // leg where they meet at the top. The middle leg gets no light stroke and so seems to stand
  // behind the others.
  c.StrokePolyline({{S * 0.5f, S * 0.02f}, {S * 0.18f, S * 0.97f}}, 15, wood.Darker(0.42f));
  c.StrokePolyline({{S * 0.5f, S * 0.02f}, {S * 0.82f, S * 0.97f}}, 15, wood.Darker(0.42f));
  c.StrokePolyline({{S * 0.5f, S * 0.02f}, {S * 0.5f, S * 0.9f}}, 13, wood.Darker(0.5f));
  c.StrokePolyline({{S * 0.5f, S * 0.02f}, {S * 0.18f, S * 0.97f}}, 9, wood);
  c.StrokePolyline({{S * 0.5f, S * 0.02f}, {S * 0.82f, S * 0.97f}}, 9, wood);
  const float x = S * 0.16f, y = S * 0.12f, w = S * 0.68f, h = S * 0.52f;
  c.FillRoundedRect(x - 4, y - 4, w + 8, h + 8, 6, Hex("#6b4a2e"));
  // The painting covers the legs, the ledge then overlaps its lower frame, and the brush is last
  // so that it lies on the ledge.
  Landscape(c, x, y, w, h, 0.7f);
  Block(c, S * 0.08f, y + h + 2, S * 0.84f, S * 0.07f, 5, wood);  // ledge
  Emoji(c, font, "🖌️", S * 0.72f, y + h - S * 0.02f, S * 0.2f, 20);
  return c;
}

// The finished painting in an ornate gold frame, a name plate under it.
Canvas Masterpiece(EmojiFont&) {
  Canvas c(256, 256);
  const float x = S * 0.06f, y = S * 0.1f, w = S * 0.88f, h = S * 0.7f, rim = S * 0.085f;
  const Paint gold = Paint::Linear(x, y, x + w, y + h, {{0, Hex("#fff1a6")}, {0.4f, Hex("#f2c14e")}, {0.7f, Hex("#d99a22")}, {1, Hex("#f7d66b")}});
  c.FillRoundedRect(x - 4, y - 4, w + 8, h + 8, 16, Hex("#8c5a12"));
  c.FillRoundedRect(x, y, w, h, 13, gold);
  c.StrokeRoundedRect(x + rim * 0.45f, y + rim * 0.45f, w - rim * 0.9f, h - rim * 0.9f, 8, 3, Hex("#b07818"));
  // Five bosses: the four corners and the middle of the upper edge. They use the frame's own
  // gradient with a dark rim so they seem cast in one piece with it. At the left edge a boss
  // reaches 12 pixels out from x = 15.4, which leaves about 3 pixels to the edge of the canvas.
  for (const auto& [px, py] : std::vector<std::pair<float, float>>{{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}, {x + w / 2, y}}) {
    c.FillCircle(px, py, rim * 0.55f, Hex("#8c5a12"));
    c.FillCircle(px, py, rim * 0.45f, gold);
    c.FillCircle(px - rim * 0.12f, py - rim * 0.12f, rim * 0.14f, Colour{1, 1, 1, 0.7f});
  }
  // This dark plate is three pixels larger on each side than the landscape that follows and
  // remains as a thin shadow line between frame and picture.
  c.FillRoundedRect(x + rim - 3, y + rim - 3, w - 2 * rim + 6, h - 2 * rim + 6, 4, Hex("#6b4a1e"));
  Landscape(c, x + rim, y + rim, w - 2 * rim, h - 2 * rim, 1);
  Block(c, S * 0.34f, y + h + S * 0.05f, S * 0.32f, S * 0.09f, 6, Hex("#f2c14e"), 4);
  c.StrokePolyline({{S * 0.4f, y + h + S * 0.095f}, {S * 0.6f, y + h + S * 0.095f}}, 3, Hex("#8c5a12"));
  return c;
}

Canvas CinnamonRoll(EmojiFont&) {
  Canvas c(256, 256);
  const float cx = S / 2, cy = S * 0.5f;
  const Colour dough = Hex("#f3bf78"), cinnamon = Hex("#9a5527");
  // A fat golden roll seen from above: a wide cinnamon spiral, its loose end curling out, glaze pooled on top.
  c.FillEllipse(cx, cy + S * 0.07f, S * 0.44f, S * 0.36f, dough.Darker(0.45f));
  c.FillEllipse(cx, cy, S * 0.43f, S * 0.36f,
                Paint::Radial(cx - S * 0.1f, cy - S * 0.14f, S * 0.55f, {{0, dough.Lighter(0.35f)}, {1, dough.Darker(0.1f)}}));
  std::vector<Point> swirl;
  // The angle and the distance from the middle both grow evenly with t, which keeps the turns
  // equally far apart. After 2.6 turns, 936 degrees, the end points to 216 degrees, the upper
  // left. The vertical reach is smaller, 0.3 S against 0.37 S, to match the flattened roll.
  for (int i = 0; i <= 160; i++) {
    const float t = static_cast<float>(i) / 160, a = t * 2.6f * 2 * kPi;
    swirl.push_back({cx + std::cos(a) * S * 0.37f * t, cy + std::sin(a) * S * 0.3f * t});
  }
  c.StrokePolyline(swirl, 14, cinnamon.Darker(0.2f));
  c.StrokePolyline(swirl, 8, cinnamon);
  c.FillEllipse(cx - S * 0.02f, cy - S * 0.02f, S * 0.17f, S * 0.12f, Colour{1, 0.98f, 0.94f, 0.85f});
  for (const auto& [x, y] : std::vector<std::pair<float, float>>{{-0.16f, 0.05f}, {0.12f, -0.1f}, {0.18f, 0.1f}}) {
    c.FillEllipse(cx + S * x, cy + S * y, S * 0.05f, S * 0.03f, Colour{1, 0.98f, 0.94f, 0.85f});
  }
  c.FillEllipse(cx - S * 0.07f, cy - S * 0.06f, S * 0.06f, S * 0.025f, Colour{1, 1, 1, 0.9f});
  return c;
}

// The cup comes first and the dome over it, hiding the upper ends of the pleats. In the lists of
// berries and sugar, x is an offset from the middle line while y counts from the top of the
// canvas, both as fractions of S, so the two must not be mixed up when adding one.
Canvas BlueberryMuffin(EmojiFont&) {
  Canvas c(256, 256);
  const float cx = S / 2;
  const Colour paper = Hex("#d9a066"), crumb = Hex("#e8a955"), berry = Hex("#3f3d8f");
  // A plain baked muffin, nothing like a frosted cupcake: a pleated kraft-paper cup, a cracked golden dome
  // spilling over its rim, blueberries baked into it and a dusting of sugar.
  const float cupTop = S * 0.56f, cupBottom = S * 0.92f, topHalf = S * 0.3f, bottomHalf = S * 0.22f;
  const std::vector<Point> cup = {{cx - topHalf, cupTop}, {cx + topHalf, cupTop}, {cx + bottomHalf, cupBottom},
                                  {cx - bottomHalf, cupBottom}};
  c.FillPolygon({{cx - topHalf - 4, cupTop - 4}, {cx + topHalf + 4, cupTop - 4}, {cx + bottomHalf + 4, cupBottom + 4},
                 {cx - bottomHalf - 4, cupBottom + 4}},
                paper.Darker(0.45f));
  c.FillPolygon(cup, Paint::Linear(0, cupTop, 0, cupBottom, {{0, paper.Lighter(0.15f)}, {1, paper.Darker(0.12f)}}));
  for (int k = -4; k <= 4; k++) {  // the pleats fan out from the cup's foot
    // Dividing by 4.5 instead of 4 keeps the outermost pleats inside the cup: t reaches 0.89, not
    // 1. The same t is applied to the wide rim and the narrow foot, which tilts each pleat in step
    // with the sides.
    const float t = k / 4.5f;
    c.StrokePolyline({{cx + t * topHalf, cupTop + 4}, {cx + t * bottomHalf, cupBottom - 3}}, 4, paper.Darker(0.22f));
    c.StrokePolyline({{cx + t * topHalf + 5, cupTop + 4}, {cx + t * bottomHalf + 4, cupBottom - 3}}, 2,
                     paper.Lighter(0.3f));
  }
  // The dome: wider than the cup, its edge lumpy, its bottom flat on the rim.
  const float domeY = S * 0.58f, domeRx = S * 0.42f, domeRy = S * 0.44f;
  // Builds the dome's shape for a given growth in pixels, so the outline (4) and the fill (0) come
  // from one formula and cannot drift apart. The inner function must capture by value, since
  // `grow` is gone once the outer one has returned.
  const auto dome = [=](float grow) {
    return [=](float x, float y) {
      const float a = std::atan2(y - domeY, x - cx);
      // Two waves of different length make the edge irregular, between 0.93 and 1.07 of the plain
      // ellipse. The factors 9 and 17 must be whole numbers: the angle jumps from kPi to -kPi at
      // the left side, and with a fraction the edge would show a step there.
      const float lump = 1 + 0.045f * std::sin(a * 9 + 0.6f) + 0.025f * std::sin(a * 17);
      const float d = (std::hypot((x - cx) / domeRx, (y - domeY) / domeRy) - lump) * domeRx - grow;
      // The second term cuts the dome off flat just below the cup's rim, at 0.60 S, and it grows
      // with the outline so the dark edge also runs along the bottom.
      return std::max(d, y - (domeY + S * 0.02f + grow));
    };
  };
  c.FillShape(0, 0, S, S, dome(4), crumb.Darker(0.45f));
  c.FillShape(0, 0, S, S, dome(0),
              Paint::Radial(cx - S * 0.1f, S * 0.3f, S * 0.5f,
                            {{0, crumb.Lighter(0.35f)}, {0.6f, crumb}, {1, crumb.Darker(0.18f)}}));
  // Cracks in the crust, then the berries: deep blue, a purple stain where one burst, a light on each.
  c.StrokePolyline({{cx - S * 0.14f, S * 0.3f}, {cx - S * 0.06f, S * 0.36f}, {cx - S * 0.1f, S * 0.44f}}, 4,
                   crumb.Darker(0.3f));
  c.StrokePolyline({{cx + S * 0.08f, S * 0.24f}, {cx + S * 0.15f, S * 0.31f}, {cx + S * 0.24f, S * 0.33f}}, 4,
                   crumb.Darker(0.3f));
  const std::vector<std::tuple<float, float, float>> berries = {
      {-0.26f, 0.46f, 0.055f}, {-0.12f, 0.24f, 0.05f}, {0.02f, 0.38f, 0.06f}, {0.2f, 0.44f, 0.05f},
      {0.1f, 0.2f, 0.045f},   {-0.22f, 0.33f, 0.04f}, {0.28f, 0.3f, 0.04f},  {-0.04f, 0.5f, 0.045f}};
  for (const auto& [x, y, r] : berries) {
    // The stain is a larger, mostly transparent disc set slightly to the lower right, drawn before
    // its berry so that it shows as a soft ring in the dough.
    c.FillCircle(cx + S * x + 2, S * y + 3, S * r * 1.35f, Hex("#7a3f7a").WithAlpha(0.35f));
    c.FillCircle(cx + S * x, S * y, S * r, Paint::Radial(cx + S * (x - r * 0.4f), S * (y - r * 0.4f), S * r * 1.6f,
                                                         {{0, berry.Lighter(0.35f)}, {0.6f, berry}, {1, berry.Darker(0.3f)}}));
    c.FillCircle(cx + S * (x - r * 0.35f), S * (y - r * 0.35f), S * r * 0.28f, Colour{1, 1, 1, 0.6f});
  }
  for (const auto& [x, y] : std::vector<std::pair<float, float>>{
           {-0.3f, 0.4f}, {-0.16f, 0.4f}, {-0.02f, 0.28f}, {0.14f, 0.36f}, {0.3f, 0.4f}, {0.04f, 0.14f}, {-0.2f, 0.18f}}) {
    c.FillEllipse(cx + S * x, S * y, S * 0.018f, S * 0.012f, Colour{1, 0.97f, 0.9f, 0.9f});
  }
  c.FillEllipse(cx - S * 0.16f, S * 0.2f, S * 0.08f, S * 0.035f, Colour{1, 1, 1, 0.35f});
  return c;
}

Canvas FruitTart(EmojiFont& font) {
  Canvas c(256, 256);
  const float cx = S / 2, cy = S * 0.6f;
  const Colour crust = Hex("#e9b56a");
  // Fluted crust, cream, then the fruit on top.
  c.FillShape(0, 0, S, S,
              [&](float x, float y) {
                // Dividing y by 0.55 turns the flat ellipse back into a circle, so angle and
                // distance are measured as if from straight above. The cosine adds 18 even flutes,
                // with the edge moving between 0.43 and 0.47 S; the fill below uses the same wave
                // 0.02 S further in, so the flutes line up.
                const float a = std::atan2((y - cy) / 0.55f, x - cx);
                return std::hypot(x - cx, (y - cy) / 0.55f) - S * (0.45f + 0.02f * std::cos(a * 18));
              },
              crust.Darker(0.4f));
  c.FillShape(0, 0, S, S,
              [&](float x, float y) {
                const float a = std::atan2((y - cy) / 0.55f, x - cx);
                return std::hypot(x - cx, (y - cy) / 0.55f) - S * (0.43f + 0.02f * std::cos(a * 18));
              },
              Paint::Linear(0, cy - S * 0.25f, 0, cy + S * 0.25f, {{0, crust.Lighter(0.3f)}, {1, crust.Darker(0.1f)}}));
  c.FillRoundedRect(cx - S * 0.44f, cy, S * 0.88f, S * 0.14f, S * 0.07f, crust.Darker(0.12f));
  c.FillEllipse(cx, cy - S * 0.01f, S * 0.37f, S * 0.19f, Hex("#fff3d6"));
  // The fruit is drawn roughly from back to front, and the last strawberry, lowest on the tart,
  // overlaps the others.
  Emoji(c, font, "🥝", cx - S * 0.2f, cy - S * 0.04f, S * 0.2f, -10);
  Emoji(c, font, "🍓", cx + S * 0.02f, cy - S * 0.1f, S * 0.22f);
  Emoji(c, font, "🫐", cx + S * 0.22f, cy - S * 0.02f, S * 0.17f);
  Emoji(c, font, "🍓", cx - S * 0.02f, cy + S * 0.06f, S * 0.18f, 15);
  return c;
}

Canvas DonutBox(EmojiFont& font) {
  Canvas c(256, 256);
  const Colour box = Hex("#f7a8c4");
  // An open bakery box: lid folded back, three donuts inside, a window-shaped front.
  c.FillPolygon({{S * 0.12f, S * 0.36f}, {S * 0.88f, S * 0.36f}, {S * 0.78f, S * 0.06f}, {S * 0.22f, S * 0.06f}}, box.Darker(0.42f));
  c.FillPolygon({{S * 0.15f, S * 0.34f}, {S * 0.85f, S * 0.34f}, {S * 0.76f, S * 0.09f}, {S * 0.24f, S * 0.09f}}, box.Lighter(0.35f));
  c.FillRoundedRect(S * 0.1f, S * 0.34f, S * 0.8f, S * 0.22f, 8, Hex("#fff5f8"));
  // The donuts come after the lid and the lining but before the box front, which starts at 0.54 S
  // and hides their lower edges, so they sit in the box.
  Emoji(c, font, "🍩", S * 0.27f, S * 0.46f, S * 0.26f, -8);
  Emoji(c, font, "🍩", S * 0.5f, S * 0.44f, S * 0.26f);
  Emoji(c, font, "🍩", S * 0.73f, S * 0.46f, S * 0.26f, 8);
  Block(c, S * 0.06f, S * 0.54f, S * 0.88f, S * 0.36f, 14, box);
  c.FillRoundedRect(S * 0.16f, S * 0.64f, S * 0.68f, S * 0.16f, 10, Hex("#fff5f8"));
  for (int k = 0; k < 3; k++) c.FillCircle(S * (0.32f + 0.18f * k), S * 0.72f, S * 0.045f, Hex(k == 1 ? "#8a4b22" : "#f27d9b"));
  return c;
}

Canvas ToolBelt(EmojiFont& font) {
  Canvas c(256, 256);
  const Colour leather = Hex("#b8743e");
  // The belt sags in a gentle curve; pouches hang from it with tools standing in them.
  const auto beltY = [](float x) { return S * 0.3f + std::pow((x - S / 2) / (S / 2), 2.0f) * -S * 0.08f + S * 0.06f; };
  Emoji(c, font, "🔨", S * 0.25f, S * 0.26f, S * 0.42f, -14);
  Emoji(c, font, "🪛", S * 0.52f, S * 0.2f, S * 0.4f, 8);
  Emoji(c, font, "🔧", S * 0.78f, S * 0.26f, S * 0.4f, 20);
  std::vector<Point> belt;
  for (int i = 0; i <= 32; i++) {
    // The belt is sampled from beltY, lowest in the middle (0.36 S) and higher at the ends (about
    // 0.28 S). Pouches, snaps and buckle ask the same function for their height, so changing the
    // curve moves them along with the belt.
    const float x = S * 0.02f + S * 0.96f * i / 32;
    belt.push_back({x, beltY(x)});
  }
  c.StrokePolyline(belt, 30, leather.Darker(0.42f));
  c.StrokePolyline(belt, 24, leather);
  for (const float x : {0.27f, 0.52f, 0.76f}) {
    // Each pouch hangs from the belt's height at its own middle. The tools were drawn before the
    // belt, so belt and pouches cover their lower parts and they seem to stand inside.
    Block(c, S * (x - 0.11f), beltY(S * x) + 6, S * 0.22f, S * 0.3f, 14, leather.Lighter(0.15f));
    c.FillRoundedRect(S * (x - 0.11f), beltY(S * x) + 6, S * 0.22f, S * 0.1f, 8, leather.Darker(0.15f));
    c.FillCircle(S * x, beltY(S * x) + S * 0.11f, 5, Hex("#f2c14e"));
  }
  Block(c, S * 0.43f, beltY(S * 0.5f) - 16, S * 0.14f, 32, 6, Hex("#f2c14e"), 4);  // buckle
  c.FillRoundedRect(S * 0.46f, beltY(S * 0.5f) - 9, S * 0.08f, 18, 4, leather);
  return c;
}

Canvas CementMixer(EmojiFont&) {
  Canvas c(256, 256);
  const Colour cab = Hex("#f5c242"), drum = Hex("#e2504a");
  // Chassis, cab on the left, the striped drum tilted on the back, three wheels.
  Block(c, S * 0.04f, S * 0.66f, S * 0.92f, S * 0.1f, 6, Hex("#5c5f66"));
  Block(c, S * 0.04f, S * 0.36f, S * 0.28f, S * 0.34f, 16, cab);
  c.FillRoundedRect(S * 0.09f, S * 0.41f, S * 0.17f, S * 0.12f, 6, Hex("#bfe4f5"));
  c.FillPolygon({{S * 0.1f, S * 0.43f}, {S * 0.15f, S * 0.43f}, {S * 0.11f, S * 0.51f}}, Colour{1, 1, 1, 0.6f});
  // The drum is drawn level on a canvas of its own, because its shape and stripes are far easier
  // to give along an axis, then shrunk to 0.55 and tilted by 16 degrees in one go.
  Canvas barrel(256, 256);
  const float bx = 128, by = 128;
  // A drum that tapers to both ends.
  const auto drumShape = [&](float length, float radius) {
    return [=](float x, float y) {
      // u runs from -1 to 1 along the drum and v across it. The radius shrinks with u squared,
      // down to 60 percent at the ends. The divisor must stay above zero: at the canvas edge u is
      // at most 128 / 106, about 1.21, which still leaves 0.42, but a much shorter drum on the
      // same canvas would break this.
      const float u = (x - bx) / length, v = (y - by) / (radius * (1 - 0.4f * u * u));
      return std::max(std::abs(u) - 1, std::abs(v) - 1) * radius;
    };
  };
  barrel.FillShape(0, 0, 256, 256, drumShape(112, 64), drum.Darker(0.42f));
  barrel.FillShape(0, 0, 256, 256, drumShape(106, 58),
                   Paint::Linear(0, by - 58, 0, by + 58, {{0, drum.Lighter(0.35f)}, {0.5f, drum}, {1, drum.Darker(0.2f)}}));
  for (int k = -2; k <= 2; k++) {
    const float x = bx + k * 34;
    // The stripes lean by 20 pixels and get shorter toward the ends to follow the taper: half a
    // stripe is 50 pixels high in the middle, then 42, then 34.
    barrel.StrokePolyline({{x - 10, by - 50 + std::abs(k) * 8.0f}, {x + 10, by + 50 - std::abs(k) * 8.0f}}, 7, Hex("#fff6ee"), 0.9f);
  }
  c.Draw(barrel.Trimmed(), S * 0.64f, S * 0.44f, 0.55f, -16);
  c.StrokePolyline({{S * 0.4f, S * 0.66f}, {S * 0.46f, S * 0.5f}}, 8, Hex("#5c5f66"));
  c.StrokePolyline({{S * 0.86f, S * 0.66f}, {S * 0.86f, S * 0.42f}}, 8, Hex("#5c5f66"));
  for (const float x : {0.18f, 0.62f, 0.82f}) {
    Disc(c, S * x, S * 0.8f, S * 0.09f, Hex("#3d4350"), 4);
    Disc(c, S * x, S * 0.8f, S * 0.035f, Hex("#d5dbe1"), 2);
  }
  return c;
}

// A terracotta pot, for the garden's potted plants.
void Pot(Canvas& c, float cx, float top, float w, float h) {
  // The pot narrows from w at the top to 0.72 w at the foot, and its rim is 1.12 w wide and starts
  // slightly above `top`. The glyphs draw the pot after the plant, so it hides where the stems
  // end; `top` has to lie at or above that spot.
  const Colour clay = Hex("#d9734c");
  c.FillPolygon({{cx - w / 2, top}, {cx + w / 2, top}, {cx + w * 0.36f, top + h}, {cx - w * 0.36f, top + h}}, clay.Darker(0.42f));
  c.FillPolygon({{cx - w / 2 + 4, top + 2}, {cx + w / 2 - 4, top + 2}, {cx + w * 0.36f - 3, top + h - 4}, {cx - w * 0.36f + 3, top + h - 4}},
                Paint::Linear(cx - w / 2, 0, cx + w / 2, 0, {{0, clay.Lighter(0.25f)}, {0.6f, clay}, {1, clay.Darker(0.15f)}}));
  Block(c, cx - w * 0.56f, top - h * 0.08f, w * 1.12f, h * 0.24f, 8, clay);
}

Canvas PottedTulip(EmojiFont& font) {
  Canvas c(256, 256);
  Emoji(c, font, "🌷", S * 0.5f, S * 0.32f, S * 0.56f);
  Pot(c, S * 0.5f, S * 0.6f, S * 0.5f, S * 0.34f);
  return c;
}

Canvas RoseBush(EmojiFont& font) {
  Canvas c(256, 256);
  // A round bush of leaves with roses in it, in a wide pot.
  const Colour leaf = Hex("#4f9e4a");
  // All the dark discs are drawn before the green ones, so the outline remains just round the bush
  // as a whole and not round each ball of leaves. Both loops need the same list, otherwise leaves
  // would lack an edge or an edge would stand alone.
  for (const auto& [x, y, r] : std::vector<std::tuple<float, float, float>>{
           {0.3f, 0.48f, 0.2f}, {0.7f, 0.48f, 0.2f}, {0.5f, 0.34f, 0.24f}, {0.5f, 0.52f, 0.22f}}) {
    c.FillCircle(S * x, S * y, S * r + 3, leaf.Darker(0.42f));
  }
  for (const auto& [x, y, r] : std::vector<std::tuple<float, float, float>>{
           {0.3f, 0.48f, 0.2f}, {0.7f, 0.48f, 0.2f}, {0.5f, 0.34f, 0.24f}, {0.5f, 0.52f, 0.22f}}) {
    c.FillCircle(S * x, S * y, S * r, Paint::Radial(S * x - S * r * 0.3f, S * y - S * r * 0.4f, S * r * 1.5f,
                                                    {{0, leaf.Lighter(0.35f)}, {1, leaf.Darker(0.1f)}}));
  }
  Emoji(c, font, "🌹", S * 0.5f, S * 0.28f, S * 0.24f);
  Emoji(c, font, "🌹", S * 0.28f, S * 0.46f, S * 0.22f, -15);
  Emoji(c, font, "🌹", S * 0.72f, S * 0.46f, S * 0.22f, 15);
  Emoji(c, font, "🌹", S * 0.5f, S * 0.52f, S * 0.2f);
  Pot(c, S * 0.5f, S * 0.7f, S * 0.56f, S * 0.26f);
  return c;
}

Canvas BlossomArch(EmojiFont& font) {
  Canvas c(256, 256);
  const Colour wood = Hex("#fffaf0");
  // A white garden arch on a lawn, covered in blossom.
  c.FillEllipse(S / 2, S * 0.9f, S * 0.48f, S * 0.07f, Hex("#8fd17a"));
  std::vector<Point> arch;
  // The angle goes from kPi to 2 kPi, where the sine is negative, so the curve climbs from the
  // left side over the top to the right. Its ends lie at 0.18 and 0.82 S, the same x as the two
  // feet added below, which makes the posts upright.
  for (int i = 0; i <= 40; i++) {
    const float a = kPi + kPi * i / 40;
    arch.push_back({S / 2 + std::cos(a) * S * 0.32f, S * 0.42f + std::sin(a) * S * 0.3f});
  }
  arch.insert(arch.begin(), {S * 0.18f, S * 0.9f});
  arch.push_back({S * 0.82f, S * 0.9f});
  c.StrokePolyline(arch, 22, Hex("#a9b3bd"));
  c.StrokePolyline(arch, 15, wood);
  const char* flowers[] = {"🌸", "🌺", "🌸", "🌼", "🌸", "🌺", "🌸"};
  for (int i = 0; i < 7; i++) {
    // The half step places each flower in the middle of one of seven equal parts, so none sits on
    // the ends, where the posts begin. The flower positions repeat the arch's radii and must
    // change with them.
    const float a = kPi + kPi * (i + 0.5f) / 7;
    Emoji(c, font, flowers[i], S / 2 + std::cos(a) * S * 0.32f, S * 0.42f + std::sin(a) * S * 0.3f, S * 0.2f, i * 25.0f);
  }
  Emoji(c, font, "🌸", S * 0.18f, S * 0.62f, S * 0.17f);
  Emoji(c, font, "🌺", S * 0.82f, S * 0.6f, S * 0.17f);
  return c;
}

Canvas CheckoutCounter(EmojiFont& font) {
  Canvas c(256, 256);
  // A till on a counter with a conveyor belt and a receipt curling out.
  Block(c, S * 0.04f, S * 0.56f, S * 0.92f, S * 0.36f, 14, Hex("#7ec4e8"));
  c.FillRoundedRect(S * 0.08f, S * 0.5f, S * 0.56f, S * 0.1f, 6, Hex("#3d4350"));
  for (int k = 0; k < 6; k++) c.StrokePolyline({{S * (0.12f + 0.09f * k), S * 0.52f}, {S * (0.12f + 0.09f * k), S * 0.58f}}, 3, Hex("#6b7280"));
  Emoji(c, font, "🍎", S * 0.18f, S * 0.44f, S * 0.16f);
  Emoji(c, font, "🥛", S * 0.36f, S * 0.4f, S * 0.2f);
  Block(c, S * 0.62f, S * 0.34f, S * 0.3f, S * 0.24f, 10, Hex("#5c5f66"));  // the till
  c.FillRoundedRect(S * 0.66f, S * 0.38f, S * 0.22f, S * 0.08f, 4, Hex("#9be37a"));
  for (int r = 0; r < 2; r++)
    for (int k = 0; k < 3; k++) c.FillRoundedRect(S * (0.67f + 0.07f * k), S * (0.49f + 0.04f * r), S * 0.05f, S * 0.025f, 2, Hex("#e9edf2"));
  c.FillPolygon({{S * 0.7f, S * 0.34f}, {S * 0.84f, S * 0.34f}, {S * 0.86f, S * 0.12f}, {S * 0.72f, S * 0.16f}}, Hex("#fffdf7"));
  for (int k = 0; k < 3; k++) c.StrokePolyline({{S * 0.74f, S * (0.2f + 0.04f * k)}, {S * 0.83f, S * (0.19f + 0.04f * k)}}, 2.5f, Hex("#b9c3cd"));
  c.FillRoundedRect(S * 0.1f, S * 0.68f, S * 0.8f, S * 0.05f, 4, Colour{1, 1, 1, 0.35f});
  return c;
}

Canvas ScrubBrush(EmojiFont&) {
  Canvas c(256, 256);
  // A wooden back with a handle loop, stiff bristles below, a few suds.
  for (int k = 0; k < 14; k++) {
    const float x = S * (0.16f + 0.052f * k);
    // The bristles fan out from the middle: the lower end moves by (k - 6.5) * 1.2 pixels, from
    // -7.8 on the left to 7.8 on the right. They begin at 0.58 S, inside the wooden back that is
    // drawn over them.
    c.StrokePolyline({{x, S * 0.58f}, {x + (k - 6.5f) * 1.2f, S * 0.82f}}, 7, Hex("#e0a43a"));
  }
  Block(c, S * 0.1f, S * 0.42f, S * 0.8f, S * 0.2f, S * 0.1f, Hex("#b8743e"));
  c.StrokePolyline({{S * 0.3f, S * 0.44f}, {S * 0.36f, S * 0.24f}, {S * 0.64f, S * 0.24f}, {S * 0.7f, S * 0.44f}}, 18, Hex("#6f4424"));
  c.StrokePolyline({{S * 0.3f, S * 0.44f}, {S * 0.36f, S * 0.24f}, {S * 0.64f, S * 0.24f}, {S * 0.7f, S * 0.44f}}, 11, Hex("#c98d55"));
  for (const auto& [x, y, r] : std::vector<std::tuple<float, float, float>>{{0.2f, 0.88f, 0.05f}, {0.33f, 0.92f, 0.035f}, {0.8f, 0.88f, 0.045f}}) {
    c.FillCircle(S * x, S * y, S * r, Colour{1, 1, 1, 0.9f});
    c.StrokeCircle(S * x, S * y, S * r, 2, Hex("#9fc5e8"));
  }
  return c;
}

Canvas Mop(EmojiFont&) {
  Canvas c(256, 256);
  // A long handle and a floppy head of cotton strands, a little puddle under it.
  c.FillEllipse(S * 0.5f, S * 0.92f, S * 0.36f, S * 0.05f, Hex("#9fd3f0"), 0.8f);
  c.StrokePolyline({{S * 0.68f, S * 0.04f}, {S * 0.5f, S * 0.62f}}, 14, Hex("#6f4424"));
  c.StrokePolyline({{S * 0.68f, S * 0.04f}, {S * 0.5f, S * 0.62f}}, 8, Hex("#4fb3e8"));
  Block(c, S * 0.4f, S * 0.58f, S * 0.2f, S * 0.08f, 6, Hex("#5c5f66"), 4);
  for (int k = 0; k < 9; k++) {
    // t runs from -1 to 1 across the nine strands and spreads them more the lower they get: 0.08 S
    // at the clamp, 0.22 S half way, 0.26 S at the floor. Odd strands end 0.02 S further to the
    // right, which breaks up the regular fan.
    const float t = (k - 4) / 4.0f;
    c.StrokePolyline({{S * (0.5f + 0.08f * t), S * 0.64f}, {S * (0.5f + 0.22f * t), S * 0.76f}, {S * (0.5f + 0.26f * t + 0.02f * (k % 2)), S * 0.9f}}, 11,
                     Hex("#d9dde3"));
    // Here the light stroke follows its dark one directly, unlike in Whisk, so each strand keeps
    // its own edge on top of the strand before it and they stay apart to the eye.
    c.StrokePolyline({{S * (0.5f + 0.08f * t), S * 0.64f}, {S * (0.5f + 0.22f * t), S * 0.76f}, {S * (0.5f + 0.26f * t + 0.02f * (k % 2)), S * 0.9f}}, 6,
                     Hex("#fbfbf8"));
  }
  return c;
}

Canvas VacuumCleaner(EmojiFont&) {
  Canvas c(256, 256);
  const Colour body = Hex("#9b7be0");
  // The hose from the canister up and over to the wand, the floor head on the right, the canister on wheels.
  const std::vector<Point> hose = {{S * 0.34f, S * 0.46f}, {S * 0.36f, S * 0.2f}, {S * 0.56f, S * 0.1f}, {S * 0.7f, S * 0.18f}};
  c.StrokePolyline(hose, 20, Hex("#3d4350"));
  c.StrokePolyline(hose, 13, Hex("#6b7280"));
  c.StrokePolyline({{S * 0.7f, S * 0.18f}, {S * 0.8f, S * 0.8f}}, 13, Hex("#56606c"));
  c.StrokePolyline({{S * 0.7f, S * 0.18f}, {S * 0.8f, S * 0.8f}}, 7, Hex("#d5dbe1"));
  Block(c, S * 0.66f, S * 0.78f, S * 0.3f, S * 0.1f, 8, Hex("#5c5f66"));
  Block(c, S * 0.06f, S * 0.44f, S * 0.56f, S * 0.4f, S * 0.18f, body);
  c.FillCircle(S * 0.34f, S * 0.6f, S * 0.1f, body.Darker(0.25f));
  c.FillCircle(S * 0.34f, S * 0.6f, S * 0.06f, Hex("#e9e2fb"));
  c.FillRoundedRect(S * 0.14f, S * 0.47f, S * 0.2f, S * 0.04f, 4, Colour{1, 1, 1, 0.4f});
  Disc(c, S * 0.16f, S * 0.86f, S * 0.06f, Hex("#3d4350"));
  Disc(c, S * 0.52f, S * 0.86f, S * 0.06f, Hex("#3d4350"));
  return c;
}

// The body of a kraft paper bag with creased sides, from `top` down.
void KraftBag(Canvas& c, float top) {
  // The bottom stays at 0.92 S and `top` sets just how tall the bag is: 0.22 S for the closed bag,
  // 0.42 S for the open one with groceries. The creases reach 0.28 S below `top`, so `top` should
  // stay well under 0.64 S.
  const Colour kraft = Hex("#d6a86c");
  Block(c, S * 0.18f, top, S * 0.64f, S * 0.92f - top, 8, kraft);
  c.FillPolygon({{S * 0.18f, top + S * 0.08f}, {S * 0.26f, top + S * 0.28f}, {S * 0.18f, S * 0.92f}}, kraft.Darker(0.14f));
  c.FillPolygon({{S * 0.82f, top + S * 0.08f}, {S * 0.74f, top + S * 0.28f}, {S * 0.82f, S * 0.92f}}, kraft.Darker(0.14f));
}

Canvas PaperBag(EmojiFont&) {
  Canvas c(256, 256);
  const Colour kraft = Hex("#d6a86c");
  // A kraft paper bag, its top folded down with a zigzag edge, a label on the front.
  KraftBag(c, S * 0.22f);
  std::vector<Point> fold = {{S * 0.16f, S * 0.12f}, {S * 0.84f, S * 0.12f}, {S * 0.84f, S * 0.3f}};
  // Walks back from right to left along the lower edge, odd corners at 0.33 S and even ones at 0.3
  // S. Twelve steps are even, so both ends lie at 0.3 S and meet the upright sides.
  for (int k = 12; k >= 0; k--) fold.push_back({S * (0.16f + 0.68f * k / 12), S * (k % 2 ? 0.33f : 0.3f)});
  c.FillPolygon(fold, kraft.Darker(0.42f));
  std::vector<Point> inner;
  // Makes the lighter inside of the flap from the same points: 2 percent narrower, its upper edge
  // three pixels lower and its teeth three pixels higher. The test at 0.2 S tells the upper
  // corners, at 0.12 S, from the teeth, at 0.3 S and below.
  for (const Point& p : fold) inner.push_back({S / 2 + (p.x - S / 2) * 0.98f, p.y + (p.y < S * 0.2f ? 3 : -3)});
  c.FillPolygon(inner, kraft.Lighter(0.2f));
  c.FillRoundedRect(S * 0.34f, S * 0.52f, S * 0.32f, S * 0.22f, 10, Hex("#f4e2c9"));
  c.FillCircle(S * 0.5f, S * 0.63f, S * 0.06f, Hex("#e2504a"));
  return c;
}

Canvas GroceryBag(EmojiFont& font) {
  Canvas c(256, 256);
  // The same kraft bag standing open, full: a baguette, greens and a carrot sticking out of it.
  Emoji(c, font, "🥖", S * 0.34f, S * 0.24f, S * 0.56f, -30);
  Emoji(c, font, "🥬", S * 0.58f, S * 0.28f, S * 0.44f, 10);
  Emoji(c, font, "🥕", S * 0.76f, S * 0.26f, S * 0.42f, 35);
  KraftBag(c, S * 0.42f);
  c.FillRoundedRect(S * 0.18f, S * 0.42f, S * 0.64f, S * 0.05f, 3, Hex("#b98552"));
  c.FillCircle(S * 0.5f, S * 0.69f, S * 0.09f, Hex("#6fbf5a"));
  c.FillEllipse(S * 0.5f, S * 0.64f, S * 0.03f, S * 0.05f, Hex("#f4e2c9"));
  return c;
}

Canvas SewingButton(EmojiFont&) {
  Canvas c(256, 256);
  const Colour colour = Hex("#ff8fb1");
  // A round sewing button: raised rim, four holes, a thread crossing them.
  Disc(c, S / 2, S / 2, S * 0.42f, colour, 6);
  // The gradient's middle lies to the lower right, opposite to the light of the Disc below it,
  // which makes the face look sunken within the raised rim.
  c.FillCircle(S / 2, S / 2, S * 0.32f, Paint::Radial(S * 0.56f, S * 0.58f, S * 0.36f, {{0, colour}, {1, colour.Darker(0.16f)}}));
  const float d = S * 0.1f;
  for (const auto& [x, y] : std::vector<std::pair<float, float>>{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}) {
    c.FillCircle(S / 2 + x * d, S / 2 + y * d, S * 0.05f, colour.Darker(0.5f));
  }
  c.StrokePolyline({{S / 2 - d, S / 2 - d}, {S / 2 + d, S / 2 + d}}, 7, Hex("#fffaf0"));
  c.StrokePolyline({{S / 2 + d, S / 2 - d}, {S / 2 - d, S / 2 + d}}, 7, Hex("#fffaf0"));
  c.FillEllipse(S * 0.36f, S * 0.28f, S * 0.09f, S * 0.04f, Colour{1, 1, 1, 0.55f});
  return c;
}

Canvas Necklace(EmojiFont& font) {
  Canvas c(256, 256);
  // A string of pearls hanging in a V, a gem pendant at its point.
  std::vector<Point> beads;
  for (int i = 0; i <= 18; i++) {
    // t goes from -1 to 1 over the 19 beads, with the tenth at t = 0. The parabola gives the hang,
    // and the term with the absolute value adds a slight kink in the middle: the ends lie at 0.08
    // S, the lowest bead at 0.62 S, right above the gem.
    const float t = static_cast<float>(i) / 18 * 2 - 1;
    beads.push_back({S / 2 + t * S * 0.4f, S * 0.12f + (1 - t * t) * S * 0.5f - std::abs(t) * S * 0.04f});
  }
  c.StrokePolyline(beads, 3, Hex("#c9b89a"));
  for (const Point& p : beads) {
    c.FillCircle(p.x, p.y + 2, S * 0.038f, Hex("#b9a98f"));
    c.FillCircle(p.x, p.y, S * 0.036f, Paint::Radial(p.x - 3, p.y - 3, S * 0.05f, {{0, Hex("#ffffff")}, {1, Hex("#eee3d2")}}));
  }
  Emoji(c, font, "💎", S / 2, S * 0.76f, S * 0.26f);
  return c;
}

Canvas RemoteControl(EmojiFont&) {
  Canvas c(256, 256);
  Canvas upright(256, 256);
  // A slim remote: a red power button, arrow pad, number buttons.
  Block(upright, S * 0.32f, S * 0.04f, S * 0.36f, S * 0.92f, S * 0.12f, Hex("#4a4d55"));
  upright.FillCircle(S * 0.6f, S * 0.12f, S * 0.04f, Hex("#ff5a4f"));
  Disc(upright, S * 0.5f, S * 0.3f, S * 0.1f, Hex("#7ec4e8"), 3);
  upright.FillCircle(S * 0.5f, S * 0.3f, S * 0.035f, Hex("#e9edf2"));
  for (int r = 0; r < 4; r++)
    for (int k = 0; k < 3; k++)
      Block(upright, S * (0.37f + 0.09f * k), S * (0.46f + 0.09f * r), S * 0.07f, S * 0.055f, 5, Hex("#d5dbe1"), 3);
  // Like Tilted, with the upright picture trimmed first so that it turns about its own middle.
  c.Draw(upright.Trimmed(), S / 2, S / 2, 0.9f, 25);
  return c;
}

Canvas Whistle(EmojiFont&) {
  Canvas c(256, 256);
  const Colour metal = Hex("#ff8a3d");
  // A coach's whistle: round chamber, mouthpiece to the left, a cord.
  c.StrokePolyline({{S * 0.62f, S * 0.44f}, {S * 0.78f, S * 0.2f}, {S * 0.9f, S * 0.06f}}, 8, Hex("#2f5fa8"));
  c.StrokePolyline({{S * 0.62f, S * 0.44f}, {S * 0.78f, S * 0.2f}, {S * 0.9f, S * 0.06f}}, 4, Hex("#5b9be8"));
  // The mouthpiece is laid down before the round chamber, which covers the joint. The cord, drawn
  // even earlier, begins behind the chamber as well.
  Block(c, S * 0.06f, S * 0.4f, S * 0.42f, S * 0.16f, 10, metal);
  Disc(c, S * 0.56f, S * 0.58f, S * 0.26f, metal, 6);
  c.StrokeCircle(S * 0.56f, S * 0.58f, S * 0.18f, 4, metal.Darker(0.15f));
  c.FillRoundedRect(S * 0.32f, S * 0.37f, S * 0.12f, S * 0.05f, 3, Hex("#3d4350"));  // the sound slot
  c.FillEllipse(S * 0.46f, S * 0.44f, S * 0.09f, S * 0.04f, Colour{1, 1, 1, 0.7f});
  Disc(c, S * 0.62f, S * 0.36f, S * 0.04f, Hex("#d5dbe1"), 3);
  return c;
}

// A gift box in the box's own colour with a big question mark: what is inside is the surprise.
Canvas MysteryBox(EmojiFont& font, Colour box, Colour ribbon) {
  Canvas c(256, 256);
  // The sign mirrors the bow, so both loops keep the same size and distance from the middle. They
  // are drawn before the lid, which covers their lower edge.
  for (const float side : {-1.0f, 1.0f}) {
    c.FillEllipse(S / 2 + side * S * 0.14f, S * 0.16f, S * 0.15f, S * 0.09f, ribbon.Darker(0.42f));
    c.FillEllipse(S / 2 + side * S * 0.14f, S * 0.16f, S * 0.12f, S * 0.065f, ribbon);
  }
  Block(c, S * 0.14f, S * 0.34f, S * 0.72f, S * 0.58f, 14, box);
  Block(c, S * 0.08f, S * 0.22f, S * 0.84f, S * 0.16f, 12, box.Lighter(0.1f));
  c.FillRoundedRect(S * 0.43f, S * 0.22f, S * 0.14f, S * 0.7f, 4, ribbon);
  c.FillCircle(S / 2, S * 0.2f, S * 0.06f, ribbon.Darker(0.15f));
  // One mark on either side keeps the ribbon free: the left disc ends at 0.42 S and the ribbon
  // begins at 0.43 S. The white discs make the marks readable on a box of whatever colour.
  c.FillCircle(S * 0.3f, S * 0.62f, S * 0.12f, Colour{1, 1, 1, 0.92f});
  c.FillCircle(S * 0.7f, S * 0.62f, S * 0.12f, Colour{1, 1, 1, 0.92f});
  Emoji(c, font, "❓", S * 0.3f, S * 0.62f, S * 0.17f);
  Emoji(c, font, "❓", S * 0.7f, S * 0.62f, S * 0.17f);
  return c;
}

Canvas VelvetCape(EmojiFont&) {
  Canvas c(256, 256);
  const Colour velvet = Hex("#9c2f5a"), lining = Hex("#f2c14e");
  // A hooded cape: the hood behind a fur collar, rounded shoulders, the cloak flaring to a curved hem with its gold
  // lining showing down the open front.
  const auto halfWidth = [](float y) { return S * (0.12f + 0.3f * std::sqrt(std::max(0.0f, (y - S * 0.16f) / (S * 0.78f)))); };
  // Returns the cloak's closed outline: down the left edge, along the hem, up the right edge.
  // `grow` widens it in pixels, so the dark border (3) and the velvet (0) share one shape. The
  // edges end at 0.92 S and the hem dips to 0.97 S in the middle, which is where the lining panels
  // end too.
  const auto side = [&](float grow) {
    std::vector<Point> out;
    for (int i = 0; i <= 24; i++) {
      const float y = S * 0.16f + S * 0.76f * i / 24;
      out.push_back({S / 2 - halfWidth(y) - grow, y});
    }
    for (int i = 0; i <= 16; i++) {
      // t runs from -1 to 1 along the hem, and w is the cloak's half width at the same height
      // where the side edges stop, so the hem joins them at both corners.
      const float t = static_cast<float>(i) / 16 * 2 - 1, w = halfWidth(S * 0.92f) + grow;
      out.push_back({S / 2 + t * w, S * 0.92f + (1 - t * t) * S * 0.05f + grow});
    }
    for (int i = 24; i >= 0; i--) {
      const float y = S * 0.16f + S * 0.76f * i / 24;
      out.push_back({S / 2 + halfWidth(y) + grow, y});
    }
    return out;
  };
  c.FillEllipse(S / 2, S * 0.15f, S * 0.17f, S * 0.13f, velvet.Darker(0.45f));  // the hood
  c.FillEllipse(S / 2, S * 0.15f, S * 0.14f, S * 0.1f, velvet.Darker(0.25f));
  c.FillPolygon(side(3), velvet.Darker(0.45f));
  c.FillPolygon(side(0), Paint::Linear(S * 0.1f, 0, S * 0.9f, 0,
                                      {{0, velvet.Darker(0.15f)}, {0.4f, velvet.Lighter(0.22f)}, {1, velvet.Darker(0.2f)}}));
  c.FillPolygon({{S * 0.46f, S * 0.22f}, {S * 0.54f, S * 0.22f}, {S * 0.62f, S * 0.97f}, {S * 0.38f, S * 0.97f}}, lining);
  c.FillPolygon({{S * 0.48f, S * 0.24f}, {S * 0.52f, S * 0.24f}, {S * 0.58f, S * 0.97f}, {S * 0.42f, S * 0.97f}}, velvet.Darker(0.35f));
  // The folds start closer together than they end: x = 0.22 begins at 0.5 - 0.28 * 0.4 = 0.388 S,
  // so they spread with the cloak.
  for (const float x : {0.22f, 0.78f}) c.StrokePolyline({{S * (0.5f + (x - 0.5f) * 0.4f), S * 0.36f}, {S * x, S * 0.9f}}, 5, velvet.Darker(0.28f), 0.7f);
  c.FillEllipse(S * 0.5f, S * 0.2f, S * 0.17f, S * 0.06f, Hex("#d9cfc4"));
  c.FillEllipse(S * 0.5f, S * 0.19f, S * 0.16f, S * 0.05f, Hex("#fff6ee"));  // fur collar
  Disc(c, S * 0.5f, S * 0.26f, S * 0.045f, lining, 3);
  return c;
}

Canvas ToteBag(EmojiFont& font) {
  Canvas c(256, 256);
  const Colour canvas = Hex("#f4ead7"), strap = Hex("#6fa8dc");
  // A canvas shopper: two long straps, a square body with a print, a baguette peeking out.
  Emoji(c, font, "🥖", S * 0.66f, S * 0.3f, S * 0.4f, 30);
  for (const float x : {0.3f, 0.7f}) {
    // The straps end at 0.42 S, behind the body that starts at 0.38 S and is drawn afterwards, so
    // they seem to be sewn to the inside.
    const std::vector<Point> loop = {{S * (x - 0.1f), S * 0.42f}, {S * (x - 0.08f), S * 0.12f}, {S * (x + 0.08f), S * 0.12f}, {S * (x + 0.1f), S * 0.42f}};
    c.StrokePolyline(loop, 16, strap.Darker(0.42f));
    c.StrokePolyline(loop, 10, strap);
  }
  Block(c, S * 0.12f, S * 0.38f, S * 0.76f, S * 0.56f, 10, canvas);
  c.FillRoundedRect(S * 0.12f, S * 0.38f, S * 0.76f, S * 0.06f, 5, canvas.Darker(0.1f));
  c.FillCircle(S * 0.5f, S * 0.66f, S * 0.14f, Hex("#f27d9b"));
  c.FillCircle(S * 0.5f, S * 0.66f, S * 0.06f, Hex("#fff1a8"));
  for (int k = 0; k < 6; k++) {
    const float a = 2 * kPi * k / 6;
    // The petals have radius 0.04 S at a distance of 0.1 S, so they just touch the yellow middle
    // (0.06 S) and the edge of the pink disc (0.14 S).
    c.FillCircle(S * 0.5f + std::cos(a) * S * 0.1f, S * 0.66f + std::sin(a) * S * 0.1f, S * 0.04f, Hex("#ffb3c8"));
  }
  return c;
}

Canvas StringLights(EmojiFont&) {
  Canvas c(256, 256);
  // A wire sagging in two loops with glowing bulbs of every colour hanging from it.
  const auto wireY = [](float x) { return S * 0.22f + std::abs(std::sin((x - S * 0.04f) / (S * 0.92f) * 2 * kPi / 2 * 2)) * S * 0.2f; };
  std::vector<Point> wire;
  for (int i = 0; i <= 48; i++) {
    const float x = S * 0.04f + S * 0.92f * i / 48;
    wire.push_back({x, wireY(x)});
  }
  c.StrokePolyline(wire, 7, Hex("#3f5a3a"));
  const char* colours[] = {"#ff5a4f", "#ffd23f", "#5ccf6b", "#4fb3e8", "#c47de8"};
  for (int k = 0; k < 5; k++) {
    // Each bulb takes its height from the same wireY as the wire, so it always hangs on it; the
    // middle one at 0.5 S hangs where the two loops meet, at 0.22 S. The glow is drawn first so
    // that it stays behind the bulb.
    const float x = S * (0.12f + 0.19f * k), y = wireY(x);
    const Colour bulb = Hex(colours[k]);
    DrawGlow(c, x, y + S * 0.18f, S * 0.17f, bulb.Lighter(0.3f), 0.6f);
    Block(c, x - S * 0.04f, y, S * 0.08f, S * 0.07f, 3, Hex("#56606c"), 3);
    c.FillEllipse(x, y + S * 0.17f, S * 0.08f, S * 0.115f, bulb.Darker(0.35f));
    c.FillEllipse(x, y + S * 0.17f, S * 0.068f, S * 0.102f,
                  Paint::Radial(x - S * 0.02f, y + S * 0.13f, S * 0.13f, {{0, bulb.Lighter(0.7f)}, {1, bulb}}));
  }
  return c;
}

Canvas SatelliteDish(EmojiFont&) {
  Canvas c(256, 256);
  const Colour white = Hex("#eef2f6"), steel = Hex("#8d98a4");
  // A big dish on a tripod, its feed horn on a boom, signal rings going out.
  c.StrokePolyline({{S * 0.5f, S * 0.62f}, {S * 0.3f, S * 0.94f}}, 12, steel.Darker(0.3f));
  c.StrokePolyline({{S * 0.5f, S * 0.62f}, {S * 0.7f, S * 0.94f}}, 12, steel.Darker(0.3f));
  c.StrokePolyline({{S * 0.5f, S * 0.62f}, {S * 0.5f, S * 0.94f}}, 12, steel);
  Block(c, S * 0.22f, S * 0.9f, S * 0.56f, S * 0.06f, 4, Hex("#5c5f66"), 4);
  // Dish, boom and red tip are drawn facing straight up on their own canvas and then turned by -28
  // degrees as one piece, which keeps the tip above the middle of the bowl.
  Canvas dish(256, 256);
  dish.FillEllipse(128, 150, 120, 76, white.Darker(0.42f));
  dish.FillEllipse(128, 150, 115, 71, Paint::Radial(105, 135, 150, {{0, Hex("#ffffff")}, {1, white.Darker(0.14f)}}));
  dish.FillEllipse(128, 150, 78, 46, white.Darker(0.07f));
  dish.StrokePolyline({{36, 142}, {128, 30}, {220, 142}}, 7, steel);
  dish.FillCircle(128, 30, 14, Hex("#e2504a"));
  c.Draw(dish.Trimmed(), S * 0.46f, S * 0.4f, 0.85f, -28);
  for (int k = 0; k < 3; k++) {
    std::vector<Point> arc;
    for (int i = 0; i <= 12; i++) {
      // The arc is centred on -kPi / 2 + kPi / 4, 45 degrees to the upper right, and spans 0.6
      // radians, about 34 degrees, to either side. The three arcs grow from 0.16 to 0.32 S and
      // fade from full opacity to 0.5.
      const float a = -kPi / 2 - 0.6f + 1.2f * i / 12 + kPi / 4;
      arc.push_back({S * 0.62f + std::cos(a) * S * (0.16f + 0.08f * k), S * 0.2f + std::sin(a) * S * (0.16f + 0.08f * k)});
    }
    c.StrokePolyline(arc, 6, Hex("#4fb3e8"), 1 - 0.25f * k);
  }
  return c;
}

Canvas PowerStrip(EmojiFont&) {
  Canvas c(256, 256);
  const Colour body = Hex("#f4f6f8");
  // A bar of sockets lying at a slant, its switch lit, the cable curling away to a plug.
  Canvas strip(256, 256);
  Block(strip, 8, 96, 240, 64, 26, body);
  for (int k = 0; k < 3; k++) {
    const float x = 48 + 62 * k;
    strip.FillCircle(x, 128, 21, Hex("#d5dbe1"));
    strip.FillRoundedRect(x - 10, 121, 5, 14, 2, Hex("#3d4350"));
    strip.FillRoundedRect(x + 5, 121, 5, 14, 2, Hex("#3d4350"));
  }
  Block(strip, 210, 112, 24, 32, 6, Hex("#ff5a4f"), 3);
  const std::vector<Point> cable = {{S * 0.18f, S * 0.62f}, {S * 0.1f, S * 0.78f}, {S * 0.22f, S * 0.9f}, {S * 0.4f, S * 0.86f}, {S * 0.5f, S * 0.92f}};
  c.StrokePolyline(cable, 9, Hex("#56606c"));
  c.StrokePolyline(cable, 5, Hex("#c4ced8"));
  Block(c, S * 0.5f, S * 0.86f, S * 0.12f, S * 0.1f, 5, body, 4);
  c.StrokePolyline({{S * 0.62f, S * 0.89f}, {S * 0.68f, S * 0.89f}}, 4, Hex("#8d98a4"));
  c.StrokePolyline({{S * 0.62f, S * 0.93f}, {S * 0.68f, S * 0.93f}}, 4, Hex("#8d98a4"));
  c.Draw(strip.Trimmed(), S * 0.54f, S * 0.42f, 0.9f, -20);
  return c;
}

Canvas FuseBox(EmojiFont& font) {
  Canvas c(256, 256);
  const Colour metal = Hex("#b9c3cd");
  // A grey box with its door open: two rows of switches, one flipped down, a warning sticker on top.
  c.FillPolygon({{S * 0.78f, S * 0.08f}, {S * 0.96f, S * 0.16f}, {S * 0.96f, S * 0.84f}, {S * 0.78f, S * 0.92f}}, metal.Darker(0.42f));
  c.FillPolygon({{S * 0.8f, S * 0.12f}, {S * 0.93f, S * 0.18f}, {S * 0.93f, S * 0.82f}, {S * 0.8f, S * 0.88f}}, metal.Lighter(0.15f));
  Block(c, S * 0.08f, S * 0.08f, S * 0.7f, S * 0.84f, 12, metal);
  c.FillRoundedRect(S * 0.14f, S * 0.24f, S * 0.58f, S * 0.62f, 8, Hex("#4a4d55"));
  for (int row = 0; row < 2; row++) {
    for (int k = 0; k < 4; k++) {
      const float x = S * (0.18f + 0.13f * k), y = S * (0.3f + 0.28f * row);
      Block(c, x, y, S * 0.1f, S * 0.2f, 4, Hex("#f4f6f8"), 3);
      // One switch, the third in the lower row, is down and red; the others are up and green. Its
      // lever sits 0.11 S below the switch's top instead of 0.03 S.
      const bool off = row == 1 && k == 2;
      c.FillRoundedRect(x + S * 0.025f, y + S * (off ? 0.11f : 0.03f), S * 0.05f, S * 0.06f, 3, off ? Hex("#ff5a4f") : Hex("#5ccf6b"));
    }
  }
  c.FillPolygon({{S * 0.43f, S * 0.1f}, {S * 0.53f, S * 0.22f}, {S * 0.33f, S * 0.22f}}, Hex("#3d4350"));
  c.FillPolygon({{S * 0.43f, S * 0.12f}, {S * 0.515f, S * 0.21f}, {S * 0.345f, S * 0.21f}}, Hex("#ffd23f"));
  Emoji(c, font, "⚡", S * 0.43f, S * 0.18f, S * 0.06f);
  return c;
}

Canvas HobbyCabinet(EmojiFont& font) {
  Canvas c(256, 256);
  const Colour wood = Hex("#c98d55");
  // A tall craft cupboard with its doors open on shelves of supplies.
  for (const float side : {-1.0f, 1.0f}) {
    // `side` mirrors the left door to the right one. The outer edge is shorter than the hinge
    // edge, 0.74 S against 0.86 S, which makes the doors look swung open. The inner panel's outer
    // edge is moved by side * 3 so that it shrinks toward the hinge on either door.
    const float hinge = S * 0.5f + side * S * 0.3f, edge = S * 0.5f + side * S * 0.47f;
    c.FillPolygon({{hinge, S * 0.06f}, {edge, S * 0.12f}, {edge, S * 0.86f}, {hinge, S * 0.92f}}, wood.Darker(0.42f));
    c.FillPolygon({{hinge, S * 0.09f}, {edge - side * 3, S * 0.14f}, {edge - side * 3, S * 0.84f}, {hinge, S * 0.89f}}, wood.Lighter(0.12f));
    c.FillCircle(edge - side * S * 0.04f, S * 0.5f, S * 0.02f, Hex("#f2c14e"));
  }
  Block(c, S * 0.2f, S * 0.04f, S * 0.6f, S * 0.9f, 10, wood);
  c.FillRoundedRect(S * 0.25f, S * 0.09f, S * 0.5f, S * 0.8f, 6, Hex("#f4e2c9"));
  const char* rows[3][2] = {{"🧶", "🎨"}, {"🧩", "🧵"}, {"🎲", "✂️"}};
  for (int r = 0; r < 3; r++) {
    // The rows lie 0.26 S apart and each board hangs 0.1 S below its row's middle, so items and
    // boards move together.
    const float y = S * (0.2f + 0.26f * r);
    Emoji(c, font, rows[r][0], S * 0.38f, y, S * 0.17f);
    Emoji(c, font, rows[r][1], S * 0.62f, y, S * 0.17f);
    Block(c, S * 0.24f, y + S * 0.1f, S * 0.52f, S * 0.04f, 3, wood, 3);
  }
  return c;
}

Canvas ToolPouch(EmojiFont& font) {
  Canvas c(256, 256);
  const Colour leather = Hex("#c98d55");
  // A small leather pouch on a loop, a screwdriver and a wrench standing in it.
  Emoji(c, font, "🪛", S * 0.4f, S * 0.28f, S * 0.46f, -12);
  Emoji(c, font, "🔧", S * 0.62f, S * 0.28f, S * 0.46f, 16);
  // The tools were drawn first, so the leather covers their lower halves and they seem to stand in
  // the pouch.
  Block(c, S * 0.18f, S * 0.44f, S * 0.64f, S * 0.5f, S * 0.2f, leather);
  c.StrokeRoundedRect(S * 0.24f, S * 0.5f, S * 0.52f, S * 0.38f, S * 0.15f, 3, leather.Darker(0.3f));  // stitching
  // The flap over its mouth, fastened with a snap.
  c.FillShape(0, 0, S, S,
              [](float x, float y) {
                return std::max(std::hypot((x - S / 2) / 1.45f, y - S * 0.4f) - S * 0.24f + 3, S * 0.4f - y);
              },
              leather.Darker(0.42f));
  c.FillShape(0, 0, S, S,
              [](float x, float y) { return std::max(std::hypot((x - S / 2) / 1.45f, y - S * 0.4f) - S * 0.24f, S * 0.42f - y); },
              Paint::Linear(0, S * 0.42f, 0, S * 0.64f, {{0, leather.Lighter(0.1f)}, {1, leather.Darker(0.12f)}}));
  Disc(c, S * 0.5f, S * 0.58f, S * 0.035f, Hex("#f2c14e"), 3);
  return c;
}

Canvas Bracelet(EmojiFont& font) {
  Canvas c(256, 256);
  // A gold chain bangle seen at a slant, charms hanging from its front.
  const float cx = S / 2, cy = S * 0.42f, rx = S * 0.4f, ry = S * 0.22f;
  // The far half of the bangle is drawn before the near half, so links at the sides overlap in the
  // right order. With y running down, a positive sine means the lower half, which is the one
  // facing the viewer.
  for (int pass = 0; pass < 2; pass++) {
    for (int i = 0; i < 28; i++) {
      const float a = 2 * kPi * i / 28;
      const bool front = std::sin(a) > 0;
      if (front != (pass == 1)) continue;
      const float x = cx + std::cos(a) * rx, y = cy + std::sin(a) * ry;
      c.FillEllipse(x, y, S * 0.035f, S * 0.028f, Hex("#a8730f"));
      c.FillEllipse(x, y - 1, S * 0.028f, S * 0.02f, Paint::Linear(0, y - 6, 0, y + 6, {{0, Hex("#fff1a6")}, {1, Hex("#e6a92a")}}));
    }
  }
  // `a` is a fraction of half a turn: 0.5 is the lowest point, 0.28 and 0.72 lie about 40 degrees
  // to either side. Values between 0 and 1 keep a charm on the near half of the bangle.
  const struct { float a; const char* charm; } charms[] = {{0.28f, "💖"}, {0.5f, "⭐"}, {0.72f, "💎"}};
  for (const auto& charm : charms) {
    const float a = kPi * charm.a;
    const float x = cx + std::cos(a) * rx, y = cy + std::sin(a) * ry;
    c.StrokePolyline({{x, y}, {x, y + S * 0.08f}}, 3, Hex("#c98d1c"));
    Emoji(c, font, charm.charm, x, y + S * 0.16f, S * 0.17f);
  }
  return c;
}

Canvas HairClip(EmojiFont&) {
  Canvas c(256, 256);
  const Colour clip = Hex("#ff8fb1"), bow = Hex("#8e6fd1");
  // A slim barrette lying at a slant with a little bow and a row of pearls.
  Canvas flat(256, 256);
  Block(flat, 10, 104, 236, 48, 24, clip);
  flat.FillRoundedRect(22, 122, 212, 10, 5, clip.Darker(0.2f));
  for (int k = 0; k < 5; k++) {
    flat.FillCircle(40 + 22 * k, 116, 8, Hex("#fffaf0"));
    // The right side shows three pearls, at 170, 192 and 214. For k = 3 and 4 the remainder leads
    // back to 170 and 192, where a dot of radius 0.1 in the same colour vanishes inside a pearl
    // already there.
    flat.FillCircle(170 + 22 * (k % 3), 116, k < 3 ? 8 : 0.1f, Hex("#fffaf0"));
  }
  for (const float side : {-1.0f, 1.0f}) {
    flat.FillPolygon({{128, 128}, {128 + side * 52, 86}, {128 + side * 58, 170}}, bow.Darker(0.42f));
    flat.FillPolygon({{128, 128}, {128 + side * 48, 92}, {128 + side * 53, 164}}, bow);
  }
  flat.FillCircle(128, 128, 16, bow.Darker(0.2f));
  c.Draw(flat.Trimmed(), S / 2, S / 2, 0.95f, -25);
  return c;
}

Canvas RadioTower(EmojiFont&) {
  Canvas c(256, 256);
  const Colour red = Hex("#e2504a"), white = Hex("#fffaf0");
  // A tapering lattice mast in red and white bands, a beacon on top sending rings out to both sides.
  const float base = S * 0.96f, top = S * 0.16f;
  // Half the mast's width at height y, growing evenly from 0.03 S at the top to 0.23 S at the
  // base. The backing, the bands and the struts all use it, so their edges agree.
  const auto half = [&](float y) { return S * (0.03f + 0.2f * (y - top) / (base - top)); };
  c.FillPolygon({{S / 2 - half(top) - 4, top}, {S / 2 + half(top) + 4, top}, {S / 2 + half(base) + 4, base}, {S / 2 - half(base) - 4, base}},
                Hex("#8c2f2a"));
  for (int band = 0; band < 6; band++) {
    const float y0 = top + (base - top) * band / 6, y1 = top + (base - top) * (band + 1) / 6;
    c.FillPolygon({{S / 2 - half(y0), y0}, {S / 2 + half(y0), y0}, {S / 2 + half(y1), y1}, {S / 2 - half(y1), y1}}, band % 2 ? white : red);
    // The two struts cross within their own band, from one upper corner to the opposite lower
    // corner, and meet those of the next band at its corners, which forms the lattice.
    c.StrokePolyline({{S / 2 - half(y0), y0}, {S / 2 + half(y1), y1}}, 3, Hex("#8c2f2a"), 0.8f);
    c.StrokePolyline({{S / 2 + half(y0), y0}, {S / 2 - half(y1), y1}}, 3, Hex("#8c2f2a"), 0.8f);
  }
  c.StrokePolyline({{S / 2, S * 0.04f}, {S / 2, top}}, 5, Hex("#56606c"));
  DrawGlow(c, S / 2, S * 0.06f, S * 0.08f, Hex("#ffd23f"), 0.9f);
  c.FillCircle(S / 2, S * 0.06f, S * 0.03f, Hex("#ff5a4f"));
  for (const float side : {-1.0f, 1.0f}) {
    for (int k = 0; k < 3; k++) {
      std::vector<Point> arc;
      for (int i = 0; i <= 12; i++) {
        // The arcs to the right are centred on angle 0, those to the left on kPi, and each spans
        // 0.55 radians, about 32 degrees, up and down.
        const float a = (side > 0 ? 0 : kPi) - 0.55f + 1.1f * i / 12;
        arc.push_back({S / 2 + std::cos(a) * S * (0.12f + 0.08f * k), S * 0.08f + std::sin(a) * S * (0.12f + 0.08f * k)});
      }
      c.StrokePolyline(arc, 6, Hex("#4fb3e8"), 1 - 0.25f * k);
    }
  }
  return c;
}

// The table from name to drawing function. It is built on the first call and kept for the rest of
// the run, so the returned reference stays valid. The names carry no leading "@". A new picture
// needs a function that takes the font and returns a Canvas, or a small lambda that adds the
// arguments, and a row here with a name not used yet, since a map keeps one entry per name.
const std::map<std::string, std::function<Canvas(EmojiFont&)>, std::less<>>& Library() {
  // std::less<> lets find compare a string_view with the keys directly, which DrawGlyph relies on;
  // with the default comparison it would have to build a std::string first.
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
      {"nail", Nail},
      {"paint_roller", PaintRoller},
      {"power_drill", PowerDrill},
      {"seed_packet", SeedPacket},
      {"canvas", PaintingCanvas},
      {"easel", Easel},
      {"masterpiece", Masterpiece},
      {"cinnamon_roll", CinnamonRoll},
      {"blueberry_muffin", BlueberryMuffin},
      {"fruit_tart", FruitTart},
      {"donut_box", DonutBox},
      {"tool_belt", ToolBelt},
      {"cement_mixer", CementMixer},
      {"potted_tulip", PottedTulip},
      {"rose_bush", RoseBush},
      {"blossom_arch", BlossomArch},
      {"checkout_counter", CheckoutCounter},
      {"scrub_brush", ScrubBrush},
      {"mop", Mop},
      {"vacuum_cleaner", VacuumCleaner},
      {"paper_bag", PaperBag},
      {"button", SewingButton},
      {"necklace", Necklace},
      {"remote_control", RemoteControl},
      {"whistle", Whistle},
      {"velvet_cape", VelvetCape},
      {"gem_chest", GemChest},
      {"tote_bag", ToteBag},
      {"string_lights", StringLights},
      {"satellite_dish", SatelliteDish},
      {"power_strip", PowerStrip},
      {"fuse_box", FuseBox},
      {"hobby_cabinet", HobbyCabinet},
      {"tool_pouch", ToolPouch},
      {"bracelet", Bracelet},
      {"grocery_bag", GroceryBag},
      {"hair_clip", HairClip},
      {"radio_tower", RadioTower},
      {"yellow_mystery_box", [](EmojiFont& f) { return MysteryBox(f, Hex("#ffd23f"), Hex("#e2504a")); }},
      {"red_mystery_box", [](EmojiFont& f) { return MysteryBox(f, Hex("#ef5350"), Hex("#ffd54a")); }},
      {"green_mystery_box", [](EmojiFont& f) { return MysteryBox(f, Hex("#5ccf6b"), Hex("#fff6ee")); }},
  };
  return library;
}

}  // namespace

// Looks at the first character alone, so it tells a drawn picture from an emoji but does not say
// whether the name exists. "@" or a misspelt name passes here and is refused by DrawGlyph.
bool IsDrawnGlyph(std::string_view token) { return !token.empty() && token.front() == '@'; }

// Looks the name up in Library, runs the function found there and trims the empty margin off its
// result. Since trimming happens here, the glyph functions need not fill their canvas. The drawing
// is done anew on each call; nothing is kept.
Canvas DrawGlyph(std::string_view token, EmojiFont& font) {
  // The first character is dropped unseen, so the token has to pass IsDrawnGlyph before it comes
  // here. An empty token makes substr throw std::out_of_range.
  const auto found = Library().find(token.substr(1));
  // An unknown name stops with an error that quotes the whole token, "@" included, so a typing
  // mistake in a recipe can be found instead of yielding an empty picture.
  if (found == Library().end()) throw std::runtime_error("no drawn picture '" + std::string(token) + "'");
  return found->second(font).Trimmed();
}

}  // namespace plumbelle::assetgen

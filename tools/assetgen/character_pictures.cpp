// Story characters: a full figure per emotion (a drawn body in the character's colour under an emoji
// head; the alternative emotion waves and shows a mood mark), and round portraits cropped from it.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "compose.h"
#include "generators.h"

namespace plumbelle::assetgen {
namespace {

struct Person {
  int id;
  Colour colour, skin;
  std::string head, wave, mood;
  bool shoulders;
};

// Emoji busts all wear the same violet top; give it the character's colour, keeping its shading.
Canvas DressedHead(EmojiFont& font, const Person& p, Colour outfit) {
  Canvas head = font.Render(p.head);
  for (int y = 0; y < head.Height(); y++) {
    for (int x = 0; x < head.Width(); x++) {
      float* px = head.At(x, y);
      if (px[3] < 0.05f) continue;
      const float r = px[0] / px[3], g = px[1] / px[3], b = px[2] / px[3];
      const float hi = std::max({r, g, b}), lo = std::min({r, g, b});
      const bool violet = b == hi && hi > 0.3f && (hi - lo) / hi > 0.45f && r > g && r < b * 0.75f;
      if (!violet) continue;
      const float shade = std::min(hi / 0.95f, 1.1f);
      px[0] = std::min(outfit.r * shade, 1.0f) * px[3];
      px[1] = std::min(outfit.g * shade, 1.0f) * px[3];
      px[2] = std::min(outfit.b * shade, 1.0f) * px[3];
    }
  }
  return head;
}

// A torso from `top` to the picture's bottom: `topWidth` wide at the shoulders (rounded by `shoulder`),
// widening by `spread` on each side towards the bottom.
void DrawTorso(Canvas& c, float cx, float top, float topWidth, float spread, float shoulder, const Paint& paint) {
  const float H = static_cast<float>(c.Height()), hw0 = topWidth / 2;
  c.FillShape(cx - hw0 - spread - 2, top - 2, cx + hw0 + spread + 2, H,
              [=](float x, float y) {
                const float hw = hw0 + spread * std::clamp((y - top) / (H - top), 0.0f, 1.0f);
                const float dx = std::abs(x - cx) - (hw - shoulder), dy = y - (top + shoulder);
                if (dx > 0 && dy < 0) return std::hypot(dx, dy) - shoulder;
                return std::max(std::abs(x - cx) - hw, top - y);
              },
              paint);
}

// The colour of a bust's top where it meets the picture's bottom edge (the middle of its last rows).
Colour BustColour(const Canvas& head) {
  float sum[4] = {0, 0, 0, 0};
  const int x0 = head.Width() * 2 / 5, x1 = head.Width() * 3 / 5;
  for (int y = head.Height() - 4; y < head.Height(); y++) {
    for (int x = x0; x < x1; x++) {
      for (int k = 0; k < 4; k++) sum[k] += head.At(x, y)[k];
    }
  }
  if (sum[3] <= 0) return Colour{0.5f, 0.5f, 0.5f, 1};
  return Colour{sum[0] / sum[3], sum[1] / sum[3], sum[2] / sum[3], 1};
}

// Fades the lowest `fraction` of a picture out, so a bust melts into the torso drawn behind it.
void FadeBottom(Canvas& picture, float fraction) {
  const int rows = std::max(1, static_cast<int>(picture.Height() * fraction));
  for (int y = picture.Height() - rows; y < picture.Height(); y++) {
    const float keep = static_cast<float>(picture.Height() - y) / static_cast<float>(rows);
    for (int x = 0; x < picture.Width(); x++) {
      float* px = picture.At(x, y);
      for (int k = 0; k < 4; k++) px[k] *= keep;
    }
  }
}

// Horizontal extent of the visible pixels in the picture's last row, as fractions of its width.
std::pair<float, float> BottomExtent(const Canvas& picture) {
  int l = picture.Width(), r = 0;
  for (int x = 0; x < picture.Width(); x++) {
    if (picture.At(x, picture.Height() - 1)[3] > 0.5f) l = std::min(l, x), r = std::max(r, x);
  }
  if (r <= l) return {0.25f, 0.75f};
  return {static_cast<float>(l) / picture.Width(), static_cast<float>(r + 1) / picture.Width()};
}

Canvas DrawFigure(EmojiFont& font, const Person& p, bool alternative, int w, int h) {
  Canvas c(w, h);
  const float W = static_cast<float>(w), H = static_cast<float>(h);
  const Colour outfit = p.colour.Mix(Colour{1, 1, 1, 1}, 0.12f);
  Canvas head = DressedHead(font, p, outfit);
  const float headScale = FitScale(head, W * 0.6f);
  const float headW = head.Width() * headScale, headH = head.Height() * headScale;
  const float headY = H * 0.25f;
  const float headBottom = headY + headH / 2;
  // A bust emoji brings its own shoulders: the torso starts behind them, as wide and in the same colour,
  // and the bust fades into it. A bare head gets a neck and the torso below it.
  float torsoTop = headBottom + W * 0.02f, torsoWidth = W * 0.62f;
  Colour cloth = outfit;
  if (p.shoulders) {
    const auto [l, r] = BottomExtent(head);
    torsoWidth = (r - l) * headW;
    torsoTop = headBottom - headH * 0.2f;
    cloth = BustColour(head);
    FadeBottom(head, 0.08f);
  }
  const float spread = W * 0.04f, shoulder = W * 0.1f;
  const float torsoLeft = W / 2 - torsoWidth / 2, torsoRight = W / 2 + torsoWidth / 2;
  const float shoulderY = torsoTop + shoulder * 0.8f;

  // Arms first, so the torso overlaps their tops.
  const float armW = W * 0.13f;
  const Paint sleeve = Paint::Linear(0, shoulderY, 0, H, {{0, cloth.Darker(0.1f)}, {1, cloth.Darker(0.24f)}});
  const float inset = armW * 0.45f;
  c.StrokePolyline({{torsoLeft + inset, shoulderY}, {torsoLeft - W * 0.1f, H * 1.05f}}, armW, sleeve);
  if (alternative) {
    const Point hand{W * 0.86f, shoulderY - W * 0.28f};
    c.StrokePolyline({{torsoRight - inset, shoulderY}, {W * 0.89f, shoulderY - W * 0.06f}, hand}, armW,
                     cloth.Darker(0.1f));
    DrawEmoji(c, font, p.wave, hand.x, hand.y - W * 0.05f, W * 0.22f, 12, Shadow{0.2f, 4, 0, 4});
  } else {
    c.StrokePolyline({{torsoRight - inset, shoulderY}, {torsoRight + W * 0.1f, H * 1.05f}}, armW, sleeve);
  }
  if (!p.shoulders) {
    c.FillRoundedRect(W * 0.44f, headBottom - headH * 0.25f, W * 0.12f, torsoTop - headBottom + headH * 0.35f, W * 0.04f,
                      p.skin);
  }
  // A thin darker edge first, so the torso stands apart from the sleeves behind it.
  const float edge = std::max(2.0f, W * 0.008f);
  DrawTorso(c, W / 2, torsoTop - edge, torsoWidth + 2 * edge, spread, shoulder + edge, cloth.Darker(0.3f).WithAlpha(0.7f));
  DrawTorso(c, W / 2, torsoTop, torsoWidth, spread, shoulder,
            Paint::Linear(0, torsoTop, 0, H, {{0, cloth}, {1, cloth.Darker(0.16f)}}));
  if (!p.shoulders) {
    c.FillPolygon({{W * 0.41f, torsoTop - 1}, {W * 0.5f, torsoTop + W * 0.11f}, {W * 0.59f, torsoTop - 1}}, p.skin);
  }
  // A placket with three buttons, and a soft light down the middle so the torso is not flat.
  const float buttonsTop = headBottom + W * 0.14f;
  c.FillRoundedRect(W * 0.485f, buttonsTop - W * 0.05f, W * 0.03f, H - buttonsTop + W * 0.05f, W * 0.015f,
                    cloth.Darker(0.08f).WithAlpha(0.6f));
  for (int i = 0; i < 3; i++) c.FillCircle(W * 0.5f, buttonsTop + W * 0.12f * i, W * 0.018f, cloth.Lighter(0.55f));

  const float tilt = alternative && !p.shoulders ? -6.0f : 0.0f;  // a bust cannot tilt off its own shoulders
  DrawShadowed(c, head, W / 2, headY, headScale, tilt, Shadow{p.shoulders ? 0.0f : 0.22f, W * 0.02f, 0, W * 0.02f});
  if (alternative) {
    c.FillCircle(W * 0.8f, H * 0.085f, W * 0.1f, Colour{1, 1, 1, 0.9f});
    DrawEmoji(c, font, p.mood, W * 0.8f, H * 0.085f, W * 0.13f, 0, Shadow{0.15f, 3, 0, 3});
  }
  return c;
}

// A round portrait: disc in the character's colour, the figure's head and shoulders clipped to it.
Canvas DrawPortrait(EmojiFont& font, const Person& p, bool alternative, int size, int fullW, int fullH) {
  const Canvas figure = DrawFigure(font, p, false, fullW, fullH);
  const float s = static_cast<float>(size), cx = s / 2, cy = s / 2, r = s * 0.46f;
  Canvas disc(size, size);
  disc.FillCircle(cx, cy, r, Paint::Radial(cx, cy - r * 0.3f, r * 1.4f,
                                           {{0, p.colour.Lighter(0.8f)}, {1, p.colour.Lighter(0.45f)}}));
  const float scale = s * 0.95f / (fullW * 0.78f);
  Canvas person(size, size);
  person.Draw(figure, cx, cy + (fullH / 2.0f - fullH * 0.27f) * scale, scale);
  for (int y = 0; y < size; y++) {  // clip to the disc
    for (int x = 0; x < size; x++) {
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) - (r - 1);
      const float keep = std::clamp(0.5f - d, 0.0f, 1.0f);
      float* px = person.At(x, y);
      for (int k = 0; k < 4; k++) px[k] *= keep;
    }
  }
  Canvas c(size, size);
  c.FillCircle(cx, cy + s * 0.015f, r + 2, Colour{0.2f, 0.15f, 0.25f, 0.25f});
  c.Composite(disc, 0, 0);
  c.Composite(person, 0, 0);
  c.StrokeCircle(cx, cy, r, s * 0.035f, Colour{1, 1, 1, 1});
  c.StrokeCircle(cx, cy, r + s * 0.02f, s * 0.012f, p.colour.Darker(0.1f));
  if (alternative) {
    c.FillCircle(s * 0.8f, s * 0.2f, s * 0.13f, Colour{1, 1, 1, 1});
    DrawEmoji(c, font, p.mood, s * 0.8f, s * 0.2f, s * 0.17f, 0, Shadow{0.15f, 2, 0, 2});
  }
  return c;
}

}  // namespace

void MakeCharacterPictures(const nlohmann::json& recipe, EmojiFont& font, Output& out) {
  const int portrait = recipe.value("portrait_size", 256);
  const int fullW = recipe.at("full_size").at(0).get<int>(), fullH = recipe.at("full_size").at(1).get<int>();
  for (const auto& c : recipe.at("characters")) {
    const Person p{c.at("id").get<int>(), ColourField(c, "colour"), ColourField(c, "skin"), c.at("head").get<std::string>(),
                   c.at("wave").get<std::string>(), c.at("mood").get<std::string>(), c.value("shoulders", false)};
    const std::string id = std::to_string(p.id);
    for (int emotion = 0; emotion < 2; emotion++) {
      const std::string key = id + "." + std::to_string(emotion);
      out.QueuePicture("characters", key, "characters/" + key + ".png",
                       [&font, p, emotion, portrait, fullW, fullH] { return DrawPortrait(font, p, emotion == 1, portrait, fullW, fullH); });
    }
    out.QueuePicture("portraits", id, "portraits/" + id + ".png",
                     [&font, p, portrait, fullW, fullH] { return DrawPortrait(font, p, false, portrait, fullW, fullH); });
    for (int emotion = 0; emotion < 2; emotion++) {
      const std::string key = id + "." + std::to_string(emotion);
      out.QueuePicture("full", key, "full/" + key + ".png",
                       [&font, p, emotion, fullW, fullH] { return DrawFigure(font, p, emotion == 1, fullW, fullH); });
    }
  }
}

}  // namespace plumbelle::assetgen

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

// The bust's own top carried on down to the bottom edge: its lowest rows stretched, darkening slowly.
void DrawStretchedTorso(Canvas& c, const Canvas& head, float left, float top, float scale) {
  const int rows = 2;
  Canvas strip = head.Cropped(0, head.Height() - rows, head.Width(), rows)
                     .Stretched(static_cast<int>(std::lround(head.Width() * scale)), c.Height() - static_cast<int>(top));
  for (int y = 0; y < strip.Height(); y++) {
    const float shade = 1 - 0.16f * static_cast<float>(y) / strip.Height();
    for (int x = 0; x < strip.Width(); x++) {
      float* p = strip.At(x, y);
      p[3] = p[3] > 0.5f ? 1 : p[3] * 2;  // firm sides, no fringe from the soft last row
      for (int k = 0; k < 3; k++) p[k] *= shade;
    }
  }
  c.Composite(strip, static_cast<int>(std::lround(left)), static_cast<int>(top));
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
  const Canvas head = DressedHead(font, p, outfit);
  const float headScale = FitScale(head, W * 0.6f);
  const float headW = head.Width() * headScale, headH = head.Height() * headScale;
  const float headY = H * 0.25f;
  const float headBottom = headY + headH / 2;
  // A bust emoji brings its own shoulders and top, which carry on downwards; a head gets a drawn body.
  float torsoLeft = W * 0.17f, torsoRight = W * 0.83f, shoulderY = headBottom + W * 0.11f;
  if (p.shoulders) {
    const auto [l, r] = BottomExtent(head);
    torsoLeft = W / 2 - headW / 2 + l * headW, torsoRight = W / 2 - headW / 2 + r * headW;
    shoulderY = headBottom - headH * 0.08f;
  }

  // Arms first, so the torso overlaps their tops.
  const float armW = W * 0.13f;
  const Paint sleeve = outfit.Darker(0.14f);
  const float inset = armW * 0.25f;
  c.StrokePolyline({{torsoLeft + inset, shoulderY}, {torsoLeft - W * 0.04f, H * 1.05f}}, armW, sleeve);
  if (alternative) {
    const Point hand{W * 0.86f, shoulderY - W * 0.28f};
    c.StrokePolyline({{torsoRight - inset, shoulderY}, {W * 0.89f, shoulderY - W * 0.06f}, hand}, armW, sleeve);
    DrawEmoji(c, font, p.wave, hand.x, hand.y - W * 0.05f, W * 0.22f, 12, Shadow{0.2f, 4, 0, 4});
  } else {
    c.StrokePolyline({{torsoRight - inset, shoulderY}, {torsoRight + W * 0.04f, H * 1.05f}}, armW, sleeve);
  }
  if (p.shoulders) {
    DrawStretchedTorso(c, head, W / 2 - headW / 2, std::floor(headBottom) - 1, headScale);
  } else {
    const float torsoTop = headBottom + W * 0.02f;
    c.FillRoundedRect(W * 0.44f, headBottom - headH * 0.25f, W * 0.12f, torsoTop - headBottom + headH * 0.35f, W * 0.04f,
                      p.skin);
    c.FillRoundedRect(torsoLeft, torsoTop, torsoRight - torsoLeft, H - torsoTop + W * 0.2f, W * 0.17f,
                      Paint::Linear(0, torsoTop, 0, H, {{0, outfit.Lighter(0.12f)}, {1, outfit.Darker(0.16f)}}));
    c.FillPolygon({{W * 0.4f, torsoTop + 2}, {W * 0.5f, torsoTop + W * 0.12f}, {W * 0.6f, torsoTop + 2}}, p.skin);
  }
  const float buttonsTop = shoulderY + W * 0.12f;
  for (int i = 0; i < 3; i++) c.FillCircle(W * 0.5f, buttonsTop + W * 0.12f * i, W * 0.016f, outfit.Lighter(0.5f));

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

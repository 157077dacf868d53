// Story backdrops and screen backgrounds: each scene is a list of layers (gradients, wallpaper, floor,
// shelves, windows, hills, sun, clouds, emoji props) painted in order. Positions are fractions of the
// picture; lengths are pixels of a 1080-wide picture, scaled with the width.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "compose.h"
#include "generators.h"

namespace plumbelle::assetgen {
namespace {

// Paints backdrop pictures from a JSON recipe. MakeBackdrops queues one job per scene; the job
// builds a Scene painter, feeds it the layers in recipe order and hands the finished canvas back.
// Each layer is painted over what is already there, so the order in the recipe decides what covers
// what. Layer turns fractions into pixels, then draws through the canvas's shape calls or the
// House, Prop and cloud helpers. Missing required keys and unknown layer types throw.
std::vector<GradientStop> Stops(const nlohmann::json& colours) {
  std::vector<GradientStop> stops;
  const size_t n = colours.size();
  // Paint lookups read the first stop without checking, so an empty list has to be stopped here.
  if (n == 0) throw std::runtime_error("a gradient needs colours");
  for (size_t i = 0; i < n; i++) {
    // Spreads the colours evenly: three colours land at 0, 0.5 and 1. A single colour sits at 0,
    // which avoids dividing by n - 1 = 0.
    stops.push_back({n == 1 ? 0 : static_cast<float>(i) / static_cast<float>(n - 1), Colour::Hex(colours[i].get<std::string>())});
  }
  return stops;
}

// Holds one picture while it is being painted. Use it for a single scene: call Layer for each
// layer from back to front, then Take once.
class Scene {
 public:
  // Lengths are pixels of the 1080 × 1920 portrait; a picture of another shape scales them by its smaller
  // ratio, so a landscape one spreads the same scene out rather than blowing it up.
  Scene(EmojiFont& font, int w, int h)
      : _font(font), _c(w, h), _w(static_cast<float>(w)), _h(static_cast<float>(h)), _u(std::min(_w / 1080, _h / 1920)) {}

  // Moves the canvas out, so the painter must not draw afterwards.
  Canvas Take() { return std::move(_c); }

  // Keys read with at() are required and throw when absent; those read with value() fall back to
  // the default given.
  void Layer(const nlohmann::json& l) {
    const std::string type = l.at("type").get<std::string>();
    // Without these keys a layer covers the full height. On a 1920-high picture a top of 0.25
    // becomes 480.
    const float top = l.value("top", 0.0f) * _h, bottom = l.value("bottom", 1.0f) * _h;
    if (type == "gradient") {
      _c.FillShape(0, top, _w, bottom, Band(top, bottom), Paint::Linear(0, top, 0, bottom, Stops(l.at("colours"))));
    } else if (type == "stripes") {
      const float width = l.value("width", 90.0f) * _u;
      // The pattern repeats every two widths and paints the second half. With a width of 90, x =
      // 135 gives 0 - 45 = -45, inside; x = 45 gives 90 - 45 = 45, outside. Taking the maximum
      // with the band keeps only points inside both.
      _c.FillShape(0, top, _w, bottom,
                   [band = Band(top, bottom), width](float x, float y) {
                     return std::max(band(x, y), std::abs(std::fmod(x, 2 * width) - width * 1.5f) - width / 2);
                   },
                   ColourField(l, "colour"));
    } else if (type == "tiles") {
      const float size = l.value("size", 135.0f) * _u;
      _c.FillShape(0, top, _w, bottom,
                   [band = Band(top, bottom), size, top](float x, float y) {
                     // Column plus row decides the tile: with a size of 135, x = 200 in the first
                     // row gives 1 + 0, odd, so it is painted. Rows count from top, so the pattern
                     // moves with the band.
                     const bool odd = (static_cast<int>(x / size) + static_cast<int>((y - top) / size)) % 2 == 1;
                     // Plus or minus one is not a real distance; it gives full or no coverage, so
                     // tile edges are hard rather than smoothed.
                     return std::max(band(x, y), odd ? -1.0f : 1.0f);
                   },
                   ColourField(l, "colour"));
    } else if (type == "planks") {
      const float height = l.value("height", 70.0f) * _u;
      // Draws only the seams, each 4 units thick. The first lies one plank below top, so the upper
      // edge gets no line.
      for (float y = top + height; y < bottom; y += height) _c.FillShape(0, y - 2 * _u, _w, y + 2 * _u, Band(y - 2 * _u, y + 2 * _u), ColourField(l, "colour"));
    } else if (type == "shelf") {
      const float y = l.at("y").get<float>() * _h, x0 = l.value("x0", 0.06f) * _w, x1 = l.value("x1", 0.94f) * _w;
      const Colour wood = ColourField(l, "colour");
      // The shadow goes first and reaches 14 units below the board painted over it. The board's
      // top is y itself, so a "row" layer with the same y stands on it.
      _c.FillRoundedRect(x0, y + 10 * _u, x1 - x0, 34 * _u, 8 * _u, Colour{0.2f, 0.1f, 0.05f, 0.18f});
      _c.FillRoundedRect(x0, y, x1 - x0, 30 * _u, 8 * _u, Paint::Linear(0, y, 0, y + 30 * _u, {{0, wood.Lighter(0.2f)}, {1, wood.Darker(0.1f)}}));
    } else if (type == "counter") {
      const Colour wood = ColourField(l, "colour");
      // Runs 20 units past both sides so that the rounded corners fall mostly outside the picture.
      _c.FillRoundedRect(-20 * _u, top, _w + 40 * _u, bottom - top, 24 * _u, Paint::Linear(0, top, 0, bottom, {{0, wood}, {1, wood.Darker(0.18f)}}));
      // The lighter worktop spans from 16 units above top to 24 below, covering the body's 24-unit
      // corner curve.
      _c.FillRoundedRect(-20 * _u, top - 16 * _u, _w + 40 * _u, 40 * _u, 16 * _u, wood.Lighter(0.3f));
    } else if (type == "window") {
      const float cx = l.at("x").get<float>() * _w, cy = l.at("y").get<float>() * _h;
      const float ww = l.at("w").get<float>() * _w, wh = l.at("h").get<float>() * _h;
      const Colour frame = ColourField(l, "frame", Colour{1, 1, 1, 1});
      // The recipe gives the window's centre; the shapes below need its upper left corner.
      const float x = cx - ww / 2, y = cy - wh / 2, r = 28 * _u;
      // The frame is a larger rectangle under the pane. Its radius grows by the same 18 units as
      // its border, which keeps the border even around the corners.
      _c.FillRoundedRect(x - 18 * _u, y - 18 * _u, ww + 36 * _u, wh + 36 * _u, r + 18 * _u, frame);
      _c.FillRoundedRect(x, y, ww, wh, r, Paint::Linear(0, y, 0, y + wh, Stops(l.at("sky"))));
      // Painted after the sky and before the bars, so the bars cross in front of the cloud.
      DrawCloud(_c, cx - ww * 0.12f, cy + wh * 0.05f, ww * 0.45f, Colour{1, 1, 1, 1}, 2, 0.9f);
      _c.FillRoundedRect(cx - 7 * _u, y, 14 * _u, wh, 4 * _u, frame);
      _c.FillRoundedRect(x, cy - 7 * _u, ww, 14 * _u, 4 * _u, frame);
    } else if (type == "hills") {
      const float y = l.at("y").get<float>() * _h, height = l.value("height", 0.08f) * _h;
      const Colour green = ColourField(l, "colour");
      const int bumps = l.value("bumps", 3);
      // Draws bumps + 1 ellipses so that both picture edges get one. Three bumps on a width of
      // 1080 sit at 0, 360, 720 and 1080, each 288 to a side, so neighbours overlap.
      for (int i = 0; i <= bumps; i++) {
        const float x = _w * (static_cast<float>(i) + (l.value("shift", 0.0f))) / bumps;
        _c.FillEllipse(x, y + height, _w / bumps * 0.8f, height * 1.3f,
                       Paint::Linear(0, y - height, 0, y + height * 2, {{0, green.Lighter(0.15f)}, {1, green.Darker(0.1f)}}));
      }
      // Fills the ground below the bumps. It runs past the lower edge, where the canvas clips it.
      _c.FillRoundedRect(0, y + height, _w, _h - y, 0, green.Darker(0.1f));
    } else if (type == "sun") {
      const float x = l.at("x").get<float>() * _w, y = l.at("y").get<float>() * _h, r = l.value("r", 110.0f) * _u;
      // The glow reaches 2.6 radii and has to lie under the disc.
      DrawGlow(_c, x, y, r * 2.6f, Colour{1, 0.97f, 0.8f, 0.9f}, 0.8f);
      // The bright spot is shifted up and left by 0.3 r; the ramp's radius of 1.4 r carries it
      // almost to the opposite rim.
      _c.FillCircle(x, y, r, Paint::Radial(x - r * 0.3f, y - r * 0.3f, r * 1.4f, {{0, Colour::Hex("#fff8c8")}, {1, Colour::Hex("#ffd45c")}}));
    } else if (type == "cloud") {
      DrawCloud(_c, l.at("x").get<float>() * _w, l.at("y").get<float>() * _h, l.value("width", 360.0f) * _u,
                ColourField(l, "colour", Colour{1, 1, 1, 1}), l.value("seed", 0), l.value("alpha", 1.0f));
    } else if (type == "emoji") {
      Prop(l.at("emoji").get<std::string>(), l.at("x").get<float>() * _w, l.at("y").get<float>() * _h,
           l.value("size", 160.0f) * _u, l.value("rotate", 0.0f));
    } else if (type == "row") {
      // Props standing on a line (a shelf top): y is where their bottoms rest.
      const auto& emoji = l.at("emoji");
      const float y = l.at("y").get<float>() * _h, x0 = l.value("x0", 0.12f) * _w, x1 = l.value("x1", 0.88f) * _w;
      const float size = l.value("size", 130.0f) * _u;
      for (size_t i = 0; i < emoji.size(); i++) {
        // Spreads the props from x0 to x1 with one on each end: three at the default ends on a
        // width of 1080 stand at 129.6, 540 and 950.4. A lone prop goes in the middle, as the
        // division would be by zero.
        const float x = emoji.size() == 1 ? (x0 + x1) / 2 : x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(emoji.size() - 1);
        // Raises the prop by just under half its size so that its lower edge meets the line: 62.4
        // pixels for a size of 130.
        Prop(emoji[i].get<std::string>(), x, y - size * 0.48f, size, 0);
      }
    } else if (type == "house") {
      House(l.at("x").get<float>() * _w, l.at("y").get<float>() * _h, l.value("width", 420.0f) * _u,
            ColourField(l, "walls", Colour::Hex("#fff3e2")), ColourField(l, "roof", Colour::Hex("#f07f6a")));
    } else if (type == "tree") {
      // Here y is the foot of the trunk, and all the tree's parts are measured in r.
      const float x = l.at("x").get<float>() * _w, y = l.at("y").get<float>() * _h, r = l.value("r", 90.0f) * _u;
      const Colour leaves = ColourField(l, "colour", Colour::Hex("#7ccf6e"));
      _c.FillRoundedRect(x - r * 0.14f, y - r * 0.9f, r * 0.28f, r * 0.95f, r * 0.1f, Colour::Hex("#9a6a44"));
      // Offsets and radius of the three leaf balls in units of r. The middle, highest one comes
      // last and overlaps the two beside it.
      for (auto [dx, dy, k] : {std::tuple{-0.45f, -1.1f, 0.62f}, {0.45f, -1.15f, 0.6f}, {0.0f, -1.55f, 0.72f}}) {
        // A darker copy 0.06 r lower shows as a shaded rim under each ball.
        _c.FillCircle(x + dx * r, y + dy * r + r * 0.06f, r * k, leaves.Darker(0.25f));
        _c.FillCircle(x + dx * r, y + dy * r, r * k,
                      Paint::Radial(x + dx * r - r * 0.25f, y + dy * r - r * 0.3f, r * k * 1.5f,
                                    {{0, leaves.Lighter(0.35f)}, {1, leaves.Darker(0.05f)}}));
      }
    } else if (type == "flowers") {
      const float y = l.at("y").get<float>() * _h, x0 = l.value("x0", 0.1f) * _w, x1 = l.value("x1", 0.9f) * _w;
      const int count = l.value("count", 9);
      const Colour petals[] = {Colour::Hex("#ff9fb8"), Colour::Hex("#fff1a8"), Colour::Hex("#ffffff"), Colour::Hex("#c9b6ff")};
      for (int i = 0; i < count; i++) {
        // The maximum with 1 avoids dividing by zero for a single flower, which then stands at x0.
        const float x = x0 + (x1 - x0) * static_cast<float>(i) / std::max(1, count - 1);
        // Staggers the heights without randomness, so each run gives the same picture: the first
        // five flowers drop by 0, 12, 24, 6 and 18 units.
        const float yy = y + static_cast<float>((i * 37) % 5) * 6 * _u, r = 11 * _u;
        for (int k = 0; k < 5; k++) {
          const float a = 2 * 3.14159f * k / 5;
          _c.FillCircle(x + std::cos(a) * r, yy + std::sin(a) * r, r * 0.75f, petals[i % 4]);
        }
        // Painted after the petals to cover the place where they meet.
        _c.FillCircle(x, yy, r * 0.55f, Colour::Hex("#ffc94a"));
      }
    } else if (type == "wash") {
      // Covers the whole picture whatever top and bottom say; the colour's own alpha decides how
      // much shows through.
      _c.Fill(ColourField(l, "colour"));
    } else if (type == "vignette") {
      const float alpha = l.value("alpha", 0.2f);
      // Clear up to 0.7 of the radius, then darkening. At 1080 by 1920 the radius is about 1212,
      // so the darkening starts near 848 pixels from the centre and is almost full in the lower
      // corners. All stops share one colour, so only the alpha changes.
      _c.Fill(Paint::Radial(_w / 2, _h * 0.45f, std::hypot(_w, _h) * 0.55f,
                            {{0, Colour{0.2f, 0.1f, 0.2f, 0}}, {0.7f, Colour{0.2f, 0.1f, 0.2f, 0}}, {1, Colour{0.2f, 0.1f, 0.2f, alpha}}}));
    } else {
      throw std::runtime_error("unknown layer type '" + type + "'");
    }
  }

 private:
  // Signed distance to a horizontal band, negative inside. For 100 to 300, y = 150 gives -50 and y
  // = 90 gives 10. The bounds are captured by value, so the result may outlive this call.
  Canvas::Distance Band(float top, float bottom) const {
    return [=](float, float y) { return std::max(top - y, y - bottom); };
  }

  // A cottage standing on (x, baseY): walls, a roof with a chimney, a round-topped door, two windows, a step.
  void House(float x, float baseY, float width, Colour walls, Colour roof) {
    // The house scales with its own width rather than the picture's unit: at a width of 420, u is
    // 1 and the walls are 260.4 high.
    const float w = width, h = width * 0.62f, left = x - w / 2, top = baseY - h, u = width / 420;
    // The chimney comes before the roof, which then hides its foot.
    _c.FillRoundedRect(x + w * 0.18f, top - h * 0.62f, w * 0.12f, h * 0.5f, 6 * u, Colour::Hex("#c0705e"));
    DrawCloud(_c, x + w * 0.3f, top - h * 0.66f, w * 0.3f, Colour{1, 1, 1, 1}, 4, 0.85f);
    _c.FillRoundedRect(left, top + 6 * u, w, h, 14 * u, walls.Darker(0.25f));
    _c.FillRoundedRect(left, top, w, h, 14 * u, Paint::Linear(0, top, 0, baseY, {{0, walls.Lighter(0.3f)}, {1, walls.Darker(0.06f)}}));
    // The eaves reach a tenth of the width past each wall, and the ridge rises 0.58 of the wall
    // height above them.
    const std::vector<Point> gable = {{left - w * 0.1f, top + 10 * u}, {x, top - h * 0.58f}, {left + w * 1.1f, top + 10 * u}};
    std::vector<Point> shadow = gable;
    for (Point& p : shadow) p.y += 10 * u;
    _c.FillPolygon(shadow, roof.Darker(0.3f));
    _c.FillPolygon(gable, Paint::Linear(0, top - h * 0.58f, 0, top, {{0, roof.Lighter(0.2f)}, {1, roof.Darker(0.08f)}}));
    // The polyline stays open, so only the two slopes get the light edge, not the base.
    _c.StrokePolyline(gable, 9 * u, roof.Lighter(0.45f));
    // A round attic window under the ridge.
    _c.FillCircle(x, top - h * 0.2f, h * 0.11f, Colour::Hex("#ffffff"));
    _c.FillCircle(x, top - h * 0.2f, h * 0.08f, Colour::Hex("#9fd3f5"));
    // Draws one window around cx: frame, glass, crossbars, then a green strip below. The order
    // matters, as each part covers some of the one before.
    auto window = [&](float cx) {
      const float ww = w * 0.2f, wh = h * 0.34f, wx = cx - ww / 2, wy = top + h * 0.22f;
      _c.FillRoundedRect(wx - 7 * u, wy - 7 * u, ww + 14 * u, wh + 14 * u, 12 * u, Colour::Hex("#ffffff"));
      _c.FillRoundedRect(wx, wy, ww, wh, 8 * u, Paint::Linear(0, wy, 0, wy + wh, {{0, Colour::Hex("#bfe6ff")}, {1, Colour::Hex("#8cc8ef")}}));
      _c.FillRoundedRect(cx - 3 * u, wy, 6 * u, wh, 3 * u, Colour::Hex("#ffffff"));
      _c.FillRoundedRect(wx, wy + wh / 2 - 3 * u, ww, 6 * u, 3 * u, Colour::Hex("#ffffff"));
      _c.FillRoundedRect(wx - 10 * u, wy + wh + 6 * u, ww + 20 * u, 16 * u, 8 * u, Colour::Hex("#8fd07c"));
    };
    window(left + w * 0.2f);
    window(left + w * 0.8f);
    const float dw = w * 0.2f, dh = h * 0.56f, dx = x - dw / 2, dy = baseY - dh;
    // The frame extends 6 units above and to the sides but ends at baseY, so no border shows under
    // the door.
    _c.FillRoundedRect(dx - 6 * u, dy - 6 * u, dw + 12 * u, dh + 6 * u, dw / 2 + 6 * u, Colour::Hex("#ffffff"));
    _c.FillRoundedRect(dx, dy, dw, dh, dw / 2, Paint::Linear(0, dy, 0, baseY, {{0, Colour::Hex("#c98355")}, {1, Colour::Hex("#a5653c")}}));
    _c.FillCircle(dx + dw * 0.78f, dy + dh * 0.6f, 6 * u, Colour::Hex("#ffd45c"));
    // Painted last so that the step overlaps the door's foot by 4 units.
    _c.FillRoundedRect(dx - 16 * u, baseY - 4 * u, dw + 32 * u, 18 * u, 6 * u, Colour::Hex("#d8cfc4"));
  }

  void Prop(const std::string& emoji, float x, float y, float size, float rotate) {
    // The shadow's lengths follow the size, so small and large props look alike.
    DrawEmoji(_c, _font, emoji, x, y, size, rotate, Shadow{0.22f, size * 0.04f, 0, size * 0.05f});
  }

  EmojiFont& _font;
  Canvas _c;
  // _u is computed from the other two. At 1920 by 1080 it is min(1.78, 0.5625) = 0.5625, so a
  // 160-pixel prop becomes 90 pixels.
  float _w, _h, _u;
};

}  // namespace

void MakeBackdrops(const nlohmann::json& recipe, EmojiFont& font, Output& out) {
  const int w = recipe.at("size").at(0).get<int>(), h = recipe.at("size").at(1).get<int>();
  for (const auto& scene : recipe.at("scenes")) {
    const std::string name = scene.at("name").get<std::string>();
    // A scene's own size replaces the recipe's common one.
    const int sw = scene.contains("size") ? scene["size"].at(0).get<int>() : w;
    const int sh = scene.contains("size") ? scene["size"].at(1).get<int>() : h;
    // The job holds references to the font and to the scene inside the recipe, so both must stay
    // alive and unchanged until it has run. The painter is created inside, which gives each
    // picture its own canvas.
    out.QueuePicture("backgrounds", name, "backgrounds/" + name + ".png", [&font, &scene, sw, sh] {
      Scene painter(font, sw, sh);
      for (const auto& layer : scene.at("layers")) painter.Layer(layer);
      return painter.Take();
    });
  }
}

}  // namespace plumbelle::assetgen

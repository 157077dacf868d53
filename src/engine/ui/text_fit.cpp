/*
 * Works in two passes. The first walks the render list, drops texts that are empty, almost
 * transparent or outside the visible area, and works out where the words of the rest land after
 * wrapping and shrinking. The second compares those records pair by pair and takes their order in
 * the vector as paint order, so they must reach it unsorted.
 */
#include "engine/ui/text_fit.h"

#include <algorithm>

#include "engine/ui/image.h"
#include "engine/ui/render_list.h"
#include "engine/ui/text.h"

namespace plumbelle::ui {

namespace {

constexpr float kSlack = 1.0f;  // canvas units of rounding a measurement may carry

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.Right() <= outer.Right() + kSlack &&
         inner.Bottom() <= outer.Bottom() + kSlack;
}

// "Screens/SettingsPopup/Panel/Title" belongs to "Screens/SettingsPopup"; "Game/NavBar/Shop/Label" to "Game".
std::string GroupOf(const std::string& path) {
  const std::size_t first = path.find('/');
  if (first == std::string::npos) return path;
  if (path.compare(0, first, "Screens") != 0) return path.substr(0, first);
  const std::size_t second = path.find('/', first + 1);
  // With no second slash the position is npos and substr keeps the whole path, so
  // "Screens/SettingsPopup" is its own group.
  return path.substr(0, second);
}

}  // namespace

std::vector<TextFit> MeasureVisibleTexts(Node& root, gfx::Graphics& graphics) {
  std::vector<RenderItem> items;
  CollectRenderList(root, items);
  const Rect screen = root.WorldMatrix().MapRectBounds(root.LocalRect());
  std::vector<TextFit> out;
  for (const auto& item : items) {
    const auto* text = dynamic_cast<const Text*>(item.node);
    // The two opacities multiply: a text at 0.1 inside a group at 0.1 comes to about 0.01, the
    // limit for being skipped.
    if (!text || text->GetText().empty() || item.alpha * text->GetColor().a <= 0.01f) continue;
    const Rect local = text->LocalRect();
    Rect visibleArea = screen;
    if (item.clip) visibleArea = visibleArea.Intersect(*item.clip);
    const Rect box = item.world.MapRectBounds(local);
    if (box.Intersect(visibleArea).IsEmpty()) continue;

    const gfx::TextStyle style = text->FittedStyle(graphics);
    // Measured in the node's own units, before its world transform, so the result compares
    // directly with the local rectangle. A width of 0 goes in when the style does not wrap.
    const Vec2 need = graphics.MeasureText(text->GetText(), style, style.wrap ? local.w : 0.0f);
    const float oneLine = graphics.MeasureText("Ag", style).y;
    float x = local.x, y = local.y;
    if (style.hAlign == gfx::HAlign::Center) x += (local.w - need.x) / 2;
    if (style.hAlign == gfx::HAlign::Right) x = local.Right() - need.x;
    if (style.vAlign == gfx::VAlign::Middle) y += (local.h - need.y) / 2;
    if (style.vAlign == gfx::VAlign::Bottom) y = local.Bottom() - need.y;
    // Glyphs fill a line's height only partly: a single line may stand taller than a snug plate.
    const float shownHeight = need.y <= oneLine + kSlack ? std::min(need.y, local.h) : need.y;
    const float top = need.y <= oneLine + kSlack ? local.y + (local.h - shownHeight) / 2 : y;

    TextFit fit;
    fit.path = text->Path();
    fit.text = text->GetText();
    fit.box = box;
    fit.ink = item.world.MapRectBounds({x, top, need.x, shownHeight});
    fit.size = text->Style().size;
    fit.fittedSize = style.size;
    // Rounds to the nearest count: 58 units of text at 20 a line gives 2.9, so 3 lines.
    fit.lines = oneLine > 0 ? std::max(1, static_cast<int>(need.y / oneLine + 0.5f)) : 1;
    // Too much height counts only beyond one line; too much width always counts.
    fit.overflows = need.x > local.w + kSlack || (need.y > local.h + kSlack && need.y > oneLine + kSlack);
    fit.cut = !Inside(fit.ink, visibleArea);
    fit.group = GroupOf(fit.path);
    // Climbing from the parent upwards gives the innermost-first order of the plates.
    for (const Node* up = text->Parent(); up; up = up->Parent())
      if (const auto* plate = dynamic_cast<const Image*>(up); plate && plate->GetColor().a >= 0.9f)
        fit.plates.emplace_back(up, up->WorldMatrix().MapRectBounds(up->LocalRect()));
    out.push_back(std::move(fit));
  }
  return out;
}

std::vector<TextOverlap> FindOverlaps(const std::vector<TextFit>& texts, float tolerance) {
  std::vector<TextOverlap> overlaps;
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      if (texts[i].group != texts[j].group) continue;
      const Rect area = texts[i].ink.Intersect(texts[j].ink);
      // Both sides must exceed the tolerance: at 2, a shared strip of 40 by 1.5 is no overlap.
      if (area.w <= tolerance || area.h <= tolerance) continue;
      // j is drawn later: a plate of its own (not under i as well) that hides the place covers i there.
      const auto covers = [&](const std::pair<const Node*, Rect>& plate) {
        // A plate under both texts is painted before either, so it cannot hide the earlier one.
        for (const auto& shared : texts[i].plates)
          if (shared.first == plate.first) return false;
        const Rect hidden = plate.second.Intersect(area);
        return hidden.w >= area.w - 0.5f && hidden.h >= area.h - 0.5f;
      };
      if (std::any_of(texts[j].plates.begin(), texts[j].plates.end(), covers)) continue;
      overlaps.push_back({i, j, area});
    }
  return overlaps;
}

}  // namespace plumbelle::ui

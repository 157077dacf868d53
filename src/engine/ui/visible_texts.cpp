/*
 * Decides what can be seen by collecting the render list under the root and testing each item's
 * opacity and place. Both queries share OnScreen and the 0.01 opacity limit, but only
 * CollectVisibleTexts also counts the text's own colour opacity.
 */
#include "engine/ui/visible_texts.h"

#include "engine/ui/render_list.h"
#include "engine/ui/text.h"

namespace plumbelle::ui {

namespace {
bool OnScreen(const RenderItem& item, const Rect& canvas) {
  const Rect bounds = item.world.MapRectBounds(item.node->LocalRect());
  Rect shown = bounds.Intersect(canvas);
  if (item.clip) shown = shown.Intersect(*item.clip);
  // A node without width and height has an empty intersection everywhere, so its single point is
  // tested against the canvas instead.
  return !shown.IsEmpty() || (bounds.w == 0 && bounds.h == 0 && canvas.Contains(bounds.Min()));
}
}  // namespace

std::vector<VisibleText> CollectVisibleTexts(Node& root) {
  std::vector<RenderItem> items;
  CollectRenderList(root, items);
  // The root covers the screen: what lies inside it can be seen.
  const Rect screen = root.WorldMatrix().MapRectBounds(root.LocalRect());
  std::vector<VisibleText> out;
  for (const auto& item : items) {
    const auto* text = dynamic_cast<const Text*>(item.node);
    if (!text || text->GetText().empty()) continue;
    // The opacities multiply: 0.5 from the item and 0.01 from the colour give 0.005, which is left
    // out.
    if (item.alpha * text->GetColor().a <= 0.01f || !OnScreen(item, screen)) continue;
    out.push_back({text->Path(), text->GetText()});
  }
  return out;
}

bool IsVisible(Node& root, const Node& node) {
  if (!node.ActiveInHierarchy()) return false;
  std::vector<RenderItem> items;
  CollectRenderList(root, items);
  // The root covers the screen: what lies inside it can be seen.
  const Rect screen = root.WorldMatrix().MapRectBounds(root.LocalRect());
  for (const auto& item : items)
    if (item.node == &node) return item.alpha > 0.01f && OnScreen(item, screen);
  // A node that isn't in the root's render list counts as not visible.
  return false;
}

}  // namespace plumbelle::ui

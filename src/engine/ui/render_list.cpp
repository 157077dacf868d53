/*
 * Flattens the active UI tree into a list of items, then draws it or looks up what lies under a
 * point. Visit carries transform, alpha, clip, pointer switches and layer down the tree, and a
 * stable sort then orders the items by layer. Drawing and hit testing share this list, so both see
 * the same order and clips. RenderTree splits it into a front part kept as a backdrop and a rest
 * drawn on each call.
 */
#include "engine/ui/render_list.h"

#include <algorithm>
#include <cstdint>

#include "engine/gfx/graphics.h"
#include "engine/ui/look_hash.h"

namespace plumbelle::ui {

namespace {
// State inherited from the ancestors. Visit works on its own copy, so a change reaches the subtree
// but not the siblings.
struct Walk {
  Affine world;
  float alpha;
  std::optional<Rect> clip;
  bool blocks;
  bool interactable;
  int layer;
};

void Visit(Node& node, const Walk& parent, std::vector<RenderItem>& out) {
  // Returning here leaves out the whole subtree, even children that are active themselves.
  if (!node.ActiveSelf()) return;
  Walk w = parent;
  w.world = parent.world * node.LocalMatrix();
  if (const CanvasGroup* g = node.GetCanvasGroup(); g && g->Enabled()) {
    // Nested groups multiply: 0.5 inside 0.5 gives 0.25. The two switches below can only be turned
    // off on the way down.
    w.alpha *= g->Alpha();
    w.blocks = w.blocks && g->BlocksRaycasts();
    w.interactable = w.interactable && g->Interactable();
  }
  // An order replaces the inherited layer and is not added to it: order 1 inside layer 5 lands in
  // layer 1.
  if (node.OverridesSorting()) w.layer = node.SortingOrder();
  // Pushed before the clip is narrowed, so a node is not cut by its own rectangle, only by those
  // of its ancestors.
  out.push_back({&node, w.world, w.alpha, w.clip, w.blocks, w.interactable, w.layer});
  if (node.ClipsChildren()) {
    const Rect bounds = w.world.MapRectBounds(node.LocalRect());
    w.clip = w.clip ? w.clip->Intersect(bounds) : bounds;
  }
  for (const auto& child : node.Children()) Visit(*child, w, out);
}

bool Inside(const RenderItem& item, Vec2 p) {
  if (item.clip && !item.clip->Contains(p)) return false;
  // Tested in the node's own space, so a rotated node is hit on its real shape and not on its
  // bounds.
  const Vec2 local = item.world.Inverse().Apply(p);
  return item.node->LocalRect().Contains(local);
}
}  // namespace

void CollectRenderList(Node& root, std::vector<RenderItem>& out) {
  out.clear();
  Affine parentWorld;
  if (root.Parent()) parentWorld = root.Parent()->WorldMatrix();
  Visit(root, {parentWorld, 1.0f, std::nullopt, true, true, 0}, out);
  // The sort must be stable: items of equal layer keep their tree order, parents before children.
  std::stable_sort(out.begin(), out.end(), [](const RenderItem& a, const RenderItem& b) { return a.layer < b.layer; });
}

namespace {
bool IsInside(const Node* node, const Node* ancestor) {
  for (; node; node = node->Parent())
    if (node == ancestor) return true;
  return false;
}

// How many items from the front make the static backdrop: all of them up to the end of the last subtree that
// ends it. Zero when no node ends one.
std::size_t BackdropLength(const std::vector<RenderItem>& items) {
  // If item 2 ends the backdrop and items 3 and 4 are its descendants, the length is 5, with items
  // 0 and 1 included.
  std::size_t length = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i].node->EndsStaticBackdrop()) continue;
    std::size_t end = i + 1;
    while (end < items.size() && IsInside(items[end].node, items[i].node)) ++end;
    length = end;
  }
  return length;
}

std::size_t BackdropSignature(const std::vector<RenderItem>& items, std::size_t length) {
  LookHash h;
  for (std::size_t i = 0; i < length; ++i) {
    const RenderItem& item = items[i];
    h.Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(item.node))).Add(item.world).Add(item.alpha);
    // The flag tells an item without a clip from one whose clip equals Rect{}.
    h.Add(item.clip.has_value()).Add(item.clip.value_or(Rect{}));
    h.Add(static_cast<std::uint64_t>(item.node->LookSignature()));
  }
  return h.Value();
}

void DrawItems(const std::vector<RenderItem>& items, std::size_t begin, std::size_t end, gfx::Graphics& graphics) {
  std::optional<Rect> currentClip;
  for (std::size_t i = begin; i < end; ++i) {
    const RenderItem& item = items[i];
    if (item.alpha <= 0.001f) continue;
    if (item.clip != currentClip) {
      currentClip = item.clip;
      // The clip is set only when it changes between drawn items. The reset after the loop matters
      // because the next pass assumes it starts with none.
      graphics.GetRenderer().SetClip(currentClip ? &*currentClip : nullptr);
    }
    item.node->Draw({graphics, item.world, item.alpha});
  }
  if (currentClip) graphics.GetRenderer().SetClip(nullptr);
}
}  // namespace

void RenderTree(Node& root, gfx::Graphics& graphics) {
  // Reused between calls to save allocations. A node's Draw must not call RenderTree on the same
  // thread, as that would refill the list being walked.
  thread_local std::vector<RenderItem> items;
  CollectRenderList(root, items);
  const std::size_t backdrop = BackdropLength(items);
  if (backdrop > 0)
    graphics.DrawBackdrop(BackdropSignature(items, backdrop), [&] { DrawItems(items, 0, backdrop, graphics); });
  DrawItems(items, backdrop, items.size(), graphics);
}

std::vector<HitResult> HitTestAll(Node& root, Vec2 canvasPoint) {
  std::vector<RenderItem> items;
  CollectRenderList(root, items);
  std::vector<HitResult> hits;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    // Alpha plays no part here: a target faded to 0 still catches the pointer.
    if (!it->blocksRaycasts || !it->node->RaycastTarget()) continue;
    if (Inside(*it, canvasPoint)) hits.push_back({it->node, it->interactable});
  }
  return hits;
}

HitResult HitTest(Node& root, Vec2 canvasPoint) {
  std::vector<RenderItem> items;
  CollectRenderList(root, items);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->blocksRaycasts || !it->node->RaycastTarget()) continue;
    if (Inside(*it, canvasPoint)) return {it->node, it->interactable};
  }
  return {};
}

}  // namespace plumbelle::ui

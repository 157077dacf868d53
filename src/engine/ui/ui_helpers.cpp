/*
 * Passes opacity, removal and position requests on to nodes, and keeps the output size and
 * safe-area insets in two variables shared by the whole program. Pixel positions and the aspect
 * are computed from the stored size on each call, so they follow the latest SetScreenSize.
 */
#include "engine/ui/ui_helpers.h"

#include "engine/gfx/letterbox.h"
#include "engine/gfx/renderer.h"

namespace plumbelle::ui {

namespace {
// Used until SetScreenSize is called.
Vec2 g_screen{540, 960};
SafeAreaInsets g_safeArea;
}

void SetAlpha(Image& image, float alpha) { image.SetAlpha(alpha); }
void SetAlpha(Text& text, float alpha) { text.SetAlpha(alpha); }
void SetHalfAlpha(Image& image) { image.SetAlpha(0.5f); }
void SetHalfAlpha(Text& text) { text.SetAlpha(0.5f); }

void DestroyAllChildren(Node& parent) {
  for (const auto& child : parent.Children()) child->Destroy();
}

void DestroyAllChildrenExceptIndex(int index, Node& parent) {
  const auto& children = parent.Children();
  // An index that matches no child, such as -1, spares none.
  for (std::size_t i = 0; i < children.size(); ++i)
    if (static_cast<int>(i) != index) children[i]->Destroy();
}

Vec2 WorldToCanvasPosition(const Node& node, Vec2 local) { return node.LocalToCanvas(local); }

Vec2 WorldToScreenPixels(const Node& node, Vec2 local) {
  const Vec2 screen = ScreenSize();
  return gfx::ComputeLetterbox(gfx::kCanvasSize, screen.x, screen.y).CanvasToOutput(node.LocalToCanvas(local));
}

void SetScreenSize(int width, int height) { g_screen = {static_cast<float>(width), static_cast<float>(height)}; }
Vec2 ScreenSize() { return g_screen; }
void SetSafeArea(SafeAreaInsets insets) { g_safeArea = insets; }
SafeAreaInsets SafeArea() { return g_safeArea; }
// Without a height the aspect falls back to 9:16, which avoids dividing by zero.
float ScreenAspect() { return g_screen.y > 0 ? g_screen.x / g_screen.y : 0.5625f; }

}  // namespace plumbelle::ui

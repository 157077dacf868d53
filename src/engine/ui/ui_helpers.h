// Small UI helpers the views share: opacity changes, removing children, where a node is on the canvas, and the
// shape of the screen.
#pragma once

#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace plumbelle::ui {

// Keep the colour, change its opacity.
void SetAlpha(Image& image, float alpha);
void SetAlpha(Text& text, float alpha);
void SetHalfAlpha(Image& image);
void SetHalfAlpha(Text& text);

// Removal happens at the end of the frame, so indexes do not shift during the pass.
void DestroyAllChildren(Node& parent);
void DestroyAllChildrenExceptIndex(int index, Node& parent);

// Canvas position (canvas units, y down) of a point in a node's own space; the pivot by default.
Vec2 WorldToCanvasPosition(const Node& node, Vec2 local = {});
// Screen pixels (the window's drawable, or the screenshot) of the same point, letterboxing included.
Vec2 WorldToScreenPixels(const Node& node, Vec2 local = {});

// The output's size in pixels, told by the runtime; its aspect is width ÷ height.
void SetScreenSize(int width, int height);
Vec2 ScreenSize();
float ScreenAspect();

// The part of the screen a phone keeps for its notch or camera (top) and home bar (bottom), in canvas units;
// told by the platform (the browser's safe-area insets), zero elsewhere.
struct SafeAreaInsets {
  float top = 0.0f;
  float bottom = 0.0f;
};
void SetSafeArea(SafeAreaInsets insets);
SafeAreaInsets SafeArea();

}  // namespace plumbelle::ui

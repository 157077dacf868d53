/*
 * Builds tweens that each drive one property of a node, canvas group, image or text through a
 * getter and a setter. The public functions capture a raw pointer to their target and pass both
 * lambdas to Make, which creates the tween and links it to the owning node. Callers get the tween
 * back and can adjust it further, as DoPunchScale does with its start, ease and loops.
 */
#include "engine/ui/node_tweens.h"

#include <algorithm>

namespace plumbelle::ui {

namespace {
template <typename T, typename Get, typename Set>
std::shared_ptr<tween::ValueTween<T>> Make(Node& node, Get get, Set set, T to, double duration) {
  auto t = tween::To<T>(std::function<T()>(get), std::function<void(const T&)>(set), to, duration);
  // The link is weak, so a running tween doesn't keep its node alive; the raw pointers in the
  // lambdas rely on it.
  t->SetLink(node.weak_from_this());
  return t;
}
}  // namespace

VectorTween DoMove(Node& node, Vec2 to, double duration) {
  Node* n = &node;
  return Make<Vec2>(node, [n] { return n->Position(); }, [n](const Vec2& v) { n->SetPosition(v); }, to, duration);
}

VectorTween DoScale(Node& node, Vec2 to, double duration) {
  Node* n = &node;
  return Make<Vec2>(node, [n] { return n->LocalScale(); }, [n](const Vec2& v) { n->SetScale(v); }, to, duration);
}

VectorTween DoScale(Node& node, float to, double duration) { return DoScale(node, Vec2{to, to}, duration); }

VectorTween DoPunchScale(Node& node, float punch, double duration) {
  const Vec2 rest = node.LocalScale();
  // Each of the two loops takes half the time: from scale 1 with punch 0.2 and duration 0.3, it
  // reaches 1.2 at 0.15 s and is back at 1 at 0.3 s.
  auto t = DoScale(node, rest * (1.0f + punch), duration / 2);
  t->From(rest);
  t->SetEase(tween::Ease::OutQuad).SetLoops(2, tween::LoopType::Yoyo);
  return t;
}

FloatTween DoRotate(Node& node, float toDegrees, double duration) {
  Node* n = &node;
  return Make<float>(node, [n] { return n->Rotation(); }, [n](const float& v) { n->SetRotation(v); }, toDegrees,
                     duration);
}

FloatTween DoFade(CanvasGroup& group, float to, double duration) {
  CanvasGroup* g = &group;
  // A component has no weak pointer of its own to give, so the link goes to the group's node.
  return Make<float>(group.GetNode(), [g] { return g->Alpha(); }, [g](const float& v) { g->SetAlpha(v); }, to,
                     duration);
}

FloatTween DoFade(Image& image, float to, double duration) {
  Image* i = &image;
  return Make<float>(image, [i] { return i->GetColor().a; }, [i](const float& v) { i->SetAlpha(v); }, to, duration);
}

FloatTween DoFade(Text& text, float to, double duration) {
  Text* t = &text;
  return Make<float>(text, [t] { return t->GetColor().a; }, [t](const float& v) { t->SetAlpha(v); }, to, duration);
}

ColorTween DoColor(Image& image, Color to, double duration) {
  Image* i = &image;
  // This writes alpha too, so a DoFade running on the same image would compete with it.
  return Make<Color>(image, [i] { return i->GetColor(); }, [i](const Color& c) { i->SetColor(c); }, to, duration);
}

ColorTween DoColor(Text& text, Color to, double duration) {
  Text* t = &text;
  return Make<Color>(text, [t] { return t->GetColor(); }, [t](const Color& c) { t->SetColor(c); }, to, duration);
}

FloatTween DoFillAmount(Image& image, float to, double duration) {
  Image* i = &image;
  return Make<float>(image, [i] { return i->FillAmount(); }, [i](const float& v) { i->SetFillAmount(v); }, to,
                     duration);
}

VectorTween DoMoveToCanvasPoint(Node& node, Vec2 canvasPoint, double duration) {
  // Computed once, at the call: a parent that moves later doesn't shift the target.
  const Vec2 to = node.PositionForCanvasPoint(canvasPoint);
  if (!tween::ReducedMotion()) return DoMove(node, to, duration);
  // With less motion the thing is at once where it goes and stays there a moment, whatever the ease.
  Node* n = &node;
  // The setter ignores the interpolated value and writes the target each time. A duration of 1 s
  // is cut to 0.25 s, while 0.1 s stays.
  return Make<Vec2>(node, [n] { return n->Position(); }, [n, to](const Vec2&) { n->SetPosition(to); }, to,
                    std::min(duration, kReducedFlightSeconds));
}

}  // namespace plumbelle::ui

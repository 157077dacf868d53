// The tutorial overlay as the player sees it: a soft shade over everything but the area in play (the board
// during a merge guide, the button a highlight points at), the animated arrow, and the touch catcher that
// hands touches back to TutorScreenController. It is built among the screens and keeps itself right above
// the screen it points into, so popups that open later stay above it and answer their own taps. TutorArrow is the arrow alone: a hand that slides between
// cells or pulses on one, or an arrow that points at a button from one side and bobs.
#pragma once

#include <functional>
#include <optional>

#include "engine/rx/disposable.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "tutorial/tutor_screen_controller.h"

namespace plumbelle {

namespace ui {
class Button;
}

// The canvas rectangle a node covers (its box after every transform above it).
Rect CanvasBounds(const ui::Node& node);

// A button as something a highlight lets through.
TutorTarget TargetFor(ui::Button& button);

class TutorArrow {
 public:
  static constexpr double kBobTime = 0.5;
  static constexpr float kPulse = 1.2f;
  static constexpr double kPulseTime = 0.5;
  static constexpr double kSlideTime = 1.0;

  explicit TutorArrow(ui::Node& parent);
  ~TutorArrow();

  // Points at `tip` (canvas) from the side `dir`, bobbing towards it and back.
  void SetArrowDir(Vec2 tip, ArrowPosition dir);
  // Sits on `pos` (canvas) and pulses.
  void SetArrowPos(Vec2 pos);
  // Slides from `pos` to `targetPos` (canvas) over and over.
  void SetArrowMove(Vec2 pos, Vec2 targetPos);
  void SetActive(bool active);
  // Moves a pointing arrow's tip without restarting its bob (the button it points at moved).
  void FollowTip(Vec2 tip);

  ui::Node& Root() { return *_root; }
  bool ShowsHand() const;

 private:
  void Rewind();

  ui::Node* _root;    // at the point shown, slides
  ui::Node* _bob;     // bobs
  ui::Node* _turn;    // turns and pulses around the point
  ui::Image* arrow;   // the arrow picture, its tip on the point
  ui::Image* _hand;   // the hand picture, its fingertip on the point
  tween::TweenPtr _moveTween;
  tween::TweenPtr _bobTween;
  tween::TweenPtr _pulseTween;
};

class TutorOverlayView {
 public:
  static constexpr const char* kName = "Tutorial";

  struct Layout {
    // Where the board is on the canvas (the area a merge guide leaves open); none before it is built.
    std::function<std::optional<Rect>()> boardRect;
    // Every raycast target under a canvas point, topmost first (the scene's hit test).
    std::function<std::vector<const ui::Node*>(Vec2)> hitTest;
  };

  TutorOverlayView(ui::Node& parent, TutorScreenController& controller, Layout layout);
  ~TutorOverlayView();
  TutorOverlayView(const TutorOverlayView&) = delete;
  TutorOverlayView& operator=(const TutorOverlayView&) = delete;

  ui::Node& Root() { return *_root; }
  TutorArrow& Arrow() { return *_arrow; }
  // Called every frame: the shade and a pointing arrow follow what they frame.
  void Refresh();
  void OnPointerDown(Vec2 canvasPoint);
  // The nodes beneath the overlay at that point, each with its ancestors.
  std::vector<const void*> HitsUnder(Vec2 canvasPoint) const;
  // Whether a press there reaches `target` beneath the overlay (the highlighted button or its label).
  bool LetsThrough(const ui::Node& target, Vec2 canvasPoint) const;

 private:
  void Apply(const TutorOverlayState& state);
  void KeepInPlace();
  void HideUnderLaterScreens();
  void Place(const ArrowPlacement& placement);
  void ShadeAround(std::optional<Rect> clear, float alpha, bool catchAll);
  std::optional<Rect> LiveHighlight() const;

  TutorScreenController& _controller;
  Layout _layout;
  ui::Node* _root;
  ui::Image* _shades[4];
  ui::Image* _catcher;  // takes every touch outside the shades while the overlay answers touches itself
  std::unique_ptr<TutorArrow> _arrow;
  std::optional<Rect> _cleared;
  rx::CompositeDisposable _subscriptions;
};

}  // namespace plumbelle

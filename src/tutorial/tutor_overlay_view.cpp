/*
 * Draws the controller's overlay state and arrow placement as scene nodes: an invisible touch
 * catcher, four shades around a clear area, and an arrow of nested nodes. Two subscriptions bring
 * in state and arrow changes, while a per-frame ticker re-checks the overlay's place among the
 * screens, whether a later screen covers it, and where the highlighted button is now. Touches
 * travel the other way: a press becomes a list of the nodes beneath it, which the controller
 * matches against the highlighted buttons by address.
 */
#include "tutorial/tutor_overlay_view.h"

#include <algorithm>

#include "engine/ui/button.h"
#include "engine/ui/node_tweens.h"
#include "engine/ui/pointer.h"

namespace plumbelle {

namespace {

constexpr Color kShade = Color(0.16f, 0.10f, 0.22f, 1.0f);
constexpr float kShadeOverBoard = 0.35f;  // the board stays the brightest thing on screen
constexpr float kShadeAroundButton = 0.55f;
constexpr float kHighlightPadding = 14.0f;
constexpr Vec2 kArrowSize{96, 144};
constexpr Vec2 kHandSize{150, 150};

// Hands every press on the node it sits on to a callback.
class OverlayTouch final : public ui::Component, public ui::PointerHandler, public ui::TouchPassing {
 public:
  OverlayTouch(std::function<void(Vec2)> onDown, std::function<bool(const ui::Node&, Vec2)> passes)
      : _onDown(std::move(onDown)), _passes(std::move(passes)) {}
  void OnPointerDown(const ui::PointerEvent& e) override {
    if (_onDown) _onDown(e.position);
  }
  // Without a callback nothing passes, so the overlay keeps the touch.
  bool PassesTouchTo(const ui::Node& target, Vec2 canvasPoint) const override {
    return _passes && _passes(target, canvasPoint);
  }

 private:
  std::function<void(Vec2)> _onDown;
  std::function<bool(const ui::Node&, Vec2)> _passes;
};

// Runs the view's per-frame follow-up.
class OverlayTicker final : public ui::Component {
 public:
  explicit OverlayTicker(std::function<void()> tick) : _tick(std::move(tick)) {}

 protected:
  void Update(double) override {
    if (_tick) _tick();
  }

 private:
  std::function<void()> _tick;
};

// Grows the rect on all four sides: {100, 200, 80, 40} by 14 becomes {86, 186, 108, 68}.
Rect Inflate(Rect r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

// Where a pointing arrow's tip goes on a button: the middle of the side the arrow stands on.
Vec2 TipOn(Rect r, ArrowPosition side) {
  switch (side) {
    case ArrowPosition::top: return {r.x + r.w * 0.5f, r.y};
    case ArrowPosition::bottom: return {r.x + r.w * 0.5f, r.Bottom()};
    case ArrowPosition::left: return {r.x, r.y + r.h * 0.5f};
    case ArrowPosition::right: return {r.Right(), r.y + r.h * 0.5f};
  }
  // Reached only with a value outside the enum, which is treated as top.
  return {r.x + r.w * 0.5f, r.y};
}

}  // namespace

// All four corners are transformed because a turned or mirrored node can have any of them
// outermost. A 100 by 40 box turned by 90 degrees gives bounds 40 wide and 100 high.
Rect CanvasBounds(const ui::Node& node) {
  const Rect local = node.LocalRect();
  const Affine world = node.WorldMatrix();
  const Vec2 corners[] = {world.Apply({local.x, local.y}), world.Apply({local.Right(), local.y}),
                          world.Apply({local.x, local.Bottom()}), world.Apply({local.Right(), local.Bottom()})};
  float left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
  for (const Vec2& c : corners) {
    left = std::min(left, c.x);
    right = std::max(right, c.x);
    top = std::min(top, c.y);
    bottom = std::max(bottom, c.y);
  }
  return {left, top, right - left, bottom - top};
}

// The callbacks hold the button weakly, so a target may outlive its button and does not keep it
// alive. Each one looks the button up again when it is called and does nothing, or reports none,
// once it has gone.
TutorTarget TargetFor(ui::Button& button) {
  TutorTarget target;
  target.name = button.Path();
  // Cast to ui::Node before it becomes a void pointer: the hit lists hold ui::Node addresses and
  // KeepInPlace casts back to that type, so the address of another base might not match.
  target.identity = static_cast<const ui::Node*>(&button);
  std::weak_ptr<ui::Node> weak = button.Weak();
  target.exists = [weak] {
    auto node = weak.lock();
    // A button waiting to be destroyed or taken out of the tree already counts as gone, though the
    // weak pointer can still be locked.
    return node && !node->IsDestroyPending() && node->Parent() != nullptr;
  };
  target.subscribeClicks = [weak](std::function<void()> handler) {
    auto node = weak.lock();
    auto* b = dynamic_cast<ui::Button*>(node.get());
    if (!b) return rx::Disposable();
    const auto id = b->OnClick().AddListener(std::move(handler));
    // Ending the subscription removes just this listener by its id, and only while the button is
    // still there.
    return rx::Disposable([weak, id] {
      if (auto* alive = dynamic_cast<ui::Button*>(weak.lock().get())) alive->OnClick().RemoveListener(id);
    });
  };
  target.invoke = [weak] {
    if (auto* b = dynamic_cast<ui::Button*>(weak.lock().get())) b->OnClick().Invoke();
  };
  target.canvasRect = [weak]() -> std::optional<Rect> {
    auto node = weak.lock();
    // A button on a screen that is not up yet has no place on screen to point at.
    if (!node || !node->ActiveInHierarchy()) return std::nullopt;
    return CanvasBounds(*node);
  };
  return target;
}

// ---- Arrow ---------------------------------------------------------------------------------------------------

TutorArrow::TutorArrow(ui::Node& parent) {
  // Position, bob and turn sit on separate nested nodes, so the root can be moved to a new tip
  // while the bob runs on, and a pulse scales around the point without shifting it.
  _root = parent.AddChild<ui::Node>("Arrow");
  _root->Place(ui::Anchor::TopLeft, {0, 0}, {0, 0});
  _bob = _root->AddChild<ui::Node>("Bob");
  _bob->Place(ui::Anchor::Center, {0, 0}, {0, 0});
  _turn = _bob->AddChild<ui::Node>("Turn");
  _turn->Place(ui::Anchor::Center, {0, 0}, {0, 0});
  // The picture points down; turned over, with its tip on the point, it stands below the point pointing up.
  arrow = _turn->AddChild<ui::Image>("Picture");
  arrow->SetAnchor(ui::Anchor::Center);
  arrow->SetPivot({0.5f, 0.95f}).SetPosition({0, 0}).SetSize(kArrowSize);
  arrow->SetRotation(180);
  arrow->SetSprite("ui/arrow").SetPreserveAspect(true);
  arrow->SetRaycastTarget(false);
  // The hand's fingertip sits on the point, the hand below it.
  _hand = _turn->AddChild<ui::Image>("Hand");
  _hand->SetAnchor(ui::Anchor::Center);
  // With a 150 by 150 picture this pivot lies 63 units from the left edge and 9 from the top.
  _hand->SetPivot({0.42f, 0.06f}).SetPosition({0, 0}).SetSize(kHandSize);
  _hand->SetSprite("icons/hand").SetPreserveAspect(true);
  _hand->SetRaycastTarget(false);
  _hand->SetActive(false);
  _root->SetActive(false);
}

// The tweens loop without end, so they are killed here rather than left running on the arrow's
// nodes.
TutorArrow::~TutorArrow() { Rewind(); }

// Every placement starts here. A tween killed midway leaves its node offset or enlarged, so the
// bob and the scale go back to rest before the next animation starts from them. The root keeps its
// position, since each caller sets it right afterwards through FollowTip.
void TutorArrow::Rewind() {
  for (auto* t : {&_moveTween, &_bobTween, &_pulseTween}) {
    if (*t) (*t)->Kill();
    t->reset();
  }
  _bob->SetPosition({0, 0});
  _turn->SetScale(1.0f);
}

bool TutorArrow::ShowsHand() const { return _hand->ActiveSelf(); }

void TutorArrow::SetActive(bool active) { _root->SetActive(active); }

void TutorArrow::FollowTip(Vec2 tip) { _root->SetPosition(_root->PositionForCanvasPoint(tip)); }

void TutorArrow::SetArrowDir(Vec2 tip, ArrowPosition dir) {
  Rewind();
  const ArrowDirection d = ArrowDirectionOf(dir);
  arrow->SetActive(true);
  _hand->SetActive(false);
  FollowTip(tip);
  // Counter-clockwise turns; the node turns clockwise.
  _turn->SetRotation(-d.rotation);
  // For top, the turn of 180 degrees cancels the picture's own 180, so it points down at the tip,
  // and the bob lifts it 30 units and brings it back.
  _bobTween = ui::DoMove(*_bob, d.bob, kBobTime);
  _bobTween->SetEase(tween::Ease::InOutSine).SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
}

void TutorArrow::SetArrowPos(Vec2 pos) {
  Rewind();
  arrow->SetActive(false);
  _hand->SetActive(true);
  _turn->SetRotation(0);
  FollowTip(pos);
  // Grows the hand to 1.2 times its size in half a second and shrinks it again. The scaled node's
  // origin is the fingertip, which therefore stays on the point.
  _pulseTween = ui::DoScale(*_turn, kPulse, kPulseTime);
  _pulseTween->SetEase(tween::Ease::InBack).SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
}

void TutorArrow::SetArrowMove(Vec2 pos, Vec2 targetPos) {
  Rewind();
  arrow->SetActive(false);
  _hand->SetActive(true);
  _turn->SetRotation(0);
  FollowTip(pos);
  _moveTween = ui::DoMove(*_root, _root->PositionForCanvasPoint(targetPos), kSlideTime);
  // Restart jumps back to the first cell after each slide. Yoyo would also show the hand going
  // backwards, which teaches the wrong direction.
  _moveTween->SetEase(tween::Ease::InOutSine).SetLoops(tween::kInfiniteLoops, tween::LoopType::Restart);
  _moveTween->SetEssentialMotion();  // the slide is the lesson: which item goes onto which
}

// ---- Overlay -------------------------------------------------------------------------------------------------

TutorOverlayView::TutorOverlayView(ui::Node& parent, TutorScreenController& controller, Layout layout)
    : _controller(controller), _layout(std::move(layout)) {
  _root = parent.AddChild<ui::Node>(kName);
  _root->Stretch();
  auto onDown = [this](Vec2 p) { OnPointerDown(p); };
  auto passes = [this](const ui::Node& target, Vec2 p) { return LetsThrough(target, p); };
  // Added first, so the shades and the arrow lie above it. It has no visible colour but still
  // takes touches, including those in the clear area.
  _catcher = _root->AddChild<ui::Image>("Catcher");
  _catcher->Stretch();
  _catcher->SetColor(Color(0, 0, 0, 0));
  _catcher->SetRaycastTarget(true);
  _catcher->AddComponent<OverlayTouch>(onDown, passes);
  const char* names[] = {"ShadeTop", "ShadeBottom", "ShadeLeft", "ShadeRight"};
  for (int i = 0; i < 4; ++i) {
    _shades[i] = _root->AddChild<ui::Image>(names[i]);
    _shades[i]->Place(ui::Anchor::TopLeft, {0, 0}, {0, 0});
    _shades[i]->SetColor(kShade);
    _shades[i]->SetRaycastTarget(true);
    _shades[i]->AddComponent<OverlayTouch>(onDown, passes);
  }
  _arrow = std::make_unique<TutorArrow>(*_root);
  _root->AddComponent<OverlayTicker>([this] { Refresh(); });
  _root->SetActive(false);

  // Subscribing delivers the current value at once, so Apply and Place may run inside this
  // constructor. The shades, the catcher and the arrow must exist by then.
  _subscriptions.Add(_controller.StateValue().Subscribe([this](const TutorOverlayState& s) { Apply(s); }));
  _subscriptions.Add(_controller.ArrowValue().Subscribe([this](const ArrowPlacement& p) { Place(p); }));
}

TutorOverlayView::~TutorOverlayView() {
  // The order matters: first no more state changes can reach the view, then the arrow rewinds its
  // nodes while they still exist, and last the nodes leave the tree.
  _subscriptions.Dispose();
  _arrow.reset();
  _root->RemoveFromParent();
}

// A first target that can report its rectangle is asked afresh, and its "none" stands even if the
// state recorded a rectangle earlier. The recorded one serves only when there is no target or the
// target has no canvasRect.
std::optional<Rect> TutorOverlayView::LiveHighlight() const {
  const auto& objects = _controller.HighlightedObjects();
  if (objects.empty() || !objects.front().canvasRect) return _controller.State().highlighted;
  return objects.front().canvasRect();
}

void TutorOverlayView::ShadeAround(std::optional<Rect> clear, float alpha, bool catchAll) {
  _cleared = clear;
  const Rect screen = CanvasBounds(*_root);
  auto set = [&](ui::Image* shade, Rect r) {
    // The rects are in canvas coordinates and the shades are placed relative to the root's corner,
    // hence the subtraction. A clear area reaching past the screen's edge would give a negative
    // size, which becomes zero.
    shade->SetPosition({r.x - screen.x, r.y - screen.y});
    shade->SetSize({std::max(0.0f, r.w), std::max(0.0f, r.h)});
    shade->SetAlpha(alpha);
  };
  // With nothing to leave clear, the first shade covers the whole screen and the others shrink to
  // nothing.
  if (!clear) {
    set(_shades[0], screen);
    for (int i = 1; i < 4; ++i) set(_shades[i], {0, 0, 0, 0});
  } else {
    // The top and bottom shades span the full width, the side ones only the height of the gap, so
    // none overlap and darken twice. On a 1000 by 600 screen with {400, 200, 100, 50} clear, they
    // are 200 and 350 high, and 400 and 500 wide.
    const Rect c = *clear;
    set(_shades[0], {screen.x, screen.y, screen.w, c.y - screen.y});
    set(_shades[1], {screen.x, c.Bottom(), screen.w, screen.Bottom() - c.Bottom()});
    set(_shades[2], {screen.x, c.y, c.x - screen.x, c.h});
    set(_shades[3], {c.Right(), c.y, screen.Right() - c.Right(), c.h});
  }
  _catcher->SetActive(catchAll);
}

void TutorOverlayView::Apply(const TutorOverlayState& state) {
  const OverlayMode mode = state.Mode();
  _root->SetActive(mode != OverlayMode::off);
  _arrow->SetActive(state.arrow);
  switch (mode) {
    case OverlayMode::off: break;
    case OverlayMode::merging:
      // With the catcher off, touches in the board's gap reach the board, while the shades around
      // it still take theirs.
      ShadeAround(_layout.boardRect ? _layout.boardRect() : std::nullopt, kShadeOverBoard, false);
      break;
    case OverlayMode::highlight: {
      std::optional<Rect> clear = LiveHighlight();
      if (clear) *clear = Inflate(*clear, kHighlightPadding);
      // Without a rectangle there is nothing to point at, so the arrow stays hidden even if the
      // state asks for it. Refresh applies the state again once the button has a place on screen.
      _arrow->SetActive(state.arrow && clear.has_value());
      ShadeAround(clear, kShadeAroundButton, true);
      break;
    }
    case OverlayMode::message: ShadeAround(std::nullopt, kShadeAroundButton, true); break;
    // An alpha of zero blocks touches without darkening the screen.
    case OverlayMode::blocking: ShadeAround(std::nullopt, 0.0f, true); break;
  }
  KeepInPlace();
  HideUnderLaterScreens();
}

void TutorOverlayView::Place(const ArrowPlacement& placement) {
  switch (placement.kind) {
    case ArrowPlacement::Kind::none: break;
    case ArrowPlacement::Kind::direction: {
      // The button's present place wins over the position stored in the placement, which may be
      // out of date. For {100, 200, 80, 40} and top, the tip lands at (140, 186), on the edge of
      // the padded gap.
      const auto live = LiveHighlight();
      _arrow->SetArrowDir(live ? TipOn(Inflate(*live, kHighlightPadding), placement.direction) : placement.from,
                          placement.direction);
      break;
    }
    case ArrowPlacement::Kind::pulse: _arrow->SetArrowPos(placement.from); break;
    case ArrowPlacement::Kind::slide: _arrow->SetArrowMove(placement.from, placement.to); break;
  }
}

// The overlay lives among the screens: right above the screen that holds the highlighted button, under every
// screen that opens later (a popup the hand-in brings answers its own taps), and under all of them while it
// points at the board or at a button outside the screens.
void TutorOverlayView::KeepInPlace() {
  ui::Node* screens = _root->Parent();
  if (!screens) return;
  const int current = _root->SiblingIndex();
  const OverlayMode mode = _controller.State().Mode();
  if (mode == OverlayMode::message || mode == OverlayMode::blocking) {
    // This runs every frame, so the order is touched only when it is wrong.
    if (current != static_cast<int>(screens->ChildCount()) - 1) _root->SetAsLastSibling();
    return;
  }
  const ui::Node* holder = nullptr;
  const auto& objects = _controller.HighlightedObjects();
  // The identity is a raw address, so exists() is asked before the pointer is followed.
  if (mode == OverlayMode::highlight && !objects.empty() && (!objects.front().exists || objects.front().exists())) {
    // Climbs from the button to the direct child of the screens' parent. A button outside the
    // screens ends in null, which sends the overlay to the bottom.
    holder = static_cast<const ui::Node*>(objects.front().identity);
    while (holder && holder->Parent() != screens) holder = holder->Parent();
  }
  if (!holder || holder == _root) {
    if (current != 0) _root->SetSiblingIndex(0);
    return;
  }
  const int after = holder->SiblingIndex();
  if (current == after + 1) return;
  // Taking the overlay out first shifts later siblings down by one. With the overlay at 0 and the
  // holder at 2, the holder drops to 1, so index 2 is right above it. With the overlay at 3 and
  // the holder at 1, nothing below moves and the index is also 2.
  _root->SetSiblingIndex(current < after ? after : after + 1);
}

// A screen that opened later (the hand-in's rewards, the next order's story) covers what the overlay frames:
// the shade and the arrow wait unseen under it until it has gone, so the arrow never points at a covered button.
void TutorOverlayView::HideUnderLaterScreens() {
  const ui::Node* screens = _root->Parent();
  if (!screens) return;
  const auto& siblings = screens->Children();
  // Only siblings above the overlay count, and inactive ones do not cover it. For a message or a
  // blocking overlay, KeepInPlace has just made it the last sibling, so nothing can.
  const bool covered = std::any_of(siblings.begin() + _root->SiblingIndex() + 1, siblings.end(),
                                   [](const auto& screen) { return screen->ActiveSelf(); });
  _root->Group().SetAlpha(covered ? 0.0f : 1.0f);
}

void TutorOverlayView::Refresh() {
  KeepInPlace();
  HideUnderLaterScreens();
  const TutorOverlayState& state = _controller.State();
  if (state.Mode() != OverlayMode::highlight) return;
  const auto live = LiveHighlight();
  const std::optional<Rect> padded = live ? std::optional<Rect>(Inflate(*live, kHighlightPadding)) : std::nullopt;
  // ShadeAround stored the padded rect it last used, so a button that has not moved costs no new
  // layout.
  if (_cleared == padded) return;
  Apply(state);
  // Only the tip moves. Going through Place would restart the bob on every frame in which the
  // button moves.
  if (padded && _controller.Arrow().kind == ArrowPlacement::Kind::direction)
    _arrow->FollowTip(TipOn(*padded, _controller.Arrow().direction));
}

// Lists each hit node followed by its ancestors, so a press on a label also contains its button.
// Nodes can appear more than once, which is harmless because callers only search for an address.
// Without a hit test the list is empty.
std::vector<const void*> TutorOverlayView::HitsUnder(Vec2 canvasPoint) const {
  std::vector<const void*> hits;
  if (_layout.hitTest) {
    for (const ui::Node* node : _layout.hitTest(canvasPoint)) {
      // A press on a button's label is a press on the button.
      for (const ui::Node* n = node; n; n = n->Parent()) hits.push_back(n);
    }
  }
  return hits;
}

void TutorOverlayView::OnPointerDown(Vec2 canvasPoint) { _controller.OnOverlayPointerDown(HitsUnder(canvasPoint)); }

// What OnPointerDown hands on: while a button is highlighted, a press on it (or on its label) beneath the overlay.
bool TutorOverlayView::LetsThrough(const ui::Node& target, Vec2 canvasPoint) const {
  if (_controller.State().Mode() != OverlayMode::highlight) return false;
  const auto hits = HitsUnder(canvasPoint);
  for (const TutorTarget& object : _controller.HighlightedObjects()) {
    if (object.exists && !object.exists()) continue;
    const auto* button = static_cast<const ui::Node*>(object.identity);
    if (!button || std::find(hits.begin(), hits.end(), object.identity) == hits.end()) continue;
    // Being among the hits is not enough, since a panel holding the button is there too as an
    // ancestor. The target itself must be the button or lie inside it: the label passes, the panel
    // does not.
    if (&target == button || target.IsDescendantOf(button)) return true;
  }
  return false;
}

}  // namespace plumbelle

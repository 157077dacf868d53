/*
 * Keeps a tree of rectangles with attached components and drives both frame by frame. Parents own
 * their children through shared pointers while children point back with a raw pointer, so Attach
 * and RemoveFromParent change both sides together. Rectangles and matrices are not stored but
 * computed through the parent chain when asked for. Activity changes pass down the tree as enable
 * and disable hooks, Destroy only queues a node until ProcessPendingDestroys runs, and UpdateTree
 * works on snapshots because updates may change the tree.
 */
#include "engine/ui/node.h"

#include <algorithm>

namespace plumbelle::ui {

namespace {
// Weak pointers let a queued node die early; it is then skipped.
std::vector<std::weak_ptr<Node>>& PendingDestroys() {
  static std::vector<std::weak_ptr<Node>> pending;
  return pending;
}
}  // namespace

Vec2 AnchorPoint(Anchor anchor) {
  switch (anchor) {
    case Anchor::TopLeft: return {0, 0};
    case Anchor::Top: return {0.5f, 0};
    case Anchor::TopRight: return {1, 0};
    case Anchor::Left: return {0, 0.5f};
    case Anchor::Center: return {0.5f, 0.5f};
    case Anchor::Right: return {1, 0.5f};
    case Anchor::BottomLeft: return {0, 1};
    case Anchor::Bottom: return {0.5f, 1};
    case Anchor::BottomRight: return {1, 1};
  }
  return {0.5f, 0.5f};
}

// ---- Component ----

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // Under an inactive node only the flag changes; PropagateActive reads it and calls the hook when
  // the node becomes active.
  if (_node && _node->ActiveInHierarchy()) {
    if (enabled)
      OnEnable();
    else
      OnDisable();
  }
}

bool Component::IsActiveAndEnabled() const { return _enabled && _node && _node->ActiveInHierarchy(); }

// ---- Node: tree ----

Node::Node(std::string name) : _name(std::move(name)) {}

Node::~Node() = default;

Node* Node::Attach(std::shared_ptr<Node> child, int index) {
  // Refusing an ancestor of this node keeps the tree free of cycles, on which the parent walks
  // would never end.
  if (!child || child.get() == this || IsDescendantOf(child.get())) return nullptr;
  // Detaching comes first, so for a move within the same parent the index counts the list without
  // the child.
  if (child->_parent) child->RemoveFromParent();
  child->_parent = this;
  Node* raw = child.get();
  if (index < 0 || index >= static_cast<int>(_children.size()))
    _children.push_back(std::move(child));
  else
    _children.insert(_children.begin() + index, std::move(child));
  return raw;
}

std::shared_ptr<Node> Node::RemoveFromParent() {
  // The parent's list may hold the last reference, so this one must exist before the erase. The
  // node has to be owned by a shared_ptr.
  std::shared_ptr<Node> self = shared_from_this();
  if (!_parent) return self;
  auto& siblings = _parent->_children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
  _parent = nullptr;
  return self;
}

void Node::Destroy() {
  if (_destroyPending) return;
  _destroyPending = true;
  PendingDestroys().push_back(weak_from_this());
}

void Node::NotifyDestroy() {
  const bool active = ActiveInHierarchy();
  for (const auto& c : _components) {
    if (active && c->_enabled) c->OnDisable();
    c->OnDestroy();
  }
  for (const auto& child : _children) child->NotifyDestroy();
}

void Node::ProcessPendingDestroys() {
  // Taking the queue first sends any Destroy called from a hook to the next run.
  auto pending = std::move(PendingDestroys());
  PendingDestroys().clear();
  for (const auto& weak : pending) {
    if (auto node = weak.lock()) {
      // Hooks run while the node is still attached, since the active check looks up through the
      // ancestors.
      node->NotifyDestroy();
      node->RemoveFromParent();
    }
  }
}

int Node::SiblingIndex() const {
  if (!_parent) return 0;
  const auto& s = _parent->_children;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i].get() == this) return static_cast<int>(i);
  return -1;
}

void Node::SetSiblingIndex(int index) {
  if (!_parent) return;
  auto& s = _parent->_children;
  const int current = SiblingIndex();
  if (current < 0) return;
  auto self = s[static_cast<std::size_t>(current)];
  s.erase(s.begin() + current);
  // The upper bound is taken after the erase: with 4 siblings SetAsLastSibling passes 4, which
  // clamps to 3 and appends.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
  if (_parent) SetSiblingIndex(static_cast<int>(_parent->_children.size()));
}
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

Node* Node::Root() {
  Node* n = this;
  while (n->_parent) n = n->_parent;
  return n;
}

bool Node::IsDescendantOf(const Node* ancestor) const {
  for (const Node* n = _parent; n; n = n->_parent)
    if (n == ancestor) return true;
  return false;
}

Node* Node::FindChild(std::string_view name) const {
  // Scene roots are see-through; an active match wins over an inactive one (pools keep same-named views).
  Node* inactive = nullptr;
  for (const auto& c : _children) {
    if (c->_pathRoot) {
      if (Node* found = c->FindChild(name)) {
        if (found->ActiveSelf()) return found;
        if (!inactive) inactive = found;
      }
      continue;
    }
    if (c->_name == name) {
      if (c->_active) return c.get();
      if (!inactive) inactive = c.get();
    }
  }
  return inactive;
}

Node* Node::FindByPath(std::string_view path) const {
  const Node* current = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty segments are skipped, so "a//b" equals "a/b" and an empty path returns this node.
    if (segment.empty()) continue;
    current = current->FindChild(segment);
    if (!current) return nullptr;
  }
  return const_cast<Node*>(current);
}

std::string Node::Path() const {
  std::vector<const std::string*> parts;
  // Stops below the tree's root or the nearest path root, neither of which appears in the path.
  for (const Node* n = this; n && n->_parent && !n->_pathRoot; n = n->_parent) parts.push_back(&n->_name);
  std::string path;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += **it;
  }
  return path;
}

// ---- Node: rectangle ----

Node& Node::SetAnchors(Vec2 min, Vec2 max) {
  _anchorMin = min;
  _anchorMax = max;
  return *this;
}
Node& Node::SetAnchor(Anchor anchor) {
  const Vec2 p = AnchorPoint(anchor);
  // The pivot follows the anchor, so BottomRight with position (-10, -10) keeps the node's corner
  // 10 inside the parent's corner on both axes.
  _anchorMin = _anchorMax = _pivot = p;
  return *this;
}
Node& Node::SetPivot(Vec2 pivot) {
  _pivot = pivot;
  return *this;
}
Node& Node::SetPosition(Vec2 position) {
  _position = position;
  return *this;
}
Node& Node::SetSize(Vec2 size) {
  _size = size;
  return *this;
}
Node& Node::Place(Anchor anchor, Vec2 position, Vec2 size) {
  SetAnchor(anchor);
  _position = position;
  _size = size;
  return *this;
}
Node& Node::Stretch(float left, float top, float right, float bottom) {
  _anchorMin = {0, 0};
  _anchorMax = {1, 1};
  _pivot = {0.5f, 0.5f};
  // With left 10, right 30 and a 200 wide parent, size -40 gives width 160, position -10 puts the
  // centre at 90, and the node spans 10 to 170.
  _size = {-(left + right), -(top + bottom)};
  _position = {(left - right) / 2.0f, (top - bottom) / 2.0f};
  return *this;
}
Node& Node::SetScale(Vec2 scale) {
  _scale = scale;
  return *this;
}
Node& Node::SetRotation(float degrees) {
  _rotation = degrees;
  return *this;
}

Vec2 Node::RectSize() const {
  if (!_parent) return _size;
  return Scale(_anchorMax - _anchorMin, _parent->RectSize()) + _size;
}

// The pivot is the origin of local space: 100 by 50 with a centred pivot gives {-50, -25, 100,
// 50}.
Rect Node::LocalRect() const {
  const Vec2 s = RectSize();
  return {-_pivot.x * s.x, -_pivot.y * s.y, s.x, s.y};
}

namespace {
// The point in the parent's space that `position` is measured from.
Vec2 AnchorReference(const Node& n) {
  const Node* parent = n.Parent();
  if (!parent) return {};
  const Rect pr = parent->LocalRect();
  const Vec2 anchor = n.AnchorMin() + Scale(n.AnchorMax() - n.AnchorMin(), n.Pivot());
  return pr.Min() + Scale(anchor, pr.Size());
}
}  // namespace

Affine Node::LocalMatrix() const {
  // The rightmost factor applies first: scale, then rotation, both about the pivot because it is
  // the local origin, then the move into the parent.
  Affine m = Affine::Translation(AnchorReference(*this) + _position);
  if (_rotation != 0.0f) m = m * Affine::Rotation(_rotation);
  const Vec2 s = _scale * _feedbackScale;
  if (s.x != 1.0f || s.y != 1.0f) m = m * Affine::Scaling(s);
  return m;
}

Affine Node::WorldMatrix() const {
  Affine m = LocalMatrix();
  for (const Node* p = _parent; p; p = p->_parent) m = p->LocalMatrix() * m;
  return m;
}

Vec2 Node::PositionForCanvasPoint(Vec2 canvas) const {
  const Vec2 inParent = _parent ? _parent->CanvasToLocal(canvas) : canvas;
  return inParent - AnchorReference(*this);
}

// ---- Node: state ----

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->_parent)
    if (!n->_active) return false;
  return true;
}

void Node::SetActive(bool active) {
  if (_active == active) return;
  // Comparing before and after means a flip below an inactive parent fires no hooks; the flag
  // counts once the ancestors are active.
  const bool before = ActiveInHierarchy();
  _active = active;
  const bool after = ActiveInHierarchy();
  if (before != after) PropagateActive(after);
}

void Node::PropagateActive(bool active) {
  // Hooks may detach this node or edit its lists, so it holds itself and walks copies.
  auto self = shared_from_this();
  OnActiveInHierarchyChanged(active);
  const auto components = _components;
  for (const auto& c : components) {
    if (!c->_enabled) continue;
    if (active)
      c->OnEnable();
    else
      c->OnDisable();
  }
  const auto children = _children;
  for (const auto& child : children)
    if (child->_active) child->PropagateActive(active);
}

void Node::SetSortingOrder(int order) { _sortingOrder = order; }
void Node::ClearSortingOrder() { _sortingOrder.reset(); }

// ---- Node: components ----

void Node::AddComponentPtr(std::shared_ptr<Component> component) {
  component->_node = this;
  if (auto* group = dynamic_cast<CanvasGroup*>(component.get()); group && !_group) _group = group;
  _components.push_back(component);
  if (ActiveInHierarchy() && component->_enabled) component->OnEnable();
}

void Node::RemoveComponent(Component* component) {
  auto it = std::find_if(_components.begin(), _components.end(),
                         [component](const auto& c) { return c.get() == component; });
  if (it == _components.end()) return;
  auto keep = *it;
  _components.erase(it);
  // The component is already out of the list, so another CanvasGroup can take over the cached
  // place.
  if (_group == component) _group = GetComponent<CanvasGroup>();
  if (ActiveInHierarchy() && keep->_enabled) keep->OnDisable();
  keep->OnDestroy();
}

CanvasGroup& Node::Group() {
  if (!_group) AddComponent<CanvasGroup>();
  return *_group;
}

// ---- Frame ----

void Node::UpdateTree(Node& root, double dt) {
  // Collects active nodes parent first; pushing children in reverse makes the first child pop
  // first. Nodes added during the updates wait for the next call.
  std::vector<std::shared_ptr<Node>> nodes;
  std::vector<Node*> stack{&root};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (!n->_active) continue;
    nodes.push_back(n->shared_from_this());
    for (auto it = n->_children.rbegin(); it != n->_children.rend(); ++it) stack.push_back(it->get());
  }
  for (const auto& n : nodes) {
    // An earlier node's update may have destroyed or switched off this one.
    if (n->_destroyPending || !n->ActiveInHierarchy()) continue;
    const auto components = n->_components;
    for (const auto& c : components) {
      if (!c->_enabled || c->_node != n.get()) continue;
      if (!c->_started) {
        c->_started = true;
        c->Start();
      }
      // Start may have disabled the component or its node.
      if (c->_enabled && n->ActiveInHierarchy()) c->Update(dt);
    }
    if (n->ActiveInHierarchy()) n->OnUpdate(dt);
  }
}

}  // namespace plumbelle::ui

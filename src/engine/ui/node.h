// Node: one element of the UI tree. A node has a rectangle laid out against its parent (anchors, pivot,
// position, size), a scale and rotation, an active flag, an optional sorting order, a name (nodes are found by
// paths such as "Shop/Close") and components that add behaviour. Subclasses draw (Image, Text, ...).
//
// Layout, as in most UI toolkits: the rectangle's size is (anchorMax − anchorMin) × parent size + size; its
// pivot sits at the point between the anchors weighted by the pivot, moved by position. Canvas units, y down.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/gfx/color.h"
#include "engine/gfx/geometry.h"

namespace plumbelle::gfx {
class Graphics;
}

namespace plumbelle::ui {

class Node;
class CanvasGroup;

// Behaviour attached to a node (selectables, helpers that run every frame). Start runs once before the first
// Update of an active node; OnEnable/OnDisable follow the node's active state in the tree.
class Component {
 public:
  virtual ~Component() = default;
  Node& GetNode() const { return *_node; }
  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

 protected:
  virtual void Start() {}
  virtual void Update(double /*dt*/) {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Node;
  Node* _node = nullptr;
  bool _enabled = true;
  bool _started = false;
};

enum class Anchor { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

struct DrawState {
  gfx::Graphics& graphics;
  Affine world;  // node local → canvas
  float alpha;   // product of the canvas groups above
};

class Node : public std::enable_shared_from_this<Node> {
 public:
  explicit Node(std::string name = {});
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // ---- Tree ----
  template <typename T = Node, typename... Args>
  T* AddChild(std::string name, Args&&... args) {
    auto child = std::make_shared<T>(std::forward<Args>(args)...);
    child->SetName(std::move(name));
    Attach(child);
    return child.get();
  }
  Node* Attach(std::shared_ptr<Node> child, int index = -1);
  // Detaches at once; the returned pointer keeps the node alive.
  std::shared_ptr<Node> RemoveFromParent();
  // Detaches at the end of the frame (see ProcessPendingDestroys), so loops over children stay valid.
  void Destroy();
  bool IsDestroyPending() const { return _destroyPending; }

  Node* Parent() const { return _parent; }
  const std::vector<std::shared_ptr<Node>>& Children() const { return _children; }
  std::size_t ChildCount() const { return _children.size(); }
  Node* Child(std::size_t index) const { return index < _children.size() ? _children[index].get() : nullptr; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  Node* Root();
  bool IsDescendantOf(const Node* ancestor) const;
  std::weak_ptr<Node> Weak() { return weak_from_this(); }

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  Node* FindChild(std::string_view name) const;
  // "Shop/Close": children by name, one level per segment. Nodes marked as path roots (scene roots) are
  // looked through, so a scene's nodes are found without the scene's name.
  Node* FindByPath(std::string_view path) const;
  // The path FindByPath resolves from the nearest path root (or the tree root) to this node.
  std::string Path() const;
  void SetPathRoot(bool pathRoot) { _pathRoot = pathRoot; }
  bool IsPathRoot() const { return _pathRoot; }
  template <typename T>
  T* FindByPathAs(std::string_view path) const {
    return dynamic_cast<T*>(FindByPath(path));
  }

  // ---- Rectangle ----
  Vec2 AnchorMin() const { return _anchorMin; }
  Vec2 AnchorMax() const { return _anchorMax; }
  Vec2 Pivot() const { return _pivot; }
  Vec2 Position() const { return _position; }  // pivot offset from the anchor point
  Vec2 Size() const { return _size; }          // added to the anchored span
  Node& SetAnchors(Vec2 min, Vec2 max);
  Node& SetAnchor(Vec2 both) { return SetAnchors(both, both); }
  Node& SetAnchor(Anchor anchor);  // anchors and pivot at the same named point
  Node& SetPivot(Vec2 pivot);
  Node& SetPosition(Vec2 position);
  Node& SetSize(Vec2 size);
  // Anchored at the named point with this size, placed at `position` from it.
  Node& Place(Anchor anchor, Vec2 position, Vec2 size);
  // Fills the parent, minus the given insets.
  Node& Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);

  Vec2 LocalScale() const { return _scale; }
  Node& SetScale(Vec2 scale);
  Node& SetScale(float uniform) { return SetScale(Vec2{uniform, uniform}); }
  float Rotation() const { return _rotation; }  // degrees, clockwise
  Node& SetRotation(float degrees);

  // The laid-out size and rectangle in the node's own space (origin at the pivot).
  Vec2 RectSize() const;
  Rect LocalRect() const;
  Affine LocalMatrix() const;
  Affine WorldMatrix() const;  // to canvas units
  Vec2 LocalToCanvas(Vec2 local) const { return WorldMatrix().Apply(local); }
  Vec2 CanvasToLocal(Vec2 canvas) const { return WorldMatrix().Inverse().Apply(canvas); }
  Vec2 CanvasCenter() const { return LocalToCanvas(LocalRect().Center()); }
  Vec2 CanvasPivot() const { return LocalToCanvas({0, 0}); }
  // Where a point given in the parent's space must go so the pivot lands on a canvas point.
  Vec2 PositionForCanvasPoint(Vec2 canvas) const;

  // ---- State ----
  void SetActive(bool active);
  bool ActiveSelf() const { return _active; }
  bool ActiveInHierarchy() const;
  // An own sorting order draws this subtree in a layer of its own: higher layers are drawn later (on top).
  void SetSortingOrder(int order);
  void ClearSortingOrder();
  bool OverridesSorting() const { return _sortingOrder.has_value(); }
  int SortingOrder() const { return _sortingOrder.value_or(0); }
  // Whether this node itself catches the pointer when it is hit (its children decide for themselves).
  bool RaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool target) { _raycastTarget = target; }
  // Children are drawn and hit only inside this node's rectangle.
  bool ClipsChildren() const { return _clipChildren; }
  void SetClipsChildren(bool clip) { _clipChildren = clip; }
  // Everything drawn up to the end of this subtree (the nodes before it too) changes seldom: it is kept as one
  // opaque picture and redrawn only when one of those nodes looks different (see LookSignature).
  bool EndsStaticBackdrop() const { return _endsStaticBackdrop; }
  void SetEndsStaticBackdrop(bool ends) { _endsStaticBackdrop = ends; }
  // A transient scale on top of the node's own (button press feedback), kept apart from tweens of the scale.
  void SetFeedbackScale(float scale) { _feedbackScale = scale; }

  // ---- Components ----
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AddComponentPtr(std::move(c));
    return raw;
  }
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->_parent)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  void RemoveComponent(Component* component);
  const std::vector<std::shared_ptr<Component>>& Components() const { return _components; }
  // The canvas group on this node, added on first use.
  CanvasGroup& Group();
  CanvasGroup* GetCanvasGroup() const { return _group; }

  // ---- Frame ----
  // Draws this node's own content (not its children).
  virtual void Draw(const DrawState&) const {}
  // A hash of everything Draw depends on besides the transform and alpha: a node that draws must change it
  // whenever its picture would change, or a kept backdrop would show it stale.
  virtual std::size_t LookSignature() const { return 0; }
  // Runs every frame on active nodes after their components.
  virtual void OnUpdate(double /*dt*/) {}

  // Starts and updates every active component and node of the tree below `root`, then nothing else.
  static void UpdateTree(Node& root, double dt);
  // Detaches the nodes whose Destroy() was called. The runtime calls it at the end of every frame.
  static void ProcessPendingDestroys();

 protected:
  virtual void OnActiveInHierarchyChanged(bool /*active*/) {}

 private:
  void AddComponentPtr(std::shared_ptr<Component> component);
  void PropagateActive(bool active);
  void NotifyDestroy();

  std::string _name;
  Node* _parent = nullptr;
  std::vector<std::shared_ptr<Node>> _children;
  std::vector<std::shared_ptr<Component>> _components;
  CanvasGroup* _group = nullptr;

  Vec2 _anchorMin{0.5f, 0.5f};
  Vec2 _anchorMax{0.5f, 0.5f};
  Vec2 _pivot{0.5f, 0.5f};
  Vec2 _position{};
  Vec2 _size{100.0f, 100.0f};
  Vec2 _scale{1.0f, 1.0f};
  float _rotation = 0.0f;
  float _feedbackScale = 1.0f;

  bool _active = true;
  bool _raycastTarget = false;
  bool _clipChildren = false;
  bool _endsStaticBackdrop = false;
  bool _pathRoot = false;
  bool _destroyPending = false;
  std::optional<int> _sortingOrder;
};

// Opacity and touch switches of a subtree.
class CanvasGroup final : public Component {
 public:
  float Alpha() const { return _alpha; }
  void SetAlpha(float alpha) { _alpha = alpha; }
  // false: the pointer passes through the whole subtree.
  bool BlocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }
  // false: the subtree still catches the pointer but nothing in it reacts.
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable) { _interactable = interactable; }

 private:
  float _alpha = 1.0f;
  bool _blocksRaycasts = true;
  bool _interactable = true;
};

Vec2 AnchorPoint(Anchor anchor);

}  // namespace plumbelle::ui

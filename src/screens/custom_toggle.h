// CustomToggle: an on/off switch drawn as two layers (the "on" layer fades in, the "off" layer out) that can
// mirror a linked toggle and belong to a CustomOptionGroup. In a group that allows one active toggle it is a
// radio button (tapping the one that is on does nothing); a group may instead keep two on at once (the last
// chosen and the new one). The tutorial blocks toggles it does not want tapped.
#pragma once

#include <functional>
#include <vector>

#include "engine/ui/node.h"

namespace plumbelle {

class ClickListener;
class CustomOptionGroup;

class CustomToggle final : public ui::Component {
 public:
  using Listener = std::function<void(bool)>;
  using ListenerId = std::size_t;

  bool IsOn = false;
  ui::Node* ActiveCG = nullptr;    // optional: the "on" layer
  ui::Node* InactiveCG = nullptr;  // optional: the "off" layer
  CustomOptionGroup* customOptionGroup = nullptr;
  CustomToggle* LinkedToggle = nullptr;
  float MaxInactiveOpacity = 1.0f;
  double transitionDuration = 0.01;
  bool IsBlocked = false;

  void Toggle(bool isOn, bool callByLinked);
  void AddListener(Listener listener) { AddListenerWithId(std::move(listener)); }
  ListenerId AddListenerWithId(Listener listener);
  // Removed on the next frame, so a listener may remove itself while the listeners run.
  void RemoveListener(ListenerId id) { _toRemove.push_back(id); }

  // A tap on the toggle (its ClickListener runs this).
  void OnClick();

 protected:
  void Start() override;
  void Update(double dt) override;

 private:
  void RunListeners(bool isOn);
  struct Entry {
    ListenerId id;
    Listener listener;
  };
  std::vector<Entry> _listeners;
  std::vector<ListenerId> _toRemove;
  ListenerId _nextId = 0;
  float _activeTarget = 0, _inactiveTarget = 0;
  bool _fading = false;
};

class CustomOptionGroup final : public ui::Component {
 public:
  std::vector<CustomToggle*> Toggles;
  bool ShouldAlwaysActive = false;
  bool IsTwoTogglesActive = false;
  CustomToggle* lastActiveCustomToggle = nullptr;

  void DisableAllToggleExcluding(CustomToggle* toggle);
  // Finds the toggles below the group (switched-off ones too) and settles which is on.
  void CollectToggles();

 protected:
  void Start() override { CollectToggles(); }
};

}  // namespace plumbelle

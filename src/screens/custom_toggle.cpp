/*
 * Turns clicks into an on/off state, tells the listeners and fades two layers to match. Toggle
 * sets the state and the fade targets; Update then moves the opacities towards them frame by
 * frame. A group keeps its members exclusive by switching the others off through the same Toggle,
 * so their listeners run too.
 */
#include "screens/custom_toggle.h"

#include <algorithm>

#include "screens/click_listener.h"

namespace plumbelle {

namespace {

// Depth first, a node before its children; this order decides which toggle a group treats as its
// first.
void FindToggles(ui::Node& node, std::vector<CustomToggle*>& out) {
  for (const auto& component : node.Components())
    if (auto* toggle = dynamic_cast<CustomToggle*>(component.get())) out.push_back(toggle);
  for (std::size_t i = 0; i < node.ChildCount(); ++i) FindToggles(*node.Child(i), out);
}

void SetOpacity(ui::Node* layer, float alpha) {
  if (layer) layer->Group().SetAlpha(alpha);
}

float Opacity(ui::Node* layer) { return layer ? layer->Group().Alpha() : 0.0f; }

// Clamped at `to`, so a fade lands exactly on its target, which the equality test in Update needs.
float Step(float from, float to, float amount) {
  return from < to ? std::min(to, from + amount) : std::max(to, from - amount);
}

}  // namespace

void CustomToggle::Start() {
  auto* click = GetNode().GetComponent<ClickListener>();
  if (!click) click = GetNode().AddComponent<ClickListener>();
  click->action.AddListener([this] { OnClick(); });
  // The layers show the state it starts in at once.
  _activeTarget = IsOn ? 1.0f : 0.0f;
  _inactiveTarget = IsOn ? 0.0f : MaxInactiveOpacity;
  SetOpacity(ActiveCG, _activeTarget);
  SetOpacity(InactiveCG, _inactiveTarget);
  // The own state does not change here, so no listener of this toggle runs; the call brings a
  // linked toggle to the same state.
  Toggle(IsOn, false);
}

CustomToggle::ListenerId CustomToggle::AddListenerWithId(Listener listener) {
  _listeners.push_back({++_nextId, std::move(listener)});
  return _nextId;
}

void CustomToggle::RunListeners(bool isOn) {
  const auto listeners = _listeners;  // a listener may add or remove listeners
  for (const auto& entry : listeners) entry.listener(isOn);
}

void CustomToggle::OnClick() {
  if (IsBlocked) return;
  if (customOptionGroup && IsOn) {
    // With two allowed, a click on a toggle that is on goes on: Toggle would return early for an
    // unchanged state, so the listeners are run directly.
    if (!customOptionGroup->IsTwoTogglesActive) return;  // a radio button that is on stays on
    customOptionGroup->DisableAllToggleExcluding(this);
    RunListeners(true);
    return;
  }
  if (customOptionGroup) customOptionGroup->DisableAllToggleExcluding(this);
  Toggle(!IsOn, false);
}

void CustomToggle::Toggle(bool isOn, bool callByLinked) {
  if (!callByLinked && LinkedToggle) {
    // Passing true keeps the partner from calling back, so two toggles linked to each other do not
    // recurse forever. This comes before the early return, so the partner is matched even when
    // this toggle already has the state.
    LinkedToggle->Toggle(isOn, true);
    if (LinkedToggle->customOptionGroup) LinkedToggle->customOptionGroup->DisableAllToggleExcluding(LinkedToggle);
  }
  if (isOn == IsOn) return;
  // Listeners run while IsOn still holds the old value; the new one is their argument.
  RunListeners(isOn);
  IsOn = isOn;
  _activeTarget = isOn ? 1.0f : 0.0f;
  _inactiveTarget = isOn ? 0.0f : MaxInactiveOpacity;
  _fading = true;
}

void CustomToggle::Update(double dt) {
  // Queued removals take effect only here, so a listener whose id is queued can still be run until
  // the next Update.
  if (!_toRemove.empty()) {
    for (ListenerId id : _toRemove)
      std::erase_if(_listeners, [id](const Entry& e) { return e.id == id; });
    _toRemove.clear();
  }
  if (!_fading) return;
  const float amount =
      transitionDuration > 0 ? static_cast<float>(dt / transitionDuration) : 1.0f;
  SetOpacity(ActiveCG, Step(Opacity(ActiveCG), _activeTarget, amount));
  // Scaled by its own range so both layers finish together: at a maximum of 0.5 and an amount of
  // 0.25, the active layer moves 0.25 and this one 0.125, four steps each. The 0.01 floor keeps
  // the step above zero when the maximum is 0.
  SetOpacity(InactiveCG, Step(Opacity(InactiveCG), _inactiveTarget, amount * std::max(MaxInactiveOpacity, 0.01f)));
  const bool done = (!ActiveCG || Opacity(ActiveCG) == _activeTarget) &&
                    (!InactiveCG || Opacity(InactiveCG) == _inactiveTarget);
  if (done) _fading = false;
}

void CustomOptionGroup::CollectToggles() {
  Toggles.clear();
  FindToggles(GetNode(), Toggles);
  for (auto* toggle : Toggles) toggle->customOptionGroup = this;
  if (Toggles.empty()) return;
  auto on = std::find_if(Toggles.begin(), Toggles.end(), [](CustomToggle* t) { return t->IsOn; });
  if (on == Toggles.end() && ShouldAlwaysActive) {
    Toggles.front()->Toggle(true, false);
    on = Toggles.begin();
  }
  if (on == Toggles.end()) return;
  // If several start on, the first found stays and the loop switches the rest off, even where two
  // may be active.
  lastActiveCustomToggle = *on;
  for (auto* toggle : Toggles)
    if (toggle != lastActiveCustomToggle) toggle->Toggle(false, false);
}

void CustomOptionGroup::DisableAllToggleExcluding(CustomToggle* toggle) {
  for (auto* other : Toggles) {
    if (other == toggle) continue;
    // The previously chosen toggle is spared: with A last, choosing B leaves A on; choosing C then
    // spares B and switches A off.
    if (IsTwoTogglesActive && other == lastActiveCustomToggle) continue;
    other->Toggle(false, false);
  }
  lastActiveCustomToggle = toggle;
}

}  // namespace plumbelle

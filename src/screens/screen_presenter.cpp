/*
 * Switches a screen's node on and off and runs its transitions. ShowOnPosition marks the screen as
 * open; without a show transition it also runs the show handler and activates the screen at once.
 * With one, PerformShowAnimationWhenReady does the rest: it plays the transition now, or leaves it
 * for Update until ReadyToShow is true. MoveToInitialPosition is the way back.
 */
#include "screens/screen_presenter.h"

#include "engine/ui/node_tweens.h"

namespace plumbelle {

namespace {
ui::Node* PanelOf(ui::CanvasGroup& group) { return group.GetNode().Child(0); }
}  // namespace

// The fade gets only its end value, while the panel is first set to its starting scale. A root
// without a panel just fades. Both tweens last `duration`, and the fade alone reports the end.
void PopupTransition::PerformAnimation(std::function<void()> onEndCallback) {
  _isPlaying = true;
  const bool in = _direction == Direction::In;
  auto fade = ui::DoFade(*_canvasGroup, in ? 1.0f : 0.0f, duration);
  if (ui::Node* panel = PanelOf(*_canvasGroup)) {
    panel->SetScale(in ? 0.1f : 1.0f);
    ui::DoScale(*panel, in ? 1.0f : 0.1f, duration)->SetEase(in ? tween::Ease::OutCubic : tween::Ease::InCubic);
  }
  // `_isPlaying` is cleared after the callback, so IsPlaying still says true inside it.
  fade->OnComplete([this, onEndCallback = std::move(onEndCallback)] {
    if (onEndCallback) onEndCallback();
    _isPlaying = false;
  });
}

// Wraps the old handler and the new one in one function, so handlers run in the order they were
// added: a, then b, then c.
void ScreenPresenter::AddOnShow(std::function<void(const std::any&)> handler) {
  if (!OnShowCallback) {
    OnShowCallback = std::move(handler);
    return;
  }
  OnShowCallback = [first = std::move(OnShowCallback), second = std::move(handler)](const std::any& data) {
    first(data);
    second(data);
  };
}

void ScreenPresenter::AddOnHide(std::function<void()> handler) {
  if (!OnHideCallback) {
    OnHideCallback = std::move(handler);
    return;
  }
  OnHideCallback = [first = std::move(OnHideCallback), second = std::move(handler)] {
    first();
    second();
  };
}

void ScreenPresenter::InstallPopupTransitions() {
  OnShowTransitionAnimation = std::make_unique<PopupTransition>(GetCanvasGroup(), PopupTransition::Direction::In);
  OnHideTransitionAnimation = std::make_unique<PopupTransition>(GetCanvasGroup(), PopupTransition::Direction::Out);
}

// Fetches the group on demand, since transitions may be installed before Start or OnEnable has
// run.
ui::CanvasGroup& ScreenPresenter::GetCanvasGroup() {
  if (!_canvasGroup) _canvasGroup = &GetNode().Group();
  return *_canvasGroup;
}

void ScreenPresenter::Start() { _canvasGroup = &GetNode().Group(); }
void ScreenPresenter::OnEnable() { _canvasGroup = &GetNode().Group(); }

void ScreenPresenter::Update(double) {
  // Screens are authored switched on and invisible; the first frame that sees them so switches them off.
  if (!isInitiallyDisabled && GetCanvasGroup().Alpha() == 0.0f && GetNode().ActiveSelf()) {
    isInitiallyDisabled = true;
    if (!isOnPosition) {
      GetNode().SetActive(false);
      return;
    }
  }
  // The slot is emptied before the call, so the show starts once and not again on the next frame.
  if (_pendingWhenReady && ReadyToShow) std::exchange(_pendingWhenReady, nullptr)();
}

void ScreenPresenter::ShowOnPosition(const std::any& extraData, bool setAsLastSibling) {
  isOnPosition = true;
  // Shown before its first frame: it must not switch itself off afterwards.
  isInitiallyDisabled = true;
  if (setAsLastSibling) SetAsLastSibling();
  if (!OnShowTransitionAnimation) {
    if (OnShowCallback) OnShowCallback(extraData);
    ActivateScreen();
  }
}

void ScreenPresenter::ActivateScreen() {
  auto& group = GetCanvasGroup();
  group.SetAlpha(1.0f);
  GetNode().SetActive(true);
  group.SetBlocksRaycasts(true);
  group.SetInteractable(true);
}

void ScreenPresenter::DeactivateScreen() {
  auto& group = GetCanvasGroup();
  group.SetAlpha(0.0f);
  group.SetBlocksRaycasts(false);
  GetNode().SetActive(false);
}

void ScreenPresenter::SetAsLastSibling() { GetNode().SetAsLastSibling(); }

// The hide handlers run while the node is still switched on, but `isOnPosition` is already false
// for them.
void ScreenPresenter::MoveToInitialPosition() {
  isOnPosition = false;
  if (OnHideCallback) OnHideCallback();
  DeactivateScreen();
}

void ScreenPresenter::PlayShow(std::function<void()> callback) {
  GetNode().SetActive(true);
  // Until the transition ends, touches pass through to what lies beneath.
  GetCanvasGroup().SetBlocksRaycasts(false);
  // The transition may end after the presenter is gone: activation is then skipped, but the
  // callback still runs.
  auto self = weak_from_this();
  OnShowTransitionAnimation->PerformAnimation([self, callback = std::move(callback)] {
    if (auto presenter = self.lock()) presenter->ActivateScreen();
    if (callback) callback();
  });
}

// Without a show transition this returns and drops the callback, as ShowOnPosition has already
// activated the screen. There is one waiting slot, so a later call replaces an earlier one that
// still waits.
void ScreenPresenter::PerformShowAnimationWhenReady(std::function<void()> callback) {
  if (!OnShowTransitionAnimation) return;
  if (!ReadyToShow) {
    // Checked once per frame from Update; the screen is switched on so its updates run.
    GetNode().SetActive(true);
    GetCanvasGroup().SetBlocksRaycasts(false);
    _pendingWhenReady = [this, callback = std::move(callback)]() mutable { PlayShow(std::move(callback)); };
    return;
  }
  PlayShow(std::move(callback));
}

// A second call for the same node returns the presenter it already has, so its handlers and state
// are kept.
ScreenPresenter& PresenterOf(ui::Node& screenRoot) {
  if (auto* presenter = screenRoot.GetComponent<ScreenPresenter>()) return *presenter;
  screenRoot.Group();
  return *screenRoot.AddComponent<ScreenPresenter>();
}

}  // namespace plumbelle

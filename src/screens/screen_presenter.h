// ScreenPresenter: the component on the root of every popup and panel. The navigation system switches the
// screen on and off through it and plays its show and hide transitions. A screen hears that it opens, with its
// payload typed, through its registration with the opener (ScreenOpener::Register); it adds its clean-up to
// OnHideCallback and closes itself through OnClose.
#pragma once

#include <any>
#include <functional>
#include <memory>

#include "engine/tween/tween.h"
#include "engine/ui/node.h"

namespace plumbelle {

class IScreenTransitionAnimation {
 public:
  virtual ~IScreenTransitionAnimation() = default;
  virtual void PerformAnimation(std::function<void()> onEndCallback) = 0;
  virtual bool IsPlaying() const = 0;
};

// A popup coming in fades in over `duration` while its panel (the root's first child) grows from 0.1 to 1;
// going out is the mirror: it fades out while the panel shrinks to 0.1.
class PopupTransition final : public IScreenTransitionAnimation {
 public:
  enum class Direction { In, Out };
  PopupTransition(ui::CanvasGroup& canvasGroup, Direction direction)
      : _canvasGroup(&canvasGroup), _direction(direction) {}
  void PerformAnimation(std::function<void()> onEndCallback) override;
  bool IsPlaying() const override { return _isPlaying; }
  double duration = 0.3;

 private:
  ui::CanvasGroup* _canvasGroup;
  Direction _direction;
  bool _isPlaying = false;
};

class ScreenPresenter final : public ui::Component, public std::enable_shared_from_this<ScreenPresenter> {
 public:
  // Each screen adds its own handler; AddOnHide keeps the ones already there.
  std::function<void()> OnHideCallback;
  void AddOnHide(std::function<void()> handler);
  // Set by the navigation system at each push: closes this screen with the pusher's onDone.
  std::function<void()> OnClose;
  // False for a question that must be answered: Back (Escape) leaves it up.
  bool ClosesOnBack = true;
  std::unique_ptr<IScreenTransitionAnimation> OnShowTransitionAnimation;
  std::unique_ptr<IScreenTransitionAnimation> OnHideTransitionAnimation;
  bool ReadyToShow = true;
  bool isOnPosition = false;
  bool isInitiallyDisabled = false;

  // Installs the popup show and hide transitions on this screen's canvas group.
  void InstallPopupTransitions();

  void ShowOnPosition(const std::any& extraData, bool setAsLastSibling);
  void ActivateScreen();
  void DeactivateScreen();
  void SetAsLastSibling();
  void MoveToInitialPosition();
  void PerformShowAnimationWhenReady(std::function<void()> callback);
  ui::CanvasGroup& GetCanvasGroup();
  // A readable name for logs and dumps: the root node's name.
  const std::string& Name() const { return GetNode().Name(); }

 protected:
  void Start() override;
  void OnEnable() override;
  void Update(double dt) override;

 private:
  // The payload arrives untyped: only the opener reads it, and hands each screen its own type.
  friend class ScreenOpener;
  friend class NavigationSystem;
  void AddOnShow(std::function<void(const std::any&)> handler);
  std::function<void(const std::any&)> OnShowCallback;

  void PlayShow(std::function<void()> callback);

  ui::CanvasGroup* _canvasGroup = nullptr;
  std::function<void()> _pendingWhenReady;
};

using ScreenPresenterPtr = std::shared_ptr<ScreenPresenter>;

// The screen presenter on a node, added (with its canvas group) on first use.
ScreenPresenter& PresenterOf(ui::Node& screenRoot);

}  // namespace plumbelle

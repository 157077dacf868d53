/*
 * Takes requests to open a screen and either shows it at once or queues it, then closes screens
 * and lets queued ones in. Show decides, ShowNow starts the show transition, and AddScreenToStack
 * gives the screen an OnClose that leads back to Close. Once the closing screen is gone,
 * RemoveScreenFromStack takes one queued request and passes it to Show again. The marker for the
 * running transition links these steps: while it points to a living screen, new requests over a
 * non-empty stack wait.
 */
#include "screens/navigation_system.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/ui/node.h"

namespace plumbelle {

bool NavigationSystem::Holds(const std::deque<NextScreenInfo>& queue, const ScreenPresenter& screen) {
  return std::any_of(queue.begin(), queue.end(),
                     [&](const NextScreenInfo& info) { return info.screenPresenter.lock().get() == &screen; });
}

// Runs before the emptiness checks, because an expired entry would still make the stack look
// occupied and hold requests back.
void NavigationSystem::DropDeadScreens() {
  std::erase_if(navigationStack, [](const auto& weak) { return weak.expired(); });
  std::erase_if(delayedScreenInfos, [](const auto& info) { return info.screenPresenter.expired(); });
  std::erase_if(waitingScreenInfos, [](const auto& info) { return info.screenPresenter.expired(); });
}

void NavigationSystem::Show(ScreenPresenter& screenPresenter, std::any extraData, bool setAsLastSibling,
                            bool delayed, std::function<void()> onDone) {
  DropDeadScreens();
  // An empty stack wins over `delayed`: with nothing open there is nothing to wait for, so the
  // screen opens at once.
  if (navigationStack.empty()) {
    ShowNow(screenPresenter, extraData, setAsLastSibling, std::move(onDone));
    return;
  }
  if (delayed) {
    // A screen already in this queue keeps its first request; the later payload and onDone are
    // discarded.
    if (!Holds(delayedScreenInfos, screenPresenter))
      delayedScreenInfos.push_back(
          {screenPresenter.weak_from_this(), std::move(extraData), setAsLastSibling, std::move(onDone)});
    return;
  }
  // The marker is weak, so a screen destroyed in mid-transition does not block the ones after it.
  if (!currentAnimatedScreenPresenter.expired()) {
    log::Info("animation of another screen in stack is still running (WAITING)");
    if (!Holds(waitingScreenInfos, screenPresenter))
      waitingScreenInfos.push_back(
          {screenPresenter.weak_from_this(), std::move(extraData), setAsLastSibling, std::move(onDone)});
    return;
  }
  ShowNow(screenPresenter, extraData, setAsLastSibling, std::move(onDone));
}

void NavigationSystem::ShowNow(ScreenPresenter& screen, const std::any& extraData, bool setAsLastSibling,
                               std::function<void()> onDone) {
  screen.ShowOnPosition(extraData, setAsLastSibling);
  if (screen.OnShowTransitionAnimation) {
    // Set before the animation starts, so that a completion arriving early clears the marker
    // instead of being overwritten by it.
    currentAnimatedScreenPresenter = screen.weak_from_this();
    if (screen.OnShowCallback) screen.OnShowCallback(extraData);
    screen.PerformShowAnimationWhenReady([this] { currentAnimatedScreenPresenter.reset(); });
    if (setAsLastSibling) screen.SetAsLastSibling();
  }
  AddScreenToStack(screen, std::move(onDone));
}

void NavigationSystem::AddScreenToStack(ScreenPresenter& screen, std::function<void()> onDone) {
  // Showing the screen that is already on top adds no second entry and keeps the OnClose, with its
  // onDone, from the earlier opening.
  if (!navigationStack.empty() && navigationStack.back().lock().get() == &screen) return;
  navigationStack.push_back(screen.weak_from_this());
  std::weak_ptr<ScreenPresenter> weak = screen.weak_from_this();
  // The screen stores this closure itself, so a strong pointer in it would keep the screen alive
  // forever.
  screen.OnClose = [this, weak, onDone = std::move(onDone)] {
    if (auto s = weak.lock()) Close(*s, onDone);
  };
}

void NavigationSystem::Close(ScreenPresenter& screen, std::function<void()> onDone) {
  if (screen.OnHideTransitionAnimation) {
    currentAnimatedScreenPresenter = screen.weak_from_this();
    std::weak_ptr<ScreenPresenter> weak = screen.weak_from_this();
    screen.OnHideTransitionAnimation->PerformAnimation([this, weak] {
      // Cleared before the removal, which may call Show for a waiting screen; with the marker
      // still set, that request would go back into the queue.
      currentAnimatedScreenPresenter.reset();
      if (auto s = weak.lock()) {
        RemoveScreenFromStack(*s);
        s->MoveToInitialPosition();
      }
    });
  } else {
    RemoveScreenFromStack(screen);
    screen.MoveToInitialPosition();
  }
  // With a hide transition this runs while the screen is still stacked and animating, so a screen
  // opened from onDone waits until the transition ends.
  if (onDone) onDone();
}

void NavigationSystem::RemoveScreenFromStack(ScreenPresenter& screen) {
  DropDeadScreens();
  if (navigationStack.empty()) {
    log::Error("You try to close some screen, but it was already closed.");
    return;
  }
  if (navigationStack.back().lock().get() != &screen) {
    // A screen closed from below the top (the shop closed while its failure message is up) is taken down by the
    // caller; its entry goes too, or the next screen would open over one that is no longer there.
    const auto below = std::find_if(navigationStack.begin(), navigationStack.end(),
                                    [&](const auto& entry) { return entry.lock().get() == &screen; });
    log::Warning(below == navigationStack.end() ? "closing a screen that is not on the stack"
                                                : "closing a screen below the top of the stack; its entry is dropped");
    if (below != navigationStack.end()) navigationStack.erase(below);
    return;
  }
  // Waiting requests go first, whatever is still open. With A and B stacked, C waiting and D
  // delayed, closing B shows C, closing C shows nothing, and closing A empties the stack and shows
  // D.
  navigationStack.pop_back();
  std::deque<NextScreenInfo>* queue = nullptr;
  if (!waitingScreenInfos.empty())
    queue = &waitingScreenInfos;
  else if (navigationStack.empty() && !delayedScreenInfos.empty())
    queue = &delayedScreenInfos;
  if (!queue) return;
  // Taken out of the queue before Show runs, since Show may change both queues.
  NextScreenInfo next = std::move(queue->front());
  queue->pop_front();
  if (auto s = next.screenPresenter.lock())
    Show(*s, std::move(next.extraData), next.setAsLastSibling, false, std::move(next.onDone));
}

// Skips the hide transition, OnClose and the release of queued requests; those stay queued until a
// later removal.
void NavigationSystem::ForceCloseCurrentScreen() {
  DropDeadScreens();
  if (navigationStack.empty()) return;
  auto top = navigationStack.back().lock();
  navigationStack.pop_back();
  if (top) top->MoveToInitialPosition();
}

void NavigationSystem::BackToMainScreen() {
  DropDeadScreens();
  while (!navigationStack.empty()) ForceCloseCurrentScreen();
}

// Being const, it steps over expired entries instead of erasing them. The pointer does not own the
// screen and is good only while the screen lives.
ScreenPresenter* NavigationSystem::GetNavigationPeek() const {
  for (auto it = navigationStack.rbegin(); it != navigationStack.rend(); ++it)
    if (auto s = it->lock()) return s.get();
  return nullptr;
}

int NavigationSystem::GetStackCount() const {
  return static_cast<int>(std::count_if(navigationStack.begin(), navigationStack.end(),
                                        [](const auto& weak) { return !weak.expired(); }));
}

bool NavigationSystem::CheckScreenPresenterPlaying(const ScreenPresenter& sp) const {
  return (sp.OnShowTransitionAnimation && sp.OnShowTransitionAnimation->IsPlaying()) ||
         (sp.OnHideTransitionAnimation && sp.OnHideTransitionAnimation->IsPlaying());
}

bool NavigationSystem::CheckAnimationPlaying() const {
  return std::any_of(navigationStack.begin(), navigationStack.end(), [this](const auto& weak) {
    auto s = weak.lock();
    return s && CheckScreenPresenterPlaying(*s);
  });
}

std::vector<std::string> NavigationSystem::StackNames() const {
  std::vector<std::string> names;
  for (const auto& weak : navigationStack)
    if (auto s = weak.lock()) names.push_back(s->Name());
  return names;
}

}  // namespace plumbelle

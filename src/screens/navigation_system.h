// NavigationSystem: the stack of open screens (top = in front). It plays the screens' show and hide
// transitions, queues requests that arrive while a transition runs (released one per screen that leaves the
// stack) and requests marked `delayed` while something is open (released when the stack becomes empty).
// One instance lives for the whole run; screens are held weakly, so a scene that goes away takes its
// screens with it.
#pragma once

#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screens/screen_presenter.h"

namespace plumbelle {

struct NextScreenInfo {
  std::weak_ptr<ScreenPresenter> screenPresenter;
  std::any extraData;
  bool setAsLastSibling = true;
  std::function<void()> onDone;  // a screen that waits its turn still tells its opener when it closes
};

class NavigationSystem {
 public:
  NavigationSystem() = default;
  NavigationSystem(const NavigationSystem&) = delete;
  NavigationSystem& operator=(const NavigationSystem&) = delete;

  void Show(ScreenPresenter& screenPresenter, std::any extraData = {}, bool setAsLastSibling = true,
            bool delayed = false, std::function<void()> onDone = nullptr);
  void Close(ScreenPresenter& screenPresenter, std::function<void()> onDone = nullptr);
  void ForceCloseCurrentScreen();
  void BackToMainScreen();

  ScreenPresenter* GetNavigationPeek() const;
  int GetStackCount() const;
  bool CheckAnimationPlaying() const;
  bool CheckScreenPresenterPlaying(const ScreenPresenter& screenPresenter) const;
  ScreenPresenter* CurrentAnimatedScreenPresenter() const { return currentAnimatedScreenPresenter.lock().get(); }

  // The names of the stacked screens, bottom first (state dumps).
  std::vector<std::string> StackNames() const;
  std::size_t DelayedCount() const { return delayedScreenInfos.size(); }
  std::size_t WaitingCount() const { return waitingScreenInfos.size(); }

 private:
  void ShowNow(ScreenPresenter& screen, const std::any& extraData, bool setAsLastSibling,
               std::function<void()> onDone);
  void AddScreenToStack(ScreenPresenter& screen, std::function<void()> onDone);
  void RemoveScreenFromStack(ScreenPresenter& screen);
  static bool Holds(const std::deque<NextScreenInfo>& queue, const ScreenPresenter& screen);
  void DropDeadScreens();

  std::vector<std::weak_ptr<ScreenPresenter>> navigationStack;  // back() is the top
  std::deque<NextScreenInfo> delayedScreenInfos;
  std::deque<NextScreenInfo> waitingScreenInfos;
  std::weak_ptr<ScreenPresenter> currentAnimatedScreenPresenter;
};

}  // namespace plumbelle

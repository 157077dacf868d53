// DebugPanel: a slide-in panel of shortcuts for testers, in debug builds only (elsewhere it switches itself
// off as soon as it is made). Its tab slides it in and out; its buttons wipe the preferences, raise the level,
// queue a crate, clear the saved game (then quit) and add 100 energy.
#pragma once

#include <functional>

#include "engine/rx/scheduler.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace plumbelle {

class PlayerDataAccess;

struct DebugPanelActions {
  std::function<void()> deleteAllPreferences;
  std::function<void()> clearSave;
  std::function<void()> quit;
};

class DebugPanel {
 public:
  static constexpr const char* kName = "DebugPanel";
  static constexpr float kShownX = 250, kHiddenX = 850;
  static constexpr double kSlideSeconds = 0.2, kTapGapSeconds = 0.2, kQuitDelaySeconds = 2.0;

  DebugPanel(ui::Node& sceneRoot, bool isDebug, PlayerDataAccess& playerData, rx::Scheduler& scheduler,
             DebugPanelActions actions);
  ~DebugPanel();

 private:
  void TogglePanel();

  PlayerDataAccess& _playerData;
  rx::Scheduler& _scheduler;
  DebugPanelActions _actions;
  ui::Node* _holder;
  ui::Image* _root = nullptr;
  bool isShown = false;
  double _lastTap = -1;
  tween::TweenPtr _slide;
  rx::CompositeDisposable _timers;
};

}  // namespace plumbelle

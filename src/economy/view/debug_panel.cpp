/*
 * Builds a column of tester buttons on a plate that slides in from the right. The constructor
 * wires each button to a game state call or to the supplied actions, and TogglePanel moves the
 * plate. Without isDebug only an inactive holder is made.
 */
#include "economy/view/debug_panel.h"

#include "data/game_state.h"
#include "data/player_data_access.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/node_tweens.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

DebugPanel::DebugPanel(ui::Node& sceneRoot, bool isDebug, PlayerDataAccess& playerData, rx::Scheduler& scheduler,
                       DebugPanelActions actions)
    : _playerData(playerData), _scheduler(scheduler), _actions(std::move(actions)) {
  // The holder is placed so that, hidden, only the tab shows at the right edge below the board.
  _holder = sceneRoot.AddChild<ui::Node>(kName);
  // With kHiddenX at 850 the holder sits at 110, so the hidden plate starts at 960 and shows 120
  // of the 1080 width.
  _holder->Place(ui::Anchor::TopLeft, {1080 - 120 - kHiddenX, 1290}, {1000, 620});
  if (!isDebug) {
    // _root stays null from here on; with no tab, nothing calls TogglePanel, which would use it.
    _holder->SetActive(false);
    return;
  }
  _root = _holder->AddChild<ui::Image>("Slide");
  _root->Place(ui::Anchor::TopLeft, {kHiddenX, 0}, {840, 620});
  _root->SetColor(palette::Ink.WithAlpha(0.85f)).SetCornerRadius(radius::Plate);
  _root->SetRaycastTarget(true);
  auto& tab = MakeButton(*_root, "Tab", "DBG", palette::Exp, palette::ExpDark);
  tab.Place(ui::Anchor::BottomLeft, {8, -10}, {104, 180});
  tab.OnClick().AddListener([this] { TogglePanel(); });

  auto* panel = _root->AddChild<ui::Node>("Panel");
  panel->Place(ui::Anchor::TopLeft, {130, 10}, {690, 600});
  struct Entry {
    const char* name;
    const char* caption;
    std::function<void()> action;
  };
  const Entry entries[] = {
      {"FreshStart", "Delete preferences", [this] { if (_actions.deleteAllPreferences) _actions.deleteAllPreferences(); }},
      {"LevelUp", "Level +1", [this] { _playerData.GetCurrentState().IncrementLevel(); }},
      {"NewCrate", "Queue a crate", [this] { _playerData.GetCurrentState().EnqueueAvailableElement("crate_tool", ""); }},
      {"ClearSave", "Clear save and quit",
       [this] {
         if (_actions.clearSave) _actions.clearSave();
         // Kept in _timers so that the destructor cancels a quit that is still waiting.
         _timers.Add(_scheduler.Timer(kQuitDelaySeconds, [this] {
           if (_actions.quit) _actions.quit();
         }));
       }},
      {"Energy", "Energy +100", [this] { _playerData.GetCurrentState().IncrementEnergy(100); }},
  };
  float y = 0;
  for (const Entry& entry : entries) {
    auto& button = MakeButton(*panel, entry.name, entry.caption, palette::Accent, palette::AccentDark);
    button.Place(ui::Anchor::Top, {0, y}, {670, 104});
    if (auto* caption = dynamic_cast<ui::Text*>(button.FindChild("Label"))) caption->SetFontSize(font::Small);
    button.OnClick().AddListener(entry.action);
    // Buttons are 104 high with gaps of 16: the fifth runs from 480 to 584, and a sixth would
    // start at 600, the panel's end.
    y += 120;
  }
}

DebugPanel::~DebugPanel() {
  tween::KillAndReset(_slide);
  _timers.Dispose();
}

void DebugPanel::TogglePanel() {
  const double now = _scheduler.Now();
  // A negative _lastTap means no tap yet. Ignored taps do not move it: after one at 1.0 s, 1.1 is
  // dropped and 1.25 counts.
  if (_lastTap >= 0 && now - _lastTap < kTapGapSeconds) return;
  _lastTap = now;
  isShown = !isShown;
  tween::KillAndReset(_slide);
  _slide = ui::DoMove(*_root, {isShown ? kShownX : kHiddenX, _root->Position().y}, kSlideSeconds);
}

}  // namespace plumbelle

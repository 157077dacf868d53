/*
 * Gives the main scene's screens named calls, which choose the payload, the options and sometimes
 * a sound, then hand over to the shared Open, Close and Find. Construct supplies the navigation
 * and the sound player, and Release lets go of both. The simple message also has a timer:
 * `simpleMessage` is set when it opens and cleared when the timer fires, which keeps messages from
 * overlapping.
 */
#include "screens/main_screen_navigation_system.h"

#include "core/i18n.h"
#include "core/sound_player.h"
#include "data/preference_helper.h"

namespace plumbelle {

MainScreenNavigationSystem::MainScreenNavigationSystem(rx::Scheduler& scheduler, PreferenceHelper& preferences)
    : _scheduler(scheduler), _preferences(preferences) {}

MainScreenNavigationSystem::~MainScreenNavigationSystem() { Release(); }

void MainScreenNavigationSystem::Construct(NavigationSystem& navigationSystem, ISoundPlayer* sound) {
  SetNavigation(&navigationSystem);
  _sound = sound;
}

void MainScreenNavigationSystem::Release() {
  // The timers go first, since their callbacks use this object and its navigation.
  _routines.Clear();
  SetNavigation(nullptr);
  _sound = nullptr;
  Clear();
}

// Without a sound player, as after Release, the call is simply silent.
void MainScreenNavigationSystem::Sound(Audio audio) {
  if (_sound) _sound->PlaySound(audio, false, 1);
}

void MainScreenNavigationSystem::ShowSettings() {
  Sound(Audio::button_tap);
  Open<screen::Settings>();
}

void MainScreenNavigationSystem::ShowTaskListPopup() {
  Sound(Audio::gameboard_transition);
  Open<screen::TaskList>({}, {.setAsLastSibling = false});
}

void MainScreenNavigationSystem::HideTaskListPopup() {
  Sound(Audio::gameboard_transition);
  // Closed the way it was opened, so whoever opened it hears of it.
  if (ScreenPresenter* taskList = Find<screen::TaskList>(); taskList && taskList->OnClose) taskList->OnClose();
}

void MainScreenNavigationSystem::ShowLevelUpPopup(int level) { Open<screen::LevelUp>(level); }

void MainScreenNavigationSystem::ShowInitialTutorial() { Open<screen::Tutorial>(); }

// Returns true only when this call opened the popup. The shown mark is saved after Open succeeds,
// so a failed attempt leaves a later call free to try again.
bool MainScreenNavigationSystem::ShowRateUsPopUp(std::function<void()> onDone) {
  if (_preferences.IsRateUsShown()) return false;
  if (!Open<screen::RateUs>({}, {.onDone = std::move(onDone)})) return false;
  _preferences.SaveRateUsShown();
  return true;
}

void MainScreenNavigationSystem::ShowSimpleMessage(const std::string& message, float timeToShow,
                                                   std::function<void()> onDone) {
  // A message asked for while the flag is set is dropped, and its onDone is not kept: a second
  // call one second into a three-second message does nothing.
  if (simpleMessage) return;
  simpleMessage = true;
  Open<screen::SimpleMessage>({message, timeToShow}, {.onDone = std::move(onDone)});
  // Runs even if Find gives null, because the timer is also what clears the flag.
  DelayClose(Find<screen::SimpleMessage>(), timeToShow);
}

void MainScreenNavigationSystem::ShowLoading() { Open<screen::Loading>(); }

void MainScreenNavigationSystem::HideLoading() { Close<screen::Loading>(); }

void MainScreenNavigationSystem::ShowIAPSuccess(const std::string& toShow, const std::string& toMove,
                                                ElementKey type, int amount) {
  std::string title = _("Success!");
  if (amount > 0 && type == ElementKey::Gem) {
    // The amount is passed twice, to pick the plural form and to fill {0}: 1 gives "+1 gem!", 5
    // gives "+5 gems!". Zero or less keeps "Success!".
    title = i18n::Format(NP_("+{0} gem!", "+{0} gems!", amount), amount);
  } else if (amount > 0 && type == ElementKey::Energy) {
    title = i18n::Format(NP_("+{0} energy!", "+{0} energy!", amount), amount);
  } else if (amount > 0) {
    title = i18n::Format(_("+{0}!"), amount);
  }
  Open<screen::PurchaseReceived>({toShow, toMove, type, title});
}

void MainScreenNavigationSystem::ShowConfirmation(const std::string& toShow, const std::string& amount,
                                                  ElementKey type, const std::string& title,
                                                  std::function<void()> toCall) {
  Open<screen::Confirmation>({toShow, type, amount, title, std::move(toCall)});
}

void MainScreenNavigationSystem::DelayClose(ScreenPresenter* screen, double time) {
  // A weak pointer, so the timer neither keeps the screen alive nor touches one already destroyed;
  // in that case it only clears the flag.
  std::weak_ptr<ScreenPresenter> weak = screen ? screen->weak_from_this() : std::weak_ptr<ScreenPresenter>();
  _routines.Add(_scheduler.Timer(time, [this, weak] {
    if (auto s = weak.lock(); s && Navigation()) Navigation()->Close(*s);
    simpleMessage = false;
  }));
}

}  // namespace plumbelle

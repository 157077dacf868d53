// MainScreenNavigationSystem: the game scene's screen opener. Screens register under their keys (see
// ScreenOpener) and most are opened with `Open<screen::Key>(payload)`; the named operations below are the
// rules that span screens: which sound plays, what waits for what, what shows only once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/element_key.h"
#include "engine/rx/disposable.h"
#include "engine/rx/scheduler.h"
#include "screens/navigation_system.h"
#include "screens/scene_screens.h"
#include "screens/screen_opener.h"

namespace plumbelle {

class ISoundPlayer;
class PreferenceHelper;
enum class Audio : std::int32_t;

class MainScreenNavigationSystem : public ScreenOpener {
 public:
  MainScreenNavigationSystem(rx::Scheduler& scheduler, PreferenceHelper& preferences);
  ~MainScreenNavigationSystem();

  void Construct(NavigationSystem& navigationSystem, ISoundPlayer* sound);
  // The scene is going away: forget the services and screens.
  void Release();

  // Openings the rest of the game calls by name.
  void ShowOutOfEnergyPopUp() { Open<screen::OutOfEnergy>(); }
  void ShowShop() { Open<screen::Shop>(); }

  void ShowSettings();
  void ShowTaskListPopup();
  void HideTaskListPopup();
  void ShowLevelUpPopup(int level);
  void ShowInitialTutorial();
  // Once per player; false (and `onDone` never called) when it was shown before.
  bool ShowRateUsPopUp(std::function<void()> onDone = nullptr);
  void ShowSimpleMessage(const std::string& message, float timeToShow, std::function<void()> onDone = nullptr);
  void ShowLoading();
  void HideLoading();
  // Titled with what the purchase gave ("+30 gems!"); "Success!" without an amount.
  void ShowIAPSuccess(const std::string& toShow, const std::string& toMove, ElementKey type, int amount = 0);
  void ShowConfirmation(const std::string& toShow, const std::string& amount, ElementKey type,
                        const std::string& title, std::function<void()> toCall);

  // An effect for a screen that has no sound player of its own (nothing before the scene is built).
  void Sound(Audio audio);

 private:
  // Closes `screen` after `time` seconds of game time and lets the next simple message through.
  void DelayClose(ScreenPresenter* screen, double time);

  rx::Scheduler& _scheduler;
  PreferenceHelper& _preferences;
  ISoundPlayer* _sound = nullptr;
  bool simpleMessage = false;
  rx::CompositeDisposable _routines;
};

}  // namespace plumbelle

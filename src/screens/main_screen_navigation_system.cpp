#include "screens/main_screen_navigation_system.h"

#include "app/sound_manager.h"
#include "data/preference_helper.h"
#include "engine/log/log.h"

namespace plumbelle {

MainScreenNavigationSystem::MainScreenNavigationSystem(rx::Scheduler& scheduler, PreferenceHelper& preferences)
    : _scheduler(scheduler), _preferences(preferences) {}

MainScreenNavigationSystem::~MainScreenNavigationSystem() { Release(); }

void MainScreenNavigationSystem::Construct(NavigationSystem& navigationSystem, SoundManager* soundManager) {
  _navigationSystem = &navigationSystem;
  _soundManager = soundManager;
}

void MainScreenNavigationSystem::Release() {
  _routines.Clear();
  _navigationSystem = nullptr;
  _soundManager = nullptr;
  for (ScreenPresenter** s :
       {&settingsPopup, &taskListPopup, &elementInfoPopup, &nextTaskPopup, &expLevelPopup, &levelUpPopup,
        &nextDayPopup, &rewardsPopup, &bakeryDialogScreen, &tutorialInitialScreen, &rateUsPopUp,
        &outOfEnergyPopUp, &simpleMessagePopup, &mergingWords, &shopPopup, &showLoading, &showReceiveIAP,
        &showConfirmation})
    *s = nullptr;
  overlayController = nullptr;
}

void MainScreenNavigationSystem::Sound(Audio audio) {
  if (_soundManager) _soundManager->PlaySound(audio, false, 1);
}

void MainScreenNavigationSystem::Open(ScreenPresenter* screen, const char* what, std::any extraData,
                                      bool setAsLastSibling, std::function<void()> onDone) {
  if (!_navigationSystem) return;
  if (!screen) {
    log::Warning(std::string("This scene has no ") + what + " screen");
    return;
  }
  _navigationSystem->Show(*screen, std::move(extraData), setAsLastSibling, false, std::move(onDone));
}

void MainScreenNavigationSystem::ShowSettings() {
  Sound(Audio::button_tap);
  Open(settingsPopup, "settings");
}

void MainScreenNavigationSystem::ShowTaskListPopup() {
  Sound(Audio::gameboard_transition);
  Open(taskListPopup, "task list", {}, false);
}

void MainScreenNavigationSystem::HideTaskListPopup() {
  Sound(Audio::gameboard_transition);
  if (taskListPopup && taskListPopup->OnClose) taskListPopup->OnClose();
}

void MainScreenNavigationSystem::ShowElementInfoPopup(std::any viewModel) {
  Sound(Audio::button_tap);
  Open(elementInfoPopup, "item chain", std::move(viewModel));
}

void MainScreenNavigationSystem::ShowNextDayPopUp(std::any viewModel, std::function<void()> onDone) {
  Open(nextDayPopup, "next day", std::move(viewModel), true, std::move(onDone));
}

void MainScreenNavigationSystem::ShowNextTaskPopup(std::any taskData, std::function<void()> onDone) {
  Open(nextTaskPopup, "next task", std::move(taskData), true, std::move(onDone));
}

void MainScreenNavigationSystem::ShowExpLevelPopup() { Open(expLevelPopup, "experience level"); }

void MainScreenNavigationSystem::ShowBakeryDialog(std::any taskData, std::function<void()> onDone) {
  Open(bakeryDialogScreen, "bakery dialog", std::move(taskData), true, std::move(onDone));
}

void MainScreenNavigationSystem::ShowLevelUpPopup(int level) { Open(levelUpPopup, "level up", std::any(level)); }

void MainScreenNavigationSystem::ShowInitialTutorial() { Open(tutorialInitialScreen, "tutorial"); }

void MainScreenNavigationSystem::ShowRewardsPopUp(std::any data, std::function<void()> onDone) {
  Open(rewardsPopup, "rewards", std::move(data), true, std::move(onDone));
}

void MainScreenNavigationSystem::ShowRateUsPopUp() {
  if (_preferences.IsRateUsShown()) return;
  Open(rateUsPopUp, "rate us");
  _preferences.SaveRateUsShown();
}

void MainScreenNavigationSystem::ShowOutOfEnergyPopUp() { Open(outOfEnergyPopUp, "out of energy"); }

void MainScreenNavigationSystem::ShowSimpleMessage(const std::string& message, float timeToShow,
                                                   std::function<void()> onDone) {
  if (simpleMessage) return;
  simpleMessage = true;
  Open(simpleMessagePopup, "simple message", SimpleMessageViewModel{message, timeToShow}, true, std::move(onDone));
  DelayClose(simpleMessagePopup, timeToShow);
}

void MainScreenNavigationSystem::ShowMergingWord() {
  if (merge) return;
  merge = true;
  Open(mergingWords, "merge word");
  DelayClose(mergingWords, 1.0);
}

void MainScreenNavigationSystem::ShowShop() { Open(shopPopup, "shop"); }
void MainScreenNavigationSystem::ShowLoading() { Open(showLoading, "loading"); }

void MainScreenNavigationSystem::HideLoading() {
  if (_navigationSystem && showLoading) _navigationSystem->Close(*showLoading);
}

void MainScreenNavigationSystem::ShowIAPSuccess(const std::string& toShow, const std::string& toMove,
                                                ElementKey type) {
  Open(showReceiveIAP, "purchase received", IAPModel{toShow, toMove, type, "Success!"});
}

void MainScreenNavigationSystem::ShowConfirmation(const std::string& toShow, const std::string& amount,
                                                  ElementKey type, const std::string& title,
                                                  std::function<void()> toCall) {
  Open(showConfirmation, "confirmation", ConfirmationModel{toShow, type, amount, title, std::move(toCall)});
}

void MainScreenNavigationSystem::EnableOverlay(bool enable) {
  if (_navigationSystem && overlayController) _navigationSystem->EnableOverlay(enable, *overlayController);
}

void MainScreenNavigationSystem::DelayShow() {
  _routines.Add(_scheduler.Timer(0.9, [this] { Open(tutorialInitialScreen, "tutorial", {}, true); }));
}

void MainScreenNavigationSystem::DelayClose(ScreenPresenter* screen, double time) {
  std::weak_ptr<ScreenPresenter> weak = screen ? screen->weak_from_this() : std::weak_ptr<ScreenPresenter>();
  _routines.Add(_scheduler.Timer(time, [this, weak] {
    if (auto s = weak.lock(); s && _navigationSystem) _navigationSystem->Close(*s);
    merge = false;
    simpleMessage = false;
  }));
}

}  // namespace plumbelle

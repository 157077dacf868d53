// MainScreenNavigationSystem: the game scene's one-call-per-screen opener. Every part of the game opens its
// screens through it; each operation fixes what data the screen receives and which sound plays.
// Screens that the scene does not have (yet) are left null: opening them logs and does nothing.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>

#include "core/element_key.h"
#include "engine/rx/disposable.h"
#include "engine/rx/scheduler.h"
#include "screens/navigation_system.h"

namespace plumbelle {

class SoundManager;
class PreferenceHelper;
enum class Audio : std::int32_t;

struct SimpleMessageViewModel {
  std::string message;
  float timeToShow = 0.0f;
};

struct IAPModel {
  std::string toShow;  // sprite shown large
  std::string toMove;  // sprite that flies to the header
  ElementKey type = ElementKey::Gem;
  std::string title = "Success!";
};

struct ConfirmationModel {
  std::string toShow;  // sprite
  ElementKey type = ElementKey::Gem;
  std::string amount;
  std::string title;
  std::function<void()> toCall;
};

class MainScreenNavigationSystem {
 public:
  MainScreenNavigationSystem(rx::Scheduler& scheduler, PreferenceHelper& preferences);
  ~MainScreenNavigationSystem();
  MainScreenNavigationSystem(const MainScreenNavigationSystem&) = delete;
  MainScreenNavigationSystem& operator=(const MainScreenNavigationSystem&) = delete;

  void Construct(NavigationSystem& navigationSystem, SoundManager* soundManager);
  // The scene is going away: forget the services and screens.
  void Release();

  // Screens of the scene (set by the scene builder).
  ScreenPresenter* settingsPopup = nullptr;
  ScreenPresenter* taskListPopup = nullptr;
  ScreenPresenter* elementInfoPopup = nullptr;
  ScreenPresenter* nextTaskPopup = nullptr;
  ScreenPresenter* expLevelPopup = nullptr;
  ScreenPresenter* levelUpPopup = nullptr;
  ScreenPresenter* nextDayPopup = nullptr;
  ScreenPresenter* rewardsPopup = nullptr;
  ScreenPresenter* bakeryDialogScreen = nullptr;
  ScreenPresenter* tutorialInitialScreen = nullptr;
  bool HasInitialTutorial() const { return tutorialInitialScreen != nullptr; }
  ScreenPresenter* rateUsPopUp = nullptr;
  ScreenPresenter* outOfEnergyPopUp = nullptr;
  ScreenPresenter* simpleMessagePopup = nullptr;
  ScreenPresenter* mergingWords = nullptr;
  ScreenPresenter* shopPopup = nullptr;
  ScreenPresenter* showLoading = nullptr;
  ScreenPresenter* showReceiveIAP = nullptr;
  ScreenPresenter* showConfirmation = nullptr;
  ui::CanvasGroup* overlayController = nullptr;

  void ShowSettings();
  void ShowTaskListPopup();
  void HideTaskListPopup();
  void ShowElementInfoPopup(std::any viewModel);
  void ShowNextDayPopUp(std::any viewModel, std::function<void()> onDone);
  void ShowNextTaskPopup(std::any taskData, std::function<void()> onDone);
  void ShowExpLevelPopup();
  void ShowBakeryDialog(std::any taskData, std::function<void()> onDone);
  void ShowLevelUpPopup(int level);
  void ShowInitialTutorial();
  void ShowRewardsPopUp(std::any data = {}, std::function<void()> onDone = nullptr);
  void ShowRateUsPopUp();
  void ShowOutOfEnergyPopUp();
  void ShowSimpleMessage(const std::string& message, float timeToShow, std::function<void()> onDone = nullptr);
  void ShowMergingWord();
  void ShowShop();
  void ShowLoading();
  void HideLoading();
  void ShowIAPSuccess(const std::string& toShow, const std::string& toMove, ElementKey type);
  void ShowConfirmation(const std::string& toShow, const std::string& amount, ElementKey type,
                        const std::string& title, std::function<void()> toCall);
  void EnableOverlay(bool enable);
  void DelayShow();
  void DelayClose(ScreenPresenter* screen, double time);

  NavigationSystem* Navigation() const { return _navigationSystem; }

 private:
  void Open(ScreenPresenter* screen, const char* what, std::any extraData = {}, bool setAsLastSibling = true,
            std::function<void()> onDone = nullptr);
  void Sound(Audio audio);

  rx::Scheduler& _scheduler;
  PreferenceHelper& _preferences;
  NavigationSystem* _navigationSystem = nullptr;
  SoundManager* _soundManager = nullptr;
  bool merge = false;
  bool simpleMessage = false;
  rx::CompositeDisposable _routines;
};

}  // namespace plumbelle

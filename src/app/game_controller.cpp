/*
 * Runs the parts of a game scene that depend on time: the energy refill, the start of the
 * tutorial, and what happens when the app goes to the background and returns. Construct has to
 * come before Start, which stops early without player data and otherwise waits for the data to be
 * ready. From then on a ticker and a subscription to the energy value keep the countdown current,
 * while the preferences hold the time the refill is reckoned from.
 */
#include "app/game_controller.h"

#include "core/i18n.h"
#include "data/player_data_access.h"
#include "data/player_progress.h"
#include "data/game_state.h"
#include "data/global_constant.h"
#include "data/preference_helper.h"
#include "data/shared_values.h"
#include "engine/log/log.h"
#include "platform/notify/notification_service.h"
#include "screens/main_screen_navigation_system.h"

namespace plumbelle {

namespace {
// All in seconds, like the clock: one day, 20 minutes and 35 minutes.
constexpr std::int64_t kOneDay = 24 * 60 * 60;
constexpr std::int64_t kBakeryBagDelay = 1200;
constexpr std::int64_t kSourceCooldown = 2100;
}  // namespace

GameController::GameController(PreferenceHelper& preferences, SharedValues& shared, const Clock& clock,
                               rx::Scheduler& scheduler, std::function<void(double)> setTimeScale)
    : _preferences(preferences),
      _shared(shared),
      _clock(clock),
      _scheduler(scheduler),
      _setTimeScale(std::move(setTimeScale)) {}

// The ticker and the subscriptions capture this, so they are cut before any member goes.
GameController::~GameController() { _disposables.Dispose(); }

// The pointers are kept but not owned. A null navigation system is accepted too: the tutorial's
// opening screen is then skipped.
void GameController::Construct(MainScreenNavigationSystem* navigationSystem, PlayerDataAccess& playerData,
                               INotificationService* notificationManager) {
  _navigationSystem = navigationSystem;
  _playerData = &playerData;
  _notificationManager = notificationManager;
}

void GameController::Start() {
  // One finger at a time is the touch input's only mode; nothing to switch off here.
  _preferences.Dailies().Init();
  if (_reportActivation) _reportActivation();
  if (!_playerData) return;
  _disposables.Add(_playerData->IsDataReady().Subscribe([this](const bool& ready) {
    // The flag lets the set-up run once even if readiness is announced again; a repeat would add a
    // second ticker and check the tutorial anew.
    if (ready && !_readyHandled) {
      _readyHandled = true;
      OnDataReady();
    }
  }));
}

void GameController::OnDataReady() {
  _tickerRunning = true;
  _disposables.Add(_scheduler.Interval(1.0, [this] { EnergyTick(); }));
  // The countdown is right on the frame the energy changes (the first spend from full starts the clock), not
  // only at the next tick.
  _disposables.Add(_playerData->GetCurrentState().energy.Subscribe([this](const std::int32_t& energy) {
    if (energy < GlobalConstant::maxEnergy) timeToNextEnergyEmission = SecondsToNextEnergyPoint();
  }));
  TutorialCheck();
}

// Points follow from the saved time and the clock, not from the number of ticks, so a late tick
// does not cost the player energy.
void GameController::EnergyTick() {
  auto& state = _playerData->GetCurrentState();
  if (state.energy.Value() >= GlobalConstant::maxEnergy) return;
  const std::int64_t now = _clock.NowUtcSeconds();
  timeToNextEnergyEmission = SecondsToNextEnergyPoint();
  const EnergyRefill refill = TickEnergy(state.energy.Value(), _preferences.GetEnergyTime(), now);
  // The saved time moves together with the points paid, so the same stretch of time is not paid
  // twice. A tick that pays nothing writes nothing.
  if (refill.points > 0) {
    state.IncrementEnergy(refill.points);
    _preferences.SaveEnergyTime(refill.energyTime);
  }
}

int GameController::SecondsToNextEnergyPoint() const {
  // The namespace is needed: inside the class the bare name finds this member, which takes no
  // arguments.
  return plumbelle::SecondsToNextEnergyPoint(_preferences.GetEnergyTime(), _clock.NowUtcSeconds());
}

void GameController::TutorialCheck() {
  // The game's own progress is asked before the saved flag, so a game already past the tutorial
  // sets the flag even where it was missing.
  if (PlayedPastTheTutorial(_playerData->GetCurrentState())) {
    _preferences.Tutorial().SaveTutorFinished();
    // Forced, so that subscribers are told even when the step already has this value.
    _shared.tutorialStep.SetValueAndForceNotify(15);
    return;
  }
  if (_preferences.Tutorial().IsTutorFinished()) return;
  _shared.tutorialStep.SetValueAndForceNotify(1);
  if (_navigationSystem) _navigationSystem->ShowInitialTutorial();
}

void GameController::OnApplicationPause(bool paused) {
  if (paused) {
    if (_setTimeScale) _setTimeScale(0.0);
    // Saved on the way out, because a mobile system may end a paused app without another call.
    _preferences.Dailies().SaveShowAd(_shared.showAd);
    if (_notificationManager && _notificationManager->Initialized()) ScheduleReturnNotifications();
    if (_reportActivation) _reportActivation();
    return;
  }
  if (_setTimeScale) _setTimeScale(1.0);
  if (_playerData) _playerData->CalculateEmittedEnergy();
  if (_notificationManager && _notificationManager->Initialized()) _notificationManager->DismissAll();
}

void GameController::OnApplicationFocus(bool focused) {
  if (!focused && _playerData) _playerData->SaveCurrentData();
}

void GameController::ScheduleReturnNotifications() {
  const std::int64_t now = _clock.NowUtcSeconds();
  LocalNotification box;
  // The emoji is added after the translation, so the text to look up stays plain.
  box.Title = _("Your mystery box is unlocked!") + "  🎁";
  box.Body = _("Plumbelle is waiting to get the goodies!");
  box.SmallIcon = kSmallIcon;
  box.LargeIcon = kLargeIcon;
  box.DeliveryTimeUtc = now + kOneDay;
  _notificationManager->Schedule(box);

  LocalNotification second;
  second.SmallIcon = kSmallIcon;
  second.LargeIcon = kLargeIcon;
  // Seconds until the source is ready. With a cooldown set 600 s ago this is 2100 - 600 = 1500,
  // and the notice comes in 25 minutes. Set 3000 s ago it is -900, so the bakery bag notice is
  // scheduled instead, 20 minutes from now.
  const std::int64_t s = static_cast<std::int64_t>(_shared.timeSetOnCooldown) + kSourceCooldown - now;
  if (s >= 1) {
    second.Title = _("Your source is ready again!") + "  🎉";
    second.Body = _("Come back and tap some more!");
    second.DeliveryTimeUtc = now + s;
  } else {
    second.Title = _("Your bakery bag is ready!") + "  🥐";
    second.Body = _("People are hungry, play now and fill their orders!");
    second.DeliveryTimeUtc = now + kBakeryBagDelay;
  }
  _notificationManager->Schedule(second);
}

}  // namespace plumbelle

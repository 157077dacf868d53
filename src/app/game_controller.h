// GameController: the game scene's always-present controller. Once the player data is ready it starts the
// energy refill ticker (one point per 120 s below the maximum) and decides whether the tutorial runs; it
// pauses the game clock in the background, schedules the return notifications there and clears them on the
// way back, credits offline energy on resume and saves when the window loses focus.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/rx/disposable.h"
#include "engine/rx/reactive_property.h"
#include "engine/rx/scheduler.h"
#include "engine/time/clock.h"

namespace plumbelle {

class PlayerDataAccess;
class PreferenceHelper;
class MainScreenNavigationSystem;
class INotificationService;
struct SharedValues;

class GameController {
 public:
  static constexpr const char* kSmallIcon = "small_icon";
  static constexpr const char* kLargeIcon = "large_icon";

  // `setTimeScale` stops (0) and restarts (1) the game clock.
  GameController(PreferenceHelper& preferences, SharedValues& shared, const Clock& clock, rx::Scheduler& scheduler,
                 std::function<void(double)> setTimeScale);
  ~GameController();
  GameController(const GameController&) = delete;
  GameController& operator=(const GameController&) = delete;

  // `notificationManager` may be null (no notifications on this platform).
  void Construct(MainScreenNavigationSystem* navigationSystem, PlayerDataAccess& playerData,
                 INotificationService* notificationManager);

  // Tells the social SDK's app events that the app was activated (at the scene start and at each pause).
  void SetAppActivationReporter(std::function<void()> report) { _reportActivation = std::move(report); }

  // The scene started.
  void Start();
  void OnApplicationPause(bool paused);
  void OnApplicationFocus(bool focused);

  // Seconds until the next energy point, for the header: read-only, with its value now and on every change.
  int TimeToNextEnergyEmission() const { return timeToNextEnergyEmission.Value(); }
  // Seconds to the next energy point, for the header's countdown.
  rx::ReactiveProperty<int>& EnergyCountdown() { return timeToNextEnergyEmission; }
  rx::Disposable SubscribeTimeToNextEnergyEmission(std::function<void(const int&)> handler) {
    return timeToNextEnergyEmission.Subscribe(std::move(handler));
  }
  bool IsEnergyTickerRunning() const { return _tickerRunning; }

 private:
  void OnDataReady();
  void EnergyTick();
  int SecondsToNextEnergyPoint() const;
  void TutorialCheck();
  void ScheduleReturnNotifications();

  MainScreenNavigationSystem* _navigationSystem = nullptr;
  PlayerDataAccess* _playerData = nullptr;
  INotificationService* _notificationManager = nullptr;
  rx::ReactiveProperty<int> timeToNextEnergyEmission{0};

  PreferenceHelper& _preferences;
  SharedValues& _shared;
  const Clock& _clock;
  rx::Scheduler& _scheduler;
  std::function<void(double)> _setTimeScale;
  std::function<void()> _reportActivation;
  bool _readyHandled = false;
  bool _tickerRunning = false;
  rx::CompositeDisposable _disposables;
};

}  // namespace plumbelle

// The composition root. Application-wide services are made once, in order: preferences, the local backend,
// the save manager, the story store, the player data service (its construction starts the login), the
// screen stack and the scene loader. The loading scene and the game scene are registered with the runtime;
// the game scene builds its own services each time it loads (see GameScene).
//
// Scripted runs: the application installs the state dump the runtime's "dump" and "expect" commands read
// (counters, board, queue, story, tutorialStep, screens; the runtime adds the visible texts).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "board/board_attach.h"
#include "app/language_setting.h"
#include "app/scene_parts.h"
#include "app/scenes.h"
#include "engine/rx/disposable.h"
#include "platform/ads/simulated_ads_provider.h"
#include "screens/settings_controller.h"

namespace plumbelle {

namespace runtime {
class Runtime;
}
class Clock;
class FilePreferenceStore;
class InstanceLock;
class PreferenceHelper;
class GameSettings;
class IBackend;
class SaveManager;
class PlayerTaskData;
class ManifestPictureLibrary;
class PlayerData;
class PlayerDataAdapter;
class NavigationSystem;
class LocalNotificationService;
class SystemUrlOpener;
class SystemClipboard;
class SeededRandom;
class GameScene;
class AnalyticsManager;
class EventLogAnalytics;
class RemoteBackend;
class RewardedAdsHelper;
class Purchaser;
class SandboxStore;
struct SharedValues;

struct AppOptions {
  std::filesystem::path dataDir;
  std::filesystem::path contentDir;
  std::filesystem::path assetDir;
  std::uint64_t seed = 1;
  // Opening links really starts the browser (off in headless runs: links are only logged).
  bool launchApps = true;
  // The testers' debug panel; unset: only in debug builds.
  std::optional<bool> debugPanel;
  // How the simulated ads provider behaves (load delay, failing loads).
  SimulatedAdsOptions ads;
  // Empty: the embedded local backend. Otherwise the backend server at this URL (http://HOST:PORT).
  std::string backendUrl;
  bool backendInsecure = false;  // allow plain http to a host that is not this machine
  std::string linkCode;          // join the account that made this one-time code
  BoardFactory boardFactory;
  // The parts every game scene builds around the board.
  ScenePartChoice parts;
  // Scripts get "give FAMILY LEVEL [COUNT]" (that many items of the family and level arrive on the first free
  // cells, as if spawned; QA and the scripted story days use it) and "follow-arrow" (the tutorial's gesture).
  bool scriptCommands = false;
  // The language to play in ("de", "en_XA"); empty: the player's choice, else the system's when asked (a
  // player's window; tests and headless runs stay in English).
  std::string language;
  bool systemLanguage = false;
  // The system asks for less motion; the player's own choice in the settings, once made, wins over it.
  bool systemReducedMotion = false;
};

class Application {
 public:
  Application(runtime::Runtime& runtime, AppOptions options);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // False when the data directory cannot be used (Error() says why).
  bool Ok() const { return _ok; }
  const std::string& Error() const { return _error; }

  // Registers the scenes and opens the loading scene (it appears on the next frame).
  void Start();

  nlohmann::ordered_json Dump();
  // A part of the game adds what a tester checks of it under `name` of the dump; an empty function removes it.
  void SetDumpSection(const std::string& name, std::function<nlohmann::ordered_json()> section);
  // Saves the game (once the tutorial allows it) and the preferences; runs when the game is about to end.
  void SaveBeforeLeaving();

  runtime::Runtime& GetRuntime() { return _runtime; }
  const AppOptions& Options() const { return _options; }
  PreferenceHelper& Preferences() { return *_preferences; }
  bool ReducedMotion() const;
  void SetReducedMotion(bool reduced);  // kept, and in effect from the next frame on
  FilePreferenceStore& PreferenceStore() { return *_preferenceStore; }
  SharedValues& Shared() { return *_shared; }
  PlayerData& GetPlayerData() { return *_playerData; }
  // Once: the message that a damaged saved game was replaced by a new one and where it was kept ("" after
  // that, and when nothing was replaced).
  std::string TakeDamagedSaveMessage();
  PlayerDataAdapter& PlayerDataView() { return *_playerDataView; }
  NavigationSystem& Navigation() { return *_navigationSystem; }
  MySceneManager& SceneLoader() { return *_sceneManager; }
  LocalNotificationService& Notifications() { return *_notifications; }
  SystemUrlOpener& Urls() { return *_urls; }
  // Where the terms of use (false) or the privacy policy (true) open, from the content's settings.
  std::string LegalPageAddress(bool privacy);
  SystemClipboard& Clipboard() { return *_clipboard; }
  SeededRandom& GetRandom() { return *_random; }
  AnalyticsManager& Analytics() { return *_analytics; }
  // The story catalogue the order tracker numbers the day's orders from.
  PlayerTaskData& TaskStore() { return *_playerTaskData; }
  // Rewarded videos for the out-of-energy popup and the item info bar.
  RewardedAdsHelper& RewardedAds() { return *_rewardedAds; }
  SimulatedAdsProvider& AdsProvider() { return *_adsProvider; }
  Purchaser& GetPurchaser() { return *_purchaser; }
  SandboxStore& Store() { return *_store; }
  // The settings' cloud save against a backend server (empty hooks with the local backend). Joining another
  // device's account drops this one's state and starts again from the loading scene on the linked account.
  CloudSaveHooks CloudSave();
  // The languages the settings offer, and the switch to one: every text is shown anew in it (the game scene is
  // built again, with the settings open).
  LanguageSetting& Languages() { return *_language; }
  void ChooseLanguage(const std::string& code);
  // Once after a language switch: whether the new game scene opens the settings again.
  bool TakeReopenSettings() { return std::exchange(_reopenSettings, false); }
  // The player's answer to the question which of two devices' games to keep (see PlayerData::SaveConflict):
  // keeping the other device's game loads it from the loading scene.
  void SettleSaveConflict(bool keepThisDevice);
  // The game scene while it is loaded, else null.
  GameScene* CurrentGameScene() { return _gameScene; }
  void SetCurrentGameScene(GameScene* scene) { _gameScene = scene; }

 private:
  void RegisterScriptCommands();
  // Drops the current game and loads the account's game again from the loading scene.
  void LoadGameAgain();

  runtime::Runtime& _runtime;
  AppOptions _options;
  bool _ok = true;
  std::string _error;

  std::unique_ptr<InstanceLock> _instanceLock;  // held for the whole run
  std::unique_ptr<EventLogAnalytics> _analyticsLog;
  std::unique_ptr<AnalyticsManager> _analytics;
  std::unique_ptr<FilePreferenceStore> _preferenceStore;
  std::unique_ptr<SharedValues> _shared;
  std::unique_ptr<PreferenceHelper> _preferences;
  std::unique_ptr<LanguageSetting> _language;
  bool _reopenSettings = false;
  std::unique_ptr<SeededRandom> _random;
  std::unique_ptr<GameSettings> _gameSettings;
  std::unique_ptr<IBackend> _backend;
  RemoteBackend* _remoteBackend = nullptr;  // the same backend, when it is a server
  std::unique_ptr<SaveManager> _saveManager;
  std::unique_ptr<PlayerTaskData> _playerTaskData;
  std::unique_ptr<ManifestPictureLibrary> _pictures;
  std::unique_ptr<Purchaser> _purchaser;  // declared first so the store it listens to goes before it
  std::unique_ptr<SandboxStore> _store;
  std::unique_ptr<PlayerData> _playerData;
  std::unique_ptr<PlayerDataAdapter> _playerDataView;
  std::unique_ptr<NavigationSystem> _navigationSystem;
  std::unique_ptr<MySceneManager> _sceneManager;
  std::unique_ptr<LocalNotificationService> _notifications;
  std::unique_ptr<SystemUrlOpener> _urls;
  std::unique_ptr<SystemClipboard> _clipboard;
  std::unique_ptr<SimulatedAdsProvider> _adsProvider;
  std::unique_ptr<RewardedAdsHelper> _rewardedAds;
  GameScene* _gameScene = nullptr;
  std::map<std::string, std::function<nlohmann::ordered_json()>> _dumpSections;
  rx::Subscription _quitSubscription;
  bool _damagedSaveMessageTaken = false;
  rx::Subscription _pauseSubscription;
  rx::Subscription _focusSubscription;
  rx::Subscription _backSubscription;
};

}  // namespace plumbelle

// The long-lived service that brings the game to life and keeps it saved: logs the device in, reads the saved
// state, downloads the item catalogue, the random tables and the settings tables, waits for the story,
// credits the energy that refilled while the game was closed and raises "data ready" (the loading screen
// waits for it). From then on it saves every 3 seconds when something changed, once the tutorial is over.
//
// A backend failure before data ready is logged and the failed step is tried again after a back-off (1 s,
// doubling up to 30 s); meanwhile StartupProblem() holds a short text for the loading screen.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_settings.h"
#include "data/backend.h"
#include "data/game_state.h"
#include "data/picture_library.h"
#include "data/preference_helper.h"
#include "data/save_manager.h"
#include "data/purchase_ledger.h"
#include "engine/rx/disposable.h"
#include "engine/rx/reactive_property.h"
#include "engine/rx/scheduler.h"
#include "engine/rx/signal.h"
#include "engine/rx/subject.h"
#include "engine/time/clock.h"
#include "tasks/player_task_data.h"

namespace plumbelle {

// The outside services the player data service calls. Any of them may be left empty.
struct PlayerDataHooks {
  // The crash-reporting and analytics SDK's dependency check: answers whether it is usable and, when not,
  // the status it reported.
  std::function<void(std::function<void(bool available, const std::string& status)> answer)>
      CheckAnalyticsDependencies;
  // Once the SDK is usable and the player logged in: the crash reporter's and that SDK's user id, the
  // backend's player id (never the custom id, which is the account's login credential).
  std::function<void(const std::string& playerId)> SetCrashReportingUserId;
  // Starts product analytics with the backend's player id, right after login.
  std::function<void(const std::string& playerId)> SetUserIdFromBackend;
  // Resource flow of the current state ("resource.gems.increase" with its amount).
  std::function<void(std::string_view eventName, std::int32_t amount)> ReportResource;
  // Initialises the store with the shop's products; `onInitialized` runs once the store is ready.
  std::function<void(const std::vector<ProductInfo>& products, std::function<void()> onInitialized)>
      InitializePurchaser;
};

struct PlayerDataContext {
  IBackend& backend;
  GameSettings& gameSettings;
  SaveManager& saveManager;
  PlayerTaskData& playerTaskData;
  PreferenceHelper& preferences;
  const Clock& clock;
  rx::Scheduler& scheduler;
  std::string deviceId;      // the platform's unique device identifier
  std::string platformName;  // "Android", "Linux", ...
  IPictureLibrary* pictures = nullptr;
  PlayerDataHooks hooks = {};
};

class PlayerData final : public IPurchaseLedger {
  // Raised by the start-up chain only; declared before the sink that refers to it.
  rx::Signal<bool> _remoteConfigReady;

 public:
  static constexpr const char* kCatalogVersion = "1";
  static constexpr double kSavePeriodSeconds = 3.0;
  static constexpr double kFirstRetrySeconds = 1.0;
  static constexpr double kLongestRetrySeconds = 30.0;

  // Starts the login at once; answers come through the scheduler.
  explicit PlayerData(PlayerDataContext context);
  ~PlayerData();
  PlayerData(const PlayerData&) = delete;
  PlayerData& operator=(const PlayerData&) = delete;

  // True once state, content and story are ready; false again only after ClearState.
  bool IsDataReady() const { return _isDataReady.Value(); }
  // Tells the handler the flag's value now and on every change.
  rx::Disposable SubscribeDataReady(std::function<void(bool)> handler);
  bool IsAnalyticsReady() const { return _isAnalyticsReady.Value(); }
  // What holds the start-up up, for the player: a short sentence and the backend's message naming the file
  // or folder; empty while nothing failed (and again once the failed step passed).
  rx::ReactiveProperty<std::string>& StartupProblem() { return _startupProblem; }
  static std::string StartupProblemText(const BackendError& error);
  // While saves fail: "Progress isn't being saved: " and why ("the disk is full"); "" once a save succeeds.
  rx::ReactiveProperty<std::string>& SaveProblem() { return _saveProblem; }
  // "the disk is full": the plain reason at the end of a storage error's message, or a general one.
  static std::string SaveFailureReason(const BackendError& error);
  // Set while this device's save and another device's, which met on the server, wait for the player's
  // choice (null otherwise): at start, when an earlier run's save met one, and whenever a save does.
  rx::ReactiveProperty<std::shared_ptr<const SaveConflictSides>>& SaveConflict() { return _saveConflict; }
  // The player's choice. Keeping this device's game sends it over the other's; keeping the other's drops
  // this device's game at once (nothing of it may go over the other's) and runs `loadOtherGame`, which loads
  // the game again from the start (as TryToSignIn after ClearState).
  void SettleSaveConflict(bool keepThisDevice, std::function<void()> loadOtherGame);
  rx::Disposable SubscribeAnalyticsReady(std::function<void(bool)> handler);

  // The current state; null before the login read delivered one and after ClearState.
  GameStatePtr GetCurrentState() const { return _currentGameState; }
  GameSettings& GetCurrentGameSettings() const { return *_gameSettings.front(); }

  // Marks a save as due (the next 3-second tick saves).
  void SetDirty() { _needSave = true; }
  // Saves now, when the tutorial is over.
  void SaveCurrentData();
  // Saves now and makes every save so far survive a power cut; `onCommitted` runs once that is done. A
  // failed durable save is tried again at the next save tick (and one during the tutorial waits for its end).
  void SaveDurably(std::function<void()> onCommitted = {});
  // The ledger of paid purchases: the state's list of credited store transactions.
  bool IsCredited(const std::string& transactionId) const override;
  void CommitCredit(const std::string& transactionId, std::function<void()> onCommitted) override;
  // Credits the energy refilled since the refill clock (nothing before data ready).
  void CalculateEmittedEnergy();
  // Raises the level while the experience is above what the level asks for.
  void CheckNewLevelReached();

  std::optional<Picture> TryGetItemSpriteByKey(ElementKey eKey, int level) const;
  // The named icon, or the first icon when there is none of that name (none when there are no icons).
  std::optional<Picture> GetIconByName(const std::string& name) const;
  std::optional<Picture> ReturnCharacterSprite(Character character, Emotion emotion) const;
  std::optional<Picture> ReturnCharacterPortraitSprite(Character character) const;
  std::optional<Picture> ReturnCharacterFullSprite(Character character, Emotion emotion) const;

  // Drops the current state, lowers "data ready" and stops the start-up chain and the save ticker.
  void ClearState();
  // Writes a new game over the saved entries, then ClearState.
  void ClearSave();
  // Logs in again and runs the whole start-up chain (after ClearState).
  void TryToSignIn();

  const std::string& CustomId() const { return customId; }
  const std::string& PlayerId() const { return _playerId; }
  bool NeedsSave() const { return _needSave; }

  // Fires true when catalogue, random tables and settings tables are in.
  rx::Sink<bool> remoteConfigReady{_remoteConfigReady};
  const std::int32_t maxDropTablesApiCall = 20;
  const std::string customId;

  // "{0}.{1}" keys: the family's name or the character's number, a point, the level or the emotion's number.
  static std::string ItemPictureKey(ElementKey key, int level);
  static std::string CharacterPictureKey(Character character, Emotion emotion);

 private:
  struct UnsavedResource {
    std::uint32_t earned = 0;
    std::uint32_t spent = 0;
  };

  void OnLoggedIn(const std::string& playerId);
  void RetryLater(const std::string& what, const BackendError& error, std::function<void()> again);
  void StepDone();
  void RequestCatalog();
  void RequestStory();
  void RequestRandomTableBatch(std::vector<std::string> batch);
  void OnStateLoaded(GameStatePtr state);
  void SetAnalyticsUserIds();
  void OnCatalogLoaded(const std::vector<CatalogItem>& items);
  void RequestRandomTables();
  void RequestTitleData();
  void OnRandomTablesAnswered(const RandomResultTables& tables);
  void OnTitleData(const TitleData& data);
  void OnContentJoined();
  void OnContentAndStoryReady();
  void StartSavingProcess();
  void ConnectState(GameState& state);
  void LoadIcons();
  void LoadSprites();
  void LoadCharacters();
  // Wraps a backend answer so it does nothing once this service is gone or the chain was cleared.
  template <typename F>
  auto Guard(F f);

  IBackend& _backend;
  SaveManager& _saveManager;
  PlayerTaskData& _playerTaskData;
  PreferenceHelper& _preferences;
  const Clock& _clock;
  rx::Scheduler& _scheduler;
  IPictureLibrary* _pictures;
  PlayerDataHooks _hooks;

  std::vector<GameStatePtr> _gameStates;
  bool _durableSaveDue = false;
  rx::ReactiveProperty<std::string> _saveProblem{std::string()};
  rx::ReactiveProperty<std::shared_ptr<const SaveConflictSides>> _saveConflict{nullptr};
  std::vector<std::function<void()>> _afterDurableSave;
  GameStatePtr _currentGameState;
  std::vector<GameSettings*> _gameSettings;
  rx::ReactiveProperty<bool> _isDataReady{false};
  rx::ReactiveProperty<bool> _isAnalyticsReady{false};
  rx::ReactiveProperty<std::string> _startupProblem{std::string()};
  int _startupFailures = 0;
  std::map<std::string, Picture> iconsDict;
  std::vector<Picture> _iconsInOrder;
  std::map<std::string, Picture> spriteDict;
  std::map<std::string, Picture> characterDict;
  std::map<Character, Picture> characterPortraitDict;
  std::map<std::string, Picture> characterFullDict;
  bool _needSave = false;
  bool _creditNewGameEnergy = false;
  rx::CompositeDisposable _compositeDisposable;
  std::map<Resource, UnsavedResource> _isResourceUnsaved;
  std::string _playerId;

  // The join of the random tables and the settings tables, and of content and story.
  std::size_t _randomTableBatchesLeft = 0;
  bool _randomTablesDone = false;
  bool _titleDataDone = false;
  bool _remoteConfigIsReady = false;
  bool _storyIsReady = false;
  bool _contentAndStoryFired = false;
  // Answers of a chain that ClearState ended (or of a service that is gone) carry an old generation.
  std::shared_ptr<std::uint64_t> _generation = std::make_shared<std::uint64_t>(0);
};

}  // namespace plumbelle

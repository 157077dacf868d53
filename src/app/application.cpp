/*
 * Builds the game's services in the constructor, where a failed step sets _ok and _error and
 * returns, leaving later services null. Start then registers the two scenes and opens the loading
 * scene, whose callback moves on to the game scene. Scenes reach the services through the
 * Application reference they are given. Runtime events for quit, pause, lost focus and back come
 * in through subscriptions, the first three ending in a save. A language switch reloads the game
 * scene, while joining another account or settling a save conflict goes back to the loading scene.
 * The destructor unloads the scenes while the services still exist.
 */
#include "app/application.h"

#ifdef PLUMBELLE_CHECKS_CONTENT
#include "contentcheck/content_check.h"
#endif

#include <utility>

#include <thread>

#include <chrono>
#include <optional>

#include <algorithm>
#include <system_error>

#include "analytics/analytics_manager.h"
#include "app/game_scene.h"
#include "app/manifest_pictures.h"
#include "app/orders_part.h"
#include "app/player_data_adapter.h"
#include "app/system_links.h"
#include "build_settings.h"
#include "core/game_settings.h"
#include "core/i18n.h"
#include "data/player_data.h"
#include "data/preference_helper.h"
#include "data/save_format.h"
#include "data/save_manager.h"
#include "data/shared_values.h"
#include "economy/purchaser.h"
#include "economy/rewarded_ads_helper.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/script_runner.h"
#include "platform/ads/simulated_ads_provider.h"
#include "platform/analytics/event_log_analytics.h"
#include "platform/backend/local_backend.h"
#include "platform/backend/remote_backend.h"
#include "platform/notify/local_notification_service.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/store/sandbox_store.h"
#include "platform/system/device.h"
#include "platform/system/external_apps.h"
#include "platform/system/file_io.h"
#include "platform/system/instance_lock.h"
#include "screens/consent_dialog.h"
#include "screens/loading_screen.h"
#include "screens/main_screen_navigation_system.h"
#include "screens/navigation_system.h"
#include "screens/screen_opener.h"
#include "tasks/player_task_data.h"
#include "tutorial/tutorial_part.h"

namespace plumbelle {

namespace {

// Shows the loading screen with the consent dialog above the same root. It keeps a reference to
// the Application, which holds because the Application's destructor unloads the loaded scenes
// before its members go.
class LoadingScene final : public runtime::Scene {
 public:
  explicit LoadingScene(Application& app) : _app(app) {}
  void OnLoad(ui::Node& root) override {
    auto& screen = BuildLoadingScreen(root);
    auto* dialogs = root.AddChild<ui::Node>("Screens");
    dialogs->Stretch();
    // The opener gets the application's navigation stack before the consent dialog is handed the
    // opener.
    _screens.SetNavigation(&_app.Navigation());
    _consent = std::make_unique<ConsentDialog>(*dialogs, _screens, _app.PreferenceStore(), &_app.Urls(),
                                               _app.GetRuntime().GetGraphics(),
                                               [&app = _app] { return app.LegalPageAddress(false); },
                                               [&app = _app] { return app.LegalPageAddress(true); });
    // The first callback leaves for the game scene; the second passes on a consent given now. The
    // check after this call covers a consent stored by an earlier run.
    screen.Construct(_app.PlayerDataView(), _consent.get(),
                     [this] { _app.SceneLoader().LoadScene(Scenes::GameScene, false, false); },
                     [this] { _app.RewardedAds().SetUserConsent(true); });
    // An answer given in an earlier run still holds for the ads provider, which keeps nothing itself.
    if (_consent->IsAccepted()) _app.RewardedAds().SetUserConsent(true);
  }

 private:
  Application& _app;
  ScreenOpener _screens;
  // Declared after _screens, so it is destroyed before the opener it was handed.
  std::unique_ptr<ConsentDialog> _consent;
};

// The board's ids as an array of columns, so a cell is read as grid[x][y], not row first. A board
// of 7 columns and 9 rows gives 7 arrays of 9 ids each.
nlohmann::ordered_json Grid(const GameBoardState& board) {
  nlohmann::ordered_json grid = nlohmann::ordered_json::array();
  const BoardGrid& ids = board.tableIds;
  for (int x = 0; x < ids.Columns(); ++x) {
    nlohmann::ordered_json column = nlohmann::ordered_json::array();
    for (int y = 0; y < ids.Rows(); ++y) column.push_back(ids(x, y));
    grid.push_back(std::move(column));
  }
  return grid;
}

}  // namespace

// The content checker's verdict on the content the local backend will serve, as the game's refusal to start:
// the first error with its file and field, and how many more there are. A missing folder is left to the
// loading screen, which names it and waits for it.
static std::optional<std::string> CheckLocalContent(const std::filesystem::path& contentDir) {
#ifdef PLUMBELLE_CHECKS_CONTENT
  // With an error code the folder test does not throw: a folder that is missing or cannot be
  // examined counts as absent, and the start goes on.
  std::error_code ec;
  if (!std::filesystem::is_directory(contentDir, ec)) return std::nullopt;
  // A generator of its own with a fixed seed: loading for the check draws the same numbers at each
  // start and leaves the game's own sequence untouched.
  SeededRandom random(1);
  const auto content = content::LoadContent(contentDir, random);
  const auto report = content::CheckContent(*content, {});
  if (report.Clean()) return std::nullopt;
  std::string message = "The game's content in " + contentDir.string() +
                        " cannot be used: " + content::FormatProblem(report.errors.front());
  // With 4 errors the message spells out the first and ends in "3 more"; with a single error
  // nothing is added.
  if (report.errors.size() > 1) {
    message += " (and " + std::to_string(report.errors.size() - 1) + " more: plumbelle_contentcheck lists them)";
  }
  return message;
#else
  (void)contentDir;
  // Builds without PLUMBELLE_CHECKS_CONTENT have no checker linked in here, so they start without
  // a verdict.
  return std::nullopt;
#endif
}

// The order of the steps matters: later services take references or pointers to earlier ones.
// After an early return the remaining pointers are null, so a caller must look at Ok() before
// using the accessors, which dereference them unchecked. The destructor, Dump and
// SaveBeforeLeaving test for null where they can meet a half-built application.
Application::Application(runtime::Runtime& runtime, AppOptions options)
    : _runtime(runtime), _options(std::move(options)) {
  // create_directories also returns false when the folder already exists, so failure is read from
  // the error code and not from the return value.
  std::error_code ec;
  std::filesystem::create_directories(_options.dataDir, ec);
  if (ec || !std::filesystem::is_directory(_options.dataDir)) {
    _ok = false;
    _error = "The data directory " + _options.dataDir.string() + " cannot be used: " + ec.message();
    return;
  }
  // Taken before anything in the data directory is opened or removed. Without the lock, the
  // cleanup below could delete the temporary file of a write another running game is about to
  // rename.
  _instanceLock = std::make_unique<InstanceLock>(_options.dataDir);
  if (!_instanceLock->Held()) {
    _ok = false;
    _error = _instanceLock->Error();
    return;
  }
  // Writes killed half way by an earlier run left their temporary files; nothing will ever rename them.
  if (const std::size_t stale = RemoveStaleTemporaryFiles(_options.dataDir); stale > 0) {
    log::Info("Removed " + std::to_string(stale) + " temporary file(s) of unfinished writes in " +
              _options.dataDir.string());
  }
  const Clock& clock = _runtime.GetClock();
  auto& scheduler = _runtime.GetScheduler();

  // Every analytics service writes to the event log in the data directory.
  _analyticsLog = std::make_unique<EventLogAnalytics>(_options.dataDir, clock);
  // The manager works with the sinks of _analyticsLog, which is declared before it and so outlives
  // it.
  _analytics = std::make_unique<AnalyticsManager>(_analyticsLog->Sinks());
  _analytics->Start();
  _preferenceStore = std::make_unique<FilePreferenceStore>(_options.dataDir / FilePreferenceStore::kFileName, clock);
  _preferenceStore->SetAutoSave(true);
  _shared = std::make_unique<SharedValues>();
  _preferences = std::make_unique<PreferenceHelper>(*_preferenceStore, clock, scheduler, *_shared);
  _language = std::make_unique<LanguageSetting>(
      *_preferenceStore, LanguageSettingOptions{.localeDir = _options.assetDir / "locale",
                                                .forced = _options.language,
                                                .useSystem = _options.systemLanguage});
  // No scene exists yet, so the first texts to be built already come out in the chosen language.
  _language->Apply();
  _runtime.Tweens().SetReducedMotion(_preferences->Motion().IsReducedMotion(_options.systemReducedMotion));
  _random = std::make_unique<SeededRandom>(_options.seed);
  // Given a raw pointer to _random, which is declared earlier and is therefore destroyed later.
  _gameSettings = std::make_unique<GameSettings>(_random.get());
  if (_options.backendUrl.empty()) {
    if (auto refused = CheckLocalContent(_options.contentDir)) {
      _ok = false;
      _error = *refused;
      return;
    }
    LocalBackendOptions local{_options.contentDir, _options.dataDir};
    // Set on the same condition as WaitForAnswers for a server: the runtime is driven by a fake
    // clock.
    local.WaitForSyncs = _runtime.GetFakeClock() != nullptr;
    _backend = std::make_unique<LocalBackend>(scheduler, clock, std::move(local));
  } else {
    RemoteBackendOptions remote;
    remote.Url = _options.backendUrl;
    remote.AllowInsecure = _options.backendInsecure;
    remote.DataDirectory = _options.dataDir;
    remote.LinkCode = _options.linkCode;
    // Headless runs move a fake clock: each frame waits for the server so a script plays the same every time.
    remote.WaitForAnswers = _runtime.GetFakeClock() != nullptr;
    auto backend = std::make_unique<RemoteBackend>(scheduler, std::move(remote));
    // Tested while the local pointer still owns the backend: on failure it is destroyed on return,
    // and _backend and _remoteBackend both stay null.
    if (!backend->Ok()) {
      _ok = false;
      _error = "--backend " + _options.backendUrl + ": " + backend->Error();
      return;
    }
    // The plain pointer is taken before the move, which leaves the local one null. It keeps the
    // server type that _backend hides behind IBackend, and CloudSave tests it to tell the two
    // backends apart.
    _remoteBackend = backend.get();
    _backend = std::move(backend);
  }
  _saveManager = std::make_unique<SaveManager>(*_backend, clock);
  // The story store knows nothing of the backend: it gets a function that fetches a catalogue
  // version and turns a BackendError into its report text. The captured pointer stays good because
  // _backend is declared before _playerTaskData.
  _playerTaskData = std::make_unique<PlayerTaskData>(
      [backend = _backend.get()](const std::string& version, PlayerTaskData::CatalogItemsHandler onItems,
                                 PlayerTaskData::CatalogErrorHandler onError) {
        backend->GetCatalogItems(version, std::move(onItems),
                                 [onError](const BackendError& e) { onError(e.Report()); });
      });
  _pictures = std::make_unique<ManifestPictureLibrary>(_options.assetDir);

  // PlayerData needs the id when it is constructed, so failing to get one ends the start here.
  const auto device = LoadOrCreateDeviceId(_options.dataDir, clock);
  if (!device) {
    _ok = false;
    _error = "No device id: " + device.Error;
    return;
  }
  // PlayerData is not handed the analytics manager or the purchaser; it calls them through these
  // functions. They capture this and look the services up when called, which is why the
  // purchaser's hook may be written as a member access.
  PlayerDataHooks hooks;
  // There is nothing to wait for: the answer is yes with an empty error text, given before the
  // call returns.
  hooks.CheckAnalyticsDependencies = [](std::function<void(bool, const std::string&)> answer) { answer(true, ""); };
  hooks.SetCrashReportingUserId = [this](const std::string& id) { _analytics->SetCrashReportingUserId(id); };
  hooks.SetUserIdFromBackend = [this](const std::string& id) { _analytics->SetUserIdFromBackend(id); };
  hooks.ReportResource = [this](std::string_view eventName, std::int32_t amount) {
    EventValue value;
    value.name = "amount";
    // Widened from 32 to 64 bits, the whole-number type of analytics values; the sign is kept, so
    // -5 is reported as -5.
    value.value = std::int64_t{amount};
    _analytics->SetEventWithParams(std::string(eventName), {value});
  };
  _store = std::make_unique<SandboxStore>(scheduler, clock, _options.dataDir / SandboxStore::kFileName);
  // Made before PlayerData, whose construction starts the login: the hook below dereferences
  // _purchaser and must find it in place.
  _purchaser = std::make_unique<Purchaser>(*_store, *_analytics, *_preferences);
  hooks.InitializePurchaser = [this](const std::vector<ProductInfo>& products, std::function<void()> onInitialized) {
    _purchaser->InitializePurchasing(products, std::move(onInitialized));
  };
  // Comes after the services it refers to have been made, since constructing it already sets the
  // login going.
  _playerData = std::make_unique<PlayerData>(PlayerDataContext{*_backend, *_gameSettings, *_saveManager,
                                                               *_playerTaskData, *_preferences, clock, scheduler,
                                                               device.Id, PlatformName(), _pictures.get(), hooks});
  // A paid purchase is finished with the store only once a durable save holds its credit.
  _purchaser->SetLedger(_playerData.get());
  _playerDataView = std::make_unique<PlayerDataAdapter>(*_playerData);
  _navigationSystem = std::make_unique<NavigationSystem>();
  _sceneManager = std::make_unique<MySceneManager>(_runtime.Scenes());
  _notifications = std::make_unique<LocalNotificationService>(
      _options.dataDir / LocalNotificationService::kFileName, clock);
  _urls = std::make_unique<SystemUrlOpener>(_options.launchApps ? SystemUrlOpener::Mode::LaunchApps
                                                                : SystemUrlOpener::Mode::LogOnly);
  // The terms and privacy pages shipped with the content open from there.
  _urls->AllowLocalPagesIn(_options.contentDir / "legal");
  _clipboard = std::make_unique<SystemClipboard>(_options.launchApps);
  _adsProvider = std::make_unique<SimulatedAdsProvider>(scheduler, _options.ads);
  _rewardedAds = std::make_unique<RewardedAdsHelper>(
      *_adsProvider, scheduler, RewardedAdsSettings{build::kAdsSdkKey, build::kRewardedAdUnit});
  // Every way out saves first: the 3-second ticker may not have come round since the last move.
  _quitSubscription = _runtime.OnApplicationQuit.Subscribe([this](const bool&) { SaveBeforeLeaving(); });
  // A game sent to the background may be killed or lose power without another word: its saves go to disk.
  _pauseSubscription = _runtime.OnApplicationPause.Subscribe([this](const bool& paused) {
    if (paused) _playerData->SaveDurably();
  });
  // Only losing the focus saves; getting it back does nothing. The same holds for pausing and
  // resuming above.
  _focusSubscription = _runtime.OnApplicationFocus.Subscribe([this](const bool& focused) {
    if (!focused) _playerData->SaveDurably();
  });
  // Back closes the screen on top, as its own close button would; a screen without one stays.
  _backSubscription = _runtime.OnBack.Subscribe([this](const bool&) {
    // Null when no screen is open, and back then does nothing. A screen may have a close action
    // and still refuse back through ClosesOnBack.
    ScreenPresenter* top = Navigation().GetNavigationPeek();
    if (top && top->OnClose && top->ClosesOnBack) top->OnClose();
  });
  // Reached only when no step above refused to start, so the commands never meet a half-built
  // application.
  if (_options.scriptCommands) RegisterScriptCommands();
}

// The handlers look up the game scene each time they run, because it comes and goes while the
// commands stay registered. A command that cannot be carried out throws ScriptError with the
// reason.
void Application::RegisterScriptCommands() {
  _runtime.RegisterScriptCommand("give", "give FAMILY LEVEL [COUNT]", [this](const runtime::ScriptArgs& args) {
    args.ExpectCount(2, 3);
    OrdersPart* orders = _gameScene ? _gameScene->Orders() : nullptr;
    if (!orders) throw runtime::ScriptError("there is no board to give items to");
    // The position of the name in the table is the family's enum value: the name at index 4
    // becomes ElementKey 4. The table and the enum must therefore keep the same order.
    const auto named = std::find(kElementKeyNames.begin(), kElementKeyNames.end(), args.String(0));
    if (named == kElementKeyNames.end()) throw runtime::ScriptError("no item family \"" + args.String(0) + "\"");
    // Without a third argument one item is given.
    const int count = args.Count() > 2 ? args.Integer(2) : 1;
    const auto family = static_cast<ElementKey>(named - kElementKeyNames.begin());
    // Give answers with an error text; an empty one means it worked.
    const std::string error = orders->Give(family, args.Integer(1), count);
    if (!error.empty()) throw runtime::ScriptError(error);
  });
  // Lets a test change the machine under a running game at a known moment (fill its disk, take its folder).
  _runtime.RegisterScriptCommand("await-file", "await-file PATH [SECONDS]", [](const runtime::ScriptArgs& args) {
    args.ExpectCount(1, 2);
    const double seconds = args.Count() > 1 ? args.Number(1) : 30.0;
    // Measured in real time on the steady clock, so neither a fake game clock nor a change of the
    // system time alters the wait. The loop blocks the calling thread. The file is looked for
    // before the deadline is tested, so with 0 seconds it is still checked once.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!std::filesystem::exists(args.String(0))) {
      if (std::chrono::steady_clock::now() >= until) throw runtime::ScriptError("no file \"" + args.String(0) + "\"");
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  // Opens a screen the way the game does, for walks through every screen (the overflow check's).
  _runtime.RegisterScriptCommand(
      "open", "open settings|shop|out-of-energy|rate-us|level-up|task-list|loading|message", [this](const runtime::ScriptArgs& args) {
        args.ExpectCount(1, 1);
        if (!_gameScene) throw runtime::ScriptError("there is no game scene");
        MainScreenNavigationSystem& screens = _gameScene->Screens();
        const std::string screen = args.String(0);
        // The names must match exactly; an unknown one falls through to the ScriptError at the
        // end. The level-up popup is shown for the level after the current one: a player at level
        // 4 sees it for level 5, and the state itself is not changed.
        if (screen == "settings") screens.ShowSettings();
        else if (screen == "shop") screens.ShowShop();
        else if (screen == "out-of-energy") screens.ShowOutOfEnergyPopUp();
        else if (screen == "rate-us") screens.ShowRateUsPopUp();
        else if (screen == "level-up") screens.ShowLevelUpPopup(GetPlayerData().GetCurrentState()->level.Value() + 1);
        else if (screen == "task-list") screens.ShowTaskListPopup();
        else if (screen == "loading") screens.ShowLoading();
        else if (screen == "message") screens.ShowSimpleMessage(_("Not enough gems"), 3.0f);
        else throw runtime::ScriptError("no screen \"" + screen + "\" to open");
      });
  // Asks the runtime for a back instead of closing a screen itself, so a script's back goes the
  // way of a player's.
  _runtime.RegisterScriptCommand("back", "back", [this](const runtime::ScriptArgs& args) {
    args.ExpectCount(0, 0);
    _runtime.NotifyBack();
  });
  _runtime.RegisterScriptCommand("follow-arrow", "follow-arrow", [this](const runtime::ScriptArgs& args) {
    args.ExpectCount(0, 0);
    // Null both when no game scene is loaded and when the loaded one has no tutorial; the script
    // gets the same error for either.
    TutorialPart* tutorial = _gameScene ? _gameScene->Tutorial() : nullptr;
    if (!tutorial) throw runtime::ScriptError("there is no tutorial in this scene");
    const std::string error = tutorial->FollowArrow();
    if (!error.empty()) throw runtime::ScriptError(error);
  });
}

// Reads the current settings at each call, so a caller should ask when the page is opened and not
// keep an address from earlier. The content folder goes along for pages shipped with the content.
std::string Application::LegalPageAddress(bool privacy) {
  const LegalPages& pages = PlayerDataView().GetCurrentGameSettings().LegalPages;
  return LegalPageUrl(privacy ? pages.privacy : pages.terms, _options.contentDir);
}

std::string Application::TakeDamagedSaveMessage() {
  // Null with a server backend, which has no local database to report on.
  const auto* local = dynamic_cast<const LocalBackend*>(_backend.get());
  // The order of the tests matters: the flag is set only when there really is a message to give. A
  // call that finds no damaged save returns "" without using up the one message.
  if (!local || local->DamagedDatabaseKeptAs().empty() || std::exchange(_damagedSaveMessageTaken, true)) return "";
  return i18n::Format(_("Your saved game was damaged and could not be read, so a new game has started. The old one is "
                         "kept as {0}"),
                       local->DamagedDatabaseKeptAs().string());
}

// Writes the game first, then has the local backend sync what was just written, then saves the
// preferences. Syncing before the write would leave the last moves out.
void Application::SaveBeforeLeaving() {
  if (auto* local = dynamic_cast<LocalBackend*>(_backend.get())) {
    // Puts the default timeout back for this last save, whatever value was set during the run.
    local->SetSaveBusyTimeout(LocalBackendOptions{}.BusyTimeoutMs);
  }
  if (_playerData) _playerData->SaveCurrentData();
  if (auto* local = dynamic_cast<LocalBackend*>(_backend.get())) local->SyncSavesNow();
  if (_preferenceStore) _preferenceStore->Save();
}

// The body runs before any member is destroyed, so scenes are unloaded while their services are
// alive. Nothing is saved here; that is done by the quit subscription, so the runtime must have
// announced the quit earlier.
Application::~Application() {
  _quitSubscription.Dispose();
  // The ledger is _playerData, which is declared after _purchaser and so destroyed before it.
  // Without this reset the purchaser would be left with a dangling pointer. It is null if the
  // constructor returned early.
  if (_purchaser) _purchaser->SetLedger(nullptr);
  _pauseSubscription.Dispose();
  _focusSubscription.Dispose();
  _backSubscription.Dispose();
  // Scenes hold references into the services below; they go first.
  _runtime.SetDumpProvider(nullptr);
  for (const auto& name : _runtime.Scenes().LoadedScenes()) _runtime.Scenes().UnloadScene(name);
}

void Application::Start() {
  if (!_ok) return;
  auto& scenes = _runtime.Scenes();
  // Only factories are registered here; a scene object is made when its scene loads, so a reload
  // gets a fresh one.
  scenes.Register(SceneName(Scenes::LoadingScene), [this] { return std::make_unique<LoadingScene>(*this); });
  scenes.Register(SceneName(Scenes::GameScene), [this] { return std::make_unique<GameScene>(*this); });
  _runtime.SetDumpProvider([this] { return Dump(); });
  _sceneManager->LoadScene(Scenes::LoadingScene);
}

void Application::ChooseLanguage(const std::string& code) {
  // When Choose answers false, the scene is left as it is.
  if (!_language->Choose(code)) return;
  // After the tap that asked: the popup that took it is part of the scene built again.
  _runtime.Post([this] {
    // Tested inside the posted function, since the game scene may be gone by the time it runs.
    // Then no reload is needed here.
    if (!_gameScene) return;
    // The flag follows the result of the reload: if none takes place, no later scene is told to
    // open the settings.
    _reopenSettings = _sceneManager->ReloadScene(Scenes::GameScene);
  });
}

// The hooks keep plain pointers to the backend and the application, so they must not be called
// after the application is gone. Which hooks are filled depends only on _remoteBackend.
CloudSaveHooks Application::CloudSave() {
  if (!_remoteBackend) return {};
  CloudSaveHooks hooks;
  hooks.requestCode = [remote = _remoteBackend](std::function<void(const std::string&)> onCode,
                                                BackendErrorCallback onError) {
    remote->RequestLinkCode(std::move(onCode), std::move(onError));
  };
  // Unlike asking for a code, joining replaces the running game, so this hook needs the whole
  // application. The caller's onJoined, if set, runs before the old state is dropped. A failed
  // join goes to onError and does not reload the game.
  hooks.joinWithCode = [this](const std::string& code, std::function<void()> onJoined, BackendErrorCallback onError) {
    _remoteBackend->JoinWithLinkCode(code, [this, onJoined = std::move(onJoined)] {
      if (onJoined) onJoined();
      log::Info("Playing the linked account: loading its game");
      LoadGameAgain();
    }, std::move(onError));
  };
  return hooks;
}

// The state is cleared first, so the loading scene and the new login do not start from the dropped
// game. The login has to be asked for here: PlayerData starts one by itself only when constructed,
// and the same object is kept.
void Application::LoadGameAgain() {
  _playerData->ClearState();
  _sceneManager->LoadScene(Scenes::LoadingScene);
  _playerData->TryToSignIn();
}

void Application::SettleSaveConflict(bool keepThisDevice) {
  log::Info(keepThisDevice ? "The player keeps this device's game" : "The player keeps the other device's game");
  // LoadGameAgain is passed along for either answer; PlayerData decides whether the choice calls
  // for it.
  _playerData->SettleSaveConflict(keepThisDevice, [this] { LoadGameAgain(); });
}

// Answers from the tweens, which hold the value in effect, and not from the stored preference,
// which may not have been chosen yet.
bool Application::ReducedMotion() const { return _runtime.Tweens().ReducedMotion(); }

void Application::SetReducedMotion(bool reduced) {
  _preferences->Motion().SaveReducedMotion(reduced);
  _runtime.Tweens().SetReducedMotion(reduced);
}

// Callable at any time after construction, even a failed one: a missing service gives false, 0,
// null or an empty list. The keys written here are present with or without a game state, so
// scripts can test them without first asking whether they exist.
nlohmann::ordered_json Application::Dump() {
  nlohmann::ordered_json dump;
  dump["scene"] = _runtime.Scenes().ActiveScene();
  dump["dataReady"] = _playerData && _playerData->IsDataReady();
  dump["storeReady"] = _purchaser && _purchaser->IsInitialized();
  dump["saveDue"] = _playerData && _playerData->NeedsSave();
  dump["reducedMotion"] = ReducedMotion();
  GameStatePtr state = _playerData ? _playerData->GetCurrentState() : nullptr;
  if (state) {
    dump["counters"] = {{"level", state->level.Value()},
                        {"gems", state->gems.Value()},
                        {"gold", state->gold.Value()},
                        {"energy", state->energy.Value()},
                        {"exp", state->exp.Value()}};
    if (state->gameBoard) {
      // The board is written in the save's own form, with the grid of ids added beside it.
      nlohmann::ordered_json board = save_format::WriteBoard(*state->gameBoard);
      board["grid"] = Grid(*state->gameBoard);
      dump["board"] = std::move(board);
    } else {
      dump["board"] = nullptr;
    }
    // Stays an empty array when there is no pool, so its length can always be compared.
    nlohmann::ordered_json queue = nlohmann::ordered_json::array();
    if (state->extraData && state->extraData->availableElementsPool)
      for (const auto& element : *state->extraData->availableElementsPool)
        queue.push_back(save_format::WriteAvailableElement(element));
    dump["queue"] = std::move(queue);
    if (state->taskGameState)
      dump["story"] = *state->taskGameState;
    else
      dump["story"] = nullptr;
    // What a save would write now, entry by entry (the kill test compares these with the database).
    dump["saveEntries"] = _saveManager->ParseGameStateToRemoteEntries(*state);
  } else {
    dump["counters"] = nullptr;
    dump["board"] = nullptr;
    dump["queue"] = nlohmann::ordered_json::array();
    dump["story"] = nullptr;
    dump["saveEntries"] = nullptr;
  }
  dump["tutorialStep"] = _shared ? _shared->tutorialStep.Value() : 0;
  dump["screens"] = _navigationSystem ? _navigationSystem->StackNames() : std::vector<std::string>{};
  // Added last, so a section registered under one of the names above replaces that entry in the
  // dump.
  for (const auto& [name, section] : _dumpSections) dump[name] = section();
  return dump;
}

// Setting a name again replaces its section. The function is kept and run at each dump, so a part
// whose function refers to itself must remove it, by passing an empty one, before it is destroyed.
void Application::SetDumpSection(const std::string& name, std::function<nlohmann::ordered_json()> section) {
  if (section) {
    _dumpSections[name] = std::move(section);
  } else {
    _dumpSections.erase(name);
  }
}

}  // namespace plumbelle

// The start-up chain, offline energy, the save ticker, the level check and the picture lookups.
#include "data/player_data.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/i18n.h"
#include "data/global_constant.h"
#include "data/player_progress.h"
#include "engine/log/log.h"

namespace plumbelle {

// Wraps a callback so that it runs only while this service exists and its generation is the one
// seen at wrapping. ClearState raises the number and the destructor drops it, so a late answer is
// discarded instead of touching a reset or destroyed object. Example: wrapped at generation 3 and
// answered after ClearState has made it 4, f does not run.
template <typename F>
auto PlayerData::Guard(F f) {
  std::weak_ptr<std::uint64_t> weak = _generation;
  const std::uint64_t expected = *_generation;
  return [weak, expected, f = std::move(f)](auto&&... args) {
    const auto generation = weak.lock();
    if (!generation || *generation != expected) return;
    f(std::forward<decltype(args)>(args)...);
  };
}

PlayerData::PlayerData(PlayerDataContext context)
    : customId(context.deviceId + context.platformName),
      _backend(context.backend),
      _saveManager(context.saveManager),
      _playerTaskData(context.playerTaskData),
      _preferences(context.preferences),
      _clock(context.clock),
      _scheduler(context.scheduler),
      _pictures(context.pictures),
      _hooks(std::move(context.hooks)),
      _gameSettings{&context.gameSettings} {
  if (_hooks.CheckAnalyticsDependencies) {
    _hooks.CheckAnalyticsDependencies(Guard([this](bool available, const std::string& status) {
      if (!available) {
        log::Error("Could not resolve all analytics dependencies: " + status);
        return;
      }
      _isAnalyticsReady = true;
      // The analytics check and the login may finish in either order. If the login came first, the
      // ids are sent again here, now including the one for crash reporting; otherwise OnLoggedIn
      // sends them.
      if (!_playerId.empty()) SetAnalyticsUserIds();
    }));
  }
  TryToSignIn();
  LoadIcons();
  LoadSprites();
  LoadCharacters();
}

PlayerData::~PlayerData() {
  // Released first, so guarded callbacks find nothing to lock from here on and return without
  // using this object.
  _generation.reset();
  // A state may outlive this service in someone's hands; it must not call back into it then.
  for (const GameStatePtr& state : _gameStates) state->Connect({});
}

rx::Disposable PlayerData::SubscribeDataReady(std::function<void(bool)> handler) {
  return _isDataReady.Subscribe(std::move(handler));
}

rx::Disposable PlayerData::SubscribeAnalyticsReady(std::function<void(bool)> handler) {
  return _isAnalyticsReady.Subscribe(std::move(handler));
}

// ---- The start-up chain ----

void PlayerData::TryToSignIn() {
  // Each login attempt starts without states. SaveCurrentData writes the front one, so a state
  // left over from an earlier login would be saved in place of the newly loaded one.
  _gameStates.clear();
  _backend.LoginWithCustomId(customId, Guard([this](const LoginResult& result) { OnLoggedIn(result.PlayerId); }),
                             Guard([this](const BackendError& error) {
                               RetryLater("Got error logging in: ", error, [this] { TryToSignIn(); });
                             }));
}

void PlayerData::RetryLater(const std::string& what, const BackendError& error, std::function<void()> again) {
  if (!what.empty()) log::Error(what + error.Report());  // else the asker logged it already
  // A locked database or a service that did not answer may pass by itself, a full disk or a read-only
  // folder once the player fixes it: every step is tried again, ever less often, and the loading screen
  // says what holds it up meanwhile.
  _startupProblem = StartupProblemText(error);
  // The count is read before it is raised: the first failure waits kFirstRetrySeconds, the second
  // twice that, the third four times, up to kLongestRetrySeconds. StepDone sets the count back to
  // zero.
  const double delay = std::min(kLongestRetrySeconds, kFirstRetrySeconds * std::pow(2.0, _startupFailures));
  ++_startupFailures;
  _compositeDisposable.Add(_scheduler.Timer(delay, Guard(std::move(again))));
}

void PlayerData::StepDone() {
  _startupFailures = 0;
  // The property is written only when there is a text to remove, so a start without trouble leaves
  // it alone.
  if (!_startupProblem.Value().empty()) _startupProblem = std::string();
}

// Builds two lines: a translated sentence chosen by the error code, followed by the backend's own
// message as it came.
std::string PlayerData::StartupProblemText(const BackendError& error) {
  std::string lead;
  switch (error.Code) {
    case BackendErrorCode::StorageFailure: lead = _("Your saved game cannot be opened right now."); break;
    case BackendErrorCode::ContentUnavailable: lead = _("The game's content is missing or damaged."); break;
    default: lead = _("The game's data service does not answer."); break;
  }
  return lead + " " + _("Trying again...") + "\n" + error.Message;
}

void PlayerData::OnLoggedIn(const std::string& playerId) {
  StepDone();
  _playerId = playerId;
  _saveManager.GetUserData(
      playerId, Guard([this](GameStatePtr state) { OnStateLoaded(std::move(state)); }), GetCurrentGameSettings(),
      Guard([this, playerId](const BackendError& error) {
        // Repeats the read with the player id already in hand, so a failed load does not need a
        // new login.
        RetryLater("", error, [this, playerId] { OnLoggedIn(playerId); });
      }));
  SetAnalyticsUserIds();
}

void PlayerData::SetAnalyticsUserIds() {
  // The custom id is the account's only login credential: outside services know the player by the backend's
  // player id instead.
  if (_hooks.SetUserIdFromBackend) _hooks.SetUserIdFromBackend(_playerId);
  if (_isAnalyticsReady.Value() && _hooks.SetCrashReportingUserId) _hooks.SetCrashReportingUserId(_playerId);
}

// Installs the loaded state and then starts the content and story requests side by side.
// OnContentAndStoryReady completes the start once both have arrived.
void PlayerData::OnStateLoaded(GameStatePtr state) {
  // Kept until CalculateEmittedEnergy takes it, because energy is credited only after the content
  // and the story are in.
  _creditNewGameEnergy = _saveManager.StartedNewGame();
  // A new game really has the tutorial ahead, so only a loaded one may overrule the flag. Were it
  // left unset, SaveCurrentData would return early and the player's progress would not be saved.
  if (!_creditNewGameEnergy && !_preferences.Tutorial().IsTutorFinished() && PlayedPastTheTutorial(*state)) {
    // The preferences were lost or damaged; the saved game knows better than to start the tutorial again.
    log::Warning("The preferences do not say the tutorial is over, but the saved game was played past it; "
                 "the tutorial stays finished");
    _preferences.Tutorial().SaveTutorFinished();
  }
  _currentGameState = state;
  _gameStates.push_back(state);
  ConnectState(*state);
  // Shows a conflict that already stands at load time; null means there is none.
  _saveConflict = _backend.StandingSaveConflict();
  StepDone();
  RequestCatalog();

  _isResourceUnsaved.clear();
  for (Resource r : {Resource::Gems, Resource::Gold, Resource::Exp, Resource::Energy}) _isResourceUnsaved[r] = {};

  // Reset before the subscriptions below, so that a load after ClearState waits for its own
  // content and story and can fire again.
  _remoteConfigIsReady = false;
  _storyIsReady = false;
  _contentAndStoryFired = false;
  RequestStory();
  // Fires once, when both the content and the story are in (in whichever order they come).
  _compositeDisposable.Add(remoteConfigReady.Subscribe([this](bool ready) {
    _remoteConfigIsReady = ready;
    if (_remoteConfigIsReady && _storyIsReady) OnContentAndStoryReady();
  }));
  _compositeDisposable.Add(_playerTaskData.SubscribeTaskDataReady([this](bool ready) {
    _storyIsReady = ready;
    if (_remoteConfigIsReady && _storyIsReady) OnContentAndStoryReady();
  }));
}

// The stored time is the t0 that CalculateEmittedEnergy reads later. The lambda holds a plain this
// without a Guard, which is why ClearState and the destructor replace the services with empty
// ones.
void PlayerData::ConnectState(GameState& state) {
  state.Connect({.ReportResource = _hooks.ReportResource,
                 .MarkEnergyRefillStart = [this] { _preferences.SaveEnergyTime(_clock.NowUtcSeconds()); }});
}

void PlayerData::RequestCatalog() {
  _backend.GetCatalogItems(
      kCatalogVersion, Guard([this](const std::vector<CatalogItem>& items) { OnCatalogLoaded(items); }),
      Guard([this](const BackendError& error) {
        RetryLater("Got error getting catalog: ", error, [this] { RequestCatalog(); });
      }));
}

void PlayerData::RequestStory() {
  _playerTaskData.TryToInitializeData(Guard([this](const std::string& report) {
    // The report reads "<code>: <message>"; the player sees the message.
    const auto colon = report.find(": ");
    // For "E7: no chapters" the colon is at 2, so substr(4) gives "no chapters". A report without
    // ": " is shown whole.
    const std::string message = colon == std::string::npos ? report : report.substr(colon + 2);
    RetryLater("", BackendError{BackendErrorCode::ContentUnavailable, message}, [this] { RequestStory(); });
  }));
}

void PlayerData::OnCatalogLoaded(const std::vector<CatalogItem>& items) {
  StepDone();
  // The catalogue has to be in the settings first: the table names are collected from its items,
  // and each answered table is matched to one of them.
  GetCurrentGameSettings().SetCatalog(items);
  // Both flags fall before either request goes out. Without linked tables RequestRandomTables
  // tries the join at once, and a title flag still true from an earlier load would let it through
  // too soon.
  _randomTablesDone = false;
  _titleDataDone = false;
  RequestRandomTables();
  RequestTitleData();
}

void PlayerData::RequestRandomTables() {
  std::vector<std::string> names;
  for (const ElementInfoPtr& info : GetCurrentGameSettings().elementInfos) {
    if (info->elementExtraData && info->elementExtraData->linked_tables) {
      const auto& linked = *info->elementExtraData->linked_tables;
      names.insert(names.end(), linked.begin(), linked.end());
    }
  }
  const std::size_t batchSize = static_cast<std::size_t>(maxDropTablesApiCall);
  // Rounds up: 7 names in batches of 3 give (7 + 2) / 3 = 3 batches. The count is set before the
  // first request because each answer lowers it, even one that arrives during the call.
  _randomTableBatchesLeft = (names.size() + batchSize - 1) / batchSize;
  // With nothing to ask for, no answer would come to lower the count, so this branch reports
  // itself done.
  if (_randomTableBatchesLeft == 0) {
    _randomTablesDone = true;
    OnContentJoined();
    return;
  }
  for (std::size_t first = 0; first < names.size(); first += batchSize) {
    // The last batch is cut at the end of the list: with 7 names and batches of 3 it starts at 6
    // and ends at min(9, 7) = 7.
    const auto last = names.begin() + static_cast<std::ptrdiff_t>(std::min(first + batchSize, names.size()));
    RequestRandomTableBatch(std::vector<std::string>(names.begin() + static_cast<std::ptrdiff_t>(first), last));
  }
}

// A failed batch is asked for again on its own, with its own copy of the names. The answers to
// other batches stand, and the count falls only on success.
void PlayerData::RequestRandomTableBatch(std::vector<std::string> batch) {
  _backend.GetRandomResultTables(
      batch, Guard([this](const RandomResultTables& tables) { OnRandomTablesAnswered(tables); }),
      Guard([this, batch](const BackendError& error) {
        RetryLater("Got error getting random tables: ", error, [this, batch] { RequestRandomTableBatch(batch); });
      }));
}

// Gives each table to the catalogue item that links it; a table without an owner is logged and
// skipped. Batches may answer in any order, and whichever brings the count to zero tries the join.
void PlayerData::OnRandomTablesAnswered(const RandomResultTables& tables) {
  GameSettings& settings = GetCurrentGameSettings();
  for (const auto& [name, nodes] : tables) {
    const ElementInfoPtr owner = settings.FindElementInfoWithLinkedTable(name);
    if (!owner) {
      log::Warning("Random table \"" + name + "\" belongs to no catalogue item");
      continue;
    }
    DropTable table;
    table.reserve(nodes.size());
    for (const RandomTableEntry& node : nodes) {
      // A negative weight becomes 0 before the cast. Cast directly, -1 would turn into 4294967295
      // and outweigh the other entries.
      table.push_back({node.ItemId, static_cast<std::uint32_t>(std::max(node.Weight, 0))});
    }
    owner->AddDropTable(name, std::move(table));
  }
  if (--_randomTableBatchesLeft == 0) {
    _randomTablesDone = true;
    OnContentJoined();
  }
}

void PlayerData::RequestTitleData() {
  _backend.GetTitleData(Guard([this](const TitleData& data) { OnTitleData(data); }),
                        Guard([this](const BackendError& error) {
                          RetryLater("Got error getting titleData: ", error, [this] { RequestTitleData(); });
                        }));
}

void PlayerData::OnTitleData(const TitleData& data) {
  if (data.empty()) {
    log::Error("Got no titleData: the settings tables are missing");
    return;
  }
  GameSettings& settings = GetCurrentGameSettings();
  // One row per settings table: its key in the title data, the GameSettings method that parses it,
  // and the words that tell the log what its absence means. A further table needs just another
  // row.
  struct Reader {
    const char* key;
    void (GameSettings::*read)(std::string_view);
    const char* whenMissing;
  };
  const Reader readers[] = {
      {"init_table", &GameSettings::ParseInitTable, "that table stays empty"},
      {"level_progress", &GameSettings::ParseLevelProgress, "that table stays empty"},
      {"level_milestones", &GameSettings::ParseLevelMilestones, "that table stays empty"},
      {"mystery_box_levels", &GameSettings::ParseMysteryBoxLevels, "that table stays empty"},
      {"shop_items", &GameSettings::ParseShopElements, "that table stays empty"},
      {"bubble_probability", &GameSettings::ParseBubbleProbalities, "that table stays empty"},
      {"clouds", &GameSettings::ParseCloudLayout, "the board keeps its built-in cloud areas"},
      {"legal_pages", &GameSettings::ParseLegalPages, "the terms and privacy links open the shipped pages"},
  };
  for (const auto& [key, read, whenMissing] : readers) {
    const auto it = data.find(key);
    // A missing key costs a warning and not the start: the loop goes on and the join below still
    // takes place.
    if (it == data.end()) {
      log::Warning(std::string("titleData has no \"") + key + "\"; " + whenMissing);
      continue;
    }
    (settings.*read)(it->second);
  }
  _titleDataDone = true;
  OnContentJoined();
}

void PlayerData::OnContentJoined() {
  // The random tables and the title data both end here, and the one that finishes second gets past
  // this test.
  if (!_randomTablesDone || !_titleDataDone) return;
  _remoteConfigReady.OnNext(true);
  StartSavingProcess();
}

void PlayerData::OnContentAndStoryReady() {
  // Either subscription can arrive here again if its source fires again. The flag limits the
  // energy credit and the purchaser set-up to once per loaded state.
  if (_contentAndStoryFired) return;
  _contentAndStoryFired = true;
  StepDone();
  // Has to be set before CalculateEmittedEnergy, which returns at once while the data is not
  // ready.
  _isDataReady = true;
  CalculateEmittedEnergy();
  // Purchases start after the state is in place, because CommitCredit records them in it and
  // refuses when there is none.
  if (_hooks.InitializePurchaser) {
    _hooks.InitializePurchaser(GetCurrentGameSettings().ProductInfos,
                               Guard([this] { _preferences.SaveFirstEntryApp(); }));
  }
}

// ---- Saving ----

void PlayerData::StartSavingProcess() {
  // Safe to dereference only because OnStateLoaded sets the state before it requests the catalogue
  // that leads here.
  GameState& state = *_currentGameState;
  // A change merely sets a flag, so many changes within one period lead to a single write at the
  // next tick.
  auto markDue = [this](std::int32_t) { _needSave = true; };
  for (rx::ReactiveProperty<std::int32_t>* counter :
       {&state.energy, &state.level, &state.gems, &state.gold, &state.exp}) {
    _compositeDisposable.Add(counter->Subscribe(markDue));
  }
  _compositeDisposable.Add(state.newMilestoneUnblocked.Subscribe(markDue));
  _compositeDisposable.Add(_scheduler.Interval(kSavePeriodSeconds, [this] {
    if (!_needSave && !_durableSaveDue) return;
    // Lowered before the save, because a failing save raises it again and may do so before the
    // call returns. _durableSaveDue is left for SaveCurrentData to take.
    _needSave = false;
    SaveCurrentData();
  }));
}

void PlayerData::SaveCurrentData() {
  // These early returns come before the durable flag is taken, so a durable request made during
  // the tutorial stays due together with its callbacks.
  if (!_preferences.Tutorial().IsTutorFinished()) return;
  if (_gameStates.empty()) return;
  const bool durably = std::exchange(_durableSaveDue, false);
  // Shared by both outcomes: success runs the callbacks and failure hands them back. Those added
  // while the save is under way collect in the member and wait for the next durable save.
  auto waiting = std::make_shared<std::vector<std::function<void()>>>();
  if (durably) waiting->swap(_afterDurableSave);
  auto committed = Guard([this, waiting] {
    _saveProblem = std::string();
    for (const auto& then : *waiting) then();
  });
  // A save that fails leaves the state due, so the next tick tries again instead of losing the changes.
  auto failed = Guard([this, durably, waiting] {
    _needSave = true;
    // A conflict becomes a question only when the backend can supply both sides; without them it
    // is reported as an ordinary save problem.
    auto sides = _saveManager.LastSaveError().Code == BackendErrorCode::SaveConflict ? _backend.StandingSaveConflict()
                                                                                    : nullptr;
    if (sides) {
      // The question which game to keep says it: the save waits for the answer, kept whole on the device.
      _saveConflict = sides;
    } else {
      _saveProblem = i18n::Format(_("Progress isn't being saved: {0}"), SaveFailureReason(_saveManager.LastSaveError()));
    }
    if (!durably) return;
    _durableSaveDue = true;
    // Put back at the front, so the callbacks keep the order in which they were requested even if
    // others joined during the save.
    _afterDurableSave.insert(_afterDurableSave.begin(), waiting->begin(), waiting->end());
  });
  _saveManager.SaveCurrentData(*_gameStates.front(), std::move(committed), std::move(failed), durably);
}

std::string PlayerData::SaveFailureReason(const BackendError& error) {
  // A storage error ends with its reason in plain words, after the last "; ".
  const auto last = error.Message.rfind("; ");
  // A storage error reading "write failed; the disk is full" yields "the disk is full". One
  // without "; " falls through to the general sentence at the end.
  if (error.Code == BackendErrorCode::StorageFailure && last != std::string::npos) return error.Message.substr(last + 2);
  if (error.Code == BackendErrorCode::ServiceUnavailable) return _("the game's server does not answer");
  return _("the saved game cannot be written");
}

void PlayerData::SettleSaveConflict(bool keepThisDevice, std::function<void()> loadOtherGame) {
  // Without a standing conflict there is nothing to settle, so a repeated answer has no effect.
  if (!_saveConflict.Value()) return;
  _saveConflict = nullptr;
  if (!keepThisDevice) {
    // The backend answers in order: the login and read that load the other game come after this.
    ClearState();
    // This error callback only logs and captures nothing, so it needs no Guard and may run after
    // this service is gone.
    _backend.SettleSaveConflict(false, {}, [](const BackendError& error) {
      log::Error("Could not keep the other device's game: " + error.Report());
    });
    if (loadOtherGame) loadOtherGame();
    return;
  }
  _backend.SettleSaveConflict(
      true, Guard([this] {
        if (!_saveProblem.Value().empty()) _saveProblem = std::string();
        _needSave = true;  // what changed since goes along at the next tick
      }),
      Guard([this](const BackendError& error) {
        log::Error("Could not keep this device's game: " + error.Report());
        // Another device saved again meanwhile: the player is asked again, with its newest save.
        if (auto sides = _backend.StandingSaveConflict()) _saveConflict = sides;
      }));
}

// Saves at once instead of waiting for the tick. The callback is queued before the call so that
// this very save carries it; if the write fails, flag and callback remain and the ticker tries
// again.
void PlayerData::SaveDurably(std::function<void()> onCommitted) {
  if (onCommitted) _afterDurableSave.push_back(std::move(onCommitted));
  _durableSaveDue = true;
  SaveCurrentData();
}

bool PlayerData::IsCredited(const std::string& transactionId) const {
  // Also false when no game is loaded, so this answer alone does not prove that a purchase is new.
  if (!_currentGameState || !_currentGameState->extraData) return false;
  const auto& credited = _currentGameState->extraData->creditedPurchases;
  return std::find(credited.begin(), credited.end(), transactionId) != credited.end();
}

// Records the transaction in the same state as its gems, so one save holds both. The gems must
// already be added when this is called, since it saves immediately. onCommitted waits for a
// successful durable save and is dropped without a call when no game is loaded.
void PlayerData::CommitCredit(const std::string& transactionId, std::function<void()> onCommitted) {
  if (!_currentGameState || !_currentGameState->extraData) {
    log::Error("Purchase " + transactionId + " credited while no game is loaded; the store keeps it unfinished");
    return;
  }
  auto& credited = _currentGameState->extraData->creditedPurchases;
  if (std::find(credited.begin(), credited.end(), transactionId) == credited.end()) credited.push_back(transactionId);
  if (credited.size() > PlayerExtraData::kMaxCreditedPurchases) {
    // Removes the oldest ids from the front: with 33 entries and a limit of 32, end - 32 is begin
    // + 1, so exactly one goes.
    credited.erase(credited.begin(),
                   credited.end() - static_cast<std::ptrdiff_t>(PlayerExtraData::kMaxCreditedPurchases));
  }
  _needSave = true;
  SaveDurably(std::move(onCommitted));
}

// ---- Energy and level ----

void PlayerData::CalculateEmittedEnergy() {
  if (!_isDataReady.Value() || !_currentGameState) return;
  GameState& state = *_currentGameState;
  const std::int64_t now = _clock.NowUtcSeconds();
  const std::int64_t t0 = _preferences.GetEnergyTime();
  // A new game always starts full, also when the preferences survived a lost or damaged save.
  const bool newGame = std::exchange(_creditNewGameEnergy, false);
  // A time of 0 counts as no refill ever recorded. The new-game mark was cleared as it was read,
  // so a later call in the same session does not credit a full bar again.
  if (t0 == 0 || newGame) {
    _preferences.SaveEnergyTime(now);
    state.IncrementEnergy(GlobalConstant::maxEnergy);
    return;
  }
  // A full bar needs no catching up; DecrementEnergy starts the clock when it is next spent from.
  if (state.energy.Value() >= GlobalConstant::maxEnergy) return;
  const EnergyRefill refill = CatchUpEnergy(state.energy.Value(), t0, now);
  state.IncrementEnergy(refill.points);
  // The new time matters only while the bar is still short. Once it is full, the next spend sets
  // the clock afresh.
  if (state.energy.Value() < GlobalConstant::maxEnergy) _preferences.SaveEnergyTime(refill.energyTime);
}

void PlayerData::CheckNewLevelReached() {
  // The qualified name reaches the free function; unqualified, the lookup would stop at this
  // method, which takes no arguments.
  if (_currentGameState) plumbelle::CheckNewLevelReached(*_currentGameState, GetCurrentGameSettings());
}

// ---- Reset ----

void PlayerData::ClearState() {
  for (const GameStatePtr& state : _gameStates) {
    state->Dispose();
    state->Connect({});  // whoever still holds it no longer reaches this service through it
  }
  // Dropping the references does not destroy a state that others still hold, which is why the loop
  // above cut its services first.
  _gameStates.clear();
  _currentGameState.reset();
  _isDataReady = false;
  // Ends the save ticker, the counter subscriptions and pending retries. The ticker's callback has
  // no Guard, so this is what stops it.
  _compositeDisposable.Clear();
  _needSave = false;
  // Answers still on their way belong to the chain that just ended.
  ++*_generation;
}

void PlayerData::ClearSave() {
  // ClearState follows to stop the ticker, which could otherwise write the old state back over the
  // cleared save.
  _saveManager.ClearRemoteSave();
  ClearState();
}

// ---- Pictures ----

std::string PlayerData::ItemPictureKey(ElementKey key, int level) {
  return std::string(ToString(key)) + "." + std::to_string(level);
}

// The key is built from the enum numbers, so character 3 with emotion 1 gives "3.1". Renumbering
// either enum would attach pictures to the wrong character or mood.
std::string PlayerData::CharacterPictureKey(Character character, Emotion emotion) {
  return std::to_string(static_cast<int>(character)) + "." + std::to_string(static_cast<int>(emotion));
}

void PlayerData::LoadIcons() {
  // The library may be null; the dictionaries then stay empty and the lookups answer nullopt.
  if (!_pictures) return;
  _iconsInOrder = _pictures->LoadIcons();
  // emplace keeps the first icon of a name; a later duplicate remains in the ordered list alone.
  for (const Picture& icon : _iconsInOrder) iconsDict.emplace(icon.name, icon);
}

void PlayerData::LoadSprites() {
  if (!_pictures) return;
  for (const ItemPicture& item : _pictures->LoadItemPictures()) {
    spriteDict.emplace(ItemPictureKey(item.key, item.level), item.picture);
  }
}

void PlayerData::LoadCharacters() {
  if (!_pictures) return;
  constexpr std::size_t kMaxCharacters = 12;
  constexpr std::size_t kFullFigureCharacters = 6;
  const auto assignPairs = [](const std::vector<Picture>& pictures, std::size_t characters,
                              std::map<std::string, Picture>& into) {
    // Two pictures per character: index 0 and 1 go to character 1, and index 5 goes to 5 / 2 + 1 =
    // 3 with emotion 1. With a limit of 12 characters, pictures from index 24 on are ignored.
    for (std::size_t i = 0; i < pictures.size() && i / 2 < characters; ++i) {
      const auto character = static_cast<Character>(i / 2 + 1);
      const auto emotion = static_cast<Emotion>(i % 2);
      into.emplace(CharacterPictureKey(character, emotion), pictures[i]);
    }
  };
  assignPairs(_pictures->LoadCharacterPictures(), kMaxCharacters, characterDict);
  const std::vector<Picture> portraits = _pictures->LoadCharacterPortraits();
  for (std::size_t i = 0; i < portraits.size(); ++i) {
    // One portrait per character, so index 0 is character 1; unlike the pairs, this list has no
    // upper limit.
    characterPortraitDict.emplace(static_cast<Character>(i + 1), portraits[i]);
  }
  assignPairs(_pictures->LoadCharacterFullPictures(), kFullFigureCharacters, characterFullDict);
}

namespace {
// Returns a copy of the picture, so the caller holds no reference into the map; a missing key
// gives nullopt.
template <typename Map, typename Key>
std::optional<Picture> Lookup(const Map& map, const Key& key) {
  const auto it = map.find(key);
  return it == map.end() ? std::nullopt : std::optional<Picture>(it->second);
}
}  // namespace

std::optional<Picture> PlayerData::TryGetItemSpriteByKey(ElementKey eKey, int level) const {
  return Lookup(spriteDict, ItemPictureKey(eKey, level));
}

std::optional<Picture> PlayerData::GetIconByName(const std::string& name) const {
  // An unknown name falls back to the first icon loaded, and nullopt is left for a library without
  // icons. The item and character lookups have no such fallback, so their callers must handle a
  // missing picture.
  if (auto icon = Lookup(iconsDict, name)) return icon;
  if (_iconsInOrder.empty()) return std::nullopt;
  return _iconsInOrder.front();
}

std::optional<Picture> PlayerData::ReturnCharacterSprite(Character character, Emotion emotion) const {
  return Lookup(characterDict, CharacterPictureKey(character, emotion));
}

std::optional<Picture> PlayerData::ReturnCharacterPortraitSprite(Character character) const {
  return Lookup(characterPortraitDict, character);
}

std::optional<Picture> PlayerData::ReturnCharacterFullSprite(Character character, Emotion emotion) const {
  return Lookup(characterFullDict, CharacterPictureKey(character, emotion));
}

}  // namespace plumbelle

// Reading, repairing and writing the player's nine saved entries.
#include "data/save_manager.h"

#include <charconv>

#include "core/json_reader.h"
#include "data/save_format.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"

namespace plumbelle {
namespace {

using save_format::Json;

// An entry the database would refuse to write back is no save of ours: reading it would stop every later save.
const JsonLimits kSavedEntryLimits{.maxBytes = kMaxUserDataValueBytes, .maxDepth = 16};

// Reports one damaged entry. The log gets the key and the reason but not the text; the text
// survives only in the appended DamagedEntry, which GetUserData later hands to the backend. A null
// `damaged` means the caller wants the log line alone.
void Damage(std::vector<DamagedEntry>* damaged, const std::string& key, const std::string& value,
            const std::string& reason) {
  log::Error("Saved entry \"" + key + "\" is damaged: " + reason);
  if (damaged) damaged->push_back({key, value, reason});
}

// Joins with "; " between the parts, so {"a", "b"} gives "a; b" and an empty list gives an empty
// text.
std::string JoinProblems(const std::vector<std::string>& problems) {
  std::string joined;
  for (const std::string& p : problems) joined += (joined.empty() ? "" : "; ") + p;
  return joined;
}

// Reading one record kind from its parsed JSON; problems describe what had to be left out.
template <typename Record>
std::shared_ptr<Record> ReadRecord(const Json& j, std::vector<std::string>& problems);

template <>
std::shared_ptr<GameBoardState> ReadRecord<GameBoardState>(const Json& j, std::vector<std::string>& problems) {
  return std::make_shared<GameBoardState>(save_format::ReadBoard(j, problems));
}

template <>
std::shared_ptr<PlayerExtraData> ReadRecord<PlayerExtraData>(const Json& j, std::vector<std::string>& problems) {
  return std::make_shared<PlayerExtraData>(save_format::ReadExtraData(j, problems));
}

// Unlike the two readers above, this one is all or nothing: a failed conversion or a single
// overlong id drops the whole record, with one problem describing why.
template <>
std::shared_ptr<TaskGameState> ReadRecord<TaskGameState>(const Json& j, std::vector<std::string>& problems) {
  try {
    auto record = std::make_shared<TaskGameState>(j.get<TaskGameState>());
    // The pointers lead into the record just read, so its lists must not change while the ids are
    // being checked.
    std::vector<const std::string*> ids{&record->currentDay.id};
    for (const auto* list : {&record->currentDay.initialDayTasks, &record->currentTasks, &record->currentCompletedTasks})
      for (const std::string& id : *list) ids.push_back(&id);
    for (const std::string* id : ids) {
      // The limit itself is still allowed: an id of 256 bytes passes and one of 257 rejects the
      // record.
      if (id->size() > save_format::kMaxSavedTextBytes) {
        problems.push_back("an order or day id is longer than " + std::to_string(save_format::kMaxSavedTextBytes) +
                           " bytes");
        return nullptr;
      }
    }
    return record;
  } catch (const std::exception& e) {
    problems.push_back(e.what());
    return nullptr;
  }
}

}  // namespace

SaveManager::SaveManager(IBackend& backend, const Clock& clock) : _backend(backend), _clock(clock) {}

SaveManager::~SaveManager() { *_alive = false; }

// An absent or empty entry is an ordinary 0 and is not reported. Any other text must be a whole
// number to its last character: "-5" is read as -5, while "12abc" and "99999999999" are reported
// as damaged and read as 0.
std::int32_t SaveManager::ParseIntFromEntries(const UserData& entries, const std::string& key,
                                              std::vector<DamagedEntry>* damaged) {
  const auto it = entries.find(key);
  if (it == entries.end() || it->second.empty()) return 0;
  const std::string& text = it->second;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops quietly at the first character that is no digit, so the end position has to
  // be checked along with the error; otherwise "12abc" would pass as 12.
  if (error != std::errc{} || end != text.data() + text.size()) {
    Damage(damaged, key, text, "not a decimal 32-bit integer; read as 0");
    return 0;
  }
  return value;
}

// Returns null for an entry that is absent, empty or unreadable, and ValidateInfo later puts a
// fresh record in its place. An empty text is not damage, because ParseGameStateToRemoteEntries
// writes exactly that for a record that is null.
template <typename Record>
std::shared_ptr<Record> SaveManager::ParseObjectFromEntries(const UserData& entries, const std::string& key,
                                                            std::vector<DamagedEntry>* damaged) {
  const auto it = entries.find(key);
  if (it == entries.end() || it->second.empty()) return nullptr;
  auto read = ReadJson<Json>(it->second, kSavedEntryLimits);
  if (!read) {
    Damage(damaged, key, it->second, read.problem + "; rebuilt empty");
    return nullptr;
  }
  std::vector<std::string> problems;
  auto record = ReadRecord<Record>(*read.value, problems);
  // A record can come back together with problems, for example a board with one unreadable item
  // left out. The full original text is then kept as damaged although the rest of the board is
  // used.
  if (!problems.empty()) {
    Damage(damaged, key, it->second, JoinProblems(problems) + (record ? "" : "; rebuilt empty"));
  }
  return record;
}

// The template's body lives in this file, so other files can link only against the kinds
// instantiated here. A new record kind needs a ReadRecord specialization above and a line here.
template std::shared_ptr<GameBoardState> SaveManager::ParseObjectFromEntries<GameBoardState>(
    const UserData&, const std::string&, std::vector<DamagedEntry>*);
template std::shared_ptr<PlayerExtraData> SaveManager::ParseObjectFromEntries<PlayerExtraData>(
    const UserData&, const std::string&, std::vector<DamagedEntry>*);
template std::shared_ptr<TaskGameState> SaveManager::ParseObjectFromEntries<TaskGameState>(
    const UserData&, const std::string&, std::vector<DamagedEntry>*);

// Produces all nine keys on each call, with "" for a null record. SaveCurrentData compares these
// texts with the stored ones, so an unchanged state has to give the same text again, apart from
// the time.
UserData SaveManager::ParseGameStateToRemoteEntries(const GameState& gameState) const {
  UserData entries;
  entries[levelKey] = std::to_string(gameState.level.Value());
  entries[gemsKey] = std::to_string(gameState.gems.Value());
  entries[expKey] = std::to_string(gameState.exp.Value());
  entries[energyKey] = std::to_string(gameState.energy.Value());
  entries[goldKey] = std::to_string(gameState.gold.Value());
  entries[fileUpdateTimeKey] = std::to_string(_clock.NowUtcSeconds());
  entries[playerExtraDataKey] = gameState.extraData ? save_format::WriteExtraDataText(*gameState.extraData) : "";
  entries[gameBoardKey] = gameState.gameBoard ? save_format::WriteBoardText(*gameState.gameBoard) : "";
  entries[taskGameStateKey] = gameState.taskGameState ? Json(*gameState.taskGameState).dump() : "";
  return entries;
}

GameStatePtr SaveManager::ParseRemoteGameState(const UserData& entries, std::vector<DamagedEntry>* damaged) const {
  auto state = std::make_shared<GameState>();
  state->level.SetValueSilently(ParseIntFromEntries(entries, levelKey, damaged));
  state->gems.SetValueSilently(ParseIntFromEntries(entries, gemsKey, damaged));
  state->gold.SetValueSilently(ParseIntFromEntries(entries, goldKey, damaged));
  std::int32_t energy = ParseIntFromEntries(entries, energyKey, damaged);
  // A negative value can only have come from an entry that is present, since an absent one reads
  // as 0, so the at() below finds its key.
  if (energy < 0) {
    // Play never makes a negative energy, and the refill arithmetic must not start from one.
    Damage(damaged, energyKey, entries.at(energyKey), "negative, out of range; read as 0");
    energy = 0;
  }
  state->energy.SetValueSilently(energy);
  state->exp.SetValueSilently(ParseIntFromEntries(entries, expKey, damaged));
  state->gameBoard = ParseObjectFromEntries<GameBoardState>(entries, gameBoardKey, damaged);
  state->extraData = ParseObjectFromEntries<PlayerExtraData>(entries, playerExtraDataKey, damaged);
  state->file_updated_time = ParseIntFromEntries(entries, fileUpdateTimeKey, damaged);
  state->taskGameState = ParseObjectFromEntries<TaskGameState>(entries, taskGameStateKey, damaged);
  if (state->taskGameState) state->taskGameState->ValidateData();
  return state;
}

// Fills whatever a loaded or new state lacks, so that its board, extra data and task state are
// non-null afterwards. The board comes first because the unlocked list may be built from its
// items. The items must be non-null, as they are dereferenced unchecked.
void SaveManager::ValidateInfo(GameState& gameState, const ISettings& gameSetting) {
  if (gameState.level.Value() <= 0) gameState.level.SetValueSilently(1);
  if (!gameState.gameBoard) gameState.gameBoard = std::make_shared<GameBoardState>();
  GameBoardState& board = *gameState.gameBoard;
  // ReadBoard leaves the grid empty, so a loaded board is rebuilt from its items here; a grid that
  // is already filled is left alone.
  if (board.tableIds.Empty()) {
    board.tableIds = BoardGrid(GameBoardState::kColumns, GameBoardState::kRows, kEmptyCell);
    // Of two items saved in one cell the first in list order takes it; the other stays in the list.
    BoardGrid taken(GameBoardState::kColumns, GameBoardState::kRows, 0);
    for (const ElementPtr& element : board.elements) {
      const ElementData& e = *element;
      // An item outside the grid gets no cell but stays in the list.
      if (!board.tableIds.Contains(e.xIndex, e.yIndex)) continue;
      // Occupancy is tracked apart from the ids, so it does not depend on any id's value. If items
      // 7 and 9 share a cell, the grid holds 7 and 9 is only logged.
      if (taken(e.xIndex, e.yIndex)) {
        log::Warning("Saved item " + std::to_string(e.boardId) + " shares its cell (" + std::to_string(e.xIndex) +
                     ", " + std::to_string(e.yIndex) + ") with an earlier item and is not in the grid");
        continue;
      }
      taken(e.xIndex, e.yIndex) = 1;
      board.tableIds(e.xIndex, e.yIndex) = e.boardId;
    }
  }
  if (!gameState.extraData || !gameState.extraData->availableElementsPool) {
    // A record without a queue is replaced whole, as a new player's would be.
    gameState.extraData = std::make_shared<PlayerExtraData>();
    gameState.extraData->availableElementsPool.emplace();
  }
  PlayerExtraData& extra = *gameState.extraData;
  // A missing list differs from an empty one: only a missing list is derived from the items on the
  // board, and items whose key and level the settings don't know add nothing.
  if (!extra.unlockedElementsList) {
    extra.unlockedElementsList.emplace();
    for (const ElementPtr& e : board.elements) {
      if (const ElementInfoPtr info = gameSetting.FindInfoWithKeyLevel(e->key, e->level)) {
        extra.AddUnlockedElement(info->id);
      }
    }
  }
  if (!gameState.taskGameState) gameState.taskGameState = std::make_shared<TaskGameState>();
}

// Loads the state, repairs it, keeps the damaged texts and only then hands the state out.
// `gameSetting` is held by address and used when the answer arrives, so it must outlive the
// request.
void SaveManager::GetUserData(const std::string& playerId, std::function<void(GameStatePtr)> onSuccess,
                              const ISettings& gameSetting, BackendErrorCallback onError) {
  _playerId = playerId;
  _gameSettings = &gameSetting;
  std::weak_ptr<bool> alive = _alive;
  _backend.GetUserData(
      playerId,
      [this, alive, onSuccess = std::move(onSuccess), &gameSetting](const UserData& entries) {
        // The weak pointer expires with the manager, so a late answer returns here before touching
        // any member.
        if (alive.expired()) return;
        std::vector<DamagedEntry> damaged;
        GameStatePtr state;
        const bool hasSave = HoldsASave(entries);
        if (hasSave) {
          // One lost entry does not make the others worthless: what is there is read, the level from 1.
          if (!entries.contains(levelKey)) Damage(&damaged, levelKey, "", "missing; read as level 1");
          state = ParseRemoteGameState(entries, &damaged);
        } else {
          state = std::make_shared<GameState>();
          // Entries none of which is ours are no save; a new game is written over them, so keep them first.
          for (const auto& [key, value] : entries) {
            damaged.push_back({key, value, "not a saved entry of the game; replaced by a new game"});
          }
          if (!entries.empty()) log::Error("The player's entries hold no save of the game; a new game replaces them");
        }
        _startedNewGame = !hasSave;
        // The raw texts are remembered, not the repaired values. A level saved as "abc" becomes 1,
        // which differs from the stored text, so the next SaveCurrentData writes the repair back.
        _stored = hasSave ? entries : UserData{};
        ValidateInfo(*state, gameSetting);
        KeepDamagedEntries(std::move(damaged), [this, alive, onSuccess, state, hasSave] {
          if (alive.expired()) return;
          if (onSuccess) onSuccess(state);
          // A new game is written after onSuccess has run, so changes made to the state there are
          // included. Saving is enabled last; until then SaveCurrentData does nothing.
          if (!hasSave) SetUserData(ParseGameStateToRemoteEntries(*state));
          canSaveData = true;
        });
      },
      [onError = std::move(onError)](const BackendError& error) {
        log::Error("Got error retrieving user data: " + error.Report());
        if (onError) onError(error);
      });
}

// One known key with a non-empty text is enough; known keys that are all empty count as no save.
bool SaveManager::HoldsASave(const UserData& entries) const {
  for (const std::string* key : {&levelKey, &gemsKey, &goldKey, &energyKey, &expKey, &fileUpdateTimeKey, &gameBoardKey,
                                 &taskGameStateKey, &playerExtraDataKey}) {
    if (const auto it = entries.find(*key); it != entries.end() && !it->second.empty()) return true;
  }
  return false;
}

// Calls `then` at once when nothing is damaged, otherwise after the last answer. With three
// entries the count goes 3, 2, 1, 0, and success and failure both count down. This relies on
// exactly one answer per entry, and on answers not running concurrently, as the counter is a plain
// number.
void SaveManager::KeepDamagedEntries(std::vector<DamagedEntry> damaged, std::function<void()> then) {
  if (damaged.empty()) {
    then();
    return;
  }
  // The state goes out only once every damaged text is safely kept (or keeping it failed and was logged).
  auto remaining = std::make_shared<std::size_t>(damaged.size());
  auto done = [remaining, then = std::move(then)] {
    if (--*remaining == 0) then();
  };
  for (const DamagedEntry& entry : damaged) {
    // When the backend cannot keep it, the log is the last place the text survives.
    _backend.KeepDamagedEntry(_playerId, entry.key, entry.value, entry.reason, done,
                              [done, key = entry.key, value = entry.value](const BackendError& error) {
                                log::Error("Could not keep the damaged entry \"" + key +
                                           "\": " + error.Report() + "; its text was: " + value);
                                done();
                              });
  }
}

void SaveManager::SetUserData(const UserData& data, std::function<void()> onFailure, std::function<void()> onCommitted,
                              bool durably) {
  if (_playerId.empty()) {
    log::Error("Saving skipped: no player has logged in");
    return;
  }
  // Noted before the backend answers, so a save made while this one is under way sends only what
  // has changed since.
  for (const auto& [key, value] : data) _stored[key] = value;
  std::weak_ptr<bool> alive = _alive;
  auto failed = [this, alive, onFailure](const BackendError& error) {
    log::Error("Got error saving user data: " + error.Report());
    if (!alive.expired()) {
      // After a failure it is unclear what the backend holds. With nothing remembered, the next
      // SaveCurrentData finds no match and sends all nine entries.
      _stored.clear();
      _lastSaveError = error;
    }
    if (onFailure) onFailure();
  };
  // For a durable save the write is only half the work: onCommitted waits for MakeSavesDurable,
  // and a failure there ends in onFailure.
  auto written = [this, alive, onCommitted = std::move(onCommitted), onFailure, durably] {
    if (!durably) {
      if (onCommitted) onCommitted();
      return;
    }
    if (!alive.expired()) MakeSavesDurable(onCommitted, onFailure);
  };
  _backend.UpdateUserData(_playerId, data, std::move(written), std::move(failed));
}

void SaveManager::MakeSavesDurable(std::function<void()> onDone, std::function<void()> onFailure) {
  std::weak_ptr<bool> alive = _alive;
  _backend.MakeSavesDurable(std::move(onDone), [this, alive, onFailure = std::move(onFailure)](const BackendError& error) {
    log::Error("Got error making the saves durable: " + error.Report());
    // The write itself was accepted, so the remembered texts stay as they are, unlike after a
    // failed write.
    if (!alive.expired()) _lastSaveError = error;
    if (onFailure) onFailure();
  });
}

void SaveManager::SaveCurrentData(GameState& gameState, std::function<void()> onSuccess,
                                  std::function<void()> onFailure, bool durably) {
  if (!canSaveData) return;
  gameState.file_updated_time = static_cast<std::int32_t>(_clock.NowUtcSeconds());
  UserData changed = ParseGameStateToRemoteEntries(gameState);
  // The time always goes along: a server shows it when two devices' saves meet, and refuses a save without one.
  std::erase_if(changed, [this](const auto& entry) {
    if (entry.first == fileUpdateTimeKey) return false;
    const auto stored = _stored.find(entry.first);
    return stored != _stored.end() && stored->second == entry.second;
  });
  // The time entry is never erased, so a size of 1 means nothing else changed and no write is
  // sent. A durable save still has to ask the backend, since earlier writes may have been made
  // without that request.
  if (changed.size() == 1) {
    if (durably) {
      MakeSavesDurable(std::move(onSuccess), std::move(onFailure));
    } else if (onSuccess) {
      onSuccess();
    }
    return;
  }
  // SetUserData takes the failure callback first, the reverse of this method's order.
  SetUserData(changed, std::move(onFailure), std::move(onSuccess), durably);
}

// Overwrites each entry with a default state's value instead of deleting it. The numbers remain
// non-empty texts, so HoldsASave still finds a save at the next login and ValidateInfo fills in
// the rest.
void SaveManager::ClearRemoteSave() {
  const GameState fresh;
  SetUserData(ParseGameStateToRemoteEntries(fresh));
}

}  // namespace plumbelle

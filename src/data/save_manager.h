// The player's progress as nine text entries in the backend's per-player data: writing a state into them,
// reading one back, repairing what is missing, and refusing to write until a state was read or created, so an
// early save can never overwrite the player's progress with an empty state.
//
// Entries that cannot be read are never dropped silently: each is logged as an error naming its key and its
// raw text is kept by the backend (damaged entries) before the state is handed out, so before any save can
// write over it. What is sound is loaded; ValidateInfo rebuilds the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/game_settings.h"
#include "data/backend.h"
#include "data/game_state.h"

namespace plumbelle {

class Clock;

// An entry that could not be read as it stands, and why.
struct DamagedEntry {
  std::string key;
  std::string value;
  std::string reason;
  bool operator==(const DamagedEntry&) const = default;
};

class SaveManager {
 public:
  SaveManager(IBackend& backend, const Clock& clock);
  ~SaveManager();
  SaveManager(const SaveManager&) = delete;
  SaveManager& operator=(const SaveManager&) = delete;

  // False until the first login read produced a state; saves asked for before then are dropped.
  bool canSaveData = false;
  const ISettings* _gameSettings = nullptr;

  const std::string levelKey = "level";
  const std::string gemsKey = "gems";
  const std::string goldKey = "gold";
  const std::string energyKey = "energy";
  const std::string expKey = "exp";
  const std::string fileUpdateTimeKey = "file_update_time";
  const std::string gameBoardKey = "gameboardKey";
  const std::string taskGameStateKey = "taskGameStateKey";
  const std::string playerExtraDataKey = "playerExtraDataKey";

  // Reads the player's entries and delivers a validated state (a new one, written at once, for a new
  // player: one none of whose nine entries holds a text; any other entries are kept aside first). On a read
  // error the error is logged, onSuccess is not called and saving stays off.
  void GetUserData(const std::string& playerId, std::function<void(GameStatePtr)> onSuccess,
                   const ISettings& gameSetting, BackendErrorCallback onError = {});
  // Writes the entries; `onFailure` runs (on a later frame) when the backend refused or failed the write,
  // `onCommitted` when it is committed (and, with `durably`, made to survive a power cut).
  void SetUserData(const UserData& data, std::function<void()> onFailure = {}, std::function<void()> onCommitted = {},
                   bool durably = false);
  // Writes the state when saving is allowed: the entries whose text differs from what the backend holds, with
  // the save's time (nothing at all when nothing but the time would change). `onSuccess` runs once the save is committed, `onFailure` when the write
  // failed, so the caller can keep the state due for saving and try again; that next save writes all nine.
  // With `durably` every save so far is made to survive a power cut before `onSuccess` runs.
  void SaveCurrentData(GameState& gameState, std::function<void()> onSuccess = {},
                       std::function<void()> onFailure = {}, bool durably = false);
  // Writes a fresh state's entries, so the next login starts a new game.
  void ClearRemoteSave();

  static void ValidateInfo(GameState& gameState, const ISettings& gameSetting);

  UserData ParseGameStateToRemoteEntries(const GameState& gameState) const;
  // Reads a state; entries that could not be read as they stand are added to `damaged` when given.
  GameStatePtr ParseRemoteGameState(const UserData& entries, std::vector<DamagedEntry>* damaged = nullptr) const;
  // 0 when the key is absent, or its text empty or not a decimal 32-bit integer (then it is damaged).
  static std::int32_t ParseIntFromEntries(const UserData& entries, const std::string& key,
                                          std::vector<DamagedEntry>* damaged = nullptr);
  // None when the key is absent or its text empty; otherwise the record with everything sound in it.
  // A text that is not JSON gives none; every part that could not be read is reported in `damaged`.
  template <typename Record>
  static std::shared_ptr<Record> ParseObjectFromEntries(const UserData& entries, const std::string& key,
                                                        std::vector<DamagedEntry>* damaged = nullptr);

  // Whether the last login read found no save and started a new game.
  bool StartedNewGame() const { return _startedNewGame; }

  // Why the last save failed (kept until the next failure).
  const BackendError& LastSaveError() const { return _lastSaveError; }

  // The player whose entries this manager reads and writes; empty until GetUserData.
  const std::string& PlayerId() const { return _playerId; }

 private:
  void MakeSavesDurable(std::function<void()> onDone, std::function<void()> onFailure);
  void KeepDamagedEntries(std::vector<DamagedEntry> damaged, std::function<void()> then);
  // A player's entries are a save when any of the nine keys holds a text.
  bool HoldsASave(const UserData& entries) const;

  IBackend& _backend;
  const Clock& _clock;
  std::string _playerId;
  bool _startedNewGame = false;
  // What the backend holds, as far as this manager knows: the entries read at login and every write since.
  // Forgotten when a write fails, since it may then hold anything.
  UserData _stored;
  BackendError _lastSaveError;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace plumbelle

// The backend service the game talks to: login, content (catalogues, random tables, per-title data) and the
// player's key-value entries. Every answer, success or error, arrives later on the main thread through the
// frame loop's scheduler — never inside the call that asked for it. The game's data layer owns this interface;
// the back ends under platform/backend (local, remote, fake) implement it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/catalog_item.h"

namespace plumbelle {

// The symbols of a link code that joins another device's account (8 of them, shown as ABCD-EFGH): no I, L,
// O, 0 or 1, which read alike.
inline constexpr char kLinkCodeAlphabet[] = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
inline constexpr std::size_t kLinkCodeLength = 8;

enum class BackendErrorCode {
  InvalidRequest,      // a malformed id, version, key or value
  NotLoggedIn,         // player data asked for a player this session did not log in as
  UnknownPlayer,       // no account with that player id
  ContentUnavailable,  // a content file is missing or does not parse
  StorageFailure,      // the player database cannot be opened, read or written
  ServiceUnavailable,  // the service did not answer (used by test doubles and remote back ends)
  SaveConflict,        // an update not based on the stored save was refused; the stored one stays
};

inline const char* BackendErrorCodeName(BackendErrorCode code) {
  switch (code) {
    case BackendErrorCode::InvalidRequest:
      return "InvalidRequest";
    case BackendErrorCode::NotLoggedIn:
      return "NotLoggedIn";
    case BackendErrorCode::UnknownPlayer:
      return "UnknownPlayer";
    case BackendErrorCode::ContentUnavailable:
      return "ContentUnavailable";
    case BackendErrorCode::StorageFailure:
      return "StorageFailure";
    case BackendErrorCode::ServiceUnavailable:
      return "ServiceUnavailable";
    case BackendErrorCode::SaveConflict:
      return "SaveConflict";
  }
  return "Unknown";
}

using UserData = std::map<std::string, std::string>;  // key -> text

// A player's save as a server holds it: the entries and the revision its last accepted save gave it (0: no
// save yet). Every accepted save moves the revision on by one; a save names the revision it was based on.
struct RevisedSave {
  UserData Entries;
  std::int64_t Revision = 0;
  bool operator==(const RevisedSave&) const = default;
};

// This device's save, whole, and the other device's that the server held when this one arrived.
struct SaveConflictSides {
  UserData ThisDevice;
  RevisedSave OtherDevice;
};

struct BackendError {
  BackendErrorCode Code = BackendErrorCode::ServiceUnavailable;
  std::string Message;  // readable, names the file or database path when one is involved
  // With SaveConflict from a server: the save it holds now, which the refused one was not based on.
  std::shared_ptr<const RevisedSave> NewestSave = nullptr;
  // "<code>: <message>", what the game logs after its own prefix.
  std::string Report() const { return std::string(BackendErrorCodeName(Code)) + ": " + Message; }
};

struct LoginResult {
  std::string PlayerId;
  bool NewlyCreated = false;
};

struct RandomTableEntry {
  std::string ItemId;
  int Weight = 0;
  bool operator==(const RandomTableEntry&) const = default;
};

using RandomResultTables = std::map<std::string, std::vector<RandomTableEntry>>;  // table id -> entries in order
using TitleData = std::map<std::string, std::string>;                             // key -> JSON text

// The largest value of one player entry a backend stores; larger writes are refused whole.
inline constexpr std::size_t kMaxUserDataValueBytes = std::size_t{1} << 20;

using BackendErrorCallback = std::function<void(const BackendError&)>;

class IBackend {
 public:
  virtual ~IBackend() = default;

  // Finds the account of `customId`, creating it when there is none, and answers with its player id.
  virtual void LoginWithCustomId(const std::string& customId, std::function<void(const LoginResult&)> onSuccess,
                                 BackendErrorCallback onError) = 0;
  // The item catalogue of `catalogVersion` ("1", "1_tasks"), in catalogue order.
  virtual void GetCatalogItems(const std::string& catalogVersion,
                               std::function<void(const std::vector<CatalogItem>&)> onSuccess,
                               BackendErrorCallback onError) = 0;
  // The random result tables of the given ids; ids without a table are left out of the answer.
  virtual void GetRandomResultTables(const std::vector<std::string>& tableIds,
                                     std::function<void(const RandomResultTables&)> onSuccess,
                                     BackendErrorCallback onError) = 0;
  // All per-title key-value data.
  virtual void GetTitleData(std::function<void(const TitleData&)> onSuccess, BackendErrorCallback onError) = 0;
  // All of a player's key-value entries (empty for a new player).
  virtual void GetUserData(const std::string& playerId, std::function<void(const UserData&)> onSuccess,
                           BackendErrorCallback onError) = 0;
  // Sets the given entries (others stay as they are), all or none.
  virtual void UpdateUserData(const std::string& playerId, const UserData& entries, std::function<void()> onSuccess,
                              BackendErrorCallback onError) = 0;
  // Makes every update answered so far survive a power cut. A backend whose answered updates are durable
  // already (a server that commits before it answers) has nothing to do and answers at once.
  virtual void MakeSavesDurable(std::function<void()> onSuccess, BackendErrorCallback /*onError*/) {
    if (onSuccess) onSuccess();
  }
  // Keeps a raw entry that failed to parse, so that the save written over it later does not lose it.
  virtual void KeepDamagedEntry(const std::string& playerId, const std::string& key, const std::string& value,
                                const std::string& reason, std::function<void()> onSuccess,
                                BackendErrorCallback onError) = 0;

  // Saves of two devices that met on a server, which only the player can settle (none with a backend that
  // serves one device). Until then this device's saves are kept, not sent.
  virtual std::shared_ptr<const SaveConflictSides> StandingSaveConflict() const { return nullptr; }
  // Settles it: with `keepThisDevice` this device's save goes over the other's; otherwise this device's is
  // dropped and the other's stays, for the game to read again.
  virtual void SettleSaveConflict(bool /*keepThisDevice*/, std::function<void()> onSuccess,
                                  BackendErrorCallback /*onError*/) {
    if (onSuccess) onSuccess();
  }
};

// The outcome of one backend operation before it is delivered: a value or an error.
template <class T>
struct BackendResult {
  std::optional<T> Value;
  BackendError Error;

  static BackendResult Success(T value) { return {std::move(value), {}}; }
  static BackendResult Failure(BackendErrorCode code, std::string message) {
    return {std::nullopt, BackendError{code, std::move(message)}};
  }
  bool Ok() const { return Value.has_value(); }
};

using BackendDone = std::monostate;

// Hands a result to the caller: its value (none for BackendDone) to onSuccess, or its error to onError.
template <class T, class OnSuccess>
void DeliverResult(const BackendResult<T>& result, const OnSuccess& onSuccess, const BackendErrorCallback& onError) {
  if (result.Ok()) {
    if constexpr (std::is_same_v<T, BackendDone>) {
      if (onSuccess) onSuccess();
    } else {
      if (onSuccess) onSuccess(*result.Value);
    }
  } else if (onError) {
    onError(result.Error);
  }
}

// Catalogue versions and content keys become file names: only plain names of letters, digits, '_' and '-'
// (1 to 64 of them) are accepted, so a request can never reach outside the content directory.
bool IsPlainContentName(const std::string& name);

}  // namespace plumbelle

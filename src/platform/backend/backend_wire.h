// The JSON the backend server and the remote backend exchange: one codec on both sides, so what the server
// writes is exactly what the game reads. Readers never throw: a body that is not what was expected is an
// InvalidRequest (on the server) or a ServiceUnavailable answer (in the game), with a readable message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/backend.h"

namespace plumbelle::wire {

using plumbelle::kLinkCodeAlphabet;
using plumbelle::kLinkCodeLength;

// The nine save entries are the only keys a player may store.
bool IsSaveEntryKey(const std::string& key);
// Checks one entry: counters and the save time are decimal integers (or empty), the three records are JSON
// (or empty). Empty when the entry is sound, else why it is not. `isJson` tells whether a text is JSON (by
// default nlohmann's reader; the server brings a faster one).
using JsonCheck = bool (*)(std::string_view text);
bool IsJson(std::string_view text);
std::string CheckSaveEntry(const std::string& key, const std::string& value, JsonCheck isJson = IsJson);
// The stored save's time is newer than the update's. Entries without a readable "file_update_time" on either
// side never compare. (Only a local game's import goes by this; saves from devices go by revision.)
bool IsOlderSave(const UserData& stored, const UserData& update);
std::optional<std::int64_t> ReadSaveTime(const UserData& entries);
// A save carries the device's time of it, a whole number of seconds since 1970 above 0: it is shown to the
// player when two devices' saves meet. Empty when the update's time is usable, else why not.
std::string CheckSaveTime(const UserData& update);

std::string WriteCatalog(const std::vector<CatalogItem>& items);
BackendResult<std::vector<CatalogItem>> ReadCatalog(const std::string& body);

std::string WriteTables(const RandomResultTables& tables);
BackendResult<RandomResultTables> ReadTables(const std::string& body);

std::string WriteTitleData(const TitleData& data);
BackendResult<TitleData> ReadTitleData(const std::string& body);

std::string WriteEntries(const UserData& entries);
BackendResult<UserData> ReadEntries(const std::string& body);
inline constexpr const char* kEntriesExpected = "Expected {\"entries\": {key: text, ...}}";

// A save sent: {"entries": {...}, "base_revision": N}, N the revision of the save it was made from.
struct SaveUpdate {
  UserData Entries;
  std::optional<std::int64_t> BaseRevision;  // none when the sender did not name one (an older game)
};
std::string WriteSave(const UserData& entries, std::int64_t baseRevision);
BackendResult<SaveUpdate> ReadSave(const std::string& body);
inline constexpr const char* kBaseRevisionExpected = "\"base_revision\" must be a whole number, 0 or more";

// The player's save with its revision: {"entries": {...}, "revision": N} (what a read answers; an answer
// from a server without revisions reads as revision 0).
std::string WriteRevisedSave(const RevisedSave& save);
BackendResult<RevisedSave> ReadRevisedSave(const std::string& body);
// An accepted save's answer: {"ok": true, "revision": N}.
std::string WriteSaved(std::int64_t revision);
std::optional<std::int64_t> ReadSavedRevision(const std::string& body);

struct LoginAnswer {
  std::string PlayerId;
  bool NewlyCreated = false;
  std::string Ticket;
  std::int64_t ExpiresIn = 0;  // seconds
};
std::string WriteLogin(const LoginAnswer& answer);
BackendResult<LoginAnswer> ReadLogin(const std::string& body);

// {"error": {"code": "InvalidRequest", "message": "..."}}, and with an error's NewestSave its "entries" and
// "revision" beside it.
std::string WriteError(const BackendError& error);
// The error of an answer body (with the newest save when it holds one); `fallback` when it holds no error.
BackendError ReadError(const std::string& body, BackendError fallback);

}  // namespace plumbelle::wire

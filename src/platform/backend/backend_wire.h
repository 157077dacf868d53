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
// The stored save's time is newer than the update's: the update must be refused. Entries without a readable
// "file_update_time" on either side never conflict.
bool IsOlderSave(const UserData& stored, const UserData& update);
std::optional<std::int64_t> ReadSaveTime(const UserData& entries);

std::string WriteCatalog(const std::vector<CatalogItem>& items);
BackendResult<std::vector<CatalogItem>> ReadCatalog(const std::string& body);

std::string WriteTables(const RandomResultTables& tables);
BackendResult<RandomResultTables> ReadTables(const std::string& body);

std::string WriteTitleData(const TitleData& data);
BackendResult<TitleData> ReadTitleData(const std::string& body);

std::string WriteEntries(const UserData& entries);
BackendResult<UserData> ReadEntries(const std::string& body);
inline constexpr const char* kEntriesExpected = "Expected {\"entries\": {key: text, ...}}";

struct LoginAnswer {
  std::string PlayerId;
  bool NewlyCreated = false;
  std::string Ticket;
  std::int64_t ExpiresIn = 0;  // seconds
};
std::string WriteLogin(const LoginAnswer& answer);
BackendResult<LoginAnswer> ReadLogin(const std::string& body);

// {"error": {"code": "InvalidRequest", "message": "..."}}
std::string WriteError(const BackendError& error);
// The error of an answer body; `fallback` when the body does not hold one.
BackendError ReadError(const std::string& body, BackendError fallback);

}  // namespace plumbelle::wire

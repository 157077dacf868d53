// Backend server JSON, both directions.
#include "platform/backend/backend_wire.h"

#include <array>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

namespace plumbelle::wire {

using nlohmann::json;

namespace {

// Values under these keys travel as text but must read as whole numbers; those under the record
// keys below must be JSON. A key in neither list is refused by CheckSaveEntry.
constexpr std::array<const char*, 6> kNumberKeys = {"level", "gems", "gold", "energy", "exp", "file_update_time"};
constexpr std::array<const char*, 3> kRecordKeys = {"gameboardKey", "taskGameStateKey", "playerExtraDataKey"};

template <class T>
BackendResult<T> Malformed(const std::string& what) {
  return BackendResult<T>::Failure(BackendErrorCode::InvalidRequest, what);
}

// Strict: the whole text must be one decimal number that fits 64 bits. "-3" passes; "12a", "+5", "
// 5" and "9223372036854775808" do not.
std::optional<std::int64_t> ParseInteger(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc{} || stop != end || text.empty()) return std::nullopt;
  return value;
}

// Bad syntax gives a discarded value instead of an exception. Its is_object() is false, so the
// shape check at the top of each reader also catches unparsable bodies.
json Parse(const std::string& body) { return json::parse(body, nullptr, /*allow_exceptions=*/false); }

// Text that is not UTF-8 is written with replacement characters rather than throwing.
std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// Reads an object of text -> text; false when any member is not a text.
bool ReadTextMap(const json& object, std::map<std::string, std::string>& out) {
  // On failure the map may already hold the members read before the bad one, so callers must drop
  // it when this returns false.
  if (!object.is_object()) return false;
  for (const auto& [key, value] : object.items()) {
    if (!value.is_string()) return false;
    out.emplace(key, value.get<std::string>());
  }
  return true;
}

}  // namespace

bool IsSaveEntryKey(const std::string& key) {
  for (const char* k : kNumberKeys)
    if (key == k) return true;
  for (const char* k : kRecordKeys)
    if (key == k) return true;
  return false;
}

// Checks the syntax only, without building a value.
bool IsJson(std::string_view text) { return json::accept(text); }

// Returns an empty string when the entry is acceptable, otherwise the reason. The JSON test is
// passed in, so the caller decides how record values are checked.
std::string CheckSaveEntry(const std::string& key, const std::string& value, JsonCheck isJson) {
  // The key comes from the sender and may be any length, so the message quotes at most its first
  // 64 bytes.
  if (!IsSaveEntryKey(key)) return "Unknown entry key \"" + key.substr(0, 64) + "\"";
  // An empty value is accepted for every known key, number keys included. This has to come before
  // the checks below, since neither ParseInteger nor a JSON parser accepts an empty text.
  if (value.empty()) return {};
  // No store keeps a NUL byte in a text; refused here rather than failing at the database (and retried).
  if (value.find('\0') != std::string::npos) return "Entry \"" + key + "\" holds a NUL character";
  for (const char* k : kNumberKeys) {
    if (key == k && !ParseInteger(value)) return "Entry \"" + key + "\" must be a whole number";
  }
  for (const char* k : kRecordKeys) {
    if (key == k && !isJson(value)) return "Entry \"" + key + "\" must be JSON";
  }
  return {};
}

// A missing time and an unreadable one look the same to callers: both give nullopt.
std::optional<std::int64_t> ReadSaveTime(const UserData& entries) {
  auto it = entries.find("file_update_time");
  if (it == entries.end()) return std::nullopt;
  return ParseInteger(it->second);
}

std::string CheckSaveTime(const UserData& update) {
  const auto time = ReadSaveTime(update);
  // Zero and negative times parse as numbers but are refused here.
  if (time && *time > 0) return {};
  return "A save must carry its time, \"file_update_time\": seconds since 1970, a whole number above 0";
}

bool IsOlderSave(const UserData& stored, const UserData& update) {
  const auto storedTime = ReadSaveTime(stored);
  const auto updateTime = ReadSaveTime(update);
  // Only a strictly smaller time is older: against a stored 100, an update at 99 is older and one
  // at 100 is not. If either side lacks a readable time the answer is false.
  return storedTime && updateTime && *updateTime < *storedTime;
}

std::string WriteCatalog(const std::vector<CatalogItem>& items) {
  // Made an array explicitly, because an untouched json value is null and ReadCatalog would refuse
  // an empty catalogue written that way.
  json list = json::array();
  for (const auto& item : items) {
    json entry = {{"id", item.ItemId},
                  {"class", item.ItemClass},
                  {"name", item.DisplayName},
                  {"description", item.Description},
                  {"tags", item.Tags}};
    // Optional fields are left out rather than written as null; ReadCatalog leaves the matching
    // member unset when the field is absent.
    if (item.ConsumableUsageCount) entry["consumable_usage_count"] = *item.ConsumableUsageCount;
    if (!item.VirtualCurrencyPrices.empty()) entry["prices"] = item.VirtualCurrencyPrices;
    if (item.CustomData) entry["custom_data"] = *item.CustomData;
    list.push_back(std::move(entry));
  }
  return Dump(json{{"items", std::move(list)}});
}

BackendResult<std::vector<CatalogItem>> ReadCatalog(const std::string& body) {
  using Result = BackendResult<std::vector<CatalogItem>>;
  const json root = Parse(body);
  // The order matters: contains() must come before the [] lookup, because on a const json object
  // [] requires the key to exist.
  if (!root.is_object() || !root.contains("items") || !root["items"].is_array()) {
    return Malformed<std::vector<CatalogItem>>("The catalogue answer has no \"items\" list");
  }
  std::vector<CatalogItem> items;
  for (const auto& entry : root["items"]) {
    // The default is a null value, so one is_string() test covers both a missing id and one of
    // another type. value() throws on anything but an object, hence the check before it. One item
    // without an id fails the whole catalogue.
    if (!entry.is_object() || !entry.value("id", json()).is_string()) {
      return Malformed<std::vector<CatalogItem>>("A catalogue item has no \"id\"");
    }
    CatalogItem item;
    // Descriptive fields are lenient: missing or of another type, they become an empty text.
    auto text = [&](const char* field) {
      auto it = entry.find(field);
      return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    item.ItemId = text("id");
    item.ItemClass = text("class");
    item.DisplayName = text("name");
    item.Description = text("description");
    if (auto tags = entry.find("tags"); tags != entry.end() && tags->is_array()) {
      for (const auto& tag : *tags)
        if (tag.is_string()) item.Tags.push_back(tag.get<std::string>());
    }
    // The parser stores whole numbers from 0 up as unsigned, so a negative or fractional count
    // leaves the field unset instead of failing the item.
    if (auto count = entry.find("consumable_usage_count"); count != entry.end() && count->is_number_unsigned()) {
      item.ConsumableUsageCount = count->get<std::uint32_t>();
    }
    if (auto prices = entry.find("prices"); prices != entry.end() && prices->is_object()) {
      for (const auto& [currency, amount] : prices->items())
        if (amount.is_number_unsigned()) item.VirtualCurrencyPrices[currency] = amount.get<std::uint32_t>();
    }
    if (auto custom = entry.find("custom_data"); custom != entry.end() && custom->is_string()) {
      item.CustomData = custom->get<std::string>();
    }
    items.push_back(std::move(item));
  }
  return Result::Success(std::move(items));
}

std::string WriteTables(const RandomResultTables& tables) {
  // Starts as an object so that no tables at all still writes {}, which ReadTables accepts, and
  // not null.
  json out = json::object();
  for (const auto& [id, entries] : tables) {
    json list = json::array();
    for (const auto& e : entries) list.push_back({{"item_id", e.ItemId}, {"weight", e.Weight}});
    out[id] = std::move(list);
  }
  return Dump(json{{"tables", std::move(out)}});
}

BackendResult<RandomResultTables> ReadTables(const std::string& body) {
  using Result = BackendResult<RandomResultTables>;
  const json root = Parse(body);
  if (!root.is_object() || !root.contains("tables") || !root["tables"].is_object()) {
    return Malformed<RandomResultTables>("The random tables answer has no \"tables\" object");
  }
  RandomResultTables tables;
  for (const auto& [id, list] : root["tables"].items()) {
    if (!list.is_array()) return Malformed<RandomResultTables>("Random table \"" + id + "\" is not a list");
    // Taken before the loop, so a table with an empty list still appears in the result, with no
    // entries.
    auto& entries = tables[id];
    for (const auto& node : list) {
      // Stricter than the catalogue: one bad entry fails the whole answer instead of being
      // skipped. A weight of 2.0 is refused, since it parses as a floating-point number.
      if (!node.is_object() || !node.value("item_id", json()).is_string() ||
          !node.value("weight", json()).is_number_integer()) {
        return Malformed<RandomResultTables>("Random table \"" + id + "\" has a malformed entry");
      }
      entries.push_back({node["item_id"].get<std::string>(), node["weight"].get<int>()});
    }
  }
  return Result::Success(std::move(tables));
}

std::string WriteTitleData(const TitleData& data) { return Dump(json{{"data", data}}); }

BackendResult<TitleData> ReadTitleData(const std::string& body) {
  const json root = Parse(body);
  TitleData data;
  // ReadTextMap comes last because it fills the result as it checks; the tests before it make the
  // lookup valid.
  if (!root.is_object() || !root.contains("data") || !ReadTextMap(root["data"], data)) {
    return Malformed<TitleData>("The title data answer has no \"data\" object of texts");
  }
  return BackendResult<TitleData>::Success(std::move(data));
}

std::string WriteEntries(const UserData& entries) { return Dump(json{{"entries", entries}}); }

BackendResult<UserData> ReadEntries(const std::string& body) {
  const json root = Parse(body);
  UserData entries;
  if (!root.is_object() || !root.contains("entries") || !ReadTextMap(root["entries"], entries)) {
    return Malformed<UserData>(kEntriesExpected);
  }
  return BackendResult<UserData>::Success(std::move(entries));
}

namespace {

// A revision is a JSON whole number from 0 to 2^63 - 1.
std::optional<std::int64_t> RevisionValue(const json& value) {
  // Tested first because parsed values from 0 up are unsigned. 9223372036854775808 is one above
  // the limit and would turn negative in the cast, so it is refused.
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(n);
  }
  // Parsed negatives arrive here and fail the comparison; 3.0 is not an integer type and falls
  // through to nullopt.
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) return value.get<std::int64_t>();
  return std::nullopt;
}

json RevisedSaveJson(const RevisedSave& save) { return json{{"entries", save.Entries}, {"revision", save.Revision}}; }

// An answer's "revision"; 0 when it has none (a server that keeps no revisions).
std::optional<std::int64_t> RevisionIn(const json& root) {
  auto it = root.find("revision");
  // Absent and malformed stay apart: no revision reads as 0, while -1 or "7" gives nullopt, which
  // ReadRevisedSave turns into a failure.
  if (it == root.end()) return 0;
  return RevisionValue(*it);
}

}  // namespace

std::string WriteSave(const UserData& entries, std::int64_t baseRevision) {
  return Dump(json{{"entries", entries}, {"base_revision", baseRevision}});
}

BackendResult<SaveUpdate> ReadSave(const std::string& body) {
  const json root = Parse(body);
  SaveUpdate update;
  if (!root.is_object() || !root.contains("entries") || !ReadTextMap(root["entries"], update.Entries)) {
    return Malformed<SaveUpdate>(kEntriesExpected);
  }
  // A missing base revision leaves the member at its default and the update is still read; one
  // that is present but not a valid revision fails the whole request.
  if (auto base = root.find("base_revision"); base != root.end()) {
    update.BaseRevision = RevisionValue(*base);
    if (!update.BaseRevision) return Malformed<SaveUpdate>(kBaseRevisionExpected);
  }
  return BackendResult<SaveUpdate>::Success(std::move(update));
}

std::string WriteRevisedSave(const RevisedSave& save) { return Dump(RevisedSaveJson(save)); }

BackendResult<RevisedSave> ReadRevisedSave(const std::string& body) {
  const json root = Parse(body);
  RevisedSave save;
  if (!root.is_object() || !root.contains("entries") || !ReadTextMap(root["entries"], save.Entries)) {
    return Malformed<RevisedSave>(kEntriesExpected);
  }
  const auto revision = RevisionIn(root);
  if (!revision) return Malformed<RevisedSave>("The save's \"revision\" is not a whole number, 0 or more");
  save.Revision = *revision;
  return BackendResult<RevisedSave>::Success(std::move(save));
}

std::string WriteSaved(std::int64_t revision) { return Dump(json{{"ok", true}, {"revision", revision}}); }

std::optional<std::int64_t> ReadSavedRevision(const std::string& body) {
  const json root = Parse(body);
  // Unlike ReadRevisedSave, this does not take a missing revision as 0: {"ok":true} gives nullopt
  // and {"revision":7} gives 7. Without the contains() test, RevisionIn would report 0.
  if (!root.is_object() || !root.contains("revision")) return std::nullopt;
  return RevisionIn(root);
}

std::string WriteLogin(const LoginAnswer& answer) {
  return Dump(json{{"player_id", answer.PlayerId},
                   {"newly_created", answer.NewlyCreated},
                   {"ticket", answer.Ticket},
                   {"expires_in", answer.ExpiresIn}});
}

BackendResult<LoginAnswer> ReadLogin(const std::string& body) {
  const json root = Parse(body);
  // The player id and the ticket are the only required fields; without both as texts the login
  // fails.
  if (!root.is_object() || !root.value("player_id", json()).is_string() ||
      !root.value("ticket", json()).is_string()) {
    return Malformed<LoginAnswer>("The login answer has no player id and ticket");
  }
  LoginAnswer answer;
  answer.PlayerId = root["player_id"].get<std::string>();
  answer.Ticket = root["ticket"].get<std::string>();
  answer.NewlyCreated = root.value("newly_created", json(false)).is_boolean() && root["newly_created"].get<bool>();
  // A missing or non-integer lifetime leaves the default that LoginAnswer sets.
  if (root.value("expires_in", json()).is_number_integer()) answer.ExpiresIn = root["expires_in"].get<std::int64_t>();
  return BackendResult<LoginAnswer>::Success(std::move(answer));
}

std::string WriteError(const BackendError& error) {
  // The newest save's entries and revision go at the top level beside "error", the same shape
  // WriteRevisedSave gives, so ReadError can hand the whole body to ReadRevisedSave.
  json answer = error.NewestSave ? RevisedSaveJson(*error.NewestSave) : json::object();
  answer["error"] = {{"code", BackendErrorCodeName(error.Code)}, {"message", error.Message}};
  return Dump(answer);
}

BackendError ReadError(const std::string& body, BackendError fallback) {
  const json root = Parse(body);
  // The fallback is returned untouched unless the body has an "error" object with both code and
  // message as texts, so an answer that is not JSON still ends as a usable error.
  if (!root.is_object() || !root.value("error", json()).is_object()) return fallback;
  const json& error = root["error"];
  if (!error.value("code", json()).is_string() || !error.value("message", json()).is_string()) return fallback;
  const std::string code = error["code"].get<std::string>();
  std::shared_ptr<const RevisedSave> newest;
  if (root.contains("entries")) {
    // A save that cannot be read is dropped and the pointer stays null; the error itself is still
    // reported.
    if (auto save = ReadRevisedSave(body); save.Ok()) newest = std::make_shared<const RevisedSave>(std::move(*save.Value));
  }
  // Codes travel by name and are matched against this list, so a code missing from it is not
  // recognised on reading even if WriteError can send it.
  for (auto candidate : {BackendErrorCode::InvalidRequest, BackendErrorCode::NotLoggedIn,
                         BackendErrorCode::UnknownPlayer, BackendErrorCode::ContentUnavailable,
                         BackendErrorCode::StorageFailure, BackendErrorCode::ServiceUnavailable,
                         BackendErrorCode::SaveConflict}) {
    if (code == BackendErrorCodeName(candidate)) return {candidate, error["message"].get<std::string>(), newest};
  }
  // An unrecognised code name keeps the server's message and any save it sent, but takes the
  // caller's fallback code.
  return {fallback.Code, error["message"].get<std::string>(), newest};
}

}  // namespace plumbelle::wire

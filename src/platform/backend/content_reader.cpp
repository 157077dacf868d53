// Content files -> backend answers.
#include "platform/backend/content_reader.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "core/json_reader.h"
#include "platform/system/file_io.h"

namespace plumbelle {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Thrown only inside this file while walking one document; turned into an error answer before leaving it.
struct ContentProblem {
  // Names only the fault itself; the function that catches it puts the file and the item or table
  // in front.
  std::string What;
};

// An unreadable file and one that does not parse give the same code, ContentUnavailable; only the
// message tells them apart. The parser's problem text completes the sentence "Content file ...
// is".
BackendResult<json> ReadJsonFile(const fs::path& path) {
  auto read = ReadTextFile(path);
  if (!read) {
    return BackendResult<json>::Failure(BackendErrorCode::ContentUnavailable, "Content file missing: " + read.Error);
  }
  auto document = ReadJson<json>(read.Text);
  if (!document) {
    return BackendResult<json>::Failure(BackendErrorCode::ContentUnavailable,
                                        "Content file '" + path.string() + "' is " + document.problem);
  }
  return BackendResult<json>::Success(std::move(*document.value));
}

// Absent and null both read as empty, while a value of another type throws. Callers that require
// the field therefore only need to test for empty.
std::string OptionalText(const json& item, const char* field) {
  auto it = item.find(field);
  if (it == item.end() || it->is_null()) return {};
  if (!it->is_string()) throw ContentProblem{std::string("\"") + field + "\" must be a text"};
  return it->get<std::string>();
}

// The value is compared as 64 bits before it is narrowed, so 4294967296 is refused instead of
// wrapping to 0. A number beyond the signed 64-bit range turns negative in the conversion and
// fails the first comparison. 2.0 is refused too, because it is stored as a floating-point number.
std::uint32_t UnsignedNumber(const json& value, const std::string& what) {
  if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
      value.get<std::int64_t>() > std::numeric_limits<std::uint32_t>::max()) {
    throw ContentProblem{what + " must be a whole number from 0 to 4294967295"};
  }
  return static_cast<std::uint32_t>(value.get<std::int64_t>());
}

// Stops at the first fault by throwing ContentProblem, so a wrong type in a content file is
// reported here, where wire::ReadCatalog would skip it. Null counts as absent for the optional
// fields.
CatalogItem ReadCatalogItem(const json& item) {
  if (!item.is_object()) throw ContentProblem{"must be an object"};
  CatalogItem result;
  result.ItemId = OptionalText(item, "id");
  if (result.ItemId.empty()) throw ContentProblem{"\"id\" is missing or empty"};
  result.ItemClass = OptionalText(item, "class");
  result.DisplayName = OptionalText(item, "name");
  result.Description = OptionalText(item, "description");

  if (auto tags = item.find("tags"); tags != item.end() && !tags->is_null()) {
    if (!tags->is_array()) throw ContentProblem{"\"tags\" must be a list of texts"};
    for (const auto& tag : *tags) {
      if (!tag.is_string()) throw ContentProblem{"\"tags\" must be a list of texts"};
      result.Tags.push_back(tag.get<std::string>());
    }
  }
  // Left unset when absent, so an item without a count differs from one with a count of 0.
  if (auto count = item.find("consumable_usage_count"); count != item.end() && !count->is_null()) {
    result.ConsumableUsageCount = UnsignedNumber(*count, "\"consumable_usage_count\"");
  }
  if (auto prices = item.find("prices"); prices != item.end() && !prices->is_null()) {
    if (!prices->is_object()) throw ContentProblem{"\"prices\" must be an object of currency code -> amount"};
    for (const auto& [currency, amount] : prices->items()) {
      result.VirtualCurrencyPrices[currency] = UnsignedNumber(amount, "price \"" + currency + "\"");
    }
  }
  if (auto custom = item.find("custom_data"); custom != item.end() && !custom->is_null()) {
    // Both forms end up as text. An object is written out compactly, so {"a": 1} becomes {"a":1};
    // a text is taken as it stands, without checking that it holds JSON.
    if (custom->is_object()) {
      result.CustomData = custom->dump();
    } else if (custom->is_string()) {
      result.CustomData = custom->get<std::string>();
    } else {
      throw ContentProblem{"\"custom_data\" must be an object or a JSON text"};
    }
  }
  return result;
}

// Keeps the entries in file order and does not merge repeated item ids. An empty list is accepted
// and gives an empty table.
std::vector<RandomTableEntry> ReadRandomTable(const json& table) {
  if (!table.is_array()) throw ContentProblem{"must be a list of {\"item_id\", \"weight\"}"};
  std::vector<RandomTableEntry> entries;
  for (const auto& node : table) {
    if (!node.is_object()) throw ContentProblem{"entries must be objects"};
    RandomTableEntry entry;
    entry.ItemId = OptionalText(node, "item_id");
    if (entry.ItemId.empty()) throw ContentProblem{"an entry has no \"item_id\""};
    auto weight = node.find("weight");
    if (weight == node.end()) throw ContentProblem{"entry \"" + entry.ItemId + "\" has no \"weight\""};
    const auto value = UnsignedNumber(*weight, "weight of \"" + entry.ItemId + "\"");
    // UnsignedNumber allows up to 4294967295 but Weight is an int, so 3000000000 passes there and
    // must be stopped before the cast.
    if (value > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
      throw ContentProblem{"weight of \"" + entry.ItemId + "\" is too large"};
    }
    entry.Weight = static_cast<int>(value);
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

BackendResult<std::vector<CatalogItem>> ContentReader::ReadCatalog(const std::string& version) const {
  using Result = BackendResult<std::vector<CatalogItem>>;
  // The version becomes part of a path, so it is checked before the path is built. A bad name is
  // the caller's mistake and gives InvalidRequest; trouble with the file itself gives
  // ContentUnavailable.
  if (!IsPlainContentName(version)) {
    return Result::Failure(BackendErrorCode::InvalidRequest,
                           "Catalogue version must be a plain name of letters, digits, '_' or '-'");
  }
  const fs::path path = _root / "catalog" / (version + ".json");
  auto document = ReadJsonFile(path);
  if (!document.Ok()) return Result::Failure(document.Error.Code, document.Error.Message);

  const json& root = *document.Value;
  auto items = root.is_object() ? root.find("items") : root.end();
  // The type is tested again first, so the iterator is compared and followed only when root really
  // is an object.
  if (!root.is_object() || items == root.end() || !items->is_array()) {
    return Result::Failure(BackendErrorCode::ContentUnavailable,
                           "Content file '" + path.string() + "' has no \"items\" list");
  }
  std::vector<CatalogItem> catalog;
  catalog.reserve(items->size());
  // Counts by index because the message gives the item's position, starting at 0. One bad item
  // fails the whole catalogue, so no partial list is returned.
  for (std::size_t i = 0; i < items->size(); ++i) {
    try {
      catalog.push_back(ReadCatalogItem((*items)[i]));
    } catch (const ContentProblem& problem) {
      const json& raw = (*items)[i];
      // The item just failed to read, perhaps because of its id or because it is not an object, so
      // each step is checked before the id is used in the message.
      const bool named = raw.is_object() && raw.contains("id") && raw["id"].is_string();
      const std::string id = named ? raw["id"].get<std::string>() : "";
      return Result::Failure(BackendErrorCode::ContentUnavailable,
                             "Content file '" + path.string() + "', item " + std::to_string(i) +
                                 (id.empty() ? "" : " (\"" + id + "\")") + ": " + problem.What);
    }
  }
  return Result::Success(std::move(catalog));
}

// The first successful call reads and checks the whole file, and later calls answer from that copy
// without looking at the file again. A failed read is not kept, so the next call tries once more.
BackendResult<RandomResultTables> ContentReader::ReadRandomTables(const std::vector<std::string>& tableIds) const {
  if (!_allRandomTables) {
    auto read = ReadAllRandomTables();
    if (!read.Ok()) return read;
    _allRandomTables = std::move(*read.Value);
  }
  RandomResultTables answer;
  // An id with no table is left out of the answer rather than reported, so callers must compare
  // what they asked for with what came back. An id asked for twice appears once.
  for (const auto& id : tableIds) {
    if (auto it = _allRandomTables->find(id); it != _allRandomTables->end()) answer.emplace(id, it->second);
  }
  return BackendResult<RandomResultTables>::Success(std::move(answer));
}

BackendResult<RandomResultTables> ContentReader::ReadAllRandomTables() const {
  using Result = BackendResult<RandomResultTables>;
  const fs::path path = _root / "random_tables.json";
  auto document = ReadJsonFile(path);
  if (!document.Ok()) return Result::Failure(document.Error.Code, document.Error.Message);

  const json& root = *document.Value;
  auto tables = root.is_object() ? root.find("tables") : root.end();
  if (!root.is_object() || tables == root.end() || !tables->is_object()) {
    return Result::Failure(BackendErrorCode::ContentUnavailable,
                           "Content file '" + path.string() + "' has no \"tables\" object");
  }
  // The whole file is checked, not only the asked-for tables: a broken table should show up at the first
  // request, not only on the day some item links it.
  RandomResultTables all;
  // The first broken table ends the read with an error, so the cache in ReadRandomTables is filled
  // only from a file in which every table was read.
  for (const auto& [id, table] : tables->items()) {
    try {
      all.emplace(id, ReadRandomTable(table));
    } catch (const ContentProblem& problem) {
      return Result::Failure(BackendErrorCode::ContentUnavailable,
                             "Content file '" + path.string() + "', table \"" + id + "\": " + problem.What);
    }
  }
  return Result::Success(std::move(all));
}

// Turns each plainly named .json file in the folder into one entry: the key is the file name
// without its extension, the value is the text of the file.
BackendResult<TitleData> ContentReader::ReadTitleData() const {
  using Result = BackendResult<TitleData>;
  const fs::path directory = _root / "title_data";
  std::error_code ec;
  if (!fs::is_directory(directory, ec)) {
    return Result::Failure(BackendErrorCode::ContentUnavailable,
                           "Content folder missing: '" + directory.string() + "'");
  }
  std::vector<fs::path> files;
  // The error_code forms report trouble without throwing. A failed step ends the loop, and the
  // check below turns it into an error instead of a shortened list.
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".json" && it->is_regular_file(ec)) files.push_back(it->path());
  }
  if (ec) {
    return Result::Failure(BackendErrorCode::ContentUnavailable,
                           "Cannot list '" + directory.string() + "': " + ec.message());
  }
  // Directory order is unspecified; sorting makes the files be read, and the first faulty one
  // reported, in the same order each time.
  std::sort(files.begin(), files.end());

  TitleData data;
  for (const auto& file : files) {
    const std::string key = file.stem().string();
    // "a.b.json" has the stem "a.b", whose dot is not allowed, so it is skipped. This comes before
    // the file is read, so a skipped file cannot fail the request.
    if (!IsPlainContentName(key)) continue;  // editor backups and the like; keys are plain names
    auto read = ReadTextFile(file);
    if (!read) return Result::Failure(BackendErrorCode::ContentUnavailable, "Content file missing: " + read.Error);
    // Parsed only to prove that it is JSON. The answer carries the original text, with its spacing
    // and key order, not a rewritten copy.
    if (const auto parsed = ReadJson<json>(read.Text); !parsed) {
      return Result::Failure(BackendErrorCode::ContentUnavailable,
                             "Content file '" + file.string() + "' is " + parsed.problem);
    }
    // The text can be moved out only now, after the check above has finished with it.
    data.emplace(key, std::move(read.Text));
  }
  return Result::Success(std::move(data));
}

}  // namespace plumbelle

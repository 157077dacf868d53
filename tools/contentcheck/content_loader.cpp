/*
 * Reads a content folder into one LoadedContent through the game's own readers and gathers
 * failures as a list of problems, so that one run can report many of them. LoadContent drives the
 * steps, and their order matters: the drop tables are attached to the element infos that the
 * catalogue set up, and the cloud layout is taken from the title data read before it. Warnings and
 * errors that the readers only log are captured and turned into problems of the file being read.
 */
#include "contentcheck/content_loader.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "core/item_kind.h"
#include "core/json_reader.h"
#include "engine/log/log.h"
#include "platform/backend/content_reader.h"
#include "platform/system/file_io.h"

namespace plumbelle::content {

namespace fs = std::filesystem;
using nlohmann::json;

std::string TitleFile(const std::string& key) { return "title_data/" + key + ".json"; }

FamilyRole RoleOf(ElementKey family) {
  switch (ReturnType(family)) {
    case ItemInfoType::Source: return FamilyRole::Source;
    case ItemInfoType::Item: return FamilyRole::Item;
    case ItemInfoType::Miscellaneous: return FamilyRole::Collectable;
    case ItemInfoType::Box: return FamilyRole::Box;
    case ItemInfoType::Crate: return FamilyRole::Crate;
    default: return FamilyRole::Other;
  }
}

// Areas whose level is among the opened milestones are skipped, but a cell stays covered while
// another, unopened area also contains it. An area stored with level 0 for want of a usable level
// opens only if 0 is in the list.
bool LoadedContent::UnderCloud(int x, int y, const std::vector<int>& openedMilestones) const {
  for (const auto& area : clouds) {
    if (std::find(openedMilestones.begin(), openedMilestones.end(), area.level) != openedMilestones.end()) continue;
    if (area.group.Contains(x, y) || (area.furtherGroup && area.furtherGroup->Contains(x, y))) return true;
  }
  return false;
}

namespace {

// Everything the readers log while `action` runs becomes a problem of `file`.
template <typename Action>
void CollectLogged(LoadedContent& content, const std::string& file, Action&& action) {
  LogCapture capture;
  action();
  for (const auto& entry : capture.Entries()) {
    // Info messages are dropped. The id stays empty because a log entry is used only for its level
    // and text.
    if (entry.level != LogLevel::Info) content.problems.push_back({file, "", entry.message});
  }
}

// ReadRandomTables has to be told which tables to fetch, so the names are taken straight from the
// file. An unreadable or malformed file gives an empty list here, without a problem of its own.
std::vector<std::string> TableNamesInFile(LoadedContent& content) {
  auto read = ReadTextFile(content.root / kTablesFile);
  if (!read) return {};
  const json document = ReadJson<json>(read.Text).value.value_or(json());
  std::vector<std::string> names;
  if (document.is_object() && document.contains("tables") && document["tables"].is_object()) {
    for (const auto& [name, table] : document["tables"].items()) names.push_back(name);
  }
  return names;
}

void LoadTables(LoadedContent& content, const ContentReader& reader) {
  const auto names = TableNamesInFile(content);
  auto answer = reader.ReadRandomTables(names);
  if (!answer.Ok()) {
    content.problems.push_back({kTablesFile, "", answer.Error.Message});
    return;
  }
  content.tables = *answer.Value;
  // As start-up attaches them: every linked name, in catalogue order, goes to the first entry that links it.
  for (const auto& info : content.settings.elementInfos) {
    if (!info->elementExtraData || !info->elementExtraData->linked_tables) continue;
    for (const auto& name : *info->elementExtraData->linked_tables) {
      const auto found = content.tables.find(name);
      if (found == content.tables.end()) continue;
      // The owner is looked up by name and need not be `info`: when two entries link the same
      // table, both passes attach it to the entry this lookup returns.
      auto owner = content.settings.FindElementInfoWithLinkedTable(name);
      if (!owner) continue;
      DropTable table;
      for (const auto& node : found->second) table.push_back({node.ItemId, static_cast<std::uint32_t>(node.Weight)});
      owner->AddDropTable(name, std::move(table));
    }
  }
}

void LoadTitleData(LoadedContent& content, const ContentReader& reader) {
  auto answer = reader.ReadTitleData();
  if (!answer.Ok()) {
    content.problems.push_back({"title_data", "", answer.Error.Message});
    return;
  }
  content.titleData = *answer.Value;
  GameSettings& settings = content.settings;
  for (const char* key : kTitleKeys) {
    const auto it = content.titleData.find(key);
    if (it == content.titleData.end()) {
      content.problems.push_back({TitleFile(key), key, "is missing: the game needs every title table"});
      // Goes on to the next key, so all missing tables are reported in one run.
      continue;
    }
    const std::string& text = it->second;
    const std::string name = key;
    // One capture per key, so a logged message is filed under the right title file. A key that
    // matches none of the names below is only checked for being present.
    CollectLogged(content, TitleFile(key), [&] {
      if (name == "init_table") settings.ParseInitTable(text);
      if (name == "level_progress") settings.ParseLevelProgress(text);
      if (name == "level_milestones") settings.ParseLevelMilestones(text);
      if (name == "mystery_box_levels") settings.ParseMysteryBoxLevels(text);
      if (name == "shop_items") settings.ParseShopElements(text);
      if (name == "bubble_probability") settings.ParseBubbleProbalities(text);
    });
  }
}

// The story store only says that a record failed; name the record and the reason.
void ExplainStoryFailures(LoadedContent& content) {
  std::map<std::string, int> seen;
  for (const auto& item : content.storyCatalog) {
    if (item.ItemClass != "Task" && item.ItemClass != "Day" && item.ItemClass != "Story" && item.ItemClass != "Dialog") {
      continue;
    }
    const json custom = item.CustomData ? ReadJson<json>(*item.CustomData).value.value_or(json()) : json();
    // Prefers the id inside the custom data and falls back to the catalogue's ItemId when that
    // data is absent, unreadable or has no string id.
    const std::string id = custom.is_object() && custom.contains("id") && custom["id"].is_string()
                               ? custom["id"].get<std::string>()
                               : item.ItemId;
    // Counts per class, so a Task and a Day may share an id. Testing for exactly 2 reports a
    // repeated id once, even if it occurs three or more times.
    if (++seen[item.ItemClass + "/" + id] == 2) {
      content.problems.push_back({kStoryFile, id, item.ItemClass + " id is used twice: only the first one counts"});
    }
    try {
      // Converts the record again only for the exception it may throw, which carries the reason;
      // the result is discarded. Absent custom data is read as JSON null.
      auto read = ReadJson<nlohmann::ordered_json>(item.CustomData.value_or("null"));
      if (!read) throw std::runtime_error("the custom data is " + read.problem);
      const auto& record = *read.value;
      if (item.ItemClass == "Task") (void)record.get<TaskData>();
      if (item.ItemClass == "Day") (void)record.get<DayData>();
      if (item.ItemClass == "Story") (void)record.get<Story>();
      if (item.ItemClass == "Dialog") (void)record.get<Dialog>();
    } catch (const std::exception& error) {
      content.problems.push_back({kStoryFile, id, item.ItemClass + " cannot be read: " + error.what()});
    }
  }
}

void LoadStory(LoadedContent& content, const ContentReader& reader) {
  auto answer = reader.ReadCatalog(PlayerTaskData::kCatalogVersion);
  if (!answer.Ok()) {
    content.problems.push_back({kStoryFile, "", answer.Error.Message});
    return;
  }
  content.storyCatalog = *answer.Value;
  // Stays active to the end of the function, and its entries are never read, so what is logged
  // during both calls below is left out of the problems.
  LogCapture quiet;  // the store's own messages carry no ids; ExplainStoryFailures names them instead
  content.story.Load(content.storyCatalog);
  ExplainStoryFailures(content);
}

// The layout comes with the title data, as it does at start-up; the game's own reader must take it too.
void LoadClouds(LoadedContent& content) {
  const auto text = content.titleData.find("clouds");
  if (text == content.titleData.end()) {
    content.problems.push_back({kCloudsFile, "clouds", "is missing: the board needs its cloud layout"});
    return;
  }
  // The game's own reader: what it refuses is reported, and the board would play on its built-in areas.
  CollectLogged(content, kCloudsFile, [&] { content.settings.ParseCloudLayout(text->second); });
  // Parsed a second time to get the areas themselves; this call is outside the capture, so its
  // messages do not become problems twice.
  const CloudLayout layout = CloudLayout::Parse(text->second);
  // Besides having nothing to add, an empty layout must stop here: the code below uses the parsed
  // document and its "milestones" without checking them.
  if (layout.areas.empty()) return;
  // One area per entry of "milestones", in order: the reader took the text, so it is sound JSON.
  const auto document = ReadJson<json>(text->second);
  const json& milestones = document.value->at("milestones");
  for (std::size_t i = 0; i < layout.areas.size(); ++i) {
    CloudArea area;
    // Copies only the base part, the game's own area; the level is a field of this namespace's
    // CloudArea and is filled in from the JSON entry with the same index.
    static_cast<plumbelle::CloudArea&>(area) = layout.areas[i];
    const auto level = milestones[i].find("level");
    area.level = level != milestones[i].end() && level->is_number_integer() ? level->get<int>() : 0;
    content.clouds.push_back(area);
  }
}

}  // namespace

// Always returns an object, even when parts failed to load, so the caller has to look at
// `problems`. A failed catalogue skips the drop tables, but title data, story and clouds are still
// read.
std::unique_ptr<LoadedContent> LoadContent(const fs::path& contentDirectory, Random& random) {
  auto content = std::make_unique<LoadedContent>(random);
  content->root = contentDirectory;
  const ContentReader reader(contentDirectory);

  auto catalog = reader.ReadCatalog("1");
  if (catalog.Ok()) {
    content->catalog = *catalog.Value;
    CollectLogged(*content, kCatalogFile, [&] { content->settings.SetCatalog(content->catalog); });
    LoadTables(*content, reader);
  } else {
    content->problems.push_back({kCatalogFile, "", catalog.Error.Message});
  }
  LoadTitleData(*content, reader);
  LoadStory(*content, reader);
  LoadClouds(*content);
  return content;
}

}  // namespace plumbelle::content

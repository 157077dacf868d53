// Loads a content folder the way the game does at start-up: the item catalogue into the settings record, the
// random tables onto the entries that link them, the six title tables through the settings' readers, and the
// story catalogue into the story store. Every problem met on the way is kept with the file it came from.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/catalog_item.h"
#include "core/cloud_layout.h"
#include "core/game_settings.h"
#include "data/backend.h"
#include "engine/random/random.h"
#include "tasks/player_task_data.h"

namespace plumbelle::content {

// One finding: the file (relative to the content folder), the id inside it (may be empty) and what is wrong.
struct Problem {
  std::string file;
  std::string id;
  std::string message;
};

// The clouds over one milestone's area as the game reads them, with the player level the file notes for it.
struct CloudArea : plumbelle::CloudArea {
  int level = 0;  // the player level that opens it
};

struct LoadedContent {
  explicit LoadedContent(Random& random) : settings(&random) {}

  std::filesystem::path root;
  std::vector<CatalogItem> catalog;       // catalogue "1" as read
  std::vector<CatalogItem> storyCatalog;  // catalogue "1_tasks" as read
  RandomResultTables tables;              // every table of the tables file
  TitleData titleData;                    // key -> JSON text
  std::vector<CloudArea> clouds;
  GameSettings settings;
  PlayerTaskData story;
  std::vector<Problem> problems;  // what could not be read; empty when everything loaded

  // Cells under a cloud that the given opened milestone levels have not cleared.
  bool UnderCloud(int x, int y, const std::vector<int>& openedMilestones) const;
};

inline constexpr const char* kCatalogFile = "catalog/1.json";
inline constexpr const char* kStoryFile = "catalog/1_tasks.json";
inline constexpr const char* kTablesFile = "random_tables.json";
inline constexpr const char* kCloudsFile = "title_data/clouds.json";
std::string TitleFile(const std::string& key);  // "title_data/<key>.json"

// The six title keys, in the order start-up reads them.
inline constexpr const char* kTitleKeys[] = {"init_table",         "level_progress", "level_milestones",
                                             "mystery_box_levels", "shop_items",     "bubble_probability"};

// How the item bar under the board treats a family: it offers selling only for plain items, speed-ups for
// sources, unlocking for boxes, and the item chain popup lists what sources of level 4 and up create.
enum class FamilyRole { Item, Collectable, Source, Crate, Box, Other };
FamilyRole RoleOf(ElementKey family);

// Never fails: what cannot be read ends up in `problems` and the rest is loaded as far as it goes.
std::unique_ptr<LoadedContent> LoadContent(const std::filesystem::path& contentDirectory, Random& random);

}  // namespace plumbelle::content

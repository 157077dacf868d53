// The content checker on the game's own content (clean) and on copies of it broken one rule at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>

#include "contentcheck/content_check.h"

namespace plumbelle::content {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Both folders are found through a build-time macro, so the tests run from any working directory.
// They are the real source folders: tests here only read them, and each one that needs different
// input writes it to a temporary folder of its own.
const fs::path kContent = fs::path(PLUMBELLE_SOURCE_DIR) / "content";
const fs::path kAssets = fs::path(PLUMBELLE_SOURCE_DIR) / "assets";

// One formatted problem per line. The text serves as the failure message and also as the haystack
// for the tests that search with find(), so those do not depend on the order of the problems.
std::string Listing(const std::vector<Problem>& problems) {
  std::string text;
  for (const auto& p : problems) text += FormatProblem(p) + "\n";
  return text;
}

// Loads a content folder and runs the checker on it, the path every test here takes. The fixed
// seed keeps whatever loading draws from the random source the same in each run. The assets folder
// is passed on as the checker's option and stays an empty path unless the caller names one. The
// loaded content ends with this call, so tests judge by the report alone.
CheckReport Check(const fs::path& dir, const fs::path& assets = {}) {
  SeededRandom random(7);
  const auto content = LoadContent(dir, random);
  return CheckContent(*content, {assets});
}

// The baseline for the broken cases below: they edit copies of this same content, so an error
// there can be put down to the edit. It is also the one test that looks at warnings.
TEST(ContentCheck, TheGamesContentHasNoErrorsAndNoWarnings) {
  const auto report = Check(kContent, kAssets);
  EXPECT_TRUE(report.errors.empty()) << Listing(report.errors);
  EXPECT_TRUE(report.warnings.empty()) << Listing(report.warnings);
}

TEST(ContentCheck, AnEmptyFolderNamesEveryMissingFile) {
  // The random suffix keeps runs that overlap, or follow a run that was cut short, out of each
  // other's folders.
  const fs::path dir = fs::temp_directory_path() / ("plumbelle_empty_content_" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const auto report = Check(dir);
  const std::string listing = Listing(report.errors);
  // The first three are file names, but "title_data" is only a piece of a path, so one problem
  // naming anything in that folder is enough for it.
  for (const char* file : {kCatalogFile, kStoryFile, kCloudsFile, "title_data"}) {
    EXPECT_NE(listing.find(file), std::string::npos) << file << " not named in:\n" << listing;
  }
  fs::remove_all(dir);
}

// A copy of the game's content with one file changed.
class BrokenContent {
 public:
  // Copies the whole tree, subfolders included, into a new folder, because an edit in one case
  // must not show in another or in the source.
  BrokenContent() : _dir(fs::temp_directory_path() / ("plumbelle_content_" + std::to_string(std::random_device{}()))) {
    fs::copy(kContent, _dir, fs::copy_options::recursive);
  }
  // Runs however the test body is left, by a failed ASSERT or an exception too, so the copy does
  // not outlive its test.
  ~BrokenContent() { fs::remove_all(_dir); }
  // Parses the file, lets the callback change the document in place and writes it back. The
  // ordered json type keeps the keys in their order, so apart from layout only the edit differs.
  // The file must hold valid JSON, since parse throws otherwise. The output stream is a temporary
  // that closes at the end of its statement, so a check right after sees the full text.
  void Edit(const std::string& file, const std::function<void(ordered_json&)>& change) {
    std::ifstream in(_dir / file);
    ordered_json document = ordered_json::parse(in);
    change(document);
    std::ofstream(_dir / file) << document.dump(1);
  }
  // Writes the text as it is, with no parse in between, for input that is not an edit of the
  // existing document.
  void Replace(const std::string& file, const std::string& text) { std::ofstream(_dir / file) << text; }
  const fs::path& Dir() const { return _dir; }

 private:
  fs::path _dir;
};

// Returns a reference into the document, so callers change the item in place; adding to or erasing
// from "items" can make it dangle. An unknown id throws, because a silent miss would leave the
// copy unbroken and the case would test nothing.
ordered_json& CatalogItem(ordered_json& catalog, const std::string& id) {
  for (auto& item : catalog["items"]) {
    if (item["id"] == id) return item;
  }
  throw std::runtime_error("no item " + id);
}
// The story file mixes classes such as Task, Story, Dialog and Day in one list, so a record is
// found by class and id together. Unlike CatalogItem this returns the inner "custom_data", where
// the story fields are, and not the whole item.
ordered_json& StoryRecord(ordered_json& story, const std::string& cls, const std::string& id) {
  for (auto& item : story["items"]) {
    if (item["class"] == cls && item["custom_data"]["id"] == id) return item["custom_data"];
  }
  throw std::runtime_error("no " + cls + " " + id);
}

struct BrokenCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* file;  // the file changed (and the one the problem must name)
  // Gets the parsed document of that file and breaks it in place.
  std::function<void(ordered_json&)> change;
  // Compared in full, so an empty string here means the problem must carry an empty id, not that
  // any id will do.
  const char* id;       // the id the problem must carry
  const char* message;  // a piece of the problem's text
};

// GoogleTest finds this by its name and argument type and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

class ContentCheckFinds : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ContentCheckFinds, TheBrokenRuleWithFileAndId) {
  const BrokenCase& c = GetParam();
  BrokenContent content;
  content.Edit(c.file, c.change);
  const auto report = Check(content.Dir());
  // One edit may break several rules at once, so other errors beside the expected one are fine.
  // File and id must match exactly, while the message needs only the given piece, which leaves its
  // wording free to change.
  const bool found = std::any_of(report.errors.begin(), report.errors.end(), [&](const Problem& p) {
    return p.file == c.file && p.id == c.id && p.message.find(c.message) != std::string::npos;
  });
  EXPECT_TRUE(found) << "expected " << c.file << " [" << c.id << "]: ..." << c.message << "... in\n"
                     << Listing(report.errors);
}

const BrokenCase kBrokenCases[] = {
    {"MissingLinkedTable", kCatalogFile,
     [](ordered_json& j) { CatalogItem(j, "bakery4_bread_oven")["custom_data"]["linked_tables"] = {"drop_nowhere"}; },
     "bakery4_bread_oven", "does not have"},
    {"SourceWithoutTuning", kCatalogFile,
     [](ordered_json& j) { CatalogItem(j, "bakery4_bread_oven")["custom_data"].erase("cooldown_timer"); },
     "bakery4_bread_oven", "needs all of"},
    {"SourceInAPlainFamily", kCatalogFile,
     [](ordered_json& j) {
       // The tart gets the table and all the tuning fields, so that the complaint is about a
       // source among plain items and not about missing tuning, which the case above covers.
       auto& extra = CatalogItem(j, "cafe6_fruit_tart")["custom_data"];
       extra["linked_tables"] = {"drop_bakery_4"};
       extra["cooldown_timer"] = "600";
       extra["gems_speedup"] = "4";
       extra["spawns_to_cooldown"] = "20";
     },
     "cafe6_fruit_tart", "plain items"},
    {"CrateWithoutTable", kCatalogFile,
     [](ordered_json& j) { CatalogItem(j, "crate_tool")["custom_data"].erase("linked_tables"); },
     "crate_tool", "links no table"},
    {"TierAboveFamily", kCatalogFile,
     [](ordered_json& j) { CatalogItem(j, "lights3_string_lights")["custom_data"]["tier"] = "4"; },
     "lights3_string_lights", "above the family"},
    {"FamilyTooLong", kCatalogFile,
     [](ordered_json& j) {
       // Copies of the level 10 cake become levels 11, 12 and 13. Level 12 would still fit the
       // limit of 12; 13 goes over it. Each copy is made before push_back, which may move the
       // array's items.
       for (int level = 11; level <= 13; ++level) {
         ordered_json extra = CatalogItem(j, "cafe10_grand_plumbelle_cake");
         extra["id"] = "cafe_extra_" + std::to_string(level);
         extra["custom_data"]["tier"] = std::to_string(level);
         j["items"].push_back(extra);
       }
     },
     "Cafe", "at most 12"},
    {"SheetItemMissing", kCatalogFile,
     [](ordered_json& j) {
       auto& items = j["items"];
       // The item is gone afterwards, so the problem names it by family and level, "Sports.5". The
       // predicate reads a const document, where operator[] must not be used on an absent key, so
       // every item needs an "id".
       items.erase(std::remove_if(items.begin(), items.end(), [](const ordered_json& i) { return i["id"] == "sports5_trophy"; }),
                   items.end());
     },
     "Sports.5", "picture sheet"},
    {"CollectableWithoutReward", kCatalogFile,
     [](ordered_json& j) { CatalogItem(j, "gem_level_1")["custom_data"].erase("reward"); }, "gem_level_1",
     "positive \"reward\""},
    {"NoTutorialItem", kCatalogFile, [](ordered_json& j) { CatalogItem(j, "cafe1_croissant")["id"] = "cafe1_bun"; },
     "cafe1_croissant", "is missing"},
    {"YellowBoxLevelMissing", kCatalogFile,
     [](ordered_json& j) {
       // Only the level 9 table is unlinked, and the message must name that very table, not just
       // say that one is missing.
       auto& tables = CatalogItem(j, "yellow_mystery_box")["custom_data"]["linked_tables"];
       tables.erase(std::remove(tables.begin(), tables.end(), "yellow_mystery_box_explevel_9"), tables.end());
     },
     "yellow_mystery_box", "yellow_mystery_box_explevel_9"},
    {"OrderBoxWithoutTableForALevel", kCatalogFile,
     [](ordered_json& j) {
       auto& tables = CatalogItem(j, "red_mystery_box")["custom_data"]["linked_tables"];
       tables.erase(std::remove(tables.begin(), tables.end(), "red_mystery_box_explevel_14"), tables.end());
     },
     "red_mystery_box", "red_mystery_box_explevel_14"},
    {"TableWithUnknownItem", kTablesFile,
     [](ordered_json& j) { j["tables"]["drop_bakery_4"][0]["item_id"] = "cafe1_crumb"; }, "drop_bakery_4",
     "cafe1_crumb"},
    {"TableTooLongForThePopup", kTablesFile,
     [](ordered_json& j) {
       // To pass the limit of 5 the table must already have at least three rows: 3 + 3 = 6. If the
       // content shortens it below that, this case needs more rows.
       for (int i = 0; i < 3; ++i) j["tables"]["drop_hobbies_4"].push_back({{"item_id", "art1_pencil"}, {"weight", 1}});
     },
     "drop_hobbies_4", "at most 5"},
    {"LevelWithoutReward", kCatalogFile,
     [](ordered_json& j) {
       auto& tables = CatalogItem(j, "level_reward")["custom_data"]["linked_tables"];
       tables.erase(std::remove(tables.begin(), tables.end(), "explevel_7"), tables.end());
     },
     "level_reward", "explevel_7"},
    {"TooFewMilestones", "title_data/level_milestones.json",
     [](ordered_json& j) { j["level_milestones"] = {3, 5, 7, 9, 12}; }, "", "six cloud areas"},
    {"GemPackMissing", "title_data/shop_items.json",
     [](ordered_json& j) {
       auto& rows = j["shop_items"];
       rows.erase(std::remove_if(rows.begin(), rows.end(),
                                 [](const ordered_json& r) { return r["android_sku"] == "com.android.gems.large"; }),
                  rows.end());
     },
     "com.android.gems.large", "no row"},
    {"NoFreeShopRow", "title_data/shop_items.json",
     [](ordered_json& j) {
       // Removes every free row, since a single one left would still satisfy the rule.
       auto& rows = j["shop_items"];
       rows.erase(std::remove_if(rows.begin(), rows.end(), [](const ordered_json& r) { return r["type"] == "free"; }),
                  rows.end());
     },
     "free", "no product"},
    {"InitialBoardUnknownItem", "title_data/init_table.json",
     [](ordered_json& j) { j["rows"][8]["columns"][2]["item_id"] = "bakery1_whisky"; }, "bakery1_whisky",
     "not in the catalogue"},
    {"BubbleChanceAboveHundred", "title_data/bubble_probability.json",
     [](ordered_json& j) { j["bubble_probability"][5]["probability"] = 140; }, "6", "percentage"},
    {"CloudOverTheTutorial", kCloudsFile,
     [](ordered_json& j) { j["milestones"][0]["group"] = {{"minX", 0}, {"maxX", 6}, {"minY", 0}, {"maxY", 1}}; }, "",
     "of the tutorial lies under a cloud"},
    {"CloudLevelDisagrees", kCloudsFile, [](ordered_json& j) { j["milestones"][2]["level"] = 8; }, "milestone 3",
     "level_milestones says 7"},
    {"CloudOffTheBoard", kCloudsFile, [](ordered_json& j) { j["milestones"][5]["group"]["maxX"] = 7; }, "",
     "outside the 7 x 9 board"},
    {"CloudLevelMissing", kCloudsFile, [](ordered_json& j) { j["milestones"][1].erase("level"); }, "milestone 2",
     "opens at level 0 but level_milestones says 5"},
    {"OrderIdWithoutDigits", kStoryFile,
     [](ordered_json& j) {
       // Task4 is pointed at the new id as well; otherwise it would still name Task5, and the
       // broken link would be a second fault beside the missing digits.
       StoryRecord(j, "Task", "Task5")["id"] = "TaskFive";
       StoryRecord(j, "Task", "Task4")["nextTasksIds"] = {"TaskFive"};
     },
     "TaskFive", "needs digits"},
    {"TooManyRequirementSlots", kStoryFile,
     [](ordered_json& j) {
       StoryRecord(j, "Task", "Task6")["requirements"].push_back({{"elementKey", 1}, {"level", 1}, {"quantity", 6}});
     },
     "Task6", "requirement slots"},
    {"ThreeRewards", kStoryFile,
     [](ordered_json& j) {
       // Relies on Task6 having two rewards already, so that this one is the third.
       StoryRecord(j, "Task", "Task6")["rewards"].push_back({{"elementKey", 31}, {"rewardLevel", 1}, {"amount", 1}});
     },
     "Task6", "more than 2 rewards"},
    {"TwoExtraRewards", kStoryFile,
     [](ordered_json& j) {
       // Relies on Task16 already having an extra reward of another kind; the energy box is then
       // the second.
       StoryRecord(j, "Task", "Task16")["energyReward"] = {{"itemId", "energy_box"}, {"linkedTable", "energy_explevel_5"}};
     },
     "Task16", "more than one extra reward"},
    {"UnknownBackdrop", kStoryFile, [](ordered_json& j) { StoryRecord(j, "Task", "Task6")["story_type"] = "moon"; },
     "Task6", "eleven backdrops"},
    {"OrderWithoutStory", kStoryFile, [](ordered_json& j) { StoryRecord(j, "Task", "Task6")["storyIds"] = {"Nope"}; },
     "Task6", "no story matches"},
    {"StoryWithoutLines", kStoryFile,
     [](ordered_json& j) { StoryRecord(j, "Story", "Story6")["dialogIds"] = ordered_json::array(); }, "Story6",
     "no lines"},
    {"EmilyOnTheRight", kStoryFile, [](ordered_json& j) { StoryRecord(j, "Dialog", "T1L2")["isLeft"] = false; },
     "T1L2", "Emily always stands on the left"},
    {"DialogWithoutEmily", kStoryFile, [](ordered_json& j) { StoryRecord(j, "Story", "Story2")["dialogIds"] = {"T2L1"}; },
     "Story2", "Emily, the player's character"},
    {"ThirdEmotion", kStoryFile, [](ordered_json& j) { StoryRecord(j, "Dialog", "T1L2")["emotion"] = 2; }, "T1L2",
     "emotion must be 0 or 1"},
    {"TwoOpenOrdersOfOneCharacter", kStoryFile,
     [](ordered_json& j) { StoryRecord(j, "Day", "3")["initialDayTasks"] = {"Task11", "Task14", "Task16", "Task20"}; },
     "day 3", "two orders of one character"},
    {"DayNeedsMoreThanItOffers", kStoryFile, [](ordered_json& j) { StoryRecord(j, "Day", "2")["requiredToComplete"] = 9; },
     "day 2", "needs 9 hand-ins"},
    {"DayMissing", kStoryFile,
     [](ordered_json& j) {
       auto& items = j["items"];
       // The class is tested first, so "custom_data" is read only from Day records. Ids are
       // strings, hence "11".
       items.erase(std::remove_if(items.begin(), items.end(),
                                  [](const ordered_json& i) { return i["class"] == "Day" && i["custom_data"]["id"] == "11"; }),
                   items.end());
     },
     "day 11", "is missing"},
    {"FirstDayNotTheBuiltInOne", kStoryFile,
     [](ordered_json& j) { StoryRecord(j, "Day", "1")["requiredToComplete"] = 4; }, "day 1", "need 5 hand-ins"},
    {"RewardOfUnknownItem", kStoryFile,
     [](ordered_json& j) { StoryRecord(j, "Task", "Task6")["rewards"][1] = {{"elementKey", 22}, {"rewardLevel", 9}, {"amount", 1}}; },
     "Task6", "Bakery.9"},
    {"UnreachableOrder", kStoryFile,
     [](ordered_json& j) {
       // Three levels of braces make an array holding one object. With two, the requirements would
       // be the object itself.
       StoryRecord(j, "Task", "Task6")["requirements"] = {{{"elementKey", 20}, {"level", 2}, {"quantity", 1}}};
     },
     "Task6", "no source the player can have"},
};

// The generator puts the case's name in place of an index, so one case can be picked with a test
// filter. The table has to stand above this line, as objects in one file are initialised in order
// of definition.
INSTANTIATE_TEST_SUITE_P(Broken, ContentCheckFinds, ::testing::ValuesIn(kBrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(ContentCheck, DeeplyNestedFilesAreReportedNotACrash) {
  // The brackets balance, so the text is valid JSON and only its depth is wrong. Code that calls
  // itself once per level could run out of stack here, which would end the whole test program
  // rather than fail one test.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  for (const std::string& file : {std::string(kCatalogFile), std::string(kStoryFile), std::string(kTablesFile),
                                 std::string(kCloudsFile), std::string("title_data/init_table.json")}) {
    BrokenContent content;
    // Every file gets the same wrapper, even those that normally have another shape, so the depth
    // has to be reported whatever else is wrong with the file.
    content.Replace(file, R"({"items": [{"id": "x", "custom_data": )" + deep + "}]}");
    const std::string listing = Listing(Check(content.Dir()).errors);
    EXPECT_NE(listing.find("deeper than"), std::string::npos) << file << ":\n" << listing;
  }
}

// The reverse of the broken cases: the content stays as it is and the assets folder is a made-up
// one, holding nothing but an items.json without the Lights family.
TEST(ContentCheck, PicturesMissingForAFamilyAreNamed) {
  const fs::path dir = fs::temp_directory_path() / ("plumbelle_assets_" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  std::ifstream in(kAssets / "items.json");
  ordered_json recipes = ordered_json::parse(in);
  auto& families = recipes["families"];
  families.erase(std::remove_if(families.begin(), families.end(), [](const ordered_json& f) { return f["family"] == "Lights"; }),
                 families.end());
  std::ofstream(dir / "items.json") << recipes.dump();
  const auto report = Check(kContent, dir);
  const std::string listing = Listing(report.errors);
  // Searches for file and id as FormatProblem joins them, so a change to that format breaks this
  // test too.
  EXPECT_NE(listing.find("assets/items.json [Lights.3]"), std::string::npos) << listing;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace plumbelle::content

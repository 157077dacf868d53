// The generated assets against what the game asks for: every catalogue item, story character, backdrop,
// sound and icon has a file in the build's asset folder, every file listed there is sound, and no two items'
// recipes draw the same picture.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/element_key.h"
#include "core/game_settings.h"
#include "core/settings_tables.h"
#include "core/utils.h"
#include "platform/backend/content_reader.h"
#include "tasks/player_task_data.h"

namespace plumbelle {
namespace {

namespace fs = std::filesystem;

// The build's asset folder; PLUMBELLE_TEST_ASSET_DIR points the same checks at another set (the compact
// web one in <build>/assets-web).
const fs::path kAssetDir = [] {
  const char* other = std::getenv("PLUMBELLE_TEST_ASSET_DIR");
  return other != nullptr && *other != '\0' ? fs::path(other) : fs::path(PLUMBELLE_BINARY_DIR) / "assets";
}();
const fs::path kContentDir = fs::path(PLUMBELLE_SOURCE_DIR) / "content";

// Ordered: the order of a group is what the game loads by.
const nlohmann::ordered_json& Manifest() {
  static const nlohmann::ordered_json manifest = [] {
    std::ifstream file(kAssetDir / "manifest.json");
    if (!file) return nlohmann::ordered_json::object();
    return nlohmann::ordered_json::parse(file, nullptr, false);
  }();
  return manifest;
}

// One group of the manifest ("items", "sounds" ...); empty when the manifest has none.
const nlohmann::ordered_json& Group(const std::string& name) {
  static const nlohmann::ordered_json empty = nlohmann::ordered_json::object();
  const auto found = Manifest().find(name);
  return found != Manifest().end() && found->is_structured() ? *found : empty;
}

std::vector<unsigned char> ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::uint32_t BigEndian32(const std::vector<unsigned char>& b, size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

std::uint32_t LittleEndian32(const std::vector<unsigned char>& b, size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}

// `size` bytes from `at` as text (tags and magic words); "" past the end.
std::string Text(const std::vector<unsigned char>& b, size_t at, size_t size) {
  if (at + size > b.size()) return "";
  return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + size));
}

std::uint32_t Crc32(const unsigned char* data, size_t size) {
  std::uint32_t crc = 0xffffffffu;
  for (size_t i = 0; i < size; i++) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

struct PngHeader {
  std::uint32_t width = 0, height = 0;
};

// Walks the chunks of a PNG file: signature, IHDR first, every chunk's checksum, image data, IEND last.
// Fills `header` and returns "" when the file is sound, else what is wrong with it.
std::string CheckPng(const std::vector<unsigned char>& bytes, PngHeader& header) {
  static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin())) {
    return "no PNG signature";
  }
  size_t at = 8;
  bool sawData = false, sawEnd = false;
  for (int chunk = 0; at + 12 <= bytes.size() && !sawEnd; chunk++) {
    const std::uint32_t length = BigEndian32(bytes, at);
    if (at + 12 + length > bytes.size()) return "chunk " + std::to_string(chunk) + " runs past the end";
    const std::string type = Text(bytes, at + 4, 4);
    if (Crc32(&bytes[at + 4], length + 4) != BigEndian32(bytes, at + 8 + length)) return "bad checksum in " + type;
    if (type == "IDAT" && !sawData) {  // the image data is one zlib stream: deflate, header check bits
      if (length < 2 || (bytes[at + 8] & 0x0f) != 8 || ((bytes[at + 8] << 8) | bytes[at + 9]) % 31 != 0) {
        return "image data is not a zlib stream";
      }
    }
    if (chunk == 0) {
      if (type != "IHDR" || length != 13) return "IHDR is not first";
      header.width = BigEndian32(bytes, at + 8);
      header.height = BigEndian32(bytes, at + 12);
      const unsigned depth = bytes[at + 16], colour = bytes[at + 17];
      if (depth != 8 || (colour != 6 && colour != 2)) return "not 8-bit RGB(A)";
    }
    sawData = sawData || type == "IDAT";
    sawEnd = type == "IEND";
    at += 12 + length;
  }
  if (!sawData) return "no image data";
  if (!sawEnd) return "no IEND";
  return "";
}

// Returns "" for a 16-bit PCM WAV file whose data chunk holds `seconds` of sound, else what is wrong.
std::string CheckWav(const std::vector<unsigned char>& bytes, double& seconds) {
  if (bytes.size() < 44 || Text(bytes, 0, 4) != "RIFF" || Text(bytes, 8, 4) != "WAVE") {
    return "not a RIFF WAVE file";
  }
  std::uint32_t rate = 0, bytesPerFrame = 0;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = Text(bytes, at, 4);
    const std::uint32_t size = LittleEndian32(bytes, at + 4);
    if (at + 8 + size > bytes.size()) return "chunk " + id + " runs past the end";
    if (id == "fmt ") {
      const unsigned format = bytes[at + 8] | (bytes[at + 9] << 8), channels = bytes[at + 10] | (bytes[at + 11] << 8);
      const unsigned bits = bytes[at + 22] | (bytes[at + 23] << 8);
      if (format != 1 || bits != 16 || channels < 1 || channels > 2) return "not 16-bit PCM";
      rate = LittleEndian32(bytes, at + 12);
      bytesPerFrame = channels * 2;
    } else if (id == "data") {
      if (rate == 0) return "data before fmt";
      seconds = static_cast<double>(size) / bytesPerFrame / rate;
      return "";
    }
    at += 8 + size + (size & 1);
  }
  return "no data chunk";
}


std::string ItemKey(ElementKey key, int level) { return std::string(ToString(key)) + "." + std::to_string(level); }

std::string Lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The keys the game will ask the manifest for, each with the place it comes from, so a failure says who
// needs the missing picture.
struct Wanted {
  std::string group, key, why;
};

void PrintTo(const Wanted& w, std::ostream* os) { *os << w.group << "/" << w.key << " (" << w.why << ")"; }

// The wanted lists are built before any test runs, so an unreadable catalogue becomes one wanted entry that
// cannot be found and names the error.
// The checksum of Ogg pages (polynomial 0x04c11db7, not reflected, computed with the CRC field zeroed).
std::uint32_t OggCrc(const std::vector<unsigned char>& b, size_t at, size_t size) {
  std::uint32_t crc = 0;
  for (size_t i = 0; i < size; i++) {
    const unsigned char byte = (i >= 22 && i < 26) ? 0 : b[at + i];
    crc ^= std::uint32_t{byte} << 24;
    for (int bit = 0; bit < 8; bit++) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

// Returns "" for an Ogg Vorbis file whose pages are all intact, with `seconds` of sound, else what is wrong.
std::string CheckOggVorbis(const std::vector<unsigned char>& bytes, double& seconds) {
  std::uint32_t rate = 0;
  std::uint64_t samples = 0;
  size_t at = 0;
  for (int page = 0; at < bytes.size(); page++) {
    if (at + 27 > bytes.size() || Text(bytes, at, 4) != "OggS") return "page " + std::to_string(page) + " has no OggS";
    const size_t segments = bytes[at + 26];
    if (at + 27 + segments > bytes.size()) return "page " + std::to_string(page) + " is cut off";
    size_t body = 0;
    for (size_t i = 0; i < segments; i++) body += bytes[at + 27 + i];
    const size_t size = 27 + segments + body;
    if (at + size > bytes.size()) return "page " + std::to_string(page) + " is cut off";
    if (OggCrc(bytes, at, size) != LittleEndian32(bytes, at + 22)) return "bad checksum, page " + std::to_string(page);
    const size_t data = at + 27 + segments;
    if (page == 0) {
      if (body < 16 || bytes[data] != 1 || Text(bytes, data + 1, 6) != "vorbis") return "no Vorbis stream";
      rate = LittleEndian32(bytes, data + 12);
    }
    samples = LittleEndian32(bytes, at + 6) | (std::uint64_t{LittleEndian32(bytes, at + 10)} << 32);
    at += size;
  }
  if (rate == 0) return "no sample rate";
  seconds = static_cast<double>(samples) / rate;
  return "";
}

// A sound file by its extension: 16-bit PCM WAV or Ogg Vorbis.
std::string CheckSound(const fs::path& path, double& seconds) {
  const std::vector<unsigned char> bytes = ReadBytes(path);
  if (path.extension() == ".wav") return CheckWav(bytes, seconds);
  if (path.extension() == ".ogg") return CheckOggVorbis(bytes, seconds);
  return "neither .wav nor .ogg";
}

std::vector<CatalogItem> ReadCatalog(const std::string& version, std::vector<Wanted>& out) {
  auto result = ContentReader(kContentDir).ReadCatalog(version);
  if (!result.Ok()) out.push_back({"unreadable catalogue", version, result.Error.Message});
  return result.Value.value_or(std::vector<CatalogItem>{});
}

std::vector<Wanted> ItemPicturesWanted() {
  std::vector<Wanted> out;
  const std::vector<CatalogItem> catalog = ReadCatalog("1", out);
  for (const CatalogItem& item : catalog) {
    const ElementInfo info = MakeElementInfo(item, catalog);
    out.push_back({"items", ItemKey(info.key, info.GetLevel()), "catalogue item " + item.ItemId});
  }
  for (int index = 0;; index++) {
    const std::string key = SpriteManager::ReturnKeyByIndex(index);
    if (key.empty()) break;
    out.push_back({"items", key, "item sheet picture " + std::to_string(index)});
  }
  return out;
}

std::vector<Wanted> StoryPicturesWanted() {
  std::vector<Wanted> out;
  PlayerTaskData story;
  story.Load(ReadCatalog(PlayerTaskData::kCatalogVersion, out));
  std::set<std::string> seen;
  const auto add = [&](const std::string& group, const std::string& key, const std::string& why) {
    if (seen.insert(group + "/" + key).second) out.push_back({group, key, why});
  };
  for (const Dialog& dialog : story.dialogs()) {
    const std::string& id = dialog.id;
    const std::string key =
        std::to_string(static_cast<int>(dialog.character)) + "." + std::to_string(static_cast<int>(dialog.emotion));
    add("characters", key, "dialog " + id);
    add("full", key, "dialog " + id);
  }
  for (const TaskData& task : story.tasks()) {
    const std::string& id = task.id;
    add("portraits", std::to_string(static_cast<int>(task.character)), "order " + id);
    // A name that is no backdrop would quietly show the default one: wanted under its own name, so it fails.
    const Backgrounds backdrop = SpriteManager::ReturnEnumByString(task.story_type);
    const std::string name = Lowercase(kBackgroundsNames[static_cast<size_t>(backdrop)]);
    add("backgrounds", backdrop == Backgrounds::Default ? task.story_type : name, "backdrop of order " + id);
  }
  return out;
}

std::vector<Wanted> FixedAssetsWanted() {
  std::vector<Wanted> out;
  for (std::string_view sound : kAudioNames) out.push_back({"sounds", std::string(sound), "game sound"});
  for (size_t i = 1; i < kBackgroundsNames.size(); i++) {
    out.push_back({"backgrounds", Lowercase(kBackgroundsNames[i]), "story backdrop"});
  }
  for (const char* icon : {"energy", "gold", "gems", "experience", "lock", "play", "settings", "shop", "tasks",
                           "close", "check", "heart"}) {
    out.push_back({"icons", icon, "header and buttons"});
  }
  for (const char* picture : {"tile_light", "tile_dark", "tile_match", "selection_frame", "bubble", "disabled_overlay",
                              "timer_back", "timer_fill", "cloud_puff", "milestone", "sun_rays",
                              "glow", "sparkle", "arrow"}) {
    out.push_back({"ui", picture, "board, clouds and tutorial"});
  }
  out.push_back({"backgrounds", "loading", "loading screen"});
  out.push_back({"backgrounds", "loading_wide", "loading screen on a landscape screen"});
  out.push_back({"backgrounds", "board", "board screen"});
  for (const char* font : {"Quicksand-Bold", "Quicksand-Regular"}) out.push_back({"fonts", font, "UI text"});
  return out;
}

class AssetsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Manifest().is_discarded()) << "manifest.json is not valid JSON";
    ASSERT_TRUE(Manifest().contains("items")) << "no generated assets in " << kAssetDir
                                               << " (build the plumbelle_assets target)";
  }
};

class WantedAssetTest : public AssetsTest, public testing::WithParamInterface<Wanted> {};

TEST_P(WantedAssetTest, HasAFileInTheManifest) {
  const Wanted& w = GetParam();
  const nlohmann::ordered_json& group = Group(w.group);
  ASSERT_TRUE(group.contains(w.key)) << w.group << "/" << w.key << " is missing; wanted by " << w.why;
  EXPECT_TRUE(fs::is_regular_file(kAssetDir / group[w.key].get<std::string>())) << group[w.key];
}

INSTANTIATE_TEST_SUITE_P(CatalogueItems, WantedAssetTest, testing::ValuesIn(ItemPicturesWanted()));
INSTANTIATE_TEST_SUITE_P(Story, WantedAssetTest, testing::ValuesIn(StoryPicturesWanted()));
INSTANTIATE_TEST_SUITE_P(Fixed, WantedAssetTest, testing::ValuesIn(FixedAssetsWanted()));

// What a picture group must look like: every file a PNG within these sizes; `square` ones as wide as tall.
struct PictureGroup {
  const char* group;
  std::uint32_t minSide, maxSide;
  bool square;
};

class PictureGroupTest : public AssetsTest, public testing::WithParamInterface<PictureGroup> {};

TEST_P(PictureGroupTest, EveryFileIsAPngOfSensibleSize) {
  const PictureGroup& g = GetParam();
  const nlohmann::ordered_json& group = Group(g.group);
  ASSERT_FALSE(group.empty()) << "no " << g.group << " pictures";
  for (const auto& [key, relative] : group.items()) {
    SCOPED_TRACE(std::string(g.group) + "/" + key);
    const fs::path path = kAssetDir / relative.get<std::string>();
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    PngHeader header;
    EXPECT_EQ(CheckPng(ReadBytes(path), header), "") << path;
    EXPECT_GE(std::min(header.width, header.height), g.minSide);
    EXPECT_LE(std::max(header.width, header.height), g.maxSide);
    if (g.square) {
      EXPECT_EQ(header.width, header.height);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Generated, PictureGroupTest,
                         testing::Values(PictureGroup{"items", 64, 512, true}, PictureGroup{"icons", 32, 256, true},
                                         PictureGroup{"characters", 96, 512, true},
                                         PictureGroup{"portraits", 96, 512, true},
                                         PictureGroup{"full", 256, 1024, false},
                                         PictureGroup{"backgrounds", 480, 1920, false},
                                         PictureGroup{"ui", 16, 1024, false}),
                         [](const auto& info) { return std::string(info.param.group); });

TEST_F(AssetsTest, EffectsAreShortAndTheThemeLoops) {
  const nlohmann::ordered_json& sounds = Group("sounds");
  ASSERT_FALSE(sounds.empty());
  for (const auto& [key, relative] : sounds.items()) {
    SCOPED_TRACE(key);
    double seconds = 0;
    EXPECT_EQ(CheckSound(kAssetDir / relative.get<std::string>(), seconds), "");
    if (key == "main_theme") {
      EXPECT_GE(seconds, 15.0) << "the theme should not repeat every few seconds";
      EXPECT_LE(seconds, 60.0);
    } else {
      EXPECT_GT(seconds, 0.02);
      EXPECT_LE(seconds, 1.5) << "effects play on every tap and merge";
    }
  }
}

TEST_F(AssetsTest, ItemSheetOrderMatchesTheSpriteIndexes) {
  const nlohmann::ordered_json& order = Group("item_sheet_order");
  ASSERT_FALSE(order.empty());
  for (size_t index = 0; index < order.size(); index++) {
    EXPECT_EQ(order[index].get<std::string>(), SpriteManager::ReturnKeyByIndex(static_cast<int>(index))) << index;
  }
  EXPECT_EQ(SpriteManager::ReturnKeyByIndex(static_cast<int>(order.size())), "") << "the sheet lacks pictures";
}

// The player data service files character pictures by load order (pairs of emotions per character, then one
// portrait per character), so the manifest must list them in exactly that order.
TEST_F(AssetsTest, CharacterPicturesAreListedInTheOrderTheyAreFiled) {
  std::vector<std::string> pairs, singles;
  for (int character = 1; character <= static_cast<int>(Character::Emily); character++) {
    for (int emotion = 0; emotion < 2; emotion++) {
      pairs.push_back(std::to_string(character) + "." + std::to_string(emotion));
    }
    singles.push_back(std::to_string(character));
  }
  const auto keys = [](const char* group) {
    std::vector<std::string> out;
    for (const auto& [key, file] : Group(group).items()) out.push_back(key);
    return out;
  };
  EXPECT_EQ(keys("characters"), pairs);
  EXPECT_EQ(keys("full"), pairs);
  EXPECT_EQ(keys("portraits"), singles);
}

TEST_F(AssetsTest, EveryListedFileExistsAndIsNotEmpty) {
  for (const auto& [group, entries] : Manifest().items()) {
    if (!entries.is_object()) continue;
    for (const auto& [key, relative] : entries.items()) {
      const fs::path path = kAssetDir / relative.get<std::string>();
      EXPECT_TRUE(fs::is_regular_file(path) && fs::file_size(path) > 0) << group << "/" << key << ": " << path;
    }
  }
}

// Two items drawn alike cannot be told apart on the board, whatever their names say: every level's picture
// (its emoji or drawn picture, what peeks out of it, its tint) is its own.
TEST(ItemRecipes, NoTwoItemsShareOnePicture) {
  std::ifstream file(fs::path(PLUMBELLE_SOURCE_DIR) / "assets" / "items.json");
  const nlohmann::json recipe = nlohmann::json::parse(file, nullptr, false);
  ASSERT_FALSE(recipe.is_discarded()) << "assets/items.json is not valid JSON";
  std::map<std::string, std::string> drawnFor;
  for (const auto& family : recipe.at("families")) {
    if (!family.contains("levels")) continue;
    int number = 0;
    for (const auto& level : family["levels"]) {
      const std::string key = family.at("family").get<std::string>() + "." + std::to_string(++number);
      const nlohmann::json drawn = level.is_string() ? nlohmann::json{{"emoji", level}} : level;
      const std::string picture = drawn.value("emoji", "") + " | " + drawn.value("contents", "") + " | " +
                                  std::to_string(drawn.value("hue", 0.0));
      const auto [first, fresh] = drawnFor.emplace(picture, key);
      EXPECT_TRUE(fresh) << key << " is drawn like " << first->second << ": " << picture;
    }
  }
  EXPECT_GT(drawnFor.size(), 100u);
}

}  // namespace
}  // namespace plumbelle

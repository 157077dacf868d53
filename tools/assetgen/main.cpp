// plumbelle_assetgen: turns the recipes in assets/*.json into the game's pictures, sounds and fonts.
//   plumbelle_assetgen --recipes DIR --out DIR --emoji-font FILE [--font FILE]... [--only PART]... [--skip PART]...
//                      [--scale F] [--max-sample-rate HZ] [--sound-format wav|ogg] [--catalog FILE]
// --scale and --max-sample-rate make a compact set (for the web build): the same keys and files, smaller
// pictures and lighter sounds. --catalog names the items on the contact sheets (content/catalog/1.json); the
// sheets' labels are set in the boldest --font.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "generators.h"

namespace {

using plumbelle::assetgen::EmojiFont;
using plumbelle::assetgen::Output;
namespace fs = std::filesystem;

struct Options {
  fs::path recipes, out, emojiFont, catalog;
  std::vector<fs::path> fonts;
  std::set<std::string> only, skip;
  double scale = 1;
  int maxSampleRate = 0;    // 0: as the recipes say
  std::string soundFormat;  // "": as the recipes say; else every effect and theme
};

// The folders this program owns under the output root; they are emptied first so renamed recipes leave no
// stale files behind.
const char* const kFolders[] = {"items", "icons", "characters", "portraits", "full", "backgrounds",
                                "ui", "sounds", "music", "fonts", "sheets"};

Options ParseArguments(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; i++) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) throw std::runtime_error("missing value after " + arg);
    const std::string value = argv[++i];
    if (arg == "--recipes") o.recipes = value;
    else if (arg == "--out") o.out = value;
    else if (arg == "--emoji-font") o.emojiFont = value;
    else if (arg == "--font") o.fonts.emplace_back(value);
    else if (arg == "--only") o.only.insert(value);
    else if (arg == "--skip") o.skip.insert(value);
    else if (arg == "--scale") o.scale = std::stod(value);
    else if (arg == "--max-sample-rate") o.maxSampleRate = std::stoi(value);
    else if (arg == "--sound-format") o.soundFormat = value;
    else if (arg == "--catalog") o.catalog = value;
    else throw std::runtime_error("unknown argument " + arg);
  }
  if (o.recipes.empty() || o.out.empty() || o.emojiFont.empty()) {
    throw std::runtime_error(
        "usage: plumbelle_assetgen --recipes DIR --out DIR --emoji-font FILE [--font FILE]... [--only PART]... "
        "[--skip PART]... [--scale F] [--max-sample-rate HZ] [--sound-format wav|ogg] [--catalog FILE]");
  }
  if (!o.soundFormat.empty() && o.soundFormat != "wav" && o.soundFormat != "ogg") {
    throw std::runtime_error("--sound-format must be wav or ogg");
  }
  if (!(o.scale >= 0.1 && o.scale <= 4)) throw std::runtime_error("--scale must lie between 0.1 and 4");
  if (o.maxSampleRate != 0 && (o.maxSampleRate < 8000 || o.maxSampleRate > 96000)) {
    throw std::runtime_error("--max-sample-rate must lie between 8000 and 96000");
  }
  return o;
}

nlohmann::json ReadJson(const fs::path& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  try {
    return nlohmann::json::parse(file);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(path.string() + ": " + e.what());
  }
}

// The pixel sizes of each recipe; everything else in a recipe is relative to them (the backdrops' lengths
// are pixels of a 1080-wide picture and follow its width).
void ScaleSizes(const std::string& part, nlohmann::json& recipe, double scale) {
  const auto scaled = [scale](nlohmann::json& value) {
    if (value.is_number()) value = std::max(8L, std::lround(value.get<double>() * scale));
  };
  const auto scaledAll = [&](nlohmann::json& value) {
    if (value.is_array()) {
      for (auto& v : value) scaled(v);
    } else {
      scaled(value);
    }
  };
  if (part == "items" || part == "icons" || part == "backgrounds") {
    if (recipe.contains("size")) scaledAll(recipe["size"]);
  } else if (part == "characters") {
    for (const char* field : {"portrait_size", "full_size"}) {
      if (recipe.contains(field)) scaledAll(recipe[field]);
    }
  } else if (part == "ui") {
    if (recipe.contains("pictures")) {
      for (auto& picture : recipe["pictures"]) {
        for (const char* field : {"size", "width", "height"}) {
          if (picture.contains(field)) scaled(picture[field]);
        }
      }
    }
  }
}

void LimitSampleRates(nlohmann::json& recipe, int maxRate) {
  const auto limit = [maxRate](nlohmann::json& holder, int fallback) {
    holder["sample_rate"] = std::min(holder.value("sample_rate", fallback), maxRate);
  };
  const int rate = recipe.value("sample_rate", 44100);
  limit(recipe, 44100);
  if (recipe.contains("music")) {
    for (auto& [name, theme] : recipe["music"].items()) limit(theme, rate);
  }
}

// The boldest of the UI fonts (the first one if none says), and the item names when a catalogue is given.
plumbelle::assetgen::SheetLabels SheetLabels(const Options& o) {
  plumbelle::assetgen::SheetLabels labels;
  for (const fs::path& f : o.fonts) {
    if (labels.font.empty() || f.stem().string().find("Bold") != std::string::npos) labels.font = f;
  }
  if (!o.catalog.empty()) {
    try {
      labels.itemNames = plumbelle::assetgen::ItemNamesFromCatalog(ReadJson(o.catalog));
    } catch (const std::exception& e) {
      throw std::runtime_error(o.catalog.string() + ": " + e.what());
    }
  }
  return labels;
}

void Run(const Options& o) {
  for (const char* folder : kFolders) fs::remove_all(o.out / folder);
  Output out(o.out);
  EmojiFont font(o.emojiFont.string());
  const auto wanted = [&](const std::string& part) {
    return (o.only.empty() || o.only.count(part) > 0) && o.skip.count(part) == 0;
  };
  const auto step = [&](const std::string& part, auto&& make) {
    if (!wanted(part)) return;
    try {
      nlohmann::json recipe = ReadJson(o.recipes / (part + ".json"));
      if (o.scale != 1) ScaleSizes(part, recipe, o.scale);
      if (o.maxSampleRate != 0 && part == "sounds") LimitSampleRates(recipe, o.maxSampleRate);
      if (!o.soundFormat.empty() && part == "sounds") {
        for (const char* kind : {"effects", "music"})
          if (recipe.contains(kind))
            for (auto& [name, clip] : recipe[kind].items()) clip["format"] = o.soundFormat;
      }
      make(recipe);
      out.Flush();  // queued pictures may refer to the recipe, so they are drawn while it lives
    } catch (const std::exception& e) {
      throw std::runtime_error(part + ".json: " + e.what());
    }
  };
  step("items", [&](const nlohmann::json& r) { MakeItemPictures(r, font, out); });
  step("icons", [&](const nlohmann::json& r) { MakeIcons(r, font, out); });
  step("characters", [&](const nlohmann::json& r) { MakeCharacterPictures(r, font, out); });
  step("backgrounds", [&](const nlohmann::json& r) { MakeBackdrops(r, font, out); });
  step("ui", [&](const nlohmann::json& r) { MakeUiPictures(r, font, out); });
  step("sounds", [&](const nlohmann::json& r) { MakeSounds(r, out); });
  if (wanted("fonts")) {
    for (const fs::path& f : o.fonts) out.CopyFile(f, "fonts", f.stem().string(), "fonts/" + f.filename().string());
  }
  if (wanted("sheets")) MakeContactSheets(out, SheetLabels(o));
  out.WriteManifest();
}

}  // namespace

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  try {
    if (SDL_Init(0) != 0) throw std::runtime_error(std::string("SDL: ") + SDL_GetError());
    Run(ParseArguments(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "plumbelle_assetgen: %s\n", e.what());
    SDL_Quit();
    return 1;
  }
  SDL_Quit();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("plumbelle_assetgen: done in %.2f s\n", took.count());
  return 0;
}

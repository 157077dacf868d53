/*
 * Turns the asset manifest into lists of pictures. The constructor reads the JSON once and keeps
 * it; each load call then walks one section of it and skips entries whose value is not a string. A
 * manifest that could not be read is held as null, which Loaded reports and which makes the lists
 * come out empty.
 */
#include "app/manifest_pictures.h"

#include <algorithm>
#include <fstream>

#include "core/element_key.h"
#include "engine/log/log.h"

namespace plumbelle {

std::string SpriteKeyOfAssetFile(const std::string& file) {
  const auto dot = file.rfind('.');
  // Only a picture extension is cut, because levels use a dot as well: "items/Bakery.3" ends in
  // ".3" and comes back unchanged.
  if (dot != std::string::npos && (file.substr(dot) == ".png" || file.substr(dot) == ".webp")) return file.substr(0, dot);
  return file;
}

nlohmann::ordered_json ReadAssetManifest(const std::filesystem::path& assetDir) {
  const auto path = assetDir / "manifest.json";
  std::ifstream in(path);
  if (!in) {
    log::Warning("No asset manifest at " + path.string() + ": pictures and sounds are missing");
    return nullptr;
  }
  // With exceptions turned off, a syntax error gives a discarded value instead of a throw. Valid
  // JSON that is not an object is refused as well, since the readers look sections up by name.
  auto manifest = nlohmann::ordered_json::parse(in, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) {
    log::Error("The asset manifest " + path.string() + " does not parse: pictures and sounds are missing");
    return nullptr;
  }
  return manifest;
}

ManifestPictureLibrary::ManifestPictureLibrary(const std::filesystem::path& assetDir)
    : _manifest(ReadAssetManifest(assetDir)) {}

std::vector<Picture> ManifestPictureLibrary::Section(const char* name) const {
  std::vector<Picture> pictures;
  // The contains test has to come first: operator[] on a const JSON object must not be given a key
  // that is absent.
  if (!Loaded() || !_manifest.contains(name) || !_manifest[name].is_object()) return pictures;
  for (const auto& [key, file] : _manifest[name].items())
    if (file.is_string()) pictures.push_back({SpriteKeyOfAssetFile(file.get<std::string>())});
  return pictures;
}

std::vector<Picture> ManifestPictureLibrary::LoadIcons() {
  std::vector<Picture> icons;
  if (!Loaded() || !_manifest.contains("icons") || !_manifest["icons"].is_object()) return icons;
  // The service keys icons by their names, so the name is the icon's own ("energy"), not its file.
  for (const auto& [key, file] : _manifest["icons"].items())
    if (file.is_string()) icons.push_back({key});
  return icons;
}

std::vector<ItemPicture> ManifestPictureLibrary::LoadItemPictures() {
  std::vector<ItemPicture> pictures;
  if (!Loaded() || !_manifest.contains("items") || !_manifest["items"].is_object()) return pictures;
  // Every item picture, crates and helpers included, not only the families of the item sheet.
  for (const auto& [key, file] : _manifest["items"].items()) {
    // The key is split at its last dot: "Bakery.3" gives the family "Bakery" and level 3. A key
    // without a dot, or with a level that stoi cannot read or that overflows an int, is skipped
    // and the rest still load.
    const auto dot = key.rfind('.');
    if (dot == std::string::npos || !file.is_string()) continue;
    const std::string family = key.substr(0, dot);
    int level = 0;
    try {
      level = std::stoi(key.substr(dot + 1));
    } catch (const std::exception&) {
      continue;
    }
    // The position of the name becomes the enum value, so kElementKeyNames must stay in the order
    // of ElementKey. Unknown families are skipped.
    const auto named = std::find(kElementKeyNames.begin(), kElementKeyNames.end(), family);
    if (named == kElementKeyNames.end()) continue;
    pictures.push_back({static_cast<ElementKey>(named - kElementKeyNames.begin()), level,
                        {SpriteKeyOfAssetFile(file.get<std::string>())}});
  }
  return pictures;
}

std::vector<Picture> ManifestPictureLibrary::LoadCharacterPictures() { return Section("characters"); }
std::vector<Picture> ManifestPictureLibrary::LoadCharacterPortraits() { return Section("portraits"); }
std::vector<Picture> ManifestPictureLibrary::LoadCharacterFullPictures() { return Section("full"); }

}  // namespace plumbelle

// The pictures the asset build generated, read from <asset dir>/manifest.json: icons, every item picture,
// story characters, portraits and full figures. Names are sprite keys ("items/Bakery.3").
// A missing or unreadable manifest is logged and gives no pictures (views then show placeholders).
#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

#include "data/picture_library.h"

namespace plumbelle {

class ManifestPictureLibrary final : public IPictureLibrary {
 public:
  explicit ManifestPictureLibrary(const std::filesystem::path& assetDir);

  std::vector<Picture> LoadIcons() override;
  std::vector<ItemPicture> LoadItemPictures() override;
  std::vector<Picture> LoadCharacterPictures() override;
  std::vector<Picture> LoadCharacterPortraits() override;
  std::vector<Picture> LoadCharacterFullPictures() override;

  bool Loaded() const { return !_manifest.is_null(); }

 private:
  std::vector<Picture> Section(const char* name) const;

  nlohmann::ordered_json _manifest;
};

// <asset dir>/manifest.json, or null (logged) when it is missing or does not parse.
nlohmann::ordered_json ReadAssetManifest(const std::filesystem::path& assetDir);

// "items/Bakery.3.png" (or .webp) -> "items/Bakery.3": what the sprite cache is asked for.
std::string SpriteKeyOfAssetFile(const std::string& file);

}  // namespace plumbelle

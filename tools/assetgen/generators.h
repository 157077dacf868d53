// The asset generator's parts: each turns one recipe file into a group of pictures or sounds.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "emoji_font.h"
#include "output.h"

namespace plumbelle::assetgen {

void MakeItemPictures(const nlohmann::json& recipe, EmojiFont& font, Output& out);       // items.json
void MakeIcons(const nlohmann::json& recipe, EmojiFont& font, Output& out);              // icons.json
void MakeCharacterPictures(const nlohmann::json& recipe, EmojiFont& font, Output& out);  // characters.json
void MakeBackdrops(const nlohmann::json& recipe, EmojiFont& font, Output& out);          // backgrounds.json
void MakeUiPictures(const nlohmann::json& recipe, EmojiFont& font, Output& out);         // ui.json
void MakeSounds(const nlohmann::json& recipe, Output& out);                              // sounds.json
// Overview pictures of what was made, for people checking the art (not loaded by the game), labelled in
// `font` (unlabelled without one) and the items with their names from the catalogue.
struct SheetLabels {
  std::filesystem::path font;
  std::map<std::string, std::string> itemNames;  // "Bakery.3" -> "Stand Mixer"
};
std::map<std::string, std::string> ItemNamesFromCatalog(const nlohmann::json& catalog);  // {"items": [...]}
void MakeContactSheets(Output& out, const SheetLabels& labels);

}  // namespace plumbelle::assetgen

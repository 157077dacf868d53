// The asset generator's parts: each turns one recipe file into a group of pictures or sounds.
#pragma once

#include <filesystem>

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
// Overview pictures of what was made, for people checking the art (not loaded by the game).
void MakeContactSheets(Output& out);

}  // namespace plumbelle::assetgen

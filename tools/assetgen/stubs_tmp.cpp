/*
 * Gives three asset makers empty bodies, so calling them writes nothing.
 */
#include "generators.h"
namespace plumbelle::assetgen {
void MakeBackdrops(const nlohmann::json&, EmojiFont&, Output&) {}
void MakeUiPictures(const nlohmann::json&, EmojiFont&, Output&) {}
void MakeSounds(const nlohmann::json&, Output&) {}
}

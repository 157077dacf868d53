// Pictures drawn by the generator where emoji have none (a coin, ovens, tiered cakes, ...), named "@name"
// in recipes wherever an emoji may stand.
#pragma once

#include <string_view>

#include "canvas.h"
#include "emoji_font.h"

namespace plumbelle::assetgen {

bool IsDrawnGlyph(std::string_view token);
// Throws std::runtime_error for an unknown name, so a typo in a recipe stops the build.
Canvas DrawGlyph(std::string_view token, EmojiFont& font);

}  // namespace plumbelle::assetgen

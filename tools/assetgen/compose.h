// Small composition steps shared by every picture kind: fitted emoji with soft shadows, glows, plates.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "canvas.h"
#include "emoji_font.h"

namespace plumbelle::assetgen {

struct Shadow {
  float opacity = 0.25f;
  float blur = 4;
  float dx = 0, dy = 4;
  Colour colour{0.15f, 0.1f, 0.2f, 1};
};

// Scale that makes `picture` fit a square of side `box`.
float FitScale(const Canvas& picture, float box);

// Draws `picture` centred at (cx, cy) with a blurred shadow under it.
void DrawShadowed(Canvas& target, const Canvas& picture, float cx, float cy, float scale, float rotation,
                  const Shadow& shadow, float opacity = 1);

// An emoji fitted into a square of side `box` centred at (cx, cy), with a shadow.
void DrawEmoji(Canvas& target, EmojiFont& font, const std::string& emoji, float cx, float cy, float box,
               float rotation = 0, const Shadow& shadow = {});

// A soft round halo of `colour` fading out at `radius`.
void DrawGlow(Canvas& target, float cx, float cy, float radius, Colour colour, float opacity);

// A disc with a light top-left highlight and a darker rim: the friendly "button" look.
void DrawDomedDisc(Canvas& target, float cx, float cy, float radius, Colour base);

// A fluffy cloud of overlapping puffs, `width` wide, its flat base at `baseY`; `seed` varies the puffs.
void DrawCloud(Canvas& target, float cx, float baseY, float width, Colour colour, int seed, float opacity = 1);

// A colour from a recipe value "#rrggbb"; throws with the field name when it is missing or malformed.
Colour ColourField(const nlohmann::json& recipe, const char* name);
Colour ColourField(const nlohmann::json& recipe, const char* name, Colour fallback);

}  // namespace plumbelle::assetgen

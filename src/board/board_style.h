// The board's look: tile and plate colours, prompt texts, sizes of the parts of an item view. Warm creams to
// sit on the board backdrop, with the game's purple ink and orange accent.
#pragma once

#include "engine/gfx/color.h"
#include "screens/ui_style.h"

namespace plumbelle::board::look {

inline constexpr Color TileLight = Color::Hex(0xFFF8EE);
inline constexpr Color TileDark = Color::Hex(0xF6E6D2);
inline constexpr Color TileOutline = Color::Hex(0xEBD3B8);
inline constexpr Color BoardPlate = Color::Hex(0xF3D9BC, 0.92f);
inline constexpr Color BoardPlateBottom = Color::Hex(0xE8C6A2, 0.92f);
inline constexpr Color BoardShadow = style::palette::Shadow;
inline constexpr Color Ink = style::palette::Ink;
inline constexpr Color PromptText = Color::Hex(0xFFFFFF);
inline constexpr Color PromptShadow = Color::Hex(0xB8561A, 0.9f);
inline constexpr Color PromptPlate = Color::Hex(0xFFB066);
inline constexpr Color PromptPlateBottom = Color::Hex(0xFF8A3D);
inline constexpr Color ThunderGlow = Color::Hex(0xFFE38A);
inline constexpr Color ExclamationGlow = Color::Hex(0xFFC3A0);
inline constexpr Color CloudVeil = Color::Hex(0xEEF3FC);
inline constexpr Color MilestoneText = Color::Hex(0xFFFFFF);
inline constexpr Color TimerPill = Color::Hex(0x4A6FA5, 0.92f);
inline constexpr Color QueueSlot = Color::Hex(0xFFFFFF, 0.75f);

inline constexpr float TileInset = 6.0f;  // gap between tiles, per side
inline constexpr float TileRadius = 30.0f;
inline constexpr float IconSize = 124.0f;
inline constexpr float BadgeSize = 54.0f;

}  // namespace plumbelle::board::look

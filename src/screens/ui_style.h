// The look every screen shares: one palette, corner radii, font sizes, and builders for the pieces screens
// are made of (rounded plates, labels, buttons, popup panels with a dimmed backdrop).
#pragma once

#include <string>

#include "engine/gfx/color.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace plumbelle::style {

namespace palette {
inline constexpr Color Background = Color::Hex(0xFFF4E6);
inline constexpr Color Plate = Color::Hex(0xFFFFFF);
inline constexpr Color PlateBottom = Color::Hex(0xFFF3E4);
inline constexpr Color PlateOutline = Color::Hex(0xF1DCC4);
inline constexpr Color Ink = Color::Hex(0x4A3B52);        // body text
inline constexpr Color InkSoft = Color::Hex(0x8A7A8F);    // secondary text
inline constexpr Color Title = Color::Hex(0x6B3E8E);      // headings
inline constexpr Color Accent = Color::Hex(0xFF9F43);     // call to action
inline constexpr Color AccentDark = Color::Hex(0xE07B1F);
inline constexpr Color Confirm = Color::Hex(0x5CC46E);
inline constexpr Color ConfirmDark = Color::Hex(0x3E9E50);
inline constexpr Color Cancel = Color::Hex(0xF08A8A);
inline constexpr Color CancelDark = Color::Hex(0xD46262);
inline constexpr Color Exp = Color::Hex(0x8E5CF7);
inline constexpr Color ExpDark = Color::Hex(0x6A3BD8);
inline constexpr Color Track = Color::Hex(0xEADFF5);
inline constexpr Color Shadow = Color(0.29f, 0.18f, 0.32f, 0.22f);
inline constexpr Color Backdrop = Color(0.05f, 0.05f, 0.07f, 0.5f);  // a neutral dim: the game stays in its colours
inline constexpr Color OnAccent = Color::Hex(0xFFFFFF);
inline constexpr Color Link = ExpDark;  // words in a text that open a page
}  // namespace palette

namespace radius {
inline constexpr float Panel = 56.0f;
inline constexpr float Plate = 36.0f;
inline constexpr float Button = 44.0f;
}  // namespace radius

namespace font {
inline constexpr float Huge = 96.0f;
inline constexpr float Title = 68.0f;
inline constexpr float Body = 50.0f;
inline constexpr float Small = 40.0f;
inline constexpr float Counter = 46.0f;
// How far a label shrinks, at most, when its text does not fit its box (a long translation, a big number).
inline constexpr float kShrinkToFit = 0.6f;
}  // namespace font

// A soft white plate with a gentle gradient, outline and shadow.
ui::Image& MakePlate(ui::Image& image, float cornerRadius = radius::Plate);
ui::Text& MakeLabel(ui::Node& parent, const std::string& name, const std::string& text, float size,
                    Color color = palette::Ink, gfx::FontWeight weight = gfx::FontWeight::Bold);
// A pill button in `color` (outline in `dark`) with a white caption node "Label".
ui::Button& MakeButton(ui::Node& parent, const std::string& name, const std::string& caption, Color color,
                       Color dark);
// A round button showing one of the generated icons ("icons/close").
ui::Button& MakeIconButton(ui::Node& parent, const std::string& name, const std::string& sprite, float size);
// A small white pill across the bottom of a reward picture, with its amount label "Amount" (under "AmountPlate").
ui::Text& MakeAmountPill(ui::Node& picture);
// A bar: track and rounded fill in `fill`, no handle, not draggable.
ui::Slider& MakeBar(ui::Node& parent, const std::string& name, Color fill);

// A popup screen: a full-screen dimmed backdrop (the screen's root) whose first child is the panel the popup
// transitions scale. The root starts invisible (opacity 0) and switches itself off on its first frame.
struct PopupParts {
  ui::Image* root;
  ui::Image* panel;
  ui::Text* title;  // null when no title was asked for
};
PopupParts MakePopup(ui::Node& parent, const std::string& name, Vec2 panelSize, const std::string& title = {});

// On a screen taller than 9 : 16 the board moves down with the header (clear of a notch) and takes a quarter
// of the spare height above it; the rest lies under it, where the bottom bar keeps to the bottom. The board and
// whatever sits right under it (the item bar, the queue's count) move together this way.
void MoveWithTheBoard(ui::Node& node);

}  // namespace plumbelle::style

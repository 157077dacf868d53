// Building a board item view: its twenty node parts and the gestures on them.
#include "board/board_element.h"

#include <algorithm>
#include <cmath>

#include "board/board_geometry.h"
#include "board/board_style.h"
#include "core/i18n.h"
#include "data/global_constant.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/node_tweens.h"

namespace plumbelle {

namespace {

constexpr float kViewSize = board::kCellSize;

ui::Image* AddImage(ui::Node& parent, const std::string& name, const std::string& sprite, Vec2 size,
                    Vec2 position = {}) {
  // The parent owns the new image; the pointer returned is for setting it up further. Position is
  // measured from the parent's centre, with y growing downwards.
  auto* image = parent.AddChild<ui::Image>(name);
  image->Place(ui::Anchor::Center, position, size);
  image->SetSprite(sprite).SetPreserveAspect(true);
  return image;
}

// A pulsing prompt: a small orange pill under the picture with a word on it. The text's parent is the pill.
ui::Text* AddPrompt(ui::Node& parent, const std::string& name, const std::string& text) {
  // The pill takes the prompt's name with "Plate" added, so "Open" sits inside "OpenPlate".
  auto* pill = parent.AddChild<ui::Image>(name + "Plate");
  pill->Place(ui::Anchor::Center, {0, 50}, {112, 42});
  // A radius of 21 is half the height of 42, which makes the ends fully round.
  pill->SetColor(board::look::PromptPlate).SetGradient(board::look::PromptPlateBottom).SetCornerRadius(21);
  pill->SetOutline(3, Color::White());
  pill->SetShadow(board::look::BoardShadow, {0, 3}, 5);
  auto* prompt = pill->AddChild<ui::Text>(name);
  prompt->Stretch(4, 0, 4, 0);
  prompt->SetText(text).SetFontSize(28).SetWeight(gfx::FontWeight::Bold).SetColor(board::look::PromptText);
  prompt->SetShadow(board::look::PromptShadow, {0, 2});
  prompt->SetWrap(false).SetAutoShrink(16);  // a longer word in another language shrinks on its pill
  // The pill is hidden, not the text, so showing a prompt means activating the text's parent.
  pill->SetActive(false);
  return prompt;
}

}  // namespace

// Makes every node once and leaves the optional ones hidden. The nodes are kept when the view goes
// back to the pool, so their names and starting states are set here and not for each item.
void BoardElement::Build() {
  SetSize({kViewSize, kViewSize});
  // The view itself takes the touches, as the gesture components below are added to it and not to
  // its pictures.
  SetRaycastTarget(true);

  _parts.content = AddChild<ui::Node>("Content");
  _parts.content->Stretch();
  // The animator sits on Content, so its turns and hops move everything inside Content together
  // while the view keeps its place on the cell.
  _parts.animator = _parts.content->AddComponent<ui::Animator>();

  _parts.backImage = AddImage(*_parts.content, "Back", "", {142, 142});
  // Unlike the other images, the back may stretch to fill its square.
  _parts.backImage->SetCornerRadius(board::look::TileRadius).SetPreserveAspect(false);
  _parts.backImage->SetActive(false);
  // The frame is a child of the view and not of Content, so the animator's movements leave it
  // still. At 160 it reaches 9 beyond the 142 back on each side.
  _parts.selectedImage = AddImage(*this, "Frame", "ui/selection_frame", {160, 160});
  _parts.selectedImage->SetActive(false);
  _parts._itemIcon = AddImage(*_parts.content, "Icon", "", {board::look::IconSize, board::look::IconSize});
  _parts.title = _parts.content->AddChild<ui::Text>("Title");
  _parts.title->Place(ui::Anchor::Center, {0, -18}, {140, 90});
  _parts.title->SetFontSize(24).SetWeight(gfx::FontWeight::Bold).SetColor(board::look::Ink);
  _parts.level = _parts.content->AddChild<ui::Text>("Level");
  _parts.level->Place(ui::Anchor::Center, {0, 44}, {140, 40});
  _parts.level->SetFontSize(32).SetWeight(gfx::FontWeight::Bold).SetColor(board::look::Ink);
  _parts.disabledImage = AddImage(*_parts.content, "Disabled", "ui/disabled_overlay", {138, 138});
  _parts.disabledImage->SetActive(false);
  for (std::size_t i = 0; i < _parts.boxImages.size(); ++i) {
    // Sprites are numbered from 1 and the array from 0, so Cover0 shows items/Hidden.1.
    _parts.boxImages[i] = AddImage(*_parts.content, "Cover" + std::to_string(i),
                                   "items/Hidden." + std::to_string(i + 1), {140, 140});
    _parts.boxImages[i]->SetActive(false);
  }
  _parts.bubbleImage = AddImage(*_parts.content, "Bubble", "ui/bubble", {148, 148});
  _parts.bubbleImage->SetActive(false);
  const float badge = board::look::BadgeSize;
  // The time pill sits under the timer's disc, reaching left from it along the tile's lower edge.
  auto* timePill = AddImage(*_parts.content, "TimerTime", "", {124, 40}, {-6, 50});
  timePill->SetColor(board::look::TimerPill).SetCornerRadius(20);
  _parts.timerText = timePill->AddChild<ui::Text>("Text");
  // The pill spans -68 to 56 across the tile; insets of 10 and 42 leave the time from -58 to 14.
  _parts.timerText->Stretch(10, 0, 42, 0);  // clear of the disc over the pill's right end
  _parts.timerText->SetFontSize(26).SetWeight(gfx::FontWeight::Bold).SetColor(Color::White());
  // The time stays on one line and shrinks when it is too long for that space.
  _parts.timerText->SetWrap(false);
  _parts.timerText->SetAutoShrink(16);
  timePill->SetActive(false);
  _parts.timerIcon = AddImage(*_parts.content, "Timer", "ui/timer_back", {badge, badge}, {46, 46});
  _parts.timerIcon->SetShadow(board::look::BoardShadow, {0, 3}, 6);
  // As a child of the disc, the fill is hidden and shown with it. Being 12 smaller, it leaves a
  // rim of 6 all round.
  _parts.timerFill = AddImage(*_parts.timerIcon, "Fill", "ui/timer_fill", {badge - 12, badge - 12});
  _parts.timerFill->SetFillMethod(gfx::FillMethod::Radial360);
  _parts.timerIcon->SetActive(false);
  // Shares the spot of the ordinary timer in the lower right corner, but has its own nodes and
  // fill colour.
  _parts.bubbleTimerIcon = AddImage(*_parts.content, "BubbleTimer", "ui/timer_back", {badge, badge}, {46, 46});
  _parts.bubbleTimerFill = AddImage(*_parts.bubbleTimerIcon, "Fill", "ui/timer_fill", {badge - 12, badge - 12});
  _parts.bubbleTimerFill->SetFillMethod(gfx::FillMethod::Radial360).SetColor(Color::Hex(0xB8A6FF));
  _parts.bubbleTimerIcon->SetActive(false);
  _parts.checkImage = AddImage(*_parts.content, "Check", "icons/check", {50, 50}, {46, -46});
  _parts.checkImage->SetActive(false);
  _parts.shineImage = AddImage(*_parts.content, "Shine", "ui/sparkle", {46, 46}, {-40, -40});
  // Hidden by alpha and left active, because the shine animation below brings it in by fading.
  _parts.shineImage->SetAlpha(0.0f);
  // The context tells translators which "OPEN" is meant, as the word may differ by use in other
  // languages.
  _parts.openText = AddPrompt(*_parts.content, "Open", P_("mystery box", "OPEN"));
  _parts.tapText = AddPrompt(*_parts.content, "Tap", _("TAP!"));

  _parts._selectable = AddComponent<ui::Selectable>();
  _parts._draggable = AddComponent<ui::Draggable>();
  _parts._fingerTap = AddComponent<ui::TapDetector>();

  // What the template's _parts.animator plays: a ready source crackles, an opened box hops, a collectable twinkles.
  _parts.animator->AddState(BoardElementLook::thunderAnimName, [](ui::Node& node) -> tween::TweenPtr {
    // One round is 0.38 of shaking (0.07 + 0.14 + 0.1 + 0.07) and 2.2 of rest. The last turn ends
    // at 0, so the picture rests upright and the next round starts without a jump.
    auto seq = tween::NewSequence();
    seq->Append(ui::DoRotate(node, -7.0f, 0.07));
    seq->Append(ui::DoRotate(node, 7.0f, 0.14));
    seq->Append(ui::DoRotate(node, -4.0f, 0.1));
    seq->Append(ui::DoRotate(node, 0.0f, 0.07));
    seq->AppendInterval(2.2);
    // An endless loop has no end of its own, so it is linked to its node, through a weak pointer
    // that does not keep the node alive.
    seq->SetLoops(tween::kInfiniteLoops).SetLink(node.weak_from_this());
    return seq;
  });
  _parts.animator->AddState(BoardElementLook::exclamationAnimName, [](ui::Node& node) -> tween::TweenPtr {
    auto seq = tween::NewSequence();
    seq->Append(ui::DoScale(node, 1.12f, 0.16));
    auto settle = ui::DoScale(node, 1.0f, 0.34);
    // OutBack runs a little past its target before settling, so the picture dips just under its
    // normal size and comes back to it.
    settle->SetEase(tween::Ease::OutBack);
    seq->Append(settle);
    seq->AppendInterval(1.4);
    seq->SetLoops(tween::kInfiniteLoops).SetLink(node.weak_from_this());
    return seq;
  });
  _parts.animator->AddState(BoardElementLook::shineAnimName, [](ui::Node& node) -> tween::TweenPtr {
    // The path is relative to the animated node, which is Content, so the sparkle must stay its
    // direct child under this name; if it is not found there is no animation.
    auto* shine = node.FindByPathAs<ui::Image>("Shine");
    if (!shine) return nullptr;
    auto seq = tween::NewSequence();
    seq->AppendInterval(1.6);
    seq->Append(ui::DoFade(*shine, 1.0f, 0.3));
    // Joined to the fade in, so the sparkle turns while it appears.
    seq->Join(ui::DoRotate(*shine, 90.0f, 0.6));
    seq->Append(ui::DoFade(*shine, 0.0f, 0.3));
    seq->SetLoops(tween::kInfiniteLoops).SetLink(shine->weak_from_this());
    // Linked to the sparkle and not to Content, since the sparkle is the node these tweens change.
    return seq;
  });

  // Comes last, when the selectable, draggable and tap components it works with have been added.
  _gestures.Listen();
}

}  // namespace plumbelle

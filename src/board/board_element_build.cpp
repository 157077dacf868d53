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
  auto* image = parent.AddChild<ui::Image>(name);
  image->Place(ui::Anchor::Center, position, size);
  image->SetSprite(sprite).SetPreserveAspect(true);
  return image;
}

// A pulsing prompt: a small orange pill under the picture with a word on it. The text's parent is the pill.
ui::Text* AddPrompt(ui::Node& parent, const std::string& name, const std::string& text) {
  auto* pill = parent.AddChild<ui::Image>(name + "Plate");
  pill->Place(ui::Anchor::Center, {0, 50}, {112, 42});
  pill->SetColor(board::look::PromptPlate).SetGradient(board::look::PromptPlateBottom).SetCornerRadius(21);
  pill->SetOutline(3, Color::White());
  pill->SetShadow(board::look::BoardShadow, {0, 3}, 5);
  auto* prompt = pill->AddChild<ui::Text>(name);
  prompt->Stretch(4, 0, 4, 0);
  prompt->SetText(text).SetFontSize(28).SetWeight(gfx::FontWeight::Bold).SetColor(board::look::PromptText);
  prompt->SetShadow(board::look::PromptShadow, {0, 2});
  pill->SetActive(false);
  return prompt;
}

}  // namespace

void BoardElement::Build() {
  SetSize({kViewSize, kViewSize});
  SetRaycastTarget(true);

  content = AddChild<ui::Node>("Content");
  content->Stretch();
  animator = content->AddComponent<ui::Animator>();

  backImage = AddImage(*content, "Back", "", {142, 142});
  backImage->SetCornerRadius(board::look::TileRadius).SetPreserveAspect(false);
  backImage->SetActive(false);
  selectedImage = AddImage(*this, "Frame", "ui/selection_frame", {160, 160});
  selectedImage->SetActive(false);
  _itemIcon = AddImage(*content, "Icon", "", {board::look::IconSize, board::look::IconSize});
  title = content->AddChild<ui::Text>("Title");
  title->Place(ui::Anchor::Center, {0, -18}, {140, 90});
  title->SetFontSize(24).SetWeight(gfx::FontWeight::Bold).SetColor(board::look::Ink);
  level = content->AddChild<ui::Text>("Level");
  level->Place(ui::Anchor::Center, {0, 44}, {140, 40});
  level->SetFontSize(32).SetWeight(gfx::FontWeight::Bold).SetColor(board::look::Ink);
  disabledImage = AddImage(*content, "Disabled", "ui/disabled_overlay", {138, 138});
  disabledImage->SetActive(false);
  for (std::size_t i = 0; i < boxImages.size(); ++i) {
    boxImages[i] = AddImage(*content, "Cover" + std::to_string(i), "items/Hidden." + std::to_string(i + 1),
                            {140, 140});
    boxImages[i]->SetActive(false);
  }
  bubbleImage = AddImage(*content, "Bubble", "ui/bubble", {148, 148});
  bubbleImage->SetActive(false);
  const float badge = board::look::BadgeSize;
  // The time pill sits under the timer's disc, reaching left from it along the tile's lower edge.
  auto* timePill = AddImage(*content, "TimerTime", "", {124, 40}, {-6, 50});
  timePill->SetColor(board::look::TimerPill).SetCornerRadius(20);
  timerText = timePill->AddChild<ui::Text>("Text");
  timerText->Stretch(10, 0, 42, 0);  // clear of the disc over the pill's right end
  timerText->SetFontSize(26).SetWeight(gfx::FontWeight::Bold).SetColor(Color::White());
  timerText->SetWrap(false);
  timerText->SetAutoShrink(16);
  timePill->SetActive(false);
  timerIcon = AddImage(*content, "Timer", "ui/timer_back", {badge, badge}, {46, 46});
  timerIcon->SetShadow(board::look::BoardShadow, {0, 3}, 6);
  timerFill = AddImage(*timerIcon, "Fill", "ui/timer_fill", {badge - 12, badge - 12});
  timerFill->SetFillMethod(gfx::FillMethod::Radial360);
  timerIcon->SetActive(false);
  bubbleTimerIcon = AddImage(*content, "BubbleTimer", "ui/timer_back", {badge, badge}, {46, 46});
  bubbleTimerFill = AddImage(*bubbleTimerIcon, "Fill", "ui/timer_fill", {badge - 12, badge - 12});
  bubbleTimerFill->SetFillMethod(gfx::FillMethod::Radial360).SetColor(Color::Hex(0xB8A6FF));
  bubbleTimerIcon->SetActive(false);
  checkImage = AddImage(*content, "Check", "icons/check", {50, 50}, {46, -46});
  checkImage->SetActive(false);
  shineImage = AddImage(*content, "Shine", "ui/sparkle", {46, 46}, {-40, -40});
  shineImage->SetAlpha(0.0f);
  openText = AddPrompt(*content, "Open", P_("mystery box", "OPEN"));
  tapText = AddPrompt(*content, "Tap", _("TAP!"));

  _selectable = AddComponent<ui::Selectable>();
  _draggable = AddComponent<ui::Draggable>();
  _fingerTap = AddComponent<ui::TapDetector>();

  // What the template's animator plays: a ready source crackles, an opened box hops, a collectable twinkles.
  animator->AddState(thunderAnimName, [](ui::Node& node) -> tween::TweenPtr {
    auto seq = tween::NewSequence();
    seq->Append(ui::DoRotate(node, -7.0f, 0.07));
    seq->Append(ui::DoRotate(node, 7.0f, 0.14));
    seq->Append(ui::DoRotate(node, -4.0f, 0.1));
    seq->Append(ui::DoRotate(node, 0.0f, 0.07));
    seq->AppendInterval(2.2);
    seq->SetLoops(tween::kInfiniteLoops).SetLink(node.weak_from_this());
    return seq;
  });
  animator->AddState(exclamationAnimName, [](ui::Node& node) -> tween::TweenPtr {
    auto seq = tween::NewSequence();
    seq->Append(ui::DoScale(node, 1.12f, 0.16));
    auto settle = ui::DoScale(node, 1.0f, 0.34);
    settle->SetEase(tween::Ease::OutBack);
    seq->Append(settle);
    seq->AppendInterval(1.4);
    seq->SetLoops(tween::kInfiniteLoops).SetLink(node.weak_from_this());
    return seq;
  });
  animator->AddState(shineAnimName, [](ui::Node& node) -> tween::TweenPtr {
    auto* shine = node.FindByPathAs<ui::Image>("Shine");
    if (!shine) return nullptr;
    auto seq = tween::NewSequence();
    seq->AppendInterval(1.6);
    seq->Append(ui::DoFade(*shine, 1.0f, 0.3));
    seq->Join(ui::DoRotate(*shine, 90.0f, 0.6));
    seq->Append(ui::DoFade(*shine, 0.0f, 0.3));
    seq->SetLoops(tween::kInfiniteLoops).SetLink(shine->weak_from_this());
    return seq;
  });

  selectedImage->SetActive(false);
  _fingerTap->OnFinger().RemoveAllListeners();
  _fingerTap->OnFinger().AddListener([this] { OnFingerAction(); });
  _selectable->OnDeselect().RemoveAllListeners();
  _deselectListener = _selectable->OnDeselect().AddListener([this] { DeselectAction(); });
  _selectable->OnSelect().RemoveAllListeners();
  _selectable->OnSelect().AddListener([this] { SelectAction(); });
}

}  // namespace plumbelle

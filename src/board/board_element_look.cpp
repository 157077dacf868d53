// What a board item view shows for its item's status and kind.
#include "board/board_element.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "board/board_geometry.h"
#include "board/board_style.h"
#include "core/utils.h"
#include "data/global_constant.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/node_tweens.h"

namespace plumbelle {

namespace {

// A soft pastel per family for items that have no picture.
Color FamilyTint(ElementKey key) {
  static constexpr Color kTints[] = {Color::Hex(0xF7A8A8), Color::Hex(0xF6C58F), Color::Hex(0xA9DCA1),
                                     Color::Hex(0x9FC5E8), Color::Hex(0xCAB6F0), Color::Hex(0xF3D68C),
                                     Color::Hex(0x9FD9D2), Color::Hex(0xF4B8D3)};
  return kTints[static_cast<std::size_t>(key) % std::size(kTints)];
}

// "YellowMysteryBox" -> "Yellow Mystery Box".
std::string FamilyName(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i > 0 && name[i] >= 'A' && name[i] <= 'Z') out += ' ';
    out += name[i];
  }
  return out;
}

// What each status shows; ConfigureElement applies the row of the item's status.
struct StatusLook {
  bool texts;       // the family name and level are written (shown only when there is no picture)
  bool icon;        // the item's picture
  bool paintsIcon;  // the picture in its own colours, or a tinted circle when the item has none
  bool lockShade;   // the shade over an item that cannot be moved yet
  CoverLook cover;
  bool bubble;      // a bubble shows its timer
};

// By status value: enabled, disabled, hidden.
constexpr std::array<StatusLook, 3> kStatusLooks = {{
    //texts  icon   paints lock   cover                 bubble
    {true,  true,  true,  false, CoverLook::Gone,       true},   // enabled: the item itself
    {true,  true,  false, true,  CoverLook::BreaksAway, false},  // disabled: locked under the shade
    {false, false, false, true,  CoverLook::Shown,      false},  // hidden: only its cover
}};
static_assert(static_cast<int>(ElementStatus::enabled) == 0 && static_cast<int>(ElementStatus::disabled) == 1 &&
              static_cast<int>(ElementStatus::hidden) == 2);

const StatusLook& LookOf(ElementStatus status) {
  const auto row = static_cast<std::size_t>(status);
  return row < kStatusLooks.size() ? kStatusLooks[row] : kStatusLooks[0];
}

}  // namespace

// ---- Showing the item ----

void BoardElement::ConfigureElement() {
  if (!_elementData) return;
  ElementData& data = *_elementData;
  const std::optional<std::string> sprite =
      _playerData ? _playerData->TryGetItemSpriteByKey(data.key, data.level) : std::nullopt;
  bubbleImage->SetActive(false);
  const std::string familyName = FamilyName(ToString(data.key));

  const StatusLook& look = LookOf(data.status);
  _selectable->SetEnabled(true);
  if (look.texts) {
    title->SetText(familyName);
    level->SetText(std::to_string(data.level));
  }
  // The family name and level stand in for a missing picture.
  title->SetActive(look.texts && !sprite);
  level->SetActive(look.texts && !sprite);
  _itemIcon->SetActive(look.icon);
  if (look.icon && sprite) _itemIcon->SetSprite(*sprite);
  if (look.paintsIcon) {
    if (sprite) {
      _itemIcon->SetColor(Color::White());
    } else {
      _itemIcon->SetSprite("builtin:circle");
      _itemIcon->SetColor(FamilyTint(data.key));
    }
  }
  disabledImage->SetActive(look.lockShade);
  ShowCover(look.cover, data);
  if (look.bubble && data.isBubble) {
    FollowBubbleTimer(data);
  } else {
    bubbleTimerIcon->SetActive(false);
  }

  if (data.isSource) {
    title->SetText(title->GetText() + "\n(source)");
    if (!isUnderBoardAvailableElement) {
      if (_elementInfo && _elementInfo->isBox) {
        ConfigureAsMysteryBox();
      } else if (data.status == ElementStatus::enabled) {
        ConfigureAsSource();
        PlayThunderAnim();
      }
    }
  }
  // A collectable twinkles; one under a cover keeps its secret.
  if (data.isConsumable && data.status != ElementStatus::hidden) animator->Play(shineAnimName);

  _initialXIndex = data.xIndex;
  _initialYIndex = data.yIndex;
  SetLocalPosition(board::CellCentre(data.xIndex, data.yIndex));
}

void BoardElement::ShowCover(CoverLook look, const ElementData& data) {
  switch (look) {
    case CoverLook::Shown: {
      for (auto& t : _coverTweens) t->Kill();
      _coverTweens.clear();
      const int shown = ((data.xIndex + data.yIndex) % 4 + 4) % 4;
      for (std::size_t i = 0; i < boxImages.size(); ++i) {
        boxImages[i]->SetActive(static_cast<int>(i) == shown);
        boxImages[i]->SetAlpha(1.0f);
        boxImages[i]->SetScale(1.0f);
      }
      break;
    }
    case CoverLook::BreaksAway:
      for (auto* cover : boxImages) {
        if (!cover->ActiveSelf()) continue;
        _coverTweens.push_back(ui::DoFade(*cover, 0.0f, 0.5));
        _coverTweens.push_back(ui::DoScale(*cover, 1.5f, 0.5));
      }
      break;
    case CoverLook::Gone:
      for (auto* cover : boxImages) cover->SetActive(false);
      break;
  }
}

void BoardElement::FollowBubbleTimer(ElementData& data) {
  bubbleImage->SetActive(true);
  bubbleTimerIcon->SetActive(true);
  bubbleTimerFill->SetActive(true);
  bubbleCompositeDisposable.Clear();
  std::weak_ptr<ui::Node> weak = weak_from_this();
  ui::Image* fill = bubbleTimerFill;
  bubbleCompositeDisposable.Add(data.bubbleTimeLeft.Subscribe([weak, fill](const std::int32_t& timeLeft) {
    if (timeLeft == 0 || !weak.lock()) return;
    fill->SetFillAmount(1.0f - board::Clamp01(static_cast<float>(timeLeft / GlobalConstant::bubbleCooldown)));
  }));
}

void BoardElement::ConfigureAsSource() {
  sourceCompositeDisposable.Clear();
  ElementData& data = *_elementData;
  std::weak_ptr<ui::Node> weak = weak_from_this();
  sourceCompositeDisposable.Add(data.timeLeft.Subscribe([this, weak](const std::int32_t& timeLeft) {
    if (!weak.lock() || !_elementData) return;
    if (timeLeft <= 0) {
      HideTimer();
      return;
    }
    StopBounce();
    StopThunderAnim();
    backImage->SetActive(false);
    StopPulsingText(*openText, _openTextTween);
    const int cooldown = _elementData->cooldown > 0 ? _elementData->cooldown : kDefaultCooldownSeconds;
    ShowTimer(timeLeft, board::Clamp01(static_cast<float>(timeLeft) / static_cast<float>(cooldown)));
  }));
  sourceCompositeDisposable.Add(data.cooledDown.Subscribe([this, weak](const bool& done) {
    if (!done || !weak.lock()) return;
    BounceSource();
    PlayThunderAnim();
  }));
}

void BoardElement::ShowTimer(std::int32_t timeLeft, float fill) {
  timerIcon->SetActive(true);
  timerFill->SetFillAmount(fill);
  timerText->Parent()->SetActive(true);
  timerText->SetText(Utils::GenerateShortTimeTextHours(timeLeft));
}

void BoardElement::HideTimer() {
  timerIcon->SetActive(false);
  timerText->Parent()->SetActive(false);
}

void BoardElement::NodAtTap() {
  tween::KillAndReset(_nodTween);
  content->SetScale(1.0f);
  _nodTween = ui::DoPunchScale(*content, 0.14f, 0.3);
}

void BoardElement::ConfigureAsMysteryBox() {
  ElementData& data = *_elementData;
  if (!data.mysteryData) return;
  MysteryData& box = *data.mysteryData;
  mysteryCompositeDisposable.Clear();  // configured again after a reveal or a merge: one set of followers
  StopPulsingText(*openText, _openTextTween);
  StopPulsingText(*tapText, _tapTextTween);
  if (box.isLocked && !box.isUnlocking) {
    ShowPulsingText(*openText, _openTextTween);
  } else if (!box.isLocked) {
    PlayExclamationAnim();
  }
  std::weak_ptr<ui::Node> weak = weak_from_this();
  std::weak_ptr<MysteryData> weakBox = data.mysteryData;
  mysteryCompositeDisposable.Add(box.timeLeft.Subscribe([this, weak, weakBox](const std::int32_t& timeLeft) {
    auto box = weakBox.lock();
    if (!weak.lock() || !box) return;
    if (timeLeft <= 0) {
      HideTimer();
      return;
    }
    StopPulsingText(*openText, _openTextTween);
    const float cooldown = box->cooldown > 0 ? static_cast<float>(box->cooldown) : 1.0f;
    ShowTimer(timeLeft, board::Clamp01(static_cast<float>(timeLeft) / cooldown));
  }));
  mysteryCompositeDisposable.Add(box.boxOpened.Subscribe([this, weak](const bool& opened) {
    if (!opened || !weak.lock()) return;
    HideTimer();
    ShowTapAnim();
    PlayExclamationAnim();
  }));
}

}  // namespace plumbelle

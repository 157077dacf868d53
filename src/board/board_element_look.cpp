// What a board item view shows for its item's status and kind.
#include "board/board_element_look.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "board/board_geometry.h"
#include "board/board_style.h"
#include "core/i18n.h"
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
  // The key wraps round the eight tints: key 10 takes the one at index 2, the same as key 2.
  return kTints[static_cast<std::size_t>(key) % std::size(kTints)];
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
// LookOf uses the status value as the row index, so reordering the enum without the table must
// fail to build.
static_assert(static_cast<int>(ElementStatus::enabled) == 0 && static_cast<int>(ElementStatus::disabled) == 1 &&
              static_cast<int>(ElementStatus::hidden) == 2);

// A value outside the table gets the enabled row. A negative one becomes a huge index in the cast
// and ends there too.
const StatusLook& LookOf(ElementStatus status) {
  const auto row = static_cast<std::size_t>(status);
  return row < kStatusLooks.size() ? kStatusLooks[row] : kStatusLooks[0];
}

}  // namespace

// ---- Showing the item ----

BoardElementLook::BoardElementLook(ui::Node& view, const BoardElementParts& parts, const ShownItem& shown)
    : _view(view), _parts(parts), _shown(shown) {}

// The followers capture this object, so they must end before it does.
BoardElementLook::~BoardElementLook() {
  mysteryCompositeDisposable.Dispose();
  sourceCompositeDisposable.Dispose();
  bubbleCompositeDisposable.Dispose();
}

// Only pointers are kept, so both services must outlive this object. Until they are set, Show
// treats every picture as missing and CheckRequirements treats every order as unmet.
void BoardElementLook::Construct(IBoardPlayerData& playerData, IItemRequirements& requirements) {
  _playerData = &playerData;
  _itemInfoSelection = &requirements;
}

bool BoardElementLook::IsPromptShown(const ui::Text& prompt) { return prompt.ActiveInHierarchy(); }

// StopBounce pauses the tween but keeps it, so a tween that exists is not yet a bounce that plays.
bool BoardElementLook::IsBouncing() const { return _sourceAnim && _sourceAnim->IsPlaying(); }

// Needs an item in _shown. The row for its status sets texts, icon, shade and cover first; then
// the bubble, source or box part subscribes to the item's values, and those followers keep the
// view up to date until Leave or Clear.
void BoardElementLook::Show() {
  ElementData& data = *_shown.data;
  const std::optional<std::string> sprite =
      _playerData ? _playerData->TryGetItemSpriteByKey(data.key, data.level) : std::nullopt;
  _parts.bubbleImage->SetActive(false);
  const std::string familyName = P_("item family", DisplayName(ToString(data.key)));

  const StatusLook& look = LookOf(data.status);
  ui::Text* title = _parts.title;
  ui::Text* level = _parts.level;
  ui::Image* icon = _parts._itemIcon;
  if (look.texts) {
    title->SetText(familyName);
    level->SetText(std::to_string(data.level));
  }
  // The family name and level stand in for a missing picture.
  title->SetActive(look.texts && !sprite);
  level->SetActive(look.texts && !sprite);
  icon->SetActive(look.icon);
  if (look.icon && sprite) icon->SetSprite(*sprite);
  // A disabled item skips this and keeps whatever colour the icon already has, which is why Clear
  // puts it back to white.
  if (look.paintsIcon) {
    if (sprite) {
      icon->SetColor(Color::White());
    } else {
      icon->SetSprite("builtin:circle");
      icon->SetColor(FamilyTint(data.key));
    }
  }
  _parts.disabledImage->SetActive(look.lockShade);
  ShowCover(look.cover, data);
  if (look.bubble && data.isBubble) {
    FollowBubbleTimer(data);
  } else {
    _parts.bubbleTimerIcon->SetActive(false);
  }

  if (data.isSource) {
    title->SetText(title->GetText() + "\n" + _("(source)"));
    if (!_shown.isUnderBoardAvailableElement) {
      // A box is configured whatever its status, while a plain source must be enabled. In the
      // queue slot neither is, so no timer or prompt appears there.
      if (_shown.entry && _shown.entry->isBox) {
        ConfigureAsMysteryBox();
      } else if (data.status == ElementStatus::enabled) {
        ConfigureAsSource();
        PlayThunderAnim();
      }
    }
  }
  // A collectable twinkles; one under a cover keeps its secret.
  if (data.isConsumable && data.status != ElementStatus::hidden) _parts.animator->Play(shineAnimName);
}

// ---- Named animations, prompts, the bounce ----

void BoardElementLook::PlayGlowing(const std::string& state, Color glow) {
  // An order-match plate already there stays under the animation.
  if (_parts.backImage->Sprite().empty()) {
    _parts.backImage->SetSprite("ui/glow");
    _parts.backImage->SetColor(glow);
  }
  _parts.backImage->SetActive(true);
  _parts.animator->Play(state);
}

void BoardElementLook::PlayThunderAnim() { PlayGlowing(thunderAnimName, board::look::ThunderGlow); }

void BoardElementLook::StopThunderAnim() { _parts.animator->Rebind(); }

void BoardElementLook::PlayExclamationAnim() { PlayGlowing(exclamationAnimName, board::look::ExclamationGlow); }

// The caller passes the tween that belongs to the text, so the open and tap prompts pulse
// independently. The tween pointer doubles as the flag that IsTapTextPulsing and IsOpenTextPulsing
// read.
void BoardElementLook::ShowPulsingText(ui::Text& text, tween::TweenPtr& pulse) {
  tween::KillAndReset(pulse);
  ui::Node& pill = *text.Parent();
  // A pulse killed halfway leaves the pill between 1.0 and 1.1; without this reset the next one
  // would swing from there.
  pill.SetScale(1.0f);
  pill.SetActive(true);
  pulse = ui::DoScale(pill, 1.1f, 0.3);
  pulse->SetEase(tween::Ease::OutSine).SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
}

// Also called when no pulse runs, simply to make sure the pill is hidden.
void BoardElementLook::StopPulsingText(ui::Text& text, tween::TweenPtr& pulse) {
  tween::KillAndReset(pulse);
  ui::Node& pill = *text.Parent();
  pill.SetScale(1.0f);
  pill.SetActive(false);
}

void BoardElementLook::ShowTapAnim() { ShowPulsingText(*_parts.tapText, _tapTextTween); }

void BoardElementLook::HideTapText() { StopPulsingText(*_parts.tapText, _tapTextTween); }

void BoardElementLook::BounceSource() {
  if (_sourceAnim) {
    _sourceAnim->Rewind();
    tween::KillAndReset(_sourceAnim);
  }
  // The bounce swings between the current scale and 1.2, so it has to start from exactly 1.
  _parts._itemIcon->SetScale(1.0f);
  _sourceAnim = ui::DoScale(*_parts._itemIcon, 1.2f, 1.2);
  _sourceAnim->SetEase(tween::Ease::InBounce).SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
}

void BoardElementLook::StopBounce() {
  if (!_sourceAnim) return;
  _sourceAnim->Rewind();
  // The paused tween stays in _sourceAnim until BounceSource or Clear replaces or drops it.
  _sourceAnim->Pause();
}

// ---- Order marks ----

void BoardElementLook::CheckRequirements() {
  const ElementPtr& item = _shown.data;
  // Sources and boxes use the back image for their glow, so they never get the order plate; their
  // marks are left as they are.
  if (!item || item->isSource || (_shown.entry && _shown.entry->isBox)) return;
  SetItemMatchTaskEnabled(_itemInfoSelection && _itemInfoSelection->CheckRequirementMet(item->key, item->level));
}

void BoardElementLook::SetItemMatchTaskEnabled(bool on) {
  _parts.backImage->SetSprite(on ? "ui/tile_match" : "");
  // A glow may have tinted this image before, and the plate must show in its own colours.
  _parts.backImage->SetColor(Color::White());
  _parts.backImage->SetActive(on);
  _parts.checkImage->SetActive(on);
}

// ---- Leaving the board ----

void BoardElementLook::Leave() {
  // Only the box's followers end here; those of the source and bubble timers run on until Clear.
  _parts.animator->Rebind();
  mysteryCompositeDisposable.Clear();
}

void BoardElementLook::Clear() {
  _parts.backImage->SetSprite("");
  _parts.backImage->SetActive(false);
  _parts.checkImage->SetActive(false);
  StopPulsingText(*_parts.tapText, _tapTextTween);
  StopPulsingText(*_parts.openText, _openTextTween);
  if (_sourceAnim) {
    _sourceAnim->Rewind();
    tween::KillAndReset(_sourceAnim);
  }
  StopThunderAnim();
  _parts.animator->Stop();
  sourceCompositeDisposable.Clear();
  bubbleCompositeDisposable.Clear();
  // These tweens must die before the covers are reset below, or a fade still running would go on
  // changing the next item's cover.
  for (auto& t : _coverTweens) t->Kill();
  _coverTweens.clear();
  _parts._itemIcon->SetScale(1.0f);
  _parts.shineImage->SetAlpha(0.0f);
  // The next item this view shows starts from a clean template: no cover, badge or bubble of the last one.
  for (auto* cover : _parts.boxImages) {
    cover->SetActive(false);
    cover->SetAlpha(1.0f);
    cover->SetScale(1.0f);
  }
  HideTimer();
  // Killed before the scale is reset, since a nod still running would overwrite it.
  tween::KillAndReset(_nodTween);
  _parts.content->SetScale(1.0f);
  _parts.bubbleImage->SetActive(false);
  _parts.bubbleTimerIcon->SetActive(false);
  _parts._itemIcon->SetColor(Color::White());
  _parts._itemIcon->SetSprite("");
}

// ---- Covers, bubble and timers ----

void BoardElementLook::ShowCover(CoverLook look, const ElementData& data) {
  switch (look) {
    case CoverLook::Shown: {
      for (auto& t : _coverTweens) t->Kill();
      _coverTweens.clear();
      // The cell picks the cover, so an item gets the same one each time it is shown there. The
      // second modulo keeps a negative sum in range: -3 gives -3, then 1, while a sum of 5 also
      // gives 1.
      const int shown = ((data.xIndex + data.yIndex) % 4 + 4) % 4;
      for (std::size_t i = 0; i < _parts.boxImages.size(); ++i) {
        _parts.boxImages[i]->SetActive(static_cast<int>(i) == shown);
        _parts.boxImages[i]->SetAlpha(1.0f);
        _parts.boxImages[i]->SetScale(1.0f);
      }
      break;
    }
    case CoverLook::BreaksAway:
      for (auto* cover : _parts.boxImages) {
        // Only the cover on show breaks away. It stays active at zero alpha afterwards, until
        // another cover look or Clear resets it.
        if (!cover->ActiveSelf()) continue;
        _coverTweens.push_back(ui::DoFade(*cover, 0.0f, 0.5));
        _coverTweens.push_back(ui::DoScale(*cover, 1.5f, 0.5));
      }
      break;
    case CoverLook::Gone:
      for (auto* cover : _parts.boxImages) cover->SetActive(false);
      break;
  }
}

void BoardElementLook::FollowBubbleTimer(ElementData& data) {
  _parts.bubbleImage->SetActive(true);
  _parts.bubbleTimerIcon->SetActive(true);
  _parts.bubbleTimerFill->SetActive(true);
  // A view shown again must drop its former follower, or two would write the same fill.
  bubbleCompositeDisposable.Clear();
  std::weak_ptr<ui::Node> weak = _view.weak_from_this();
  ui::Image* fill = _parts.bubbleTimerFill;
  bubbleCompositeDisposable.Add(data.bubbleTimeLeft.Subscribe([weak, fill](const std::int32_t& timeLeft) {
    if (timeLeft == 0 || !weak.lock()) return;
    fill->SetFillAmount(1.0f - board::Clamp01(static_cast<float>(timeLeft / GlobalConstant::bubbleCooldown)));
  }));
}

// Follows two values: the time left drives the timer, and the cooled-down signal starts the bounce
// and the glow. Old followers are cleared first, so showing the item again does not double them.
void BoardElementLook::ConfigureAsSource() {
  sourceCompositeDisposable.Clear();
  ElementData& data = *_shown.data;
  std::weak_ptr<ui::Node> weak = _view.weak_from_this();
  sourceCompositeDisposable.Add(data.timeLeft.Subscribe([this, weak](const std::int32_t& timeLeft) {
    // The view may be gone or its item taken away by the time a value arrives, so both are checked
    // before anything is touched.
    if (!weak.lock() || !_shown.data) return;
    // The end of the count only hides the timer; the celebration waits for cooledDown.
    if (timeLeft <= 0) {
      HideTimer();
      return;
    }
    // While time is left the source must not look ready, so bounce, animation, glow and open
    // prompt are withdrawn at every update.
    StopBounce();
    StopThunderAnim();
    _parts.backImage->SetActive(false);
    StopPulsingText(*_parts.openText, _openTextTween);
    // A cooldown of zero or less falls back to the default, which also avoids a division by zero.
    // With 30 left of 120 the fill is 0.25, and it shrinks towards zero.
    const int cooldown = _shown.data->cooldown > 0 ? _shown.data->cooldown : kDefaultCooldownSeconds;
    ShowTimer(timeLeft, board::Clamp01(static_cast<float>(timeLeft) / static_cast<float>(cooldown)));
  }));
  sourceCompositeDisposable.Add(data.cooledDown.Subscribe([this, weak](const bool& done) {
    if (!done || !weak.lock()) return;
    BounceSource();
    PlayThunderAnim();
  }));
}

void BoardElementLook::ShowTimer(std::int32_t timeLeft, float fill) {
  _parts.timerIcon->SetActive(true);
  _parts.timerFill->SetFillAmount(fill);
  _parts.timerText->Parent()->SetActive(true);
  _parts.timerText->SetText(Utils::GenerateShortTimeTextHours(timeLeft));
}

void BoardElementLook::HideTimer() {
  _parts.timerIcon->SetActive(false);
  _parts.timerText->Parent()->SetActive(false);
}

void BoardElementLook::NodAtTap() {
  tween::KillAndReset(_nodTween);
  // Quick taps interrupt one another; without this the next punch would start from a half-finished
  // nod. The content is scaled rather than the view or the icon, which the pops and the bounce
  // scale.
  _parts.content->SetScale(1.0f);
  _nodTween = ui::DoPunchScale(*_parts.content, 0.14f, 0.3);
}

void BoardElementLook::ConfigureAsMysteryBox() {
  ElementData& data = *_shown.data;
  if (!data.mysteryData) return;
  MysteryData& box = *data.mysteryData;
  mysteryCompositeDisposable.Clear();  // configured again after a reveal or a merge: one set of followers
  StopPulsingText(*_parts.openText, _openTextTween);
  StopPulsingText(*_parts.tapText, _tapTextTween);
  // A locked box that is not unlocking asks to be opened, and an unlocked one gets the exclamation
  // glow. One that is unlocking gets neither, as the follower below shows its timer.
  if (box.isLocked && !box.isUnlocking) {
    ShowPulsingText(*_parts.openText, _openTextTween);
  } else if (!box.isLocked) {
    PlayExclamationAnim();
  }
  std::weak_ptr<ui::Node> weak = _view.weak_from_this();
  // Held weakly, so the follower does not keep the box's data alive after the item is gone.
  std::weak_ptr<MysteryData> weakBox = data.mysteryData;
  mysteryCompositeDisposable.Add(box.timeLeft.Subscribe([this, weak, weakBox](const std::int32_t& timeLeft) {
    auto box = weakBox.lock();
    if (!weak.lock() || !box) return;
    if (timeLeft <= 0) {
      HideTimer();
      return;
    }
    StopPulsingText(*_parts.openText, _openTextTween);
    // With no cooldown the divisor is 1, so 5 left gives 5 and is clamped to a full fill.
    const float cooldown = box->cooldown > 0 ? static_cast<float>(box->cooldown) : 1.0f;
    ShowTimer(timeLeft, board::Clamp01(static_cast<float>(timeLeft) / cooldown));
  }));
  // Ignores false. On true the timer makes way for the tap prompt and the glow.
  mysteryCompositeDisposable.Add(box.boxOpened.Subscribe([this, weak](const bool& opened) {
    if (!opened || !weak.lock()) return;
    HideTimer();
    ShowTapAnim();
    PlayExclamationAnim();
  }));
}

}  // namespace plumbelle

#include "board/board_element.h"

#include <algorithm>
#include <cmath>

#include "board/board_geometry.h"
#include "board/board_style.h"
#include "data/global_constant.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/node_tweens.h"

namespace plumbelle {

namespace {

constexpr float kViewSize = board::kCellSize;


// A soft pastel per family for items that have no picture.
Color FamilyTint(ElementKey key) {
  static constexpr Color kTints[] = {Color::Hex(0xF7A8A8), Color::Hex(0xF6C58F), Color::Hex(0xA9DCA1),
                                     Color::Hex(0x9FC5E8), Color::Hex(0xCAB6F0), Color::Hex(0xF3D68C),
                                     Color::Hex(0x9FD9D2), Color::Hex(0xF4B8D3)};
  return kTints[static_cast<std::size_t>(key) % std::size(kTints)];
}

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

// "YellowMysteryBox" -> "Yellow Mystery Box".
std::string FamilyName(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i > 0 && name[i] >= 'A' && name[i] <= 'Z') out += ' ';
    out += name[i];
  }
  return out;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// ---- BoardElement ------------------------------------------------------------------------------------------

BoardElement::BoardElement(std::string name) : ui::Node(std::move(name)) {}

BoardElement::~BoardElement() {
  _glide.Dispose();
  mysteryCompositeDisposable.Dispose();
  sourceCompositeDisposable.Dispose();
  bubbleCompositeDisposable.Dispose();
  _levelUpSubscription.Dispose();
}

void BoardElement::Construct(const BoardElementServices& services) {
  _playerData = &services.playerData;
  _itemInfoSelection = &services.itemInfoSelection;
  _scheduler = &services.scheduler;
  _events = &services.events;
  if (!content) Build();
}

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
  openText = AddPrompt(*content, "Open", "OPEN");
  tapText = AddPrompt(*content, "Tap", "TAP!");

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

Vec2 BoardElement::LocalPosition() const { return board::NodeToPlane(Position()); }
void BoardElement::SetLocalPosition(Vec2 plane) { SetPosition(board::PlaneToNode(plane)); }

bool BoardElement::IsPromptShown(const ui::Text& prompt) { return prompt.ActiveInHierarchy(); }

bool BoardElement::IsSelected() const { return selectedImage && selectedImage->ActiveSelf(); }

bool BoardElement::IsBouncing() const { return _sourceAnim && _sourceAnim->IsPlaying(); }

BoardElement* BoardElement::RememberedSelection(const BoardEvents& events) {
  auto node = events.rememberedSelectionFrame.lock();
  return node ? dynamic_cast<BoardElement*>(node->Parent()) : nullptr;
}

void BoardElement::Remember() { _events->rememberedSelectionFrame = selectedImage->weak_from_this(); }

void BoardElement::HideRememberedFrame() {
  if (auto frame = _events->rememberedSelectionFrame.lock()) frame->SetActive(false);
}

// ---- Pool ----

void BoardElement::OnSpawned(ElementPtr item, ElementInfoPtr entry, BoardElementPool* pool) {
  _elementInfo = std::move(entry);
  _pool = pool;
  _elementData = std::move(item);
  id = _elementData->boardId;
  std::weak_ptr<ui::Node> weak = weak_from_this();
  _levelUpSubscription.Dispose();
  _levelUpSubscription = _elementData->OnLevelUp.Subscribe([this, weak] {
    if (weak.lock()) IncrementLevel();
  });
  _numberOfTaps = 0;
  ElementData& data = *_elementData;
  if (data.isSource && _elementInfo) {
    data.CheckTimer();
    if (_elementInfo->spawns_to_cooldown == "0") {
      data.spawns_to_cooldown = kDefaultChargeTaps;
    } else if (data.spawns_to_cooldown == 0) {
      data.spawns_to_cooldown = ParseDecimal(_elementInfo->spawns_to_cooldown).value_or(0);
    }
    const int cooldown = ParseDecimal(_elementInfo->cooldown_timer).value_or(0);
    data.cooldown = cooldown == 0 ? kDefaultCooldownSeconds : cooldown;
    const int gems = ParseDecimal(_elementInfo->gems_speedup).value_or(0);
    data.gems_to_speedupt = gems == 0 ? kDefaultSpeedUpGems : gems;
    if (!data.isCoolingDown && data.availableTaps == 0) data.availableTaps = 10;
  }
  ConfigureElement();
}

void BoardElement::Dispose() {
  id = -1;
  animator->Rebind();
  mysteryCompositeDisposable.Clear();
  _selectable->Deselect();
  KillHintAnim();
  if (_pool) {
    _pool->Despawn(*this);
  } else {
    OnDespawned();
    SetActive(false);
  }
}

void BoardElement::ClearElement() {
  if (_elementData) _elementData->SpeedUpTimer();
  _numberOfTaps = 0;
  selectedImage->SetActive(false);
  backImage->SetSprite("");
  backImage->SetActive(false);
  checkImage->SetActive(false);
  StopPulsingText(*tapText, _tapTextTween);
  StopPulsingText(*openText, _openTextTween);
  if (_sourceAnim) {
    _sourceAnim->Rewind();
    tween::KillAndReset(_sourceAnim);
  }
  StopThunderAnim();
  animator->Stop();
}

void BoardElement::OnDespawned() {
  ClearElement();
  _glide.Dispose();
  _flying = false;
  Group().SetBlocksRaycasts(true);
  _levelUpSubscription.Dispose();
  sourceCompositeDisposable.Clear();
  bubbleCompositeDisposable.Clear();
  tween::KillAndReset(_popTween);
  for (auto& t : _coverTweens) t->Kill();
  _coverTweens.clear();
  _itemIcon->SetScale(1.0f);
  SetScale(1.0f);
  shineImage->SetAlpha(0.0f);
  // The next item this view shows starts from a clean template: no cover, badge or bubble of the last one.
  for (auto* cover : boxImages) {
    cover->SetActive(false);
    cover->SetAlpha(1.0f);
    cover->SetScale(1.0f);
  }
  timerIcon->SetActive(false);
  bubbleImage->SetActive(false);
  bubbleTimerIcon->SetActive(false);
  _initialXIndex = -1;
  _initialYIndex = -1;
  _itemIcon->SetColor(Color::White());
  _itemIcon->SetSprite("");
  if (onDeselectAction) onDeselectAction(LocalPosition());
  _events->OnDeselection.Raise();
}

// ---- Showing the item ----

void BoardElement::ConfigureElement() {
  if (!_elementData) return;
  ElementData& data = *_elementData;
  const std::optional<std::string> sprite =
      _playerData ? _playerData->TryGetItemSpriteByKey(data.key, data.level) : std::nullopt;
  bubbleImage->SetActive(false);
  const std::string familyName = FamilyName(ToString(data.key));

  switch (data.status) {
    case ElementStatus::hidden: {
      _selectable->SetEnabled(true);
      title->SetActive(false);
      level->SetActive(false);
      _itemIcon->SetActive(false);
      disabledImage->SetActive(true);
      for (auto& t : _coverTweens) t->Kill();
      _coverTweens.clear();
      const int cover = ((data.xIndex + data.yIndex) % 4 + 4) % 4;
      for (std::size_t i = 0; i < boxImages.size(); ++i) {
        boxImages[i]->SetActive(static_cast<int>(i) == cover);
        boxImages[i]->SetAlpha(1.0f);
        boxImages[i]->SetScale(1.0f);
      }
      bubbleTimerIcon->SetActive(false);
      break;
    }
    case ElementStatus::disabled: {
      _selectable->SetEnabled(true);
      title->SetText(familyName);
      level->SetText(std::to_string(data.level));
      title->SetActive(!sprite);
      level->SetActive(!sprite);
      if (sprite) _itemIcon->SetSprite(*sprite);
      // The cover breaks away when a hidden item is revealed.
      for (auto* cover : boxImages) {
        if (!cover->ActiveSelf()) continue;
        _coverTweens.push_back(ui::DoFade(*cover, 0.0f, 0.5));
        _coverTweens.push_back(ui::DoScale(*cover, 1.5f, 0.5));
      }
      _itemIcon->SetActive(true);
      disabledImage->SetActive(true);
      bubbleTimerIcon->SetActive(false);
      break;
    }
    case ElementStatus::enabled: {
      _selectable->SetEnabled(true);
      title->SetActive(true);
      level->SetActive(true);
      title->SetText(familyName);
      _itemIcon->SetActive(true);
      level->SetText(std::to_string(data.level));
      disabledImage->SetActive(false);
      if (data.isBubble) {
        bubbleImage->SetActive(true);
        bubbleTimerIcon->SetActive(true);
        bubbleTimerFill->SetActive(true);
        bubbleCompositeDisposable.Clear();
        std::weak_ptr<ui::Node> weak = weak_from_this();
        ui::Image* fill = bubbleTimerFill;
        bubbleCompositeDisposable.Add(data.bubbleTimeLeft.Subscribe([weak, fill](const std::int32_t& timeLeft) {
          if (timeLeft == 0 || !weak.lock()) return;
          fill->SetFillAmount(1.0f - Clamp01(static_cast<float>(timeLeft / GlobalConstant::bubbleCooldown)));
        }));
      } else {
        bubbleTimerIcon->SetActive(false);
      }
      for (auto* cover : boxImages) cover->SetActive(false);
      if (sprite) {
        _itemIcon->SetSprite(*sprite);
        _itemIcon->SetColor(Color::White());
        title->SetActive(false);
        level->SetActive(false);
      } else {
        _itemIcon->SetSprite("builtin:circle");
        _itemIcon->SetColor(FamilyTint(data.key));
      }
      break;
    }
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

void BoardElement::ConfigureAsSource() {
  sourceCompositeDisposable.Clear();
  ElementData& data = *_elementData;
  std::weak_ptr<ui::Node> weak = weak_from_this();
  sourceCompositeDisposable.Add(data.timeLeft.Subscribe([this, weak](const std::int32_t& timeLeft) {
    if (!weak.lock() || !_elementData) return;
    if (timeLeft <= 0) {
      timerIcon->SetActive(false);
      return;
    }
    StopBounce();
    StopThunderAnim();
    backImage->SetActive(false);
    StopPulsingText(*openText, _openTextTween);
    timerIcon->SetActive(true);
    const int cooldown = _elementData->cooldown > 0 ? _elementData->cooldown : kDefaultCooldownSeconds;
    timerFill->SetFillAmount(Clamp01(static_cast<float>(timeLeft) / static_cast<float>(cooldown)));
  }));
  sourceCompositeDisposable.Add(data.cooledDown.Subscribe([this, weak](const bool& done) {
    if (!done || !weak.lock()) return;
    BounceSource();
    PlayThunderAnim();
  }));
}

void BoardElement::ConfigureAsMysteryBox() {
  ElementData& data = *_elementData;
  if (!data.mystery_data) return;
  MysteryData& box = *data.mystery_data;
  mysteryCompositeDisposable.Clear();  // configured again after a reveal or a merge: one set of followers
  StopPulsingText(*openText, _openTextTween);
  StopPulsingText(*tapText, _tapTextTween);
  if (box.isLocked && !box.isUnlocking) {
    ShowPulsingText(*openText, _openTextTween);
  } else if (!box.isLocked) {
    PlayExclamationAnim();
  }
  std::weak_ptr<ui::Node> weak = weak_from_this();
  std::weak_ptr<MysteryData> weakBox = data.mystery_data;
  mysteryCompositeDisposable.Add(box.timeLeft.Subscribe([this, weak, weakBox](const std::int32_t& timeLeft) {
    auto box = weakBox.lock();
    if (!weak.lock() || !box) return;
    if (timeLeft <= 0) {
      timerIcon->SetActive(false);
      return;
    }
    StopPulsingText(*openText, _openTextTween);
    timerIcon->SetActive(true);
    const float cooldown = box->cooldown > 0 ? static_cast<float>(box->cooldown) : 1.0f;
    timerFill->SetFillAmount(Clamp01(static_cast<float>(timeLeft) / cooldown));
  }));
  mysteryCompositeDisposable.Add(box.boxOpened.Subscribe([this, weak](const bool& opened) {
    if (!opened || !weak.lock()) return;
    timerIcon->SetActive(false);
    ShowTapAnim();
    PlayExclamationAnim();
  }));
}

// ---- Named animations and tweens ----

void BoardElement::PlayThunderAnim() {
  if (backImage->Sprite().empty()) {
    backImage->SetSprite("ui/glow");
    backImage->SetColor(board::look::ThunderGlow);
  }
  backImage->SetActive(true);
  animator->Play(thunderAnimName);
}

void BoardElement::StopThunderAnim() { animator->Rebind(); }

void BoardElement::PlayExclamationAnim() {
  if (backImage->Sprite().empty()) {
    backImage->SetSprite("ui/glow");
    backImage->SetColor(board::look::ExclamationGlow);
  }
  backImage->SetActive(true);
  animator->Play(exclamationAnimName);
}

void BoardElement::ShowPulsingText(ui::Text& text, tween::TweenPtr& pulse) {
  tween::KillAndReset(pulse);
  ui::Node& pill = *text.Parent();
  pill.SetScale(1.0f);
  pill.SetActive(true);
  pulse = ui::DoScale(pill, 1.1f, 0.3);
  pulse->SetEase(tween::Ease::OutSine).SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
}

void BoardElement::StopPulsingText(ui::Text& text, tween::TweenPtr& pulse) {
  tween::KillAndReset(pulse);
  ui::Node& pill = *text.Parent();
  pill.SetScale(1.0f);
  pill.SetActive(false);
}

void BoardElement::ShowTapAnim() { ShowPulsingText(*tapText, _tapTextTween); }

void BoardElement::HideTapText() { StopPulsingText(*tapText, _tapTextTween); }

void BoardElement::BounceSource() {
  if (_sourceAnim) {
    _sourceAnim->Rewind();
    tween::KillAndReset(_sourceAnim);
  }
  _itemIcon->SetScale(1.0f);
  _sourceAnim = ui::DoScale(*_itemIcon, 1.2f, 1.2);
  _sourceAnim->SetEase(tween::Ease::InBounce).SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
}

void BoardElement::StopBounce() {
  if (!_sourceAnim) return;
  _sourceAnim->Rewind();
  _sourceAnim->Pause();
}

void BoardElement::ShowHintAnimation() {
  if (_hintAnim) return;
  const Vec2 centre = _elementData ? board::CellCentre(_elementData->xIndex, _elementData->yIndex) : LocalPosition();
  SetLocalPosition(centre);
  auto seq = tween::NewSequence();
  seq->AppendInterval(0.6);
  auto up = ui::DoMove(*this, board::PlaneToNode(centre + Vec2{0, 20}), 0.15);
  up->SetEase(tween::Ease::OutSine);
  seq->Append(up);
  seq->SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo).SetLink(weak_from_this());
  _hintAnim = seq;
}

void BoardElement::KillHintAnim() {
  if (!_hintAnim) return;
  _hintAnim->Rewind();
  _hintAnim->Kill();
  _hintAnim.reset();
}

void BoardElement::ShowAfterMergeAnimation(std::function<void()> action) {
  KillHintAnim();
  tween::KillAndReset(_popTween);
  SetScale(0.0f);
  _popTween = ui::DoScale(*this, 1.0f, 0.4);
  _popTween->SetEase(tween::Ease::OutBack);
  if (action) action();
}

void BoardElement::PopIn() {
  tween::KillAndReset(_popTween);
  SetScale(0.55f);
  _popTween = ui::DoScale(*this, 1.0f, 0.28);
  _popTween->SetEase(tween::Ease::OutBack);
}

// ---- Glides ----

void BoardElement::SetInitialIndices(int x, int y) {
  _initialXIndex = x;
  _initialYIndex = y;
  CheckNeedMove();
}

void BoardElement::SetInitialIndicesToTarget() {
  if (!_elementData) return;
  _initialXIndex = _elementData->xIndex;
  _initialYIndex = _elementData->yIndex;
}

void BoardElement::CheckNeedMove() {
  if (!_elementData) return;
  const Vec2 target = board::CellCentre(_elementData->xIndex, _elementData->yIndex);
  if (_initialXIndex == _elementData->xIndex && _initialYIndex == _elementData->yIndex) {
    if (Distance(LocalPosition(), target) > kGlideSnapDistance) MoveToTargetIndices(LocalPosition());
    return;
  }
  MoveToTargetIndices(board::CellCentre(_initialXIndex, _initialYIndex));
}

void BoardElement::MoveToTargetIndices(Vec2 from) {
  _glide.Dispose();
  if (!_scheduler) return;
  _selectable->SetEnabled(false);
  // A gliding item lets touches through, so quick taps on a source keep reaching the source.
  Group().SetBlocksRaycasts(false);
  KillHintAnim();
  SetLocalPosition(from);
  auto elapsed = std::make_shared<double>(0.0);
  std::weak_ptr<ui::Node> weak = weak_from_this();
  _glide = _scheduler->EveryUpdate([this, weak, from, elapsed](double dt) {
    if (!weak.lock() || !_elementData) {
      _glide.Dispose();
      return;
    }
    *elapsed += dt;
    const Vec2 target = board::CellCentre(_elementData->xIndex, _elementData->yIndex);
    const double duration = GlobalConstant::GridUpdateAnimDuration;
    if (*elapsed <= duration) {
      SetLocalPosition(Lerp(from, target, Clamp01(static_cast<float>(*elapsed / duration))));
      return;
    }
    _initialXIndex = _elementData->xIndex;
    _initialYIndex = _elementData->yIndex;
    SetLocalPosition(target);
    if (_elementData->status == ElementStatus::enabled) _selectable->SetEnabled(true);
    if (!_flying) Group().SetBlocksRaycasts(true);
    _glide.Dispose();
  });
}

// ---- Gestures ----

void BoardElement::SelectAction() {
  HideRememberedFrame();
  Remember();
  if (_elementData && _elementData->status != ElementStatus::enabled) _selectable->SetEnabled(false);
  if (IsPooled()) {
    Node::SetSortingOrder(kSelectedSortingOrder);
    _events->OnSelectedItem.OnNext({_elementData, _elementInfo, id});
    KillHintAnim();
  }
}

void BoardElement::SelectItem() { SelectAction(); }

void BoardElement::DeselectAction() {
  // The released item shows the shared selection frame.
  HideRememberedFrame();
  Remember();
  // The queue slot is a button-like spot under the board: it never carries the frame.
  if (!_flying && !isUnderBoardAvailableElement) selectedImage->SetActive(true);
  if (_elementData && _elementData->status != ElementStatus::enabled) _selectable->SetEnabled(true);
  if (IsPooled()) {
    if (onDeselectAction) onDeselectAction(LocalPosition());
    if (!_flying) ClearSortingOrder();
  }
}

void BoardElement::OnFingerAction() {
  if (onClickAction) onClickAction();
  if (!ActiveSelf()) return;  // the tap used the item up (the last item of a box)
  if (isUnderBoardAvailableElement) {
    selectedImage->SetActive(false);
  } else if (!_flying && RememberedSelection(*_events) == this) {
    selectedImage->SetActive(true);
  } else if (!_flying) {
    HideRememberedFrame();
    Remember();
    selectedImage->SetActive(true);
  }
  if (_elementData && _elementData->isSource && _elementData->status == ElementStatus::enabled &&
      !isUnderBoardAvailableElement) {
    const bool lockedBox = IsMysteryBoxFamily(_elementData->key) && _elementData->mystery_data &&
                           _elementData->mystery_data->isLocked;
    if (!lockedBox) {
      ++_numberOfTaps;
      if (_numberOfTaps > 3) HideTapText();
    }
  }
  _events->OnSelectedItem.OnNext({_elementData, _elementInfo, id});
}

void BoardElement::ClearSelection() {
  HideRememberedFrame();
  _events->rememberedSelectionFrame.reset();
  selectedImage->SetActive(false);
  _events->OnDeselection.Raise();
}

void BoardElement::SetSortingOrder() {
  _flying = true;
  _selectable->OnDeselect().RemoveAllListeners();
  Group().SetBlocksRaycasts(false);
  selectedImage->SetActive(false);
  Node::SetSortingOrder(kFlyingSortingOrder);
}

void BoardElement::ResetSortingOrderAndDeselect() {
  _flying = false;
  _selectable->OnDeselect().RemoveAllListeners();
  _deselectListener = _selectable->OnDeselect().AddListener([this] { DeselectAction(); });
  ClearSortingOrder();
  _selectable->OnDeselect().Invoke();
}

// ---- Level up, taps, order marks, queue slot ----

void BoardElement::IncrementLevel() {
  if (!_elementData || _elementData->level >= _elementData->maxLevel) return;
  ++_elementData->level;
  // A merge hands the target's board id to the dragged item.
  id = _elementData->boardId;
  SetName("Item_" + std::to_string(id));
  if (_playerData) {
    _elementInfo = _playerData->GetCurrentGameSettings().FindInfoWithKeyLevel(_elementData->key, _elementData->level);
  }
  _events->OnSelectedItem.OnNext({_elementData, _elementInfo, id});
}

int BoardElement::CheckAvailableToSpawn() const { return _elementData ? _elementData->CheckTaps() : 0; }

void BoardElement::DecrementSpawnNumber() {
  if (_elementData) _elementData->DecrementTaps();
}

void BoardElement::CheckRequirements() {
  if (!_elementData || _elementData->isSource || (_elementInfo && _elementInfo->isBox)) return;
  SetItemMatchTaskEnabled(_itemInfoSelection &&
                          _itemInfoSelection->CheckRequirenmentMet(_elementData->key, _elementData->level));
}

void BoardElement::SetItemMatchTaskEnabled(bool on) {
  backImage->SetSprite(on ? "ui/tile_match" : "");
  backImage->SetColor(Color::White());
  backImage->SetActive(on);
  checkImage->SetActive(on);
}

void BoardElement::SetToUnderboardAvailableElement(ElementInfoPtr entry) {
  _elementInfo = std::move(entry);
  if (!_elementInfo) return;
  auto item = std::make_shared<ElementData>();
  item->key = _elementInfo->key;
  item->level = _elementInfo->GetLevel();
  item->maxLevel = _elementInfo->maxLevel;
  item->status = ElementStatus::enabled;
  item->isSource = _elementInfo->isSource;
  // The slot sits where queued items come up from: below the fourth cell of the bottom row.
  item->xIndex = 3;
  item->yIndex = -1;
  _elementData = std::move(item);
  isUnderBoardAvailableElement = true;
  ConfigureElement();
  if (_draggable) _draggable->SetEnabled(false);
}

// ---- BoardElementPool ----------------------------------------------------------------------------------------

BoardElementPool::BoardElementPool(ui::Node& parent, BoardElementServices services, int initialSize)
    : _parent(parent), _services(services) {
  _all.reserve(static_cast<std::size_t>(initialSize));
  for (int i = 0; i < initialSize; ++i) _free.push_back(Make());
}

BoardElement* BoardElementPool::Make() {
  auto* view = _parent.AddChild<BoardElement>("Item");
  view->Construct(_services);
  view->SetActive(false);
  _all.push_back(view);
  return view;
}

BoardElement* BoardElementPool::Create(ElementPtr item, ElementInfoPtr entry) {
  BoardElement* view = nullptr;
  if (_free.empty()) {
    view = Make();
  } else {
    view = _free.back();
    _free.pop_back();
  }
  view->SetName("Item_" + std::to_string(item ? item->boardId : -1));
  // Drawn after the items already on the board, like a freshly made object.
  view->SetAsLastSibling();
  view->SetActive(true);
  view->OnSpawned(std::move(item), std::move(entry), this);
  return view;
}

void BoardElementPool::Despawn(BoardElement& view) {
  view.OnDespawned();
  view.SetActive(false);
  view.SetName("Item");
  view.onDeselectAction = nullptr;
  view.onClickAction = nullptr;
  if (std::find(_free.begin(), _free.end(), &view) == _free.end()) _free.push_back(&view);
}

// ---- OnTapEmptyCells -------------------------------------------------------------------------------------------

void OnTapEmptyCells::Start() {
  if (auto* selectable = GetNode().GetComponent<ui::Selectable>()) {
    selectable->OnSelect().RemoveAllListeners();
    selectable->OnSelect().AddListener([this] { _events.OnEmptyCellsTap.Raise(); });
  }
}

}  // namespace plumbelle

#include "board/board_element.h"

#include "board/board_element_pool.h"

#include <algorithm>
#include <cmath>

#include "board/board_geometry.h"
#include "board/board_style.h"
#include "data/global_constant.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/node_tweens.h"

namespace plumbelle {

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
  _selectionFrame = &services.selectionFrame;
  if (!content) Build();
}

Vec2 BoardElement::LocalPosition() const { return board::NodeToPlane(Position()); }
void BoardElement::SetLocalPosition(Vec2 plane) { SetPosition(board::PlaneToNode(plane)); }

bool BoardElement::IsPromptShown(const ui::Text& prompt) { return prompt.ActiveInHierarchy(); }

bool BoardElement::IsSelected() const { return selectedImage && selectedImage->ActiveSelf(); }

bool BoardElement::IsHeld() const { return _selectable && _selectable->IsSelected(); }

bool BoardElement::IsBouncing() const { return _sourceAnim && _sourceAnim->IsPlaying(); }

BoardElement* BoardElement::RememberedSelection(const SharedSelectionFrame& frame) {
  auto node = frame.remembered.lock();
  return node ? dynamic_cast<BoardElement*>(node->Parent()) : nullptr;
}

void BoardElement::Remember() { _selectionFrame->remembered = selectedImage->weak_from_this(); }

void BoardElement::HideRememberedFrame() {
  if (auto frame = _selectionFrame->remembered.lock()) frame->SetActive(false);
}

void BoardElement::ReportSelected() {
  if (onSelected) onSelected({_elementData, _elementInfo, id});
}

void BoardElement::ReportSelectionCleared() {
  if (onSelectionCleared) onSelectionCleared();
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
    if (weak.lock()) ShowLevelUp();
  });
  _numberOfTaps = 0;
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
  HideTimer();
  tween::KillAndReset(_nodTween);
  content->SetScale(1.0f);
  bubbleImage->SetActive(false);
  bubbleTimerIcon->SetActive(false);
  _initialXIndex = -1;
  _initialYIndex = -1;
  _itemIcon->SetColor(Color::White());
  _itemIcon->SetSprite("");
  if (onDeselectAction) onDeselectAction(LocalPosition());
  ReportSelectionCleared();
}

// ---- Gestures ----

void BoardElement::SelectAction() { Select(true); }

// Chosen for the player (an item placed from the queue): no finger holds it, so it stays in the board's layer,
// below any screen that opens while it is selected.
void BoardElement::SelectItem() { Select(false); }

void BoardElement::Select(bool underFinger) {
  HideRememberedFrame();
  Remember();
  if (_elementData && _elementData->status != ElementStatus::enabled) _selectable->SetEnabled(false);
  if (IsPooled()) {
    if (underFinger) Node::SetSortingOrder(kSelectedSortingOrder);
    ReportSelected();
    KillHintAnim();
  }
}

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
  } else if (!_flying && RememberedSelection(*_selectionFrame) == this) {
    selectedImage->SetActive(true);
  } else if (!_flying) {
    HideRememberedFrame();
    Remember();
    selectedImage->SetActive(true);
  }
  if (_elementData && _elementData->isSource && _elementData->status == ElementStatus::enabled &&
      !isUnderBoardAvailableElement) {
    const bool lockedBox = IsMysteryBoxFamily(_elementData->key) && _elementData->mysteryData &&
                           _elementData->mysteryData->isLocked;
    if (!lockedBox) {
      ++_numberOfTaps;
      if (_numberOfTaps > 3) HideTapText();
    }
  }
  if (_elementData && !isUnderBoardAvailableElement &&
      (_elementData->status != ElementStatus::enabled || (_elementData->isSource && _elementData->isCoolingDown)))
    NodAtTap();
  ReportSelected();
}

void BoardElement::ClearSelection() {
  if (!_flying) ClearSortingOrder();
  HideRememberedFrame();
  _selectionFrame->remembered.reset();
  selectedImage->SetActive(false);
  ReportSelectionCleared();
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

void BoardElement::ShowLevelUp() {
  // A merge hands the target's board id to the dragged item.
  id = _elementData->boardId;
  SetName("Item_" + std::to_string(id));
  if (_playerData) {
    _elementInfo = _playerData->GetCurrentGameSettings().FindInfoWithKeyLevel(_elementData->key, _elementData->level);
  }
  ReportSelected();
}

void BoardElement::CheckRequirements() {
  if (!_elementData || _elementData->isSource || (_elementInfo && _elementInfo->isBox)) return;
  SetItemMatchTaskEnabled(_itemInfoSelection &&
                          _itemInfoSelection->CheckRequirementMet(_elementData->key, _elementData->level));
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
  // The slot sits where queued items come up from: below the last cell of the bottom row, beside the item
  // info bar.
  item->xIndex = 6;
  item->yIndex = -1;
  _elementData = std::move(item);
  isUnderBoardAvailableElement = true;
  ConfigureElement();
  if (_draggable) _draggable->SetEnabled(false);
}

}  // namespace plumbelle

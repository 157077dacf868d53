// BoardElement: the view of one board item and the source of its gestures. It shows the item by its status and
// kind (picture, covers of hidden items, locked veil, bubble, timers, prompts, order-match plate), animates it
// (glides between cells, merge pop, hint bob, source bounce, named animations) and turns select / release / tap
// into the two callbacks the board controller installs. Views are pooled by BoardElementPool; one extra view,
// the queue slot under the board, is not pooled and cannot be dragged.
// Its code: board_element.cpp (life, gestures, selection), board_element_build.cpp (the node parts),
// board_element_look.cpp (what it shows), board_element_motion.cpp (animations and glides).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/board_events.h"
#include "board/board_services.h"
#include "core/element_data.h"
#include "core/element_info.h"
#include "engine/rx/disposable.h"
#include "engine/rx/scheduler.h"
#include "engine/rx/subject.h"
#include "engine/tween/tween.h"
#include "engine/ui/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace plumbelle {

class BoardElementPool;

// The cover over a board item, as its status shows it.
enum class CoverLook {
  Shown,       // one of the covers, picked by the cell, sits over the item
  BreaksAway,  // the cover that was shown fades and grows away (a hidden item revealed)
  Gone,
};

// The selection frame every view of one board shares: the one of the last released or tapped view.
struct SharedSelectionFrame {
  std::weak_ptr<ui::Node> remembered;
};

// What every view of one board shares.
struct BoardElementServices {
  IBoardPlayerData& playerData;
  IItemRequirements& itemInfoSelection;
  rx::Scheduler& scheduler;
  SharedSelectionFrame& selectionFrame;
};

// The nodes a board item's view is made of (built once, named for scripts and tests: "Item_<id>/Icon", ...).
// Read-only from outside: tests and scripts look at what a view shows; only the view changes them.
struct BoardElementParts {
  ui::Node* content = nullptr;  // everything drawn; the animator's target
  ui::Image* backImage = nullptr;
  ui::Image* selectedImage = nullptr;
  ui::Image* _itemIcon = nullptr;
  ui::Text* title = nullptr;
  ui::Text* level = nullptr;
  ui::Image* disabledImage = nullptr;
  std::array<ui::Image*, 4> boxImages{};
  ui::Image* bubbleImage = nullptr;
  ui::Image* timerIcon = nullptr;
  ui::Image* timerFill = nullptr;
  ui::Text* timerText = nullptr;  // the time left, on a pill beside the timer (the pill is its parent)
  ui::Image* bubbleTimerIcon = nullptr;
  ui::Image* bubbleTimerFill = nullptr;
  ui::Text* openText = nullptr;
  ui::Text* tapText = nullptr;
  ui::Image* checkImage = nullptr;
  ui::Image* shineImage = nullptr;
  ui::Animator* animator = nullptr;
  ui::Selectable* _selectable = nullptr;
  ui::Draggable* _draggable = nullptr;
  ui::TapDetector* _fingerTap = nullptr;
};

// The view follows its item and never changes it: every change to the item comes from the rules (BoardRules,
// MergeCore), which the board controller calls on the two callbacks below.
class BoardElement : public ui::Node, private BoardElementParts {
 public:
  using Selection = ItemSelection;

  // Sorting orders: a selected view is drawn above every other item and the clouds, a flying one above all.
  static constexpr int kSelectedSortingOrder = 65;
  static constexpr int kFlyingSortingOrder = 100;
  static constexpr float kGlideSnapDistance = 2.0f;

  inline static const std::string thunderAnimName = "ThunderAnim";
  inline static const std::string exclamationAnimName = "ExclamationAnim";
  inline static const std::string shineAnimName = "ShineElement";

  explicit BoardElement(std::string name = "Item");
  ~BoardElement() override;

  void Construct(const BoardElementServices& services);

  // --- Pool: BoardElementPool hands a view an item and takes it back --------------------------------------
  void OnSpawned(ElementPtr item, ElementInfoPtr entry, BoardElementPool* pool);
  void OnDespawned();
  void Dispose();

  // --- What the board controller asks of a view -----------------------------------------------------------
  void SelectItem();
  void ClearSelection();
  // A collected item flies to the header above everything, reporting no drop; then it lands.
  void SetSortingOrder();
  void ResetSortingOrderAndDeselect();
  void SetToUnderboardAvailableElement(ElementInfoPtr entry);
  void ConfigureElement();
  void PlayThunderAnim();
  void CheckRequirements();
  void SetInitialIndices(int x, int y);
  void CheckNeedMove();
  void SetInitialIndicesToTarget();
  void ShowAfterMergeAnimation(std::function<void()> action);
  // A newly placed item grows out of the cell it came from.
  void PopIn();
  void ShowHintAnimation();
  void KillHintAnim();
  void ShowTapAnim();
  void BounceSource();

  // What the view reports to its board controller, which alone tells the rest of the game.
  std::function<void(Vec2 position)> onDeselectAction;
  std::function<void()> onClickAction;
  // Selected, tapped or up a level; and the selection cleared or the view gone.
  std::function<void(const ItemSelection&)> onSelected;
  std::function<void()> onSelectionCleared;

  // --- What a view shows, for the board controller, tests and scripts --------------------------------------
  int id = -1;
  const ElementPtr& GetData() const { return _elementData; }
  const ElementInfoPtr& TryGetElementInfo() const { return _elementInfo; }
  const BoardElementParts& Parts() const { return *this; }
  bool IsSelected() const;
  // Under the finger: pressed and not yet released (it may be on its way across the board).
  bool IsHeld() const;
  bool IsGliding() const { return !_glide.IsDisposed(); }
  // On its way to the header after a collecting double tap.
  bool IsFlying() const { return _flying; }
  bool IsBouncing() const;
  bool IsHintAnim() const { return _hintAnim != nullptr; }
  // The view's position in the board's plane (y up).
  Vec2 LocalPosition() const;
  int NumberOfTaps() const { return _numberOfTaps; }
  // A prompt shows with its pill (the text's parent).
  static bool IsPromptShown(const ui::Text& prompt);
  bool IsTapTextPulsing() const { return _tapTextTween != nullptr; }
  bool IsOpenTextPulsing() const { return _openTextTween != nullptr; }

  // The view whose selection frame the board's views share (the last released or tapped one), or null.
  static BoardElement* RememberedSelection(const SharedSelectionFrame& frame);

 private:
  void Build();
  void SelectAction();
  void Select(bool underFinger);
  void DeselectAction();
  void OnFingerAction();
  // The item went up a level: the view names its new board id and shows the new entry.
  void ShowLevelUp();
  bool IsPooled() const { return _pool != nullptr; }
  void SetLocalPosition(Vec2 plane);
  void ShowCover(CoverLook look, const ElementData& data);
  void FollowBubbleTimer(ElementData& data);
  void ConfigureAsSource();
  void ConfigureAsMysteryBox();
  void SetItemMatchTaskEnabled(bool on);
  void PlayExclamationAnim();
  void StopThunderAnim();
  void HideTapText();
  void StopBounce();
  void ClearElement();
  void MoveToTargetIndices(Vec2 from);
  void ShowPulsingText(ui::Text& text, tween::TweenPtr& pulse);
  void StopPulsingText(ui::Text& text, tween::TweenPtr& pulse);
  // The cool-down or unlock timer in the bottom-right corner with its time beside it, or neither.
  void ShowTimer(std::int32_t timeLeft, float fill);
  void HideTimer();
  // A tap on an item that cannot act now (covered, locked, cooling down) still answers: the item nods.
  void NodAtTap();
  void Remember();
  void HideRememberedFrame();
  void ReportSelected();
  void ReportSelectionCleared();

  IBoardPlayerData* _playerData = nullptr;
  IItemRequirements* _itemInfoSelection = nullptr;
  rx::Scheduler* _scheduler = nullptr;
  SharedSelectionFrame* _selectionFrame = nullptr;
  BoardElementPool* _pool = nullptr;
  ElementPtr _elementData;
  ElementInfoPtr _elementInfo;
  int _initialXIndex = -1;
  int _initialYIndex = -1;
  bool isUnderBoardAvailableElement = false;
  bool _flying = false;
  std::uint64_t _deselectListener = 0;
  int _numberOfTaps = 0;
  tween::TweenPtr _hintAnim;
  tween::TweenPtr _sourceAnim;
  tween::TweenPtr _openTextTween;
  tween::TweenPtr _tapTextTween;
  tween::TweenPtr _nodTween;
  tween::TweenPtr _popTween;
  std::vector<tween::TweenPtr> _coverTweens;
  rx::CompositeDisposable mysteryCompositeDisposable;
  rx::CompositeDisposable sourceCompositeDisposable;
  rx::CompositeDisposable bubbleCompositeDisposable;
  rx::Disposable _levelUpSubscription;
  rx::Disposable _glide;
};

}  // namespace plumbelle

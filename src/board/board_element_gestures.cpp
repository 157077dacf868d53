// A board item view's gestures: select, release and tap reported to the board controller, the shared
// selection frame, the flight to the header.
#include "board/board_element_gestures.h"

#include "board/board_element_look.h"
#include "board/board_element_motion.h"
#include "core/element_key.h"

namespace plumbelle {

// Turns the finger's events on one view into changes of its frame, sorting order and touch
// blocking, then into calls of whichever report callbacks are set. The views share one remembered
// frame: selecting hides the old one and remembers this view's, while a release or a tap also
// lights it. The shared frame must come through Construct before any gesture, since it is used
// without a null check. While _flying is set, frames stay dark and the raised sorting order is
// kept.
BoardElementGestures::BoardElementGestures(ui::Node& view, const BoardElementParts& parts, const ShownItem& shown,
                                           BoardElementLook& look, BoardElementMotion& motion)
    : _view(view), _parts(parts), _shown(shown), _look(look), _motion(motion) {}

// Each listener list is emptied before its handler is added, so listening again never makes one
// gesture report twice.
void BoardElementGestures::Listen() {
  _parts.selectedImage->SetActive(false);
  _parts._fingerTap->OnFinger().RemoveAllListeners();
  _parts._fingerTap->OnFinger().AddListener([this] { OnFingerAction(); });
  _parts._selectable->OnDeselect().RemoveAllListeners();
  _parts._selectable->OnDeselect().AddListener([this] { DeselectAction(); });
  _parts._selectable->OnSelect().RemoveAllListeners();
  _parts._selectable->OnSelect().AddListener([this] { SelectAction(); });
}

bool BoardElementGestures::IsSelected() const { return _parts.selectedImage && _parts.selectedImage->ActiveSelf(); }

bool BoardElementGestures::IsHeld() const { return _parts._selectable && _parts._selectable->IsSelected(); }

// The reference is weak: once the remembered view is destroyed, the lock fails and there is
// nothing to hide.
void BoardElementGestures::Remember() { _selectionFrame->remembered = _parts.selectedImage->weak_from_this(); }

void BoardElementGestures::HideRememberedFrame() {
  if (auto frame = _selectionFrame->remembered.lock()) frame->SetActive(false);
}

void BoardElementGestures::ReportSelected() {
  if (reports.onSelected) reports.onSelected({_shown.data, _shown.entry, _shown.id});
}

// ---- Select, release, tap ----

void BoardElementGestures::SelectAction() { Select(true); }

void BoardElementGestures::SelectItem() { Select(false); }

void BoardElementGestures::Select(bool underFinger) {
  // The old frame must be hidden before this one is remembered; afterwards nothing would point to
  // it and it would stay lit.
  HideRememberedFrame();
  Remember();
  const ElementPtr& item = _shown.data;
  // Pairs with DeselectAction, which enables the selectable again for the same statuses.
  if (item && item->status != ElementStatus::enabled) _parts._selectable->SetEnabled(false);
  if (_shown.pooled) {
    if (underFinger) _view.SetSortingOrder(kSelectedSortingOrder);
    ReportSelected();
    _motion.KillHintAnim();
  }
}

void BoardElementGestures::DeselectAction() {
  // The released item shows the shared selection frame.
  HideRememberedFrame();
  Remember();
  // The queue slot is a button-like spot under the board: it never carries the frame.
  if (!_flying && !_shown.isUnderBoardAvailableElement) _parts.selectedImage->SetActive(true);
  const ElementPtr& item = _shown.data;
  if (item && item->status != ElementStatus::enabled) _parts._selectable->SetEnabled(true);
  if (_shown.pooled) {
    if (reports.onDeselectAction) reports.onDeselectAction(_motion.LocalPosition());
    // The flag is read after the report, so a handler that starts the flight keeps its order of
    // 100.
    if (!_flying) _view.ClearSortingOrder();
  }
}

void BoardElementGestures::OnFingerAction() {
  if (reports.onClickAction) reports.onClickAction();
  if (!_view.ActiveSelf()) return;  // the tap used the item up (the last item of a box)
  ui::Image& frame = *_parts.selectedImage;
  const bool queueSlot = _shown.isUnderBoardAvailableElement;
  // A queue slot goes dark, a view already remembered just lights up, and another view first takes
  // the shared frame over.
  if (queueSlot) {
    frame.SetActive(false);
  } else if (!_flying && _selectionFrame->remembered.lock().get() == &frame) {
    frame.SetActive(true);
  } else if (!_flying) {
    HideRememberedFrame();
    Remember();
    frame.SetActive(true);
  }
  const ElementPtr& item = _shown.data;
  if (item && item->isSource && item->status == ElementStatus::enabled && !queueSlot) {
    const bool lockedBox = IsMysteryBoxFamily(item->key) && item->mysteryData && item->mysteryData->isLocked;
    if (!lockedBox) {
      ++_numberOfTaps;
      // Taps one to three leave the prompt up; the fourth hides it. Taps on a locked box are not
      // counted.
      if (_numberOfTaps > 3) _look.HideTapText();
    }
  }
  if (item && !queueSlot && (item->status != ElementStatus::enabled || (item->isSource && item->isCoolingDown)))
    _look.NodAtTap();
  ReportSelected();
}

// The remembered frame may belong to another view, so both that one and this view's own are
// hidden.
void BoardElementGestures::ClearSelection() {
  if (!_flying) _view.ClearSortingOrder();
  HideRememberedFrame();
  _selectionFrame->remembered.reset();
  _parts.selectedImage->SetActive(false);
  if (reports.onSelectionCleared) reports.onSelectionCleared();
}

// ---- The flight to the header ----

void BoardElementGestures::SetSortingOrder() {
  _flying = true;
  // Without its listener, a release during the flight cannot reach DeselectAction and be reported
  // as a drop.
  _parts._selectable->OnDeselect().RemoveAllListeners();
  _view.Group().SetBlocksRaycasts(false);
  _parts.selectedImage->SetActive(false);
  _view.SetSortingOrder(kFlyingSortingOrder);
}

void BoardElementGestures::ResetSortingOrderAndDeselect() {
  _flying = false;
  _parts._selectable->OnDeselect().RemoveAllListeners();
  _parts._selectable->OnDeselect().AddListener([this] { DeselectAction(); });
  _view.ClearSortingOrder();
  // Invoked last, with the flag down and the listener back, so DeselectAction runs in full: it
  // lights the frame and reports where the view landed.
  _parts._selectable->OnDeselect().Invoke();
}

// ---- The view's life ----

void BoardElementGestures::Glide(bool gliding) {
  if (gliding) {
    _parts._selectable->SetEnabled(false);
    // A gliding item lets touches through, so quick taps on a source keep reaching the source.
    _view.Group().SetBlocksRaycasts(false);
    return;
  }
  if (_shown.data->status == ElementStatus::enabled) _parts._selectable->SetEnabled(true);
  // A glide that ends during a flight must not make the view touchable again.
  if (!_flying) _view.Group().SetBlocksRaycasts(true);
}

void BoardElementGestures::LetGo() { _parts._selectable->Deselect(); }

void BoardElementGestures::Clear() {
  _numberOfTaps = 0;
  _parts.selectedImage->SetActive(false);
  _flying = false;
  _view.Group().SetBlocksRaycasts(true);
}

// Both reports go out in this order, whether or not the view was held or selected.
void BoardElementGestures::ReportGone() {
  if (reports.onDeselectAction) reports.onDeselectAction(_motion.LocalPosition());
  if (reports.onSelectionCleared) reports.onSelectionCleared();
}

}  // namespace plumbelle

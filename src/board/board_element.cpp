/*
 * Carries a board view through its life: constructed once with the board's services, given an
 * item, kept in step with that item's level, then cleared and handed back to the pool. The item,
 * its entry and its id sit in one shared record that the look, motion and gestures work from, so
 * the record is filled before they are asked to show anything.
 */
#include "board/board_element.h"

#include "board/board_element_pool.h"

namespace plumbelle {

BoardElement::BoardElement(std::string name) : ui::Node(std::move(name)) {}

BoardElement::~BoardElement() { _levelUpSubscription.Dispose(); }

void BoardElement::Construct(const BoardElementServices& services) {
  _playerData = &services.playerData;
  _look.Construct(services.playerData, services.itemInfoSelection);
  _motion.Construct(services.scheduler);
  // The motion tells the gestures when a glide starts and ends.
  _motion.OnGlide([this](bool gliding) { _gestures.Glide(gliding); });
  _gestures.Construct(services.selectionFrame);
  // The nodes are built on the first call only; a later call just renews the services.
  if (!_parts.content) Build();
}

BoardElement* BoardElement::RememberedSelection(const SharedSelectionFrame& frame) {
  // The frame is held weakly and its parent is the view that owns it; if the frame is gone, or its
  // parent is no board element, the answer is null.
  auto node = frame.remembered.lock();
  return node ? dynamic_cast<BoardElement*>(node->Parent()) : nullptr;
}

// ---- Pool ----

void BoardElement::OnSpawned(ElementPtr item, ElementInfoPtr entry, BoardElementPool* pool) {
  _shown.entry = std::move(entry);
  _pool = pool;
  _shown.pooled = pool != nullptr;
  _shown.data = std::move(item);
  _shown.id = _shown.data->boardId;
  std::weak_ptr<ui::Node> weak = weak_from_this();
  // A reused view must stop following its former item before it follows the new one.
  _levelUpSubscription.Dispose();
  _levelUpSubscription = _shown.data->OnLevelUp.Subscribe([this, weak] {
    // The item is shared and may outlive the view, so the weak pointer is checked before the view
    // is touched.
    if (weak.lock()) ShowLevelUp();
  });
  _gestures.ForgetTaps();
  ConfigureElement();
}

void BoardElement::Dispose() {
  // No longer showing an item: the id is reset before the parts let go.
  _shown.id = -1;
  _look.Leave();
  _gestures.LetGo();
  _motion.KillHintAnim();
  if (_pool) {
    _pool->Despawn(*this);
  } else {
    // A view without a pool, such as the queue slot, does its own clearing and hides itself.
    OnDespawned();
    SetActive(false);
  }
}

void BoardElement::OnDespawned() {
  _gestures.Clear();
  _look.Clear();
  _motion.Clear();
  _levelUpSubscription.Dispose();
  _gestures.ReportGone();
}

// ---- The item shown ----

void BoardElement::ConfigureElement() {
  // Does nothing until an item has been set.
  if (!_shown.data) return;
  _parts._selectable->SetEnabled(true);
  _look.Show();
  _motion.PlaceOnItsCell();
}

void BoardElement::ShowLevelUp() {
  // A merge hands the target's board id to the dragged item.
  _shown.id = _shown.data->boardId;
  SetName("Item_" + std::to_string(_shown.id));
  if (_playerData) {
    // The old entry describes the former level, so it is looked up again by key and new level.
    _shown.entry = _playerData->GetCurrentGameSettings().FindInfoWithKeyLevel(_shown.data->key, _shown.data->level);
  }
  _gestures.ReportSelected();
}

void BoardElement::SetToUnderboardAvailableElement(ElementInfoPtr entry) {
  _shown.entry = std::move(entry);
  if (!_shown.entry) return;
  // The slot has no item from the rules, so one is made up from the entry purely for display; it
  // never joins the board's elements here.
  auto item = std::make_shared<ElementData>();
  item->key = _shown.entry->key;
  item->level = _shown.entry->GetLevel();
  item->maxLevel = _shown.entry->maxLevel;
  item->status = ElementStatus::enabled;
  item->isSource = _shown.entry->isSource;
  // The slot sits where queued items come up from: below the last cell of the bottom row, beside the item
  // info bar.
  item->xIndex = 6;
  item->yIndex = -1;
  _shown.data = std::move(item);
  _shown.isUnderBoardAvailableElement = true;
  ConfigureElement();
  // The slot can be selected but not dragged.
  if (_parts._draggable) _parts._draggable->SetEnabled(false);
}

}  // namespace plumbelle

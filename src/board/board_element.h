// BoardElement: one item on the board, made of three parts the view composes — its look (what it shows for the
// item's status and kind), its motion (glides between cells, merge pop, hint bob) and its gestures (select,
// release and tap turned into reports to the board controller). Views are pooled by BoardElementPool; one
// extra view, the queue slot under the board, is not pooled and cannot be dragged.
// Its code: board_element.cpp (life: spawn, level up, return to the pool) and board_element_build.cpp (the
// nodes), board_element_look.*, board_element_motion.*, board_element_gestures.*.
#pragma once

#include <memory>
#include <string>

#include "board/board_element_parts.h"
#include "board/board_element_gestures.h"
#include "board/board_element_look.h"
#include "board/board_element_motion.h"
#include "board/board_services.h"
#include "core/element_data.h"
#include "core/element_info.h"
#include "engine/rx/subscription.h"
#include "engine/rx/scheduler.h"
#include "engine/ui/node.h"

namespace plumbelle {

class BoardElementPool;

// What every view of one board shares.
struct BoardElementServices {
  IBoardPlayerData& playerData;
  IItemRequirements& itemInfoSelection;
  rx::Scheduler& scheduler;
  SharedSelectionFrame& selectionFrame;
};

// The view follows its item and never changes it: every change to the item comes from the rules (BoardRules,
// MergeCore), which the board controller calls on the gestures' reports.
class BoardElement : public ui::Node {
 public:
  explicit BoardElement(std::string name = "Item");
  ~BoardElement() override;

  void Construct(const BoardElementServices& services);

  // --- Pool: BoardElementPool hands a view an item and takes it back --------------------------------------
  void OnSpawned(ElementPtr item, ElementInfoPtr entry, BoardElementPool* pool);
  void OnDespawned();
  void Dispose();

  // --- The item shown ------------------------------------------------------------------------------------
  // Shows the item as it is now, placed on its cell.
  void ConfigureElement();
  // The queue slot shows an entry waiting for a free cell.
  void SetToUnderboardAvailableElement(ElementInfoPtr entry);
  const ElementPtr& GetData() const { return _shown.data; }
  const ElementInfoPtr& TryGetElementInfo() const { return _shown.entry; }

  BoardElementLook& Look() { return _look; }
  const BoardElementLook& Look() const { return _look; }
  BoardElementMotion& Motion() { return _motion; }
  const BoardElementMotion& Motion() const { return _motion; }
  BoardElementGestures& Gestures() { return _gestures; }
  const BoardElementGestures& Gestures() const { return _gestures; }
  // The nodes it is made of, for tests and scripts to look at.
  const BoardElementParts& Parts() const { return _parts; }

  // The view whose selection frame the board's views share (the last released or tapped one), or null.
  static BoardElement* RememberedSelection(const SharedSelectionFrame& frame);

 private:
  void Build();
  // The item went up a level: the view names its new board id and shows the new entry.
  void ShowLevelUp();

  IBoardPlayerData* _playerData = nullptr;
  BoardElementPool* _pool = nullptr;
  BoardElementParts _parts;
  ShownItem _shown;
  BoardElementLook _look{*this, _parts, _shown};
  BoardElementMotion _motion{*this, _shown};
  BoardElementGestures _gestures{*this, _parts, _shown, _look, _motion};
  rx::Subscription _levelUpSubscription;
};

}  // namespace plumbelle

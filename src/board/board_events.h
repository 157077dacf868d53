// BoardEvents: what the attached board tells the rest of the game (item info bar, item chain popup, tutorial,
// order tracker), and the selection its views share. The attached board owns one and hands it to its views,
// its controller and whoever listens; listening gives scoped handles.
#pragma once

#include <memory>

#include "core/element_data.h"
#include "core/element_info.h"
#include "core/merge_result.h"
#include "engine/rx/signal.h"

namespace plumbelle {

namespace ui {
class Node;
}

// An item was selected, tapped or went up a level.
struct ItemSelection {
  ElementPtr item;
  ElementInfoPtr entry;
  int boardId = -1;
};

// A locked mystery box was double-tapped and started to open.
struct BoxDoubleTap {
  ElementPtr item;
  ElementInfoPtr entry;
  int boardId = -1;
};

struct BoardEvents {
  rx::Signal<ItemSelection> OnSelectedItem;
  // The selection was cleared or the selected view left.
  rx::Signal<> OnDeselection;
  // A press on the board that hit no item.
  rx::Signal<> OnEmptyCellsTap;
  rx::Signal<BoxDoubleTap> OnDoubleTapBox;
  // The order marks on the items may be out of date (a bubble was bought).
  rx::Signal<> OnRequirementsNeedSet;
  rx::Signal<MergedElement> OnMergedElement;

  // The selection frame every view of this board shares: the one of the last released or tapped view.
  std::weak_ptr<ui::Node> rememberedSelectionFrame;
};

}  // namespace plumbelle

// BoardEvents: what the attached board tells the rest of the game (item info bar, item chain popup, order
// tracker). Listen-only: the board controller (GameGrid) owns the signals behind them and is the only one that
// raises them; its item views report to it. Merges are the merge engine's own event (MergeCore::OnMergedElement).
#pragma once

#include "core/element_data.h"
#include "core/element_info.h"
#include "engine/rx/signal.h"

namespace plumbelle {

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

// The signals a board controller raises; BoardEvents is their listening face.
struct BoardSignals {
  rx::Signal<ItemSelection> selectedItem;
  rx::Signal<> deselection;
  rx::Signal<BoxDoubleTap> doubleTapBox;
  rx::Signal<> requirementsNeedSet;
};

struct BoardEvents {
  explicit BoardEvents(BoardSignals& signals)
      : OnSelectedItem(signals.selectedItem),
        OnDeselection(signals.deselection),
        OnDoubleTapBox(signals.doubleTapBox),
        OnRequirementsNeedSet(signals.requirementsNeedSet) {}

  rx::Sink<ItemSelection> OnSelectedItem;
  // The selection was cleared or the selected view left.
  rx::Sink<> OnDeselection;
  rx::Sink<BoxDoubleTap> OnDoubleTapBox;
  // The order marks on the items may be out of date (a bubble was bought).
  rx::Sink<> OnRequirementsNeedSet;
};

}  // namespace plumbelle

// What the three parts of a board item view (look, motion, gestures) share: the nodes the view is made of and
// the item it shows.
#pragma once

#include <array>
#include <memory>

#include "core/element_data.h"
#include "core/element_info.h"
#include "engine/ui/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/node.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace plumbelle {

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

// The item a view shows; only the view itself changes which.
struct ShownItem {
  ElementPtr data;
  ElementInfoPtr entry;
  int id = -1;  // the item's board id while shown, -1 otherwise
  bool isUnderBoardAvailableElement = false;  // the queue slot under the board
  bool pooled = false;                        // handed out by the board's pool (the queue slot is not)
};

// The selection frame every view of one board shares: the one of the last released or tapped view.
struct SharedSelectionFrame {
  std::weak_ptr<ui::Node> remembered;
};

}  // namespace plumbelle

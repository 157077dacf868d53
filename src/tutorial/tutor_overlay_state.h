// What the tutorial overlay shows, as plain values: whether the overlay and its arrow are up, which mode the
// overlay is in, where the arrow points and how it moves, and the area left clear for the player. The overlay
// view and the arrow view follow these values; scripts read them from the dump.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/core_utils.h"
#include "engine/gfx/geometry.h"

namespace plumbelle {

enum class ArrowPosition : std::int32_t { top = 0, bottom = 1, left = 2, right = 3 };

// off: nothing shown. merging: waits for a board event, its own touches ignored, board gestures through.
// highlight: only the listed buttons get a tap, board gestures off. message: any touch closes it.
// blocking: swallows every touch.
enum class OverlayMode { off, merging, highlight, message, blocking };

const char* ToString(ArrowPosition position);
const char* ToString(OverlayMode mode);

// How the arrow picture turns and bobs for each side it points from. The picture points up and to the right
// when not turned; rotations are counter-clockwise on screen, the bob moves along the given canvas offset
// (y down) and back, 0.5 s each way, without end.
struct ArrowDirection {
  float rotation;  // degrees, counter-clockwise
  Vec2 bob;        // canvas units
  bool resetAnchoredPosition;
};
ArrowDirection ArrowDirectionOf(ArrowPosition position);

struct ArrowPlacement {
  enum class Kind {
    none,       // never placed
    direction,  // points at `from` from the side `direction`, bobbing (a highlight)
    pulse,      // sits on `from` and pulses (a tap guide)
    slide       // slides from `from` to `to` over and over (a merge guide)
  };
  Kind kind = Kind::none;
  Vec2 from;  // canvas units
  Vec2 to;
  ArrowPosition direction = ArrowPosition::top;
  Vec2 pivot{0.5f, 0.5f};
  // The board cells behind `from` and `to`, when the arrow points at cells.
  CellIndex fromCell = kNoCell;
  CellIndex toCell = kNoCell;
  // Counts placements, so placing the arrow where it already is still restarts its animation.
  std::uint64_t serial = 0;
  bool operator==(const ArrowPlacement&) const = default;
};

struct TutorOverlayState {
  bool overlay = false;
  bool arrow = false;
  bool highlightImage = false;
  bool blocking = false;
  bool merging = false;
  bool hardTutorial = false;
  bool sendToBack = false;  // a highlight of something in the board's plane goes behind the screens
  int targets = 0;  // objects a highlight lets through
  // The canvas rectangle of the first highlighted object, which the overlay leaves clear.
  std::optional<Rect> highlighted;
  std::string highlightedName;
  bool operator==(const TutorOverlayState&) const = default;

  OverlayMode Mode() const;
};

}  // namespace plumbelle

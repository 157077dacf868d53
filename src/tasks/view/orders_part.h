// The orders and the story in the game scene: the order tracker on the board, the order bookkeeping behind
// the board's order-match marks, the task list with its cards, the story popups and the bottom bar. Added to
// the application's scene parts; it needs the attached board.
#pragma once

#include "app/scene_parts.h"

namespace plumbelle {

namespace runtime {
class Runtime;
}

// With a runtime, scripted runs also get "give FAMILY LEVEL [COUNT]": that many items of the family and
// level arrive on the first free cells, as if spawned (QA and the scripted story days use it).
GameScenePart CreateOrdersPart(runtime::Runtime* scripts = nullptr);

}  // namespace plumbelle

// The guided first play as a part of the game scene: it links the tutorial to the board, the bottom bar,
// the task list and the story dialog, adds "tutorial" to the dump and, for scripts, "follow-arrow": the
// gesture a player following the arrow makes (the shown merge, the tap on the shown cell, the tap on the
// highlighted button). Added to the application's scene parts after the orders.
#pragma once

#include "app/scene_parts.h"

namespace plumbelle {

namespace runtime {
class Runtime;
}

GameScenePart CreateTutorialPart(runtime::Runtime* scripts = nullptr);

}  // namespace plumbelle

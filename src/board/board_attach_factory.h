// The board's entry into the game scene: a factory the application calls with the scene's services. It makes
// the merge engine for the scene, reads the cloud layout from the content folder and builds the board view; the
// returned handle keeps all of it until the scene unloads. It also lets scripts find board cells.
#pragma once

#include <filesystem>

#include "app/board_attach.h"
#include "build_settings.h"

namespace plumbelle {

BoardFactory CreateBoardAttachFactory(std::filesystem::path contentDir = std::filesystem::path(build::kSourceDir) /
                                                                         "content");

}  // namespace plumbelle

// Where the merge board joins the game scene. The game scene makes the node "Game/Board" (the space between
// the header and the bottom of the screen) and, when a board factory was set on the application, calls it
// once with everything the board needs; what it returns lives as long as the scene. Without a factory the
// scene shows an empty board of tiles.
#pragma once

#include <functional>
#include <memory>

#include "board/board_services.h"

namespace plumbelle {

namespace runtime {
class Runtime;
}
namespace ui {
class Node;
}
class MainScreenNavigationSystem;
class HeaderView;
class NavigationSystem;
class PreferenceHelper;
class Random;
struct SharedValues;

struct BoardAttachContext {
  ui::Node& boardRoot;  // "Game/Board"
  runtime::Runtime& runtime;
  IBoardPlayerData& playerData;
  IBoardHost& host;  // out-of-energy popup, header flight targets, sounds
  MainScreenNavigationSystem& screens;
  HeaderView& header;
  SharedValues& shared;
  PreferenceHelper& preferences;
  Random& random;
};

// Builds the board in `context.boardRoot`; the result is kept alive until the game scene unloads.
using BoardFactory = std::function<std::shared_ptr<void>(BoardAttachContext& context)>;

}  // namespace plumbelle

// The source tree keeps its layers (app on top, then the views, then the engine and the platform side by side,
// the model, the base) and no two folders include each other in a circle. Reads every header and source under
// src/.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "layout/layers.h"
#include "support/temp_dir.h"

namespace plumbelle::layout {
namespace {

// Every entry starts with its own line break, so a list streamed after a failure message begins
// below it, and an empty list adds nothing.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += "\n  " + line;
  return text;
}

const fs::path kSrc = fs::path(PLUMBELLE_SOURCE_DIR) / "src";

TEST(Layers, EveryIncludeGoesDownALayer) {
  // An empty list of breaches also comes from reading no includes at all, so this floor keeps a
  // wrong folder or a broken include pattern from passing as a clean tree.
  ASSERT_GT(ReadIncludes(kSrc).size(), 1000u);
  const auto wrong = LayerBreaches(kSrc);
  EXPECT_TRUE(wrong.empty()) << Lines(wrong);
}

TEST(Layers, NoTwoFoldersIncludeEachOtherInACircle) {
  // The search stops at the first circle, so breaking that one can bring up another on the next
  // run.
  const auto circle = FolderCircle(kSrc);
  EXPECT_TRUE(circle.empty()) << "folders include each other in a circle:" << Lines(circle);
}

// The check itself, on a small tree with one fault of each kind.
class LayerCheckOnASmallTree : public testing::Test {
 protected:
  void Write(const std::string& file, const std::string& text) {
    // For a file at the root, such as main.cpp, the parent is the temporary folder itself, which
    // create_directories accepts as already there.
    fs::create_directories((_dir / file).parent_path());
    // The unnamed stream closes at the end of the statement, so the text is on file before a check
    // reads it; writing the same path again replaces the old text.
    std::ofstream(_dir / file) << text;
  }
  const fs::path& Src() const { return _dir.Path(); }

 private:
  test::TempDir _dir{"plumbelle-layout"};
};

TEST_F(LayerCheckOnASmallTree, FindsEveryKindOfBreach) {
  // engine/rx counts as base despite its place under engine/, so the model may include it.
  Write("core/item.h", "#pragma once\n#include <string>\n#include \"engine/rx/subject.h\"\n");
  Write("engine/rx/subject.h", "#pragma once\n#include <vector>\n");
  Write("engine/gfx/color.h", "#pragma once\n");
  Write("engine/ui/node.h", "#include \"engine/gfx/color.h\"\n#include \"engine/rx/subject.h\"\n#include <SDL.h>\n");
  Write("platform/prefs/file.h", "#include \"core/item.h\"\n");
  Write("board/grid.h", "#include \"core/item.h\"\n#include \"engine/ui/node.h\"\n");
  Write("app/scene.h", "#include \"board/grid.h\"\n#include \"platform/prefs/file.h\"\n#include <SDL.h>\n");
  // The colour header is the one engine header the model may include.
  Write("data/game.h", "#include \"core/item.h\"\n#include \"engine/gfx/color.h\"\n");
  Write("main.cpp", "#include \"app/scene.h\"\n");
  EXPECT_THAT(LayerBreaches(Src()), testing::IsEmpty());
  EXPECT_THAT(FolderCircle(Src()), testing::IsEmpty());

  // The odd spacing shows that the pattern still finds such a directive. SDL.h needs no file here
  // because SDL names are judged before the lookup in the tree.
  Write("data/save.cpp", "#include \"data/game.h\"\n  #  include <SDL.h>\n#include \"platform/prefs/file.h\"\n");
  Write("tasks/order.h", "#include \"engine/ui/node.h\"\n#include \"board/grid.h\"\n");
  Write("screens/popup.cpp", "#include \"platform/prefs/file.h\"\n#include \"app/scene.h\"\n");
  Write("engine/input/touch.h", "#include \"core/item.h\"\n#include \"platform/prefs/file.h\"\n");
  Write("platform/store/sheet.cpp", "#include \"engine/ui/node.h\"\n");
  // The include itself would be fine for the model; it is needed because a folder is only noticed
  // through the includes its files make.
  Write("extras/thing.h", "#include \"core/item.h\"\n");
  EXPECT_THAT(LayerBreaches(Src()),
              testing::UnorderedElementsAre("data/save.cpp includes SDL.h (SDL in the model)",
                                            "data/save.cpp includes platform/prefs/file.h (model on platform)",
                                            "tasks/order.h includes engine/ui/node.h (model on engine)",
                                            "tasks/order.h includes board/grid.h (model on game)",
                                            "screens/popup.cpp includes platform/prefs/file.h (game on platform)",
                                            "screens/popup.cpp includes app/scene.h (game on app)",
                                            "engine/input/touch.h includes core/item.h (engine on model)",
                                            "engine/input/touch.h includes platform/prefs/file.h (engine on platform)",
                                            "platform/store/sheet.cpp includes engine/ui/node.h (platform on engine)",
                                            "extras/ is in no layer"));
}

TEST_F(LayerCheckOnASmallTree, FindsACircleOfSubFoldersInOneLayer) {
  Write("engine/ui/selectable.h", "#include \"engine/ui/gesture.h\"\n");
  Write("engine/ui/gesture.h", "#pragma once\n");
  // Both includes give the single edge engine/input to engine/ui, and selectable.h stays inside
  // its folder, so there is no way back yet.
  Write("engine/input/touch.h", "#include \"engine/ui/node.h\"\n#include \"engine/ui/gesture.h\"\n");
  Write("engine/ui/node.h", "#pragma once\n");
  EXPECT_THAT(FolderCircle(Src()), testing::IsEmpty());

  Write("engine/input/gesture.h", "#pragma once\n");
  // This replaces the earlier selectable.h and adds the edge from engine/ui to engine/input. Both
  // are engine folders, so the layer rule alone would allow it.
  Write("engine/ui/selectable.h", "#include \"engine/input/gesture.h\"\n");
  // Folders are visited in name order, so the circle starts at engine/input. Each edge keeps its
  // first include in sorted order: gesture.h, not node.h, stands for touch.h.
  EXPECT_THAT(FolderCircle(Src()), testing::ElementsAre("engine/input/touch.h includes engine/ui/gesture.h",
                                                        "engine/ui/selectable.h includes engine/input/gesture.h"));
}

TEST_F(LayerCheckOnASmallTree, TheGraphStacksTheFoldersByLayer) {
  // With no includes of its own, core/ enters the graph only as the target of scene.h, and so has
  // no outgoing arrow.
  Write("core/item.h", "#pragma once\n");
  Write("app/scene.h", "#include \"core/item.h\"\n");
  const std::string dot = FolderGraphDot(Src());
  EXPECT_THAT(dot, testing::HasSubstr("\"app/\" -> \"core/\";"));
  EXPECT_THAT(dot, testing::HasSubstr("label=\"model\""));
  EXPECT_THAT(dot, testing::Not(testing::HasSubstr("\"core/\" ->")));
}

}  // namespace
}  // namespace plumbelle::layout

// The source tree keeps its layers: the model (core, data, tasks, economy and the analytics rules) includes no
// SDL, engine UI or platform header, and no two folders include each other in a circle. Reads every header
// and source under src/.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace plumbelle {
namespace {

namespace fs = std::filesystem;

// The folders the check knows, most specific first: a file belongs to the first one its path starts with.
const std::vector<std::string> kFolders = {"app/analytics", "tasks/view", "tasks/orders", "economy/view",
                                           "core",          "data",       "tasks",        "economy",
                                           "platform",      "engine",     "board",        "screens",
                                           "tutorial",      "app"};
const std::set<std::string> kModel = {"core", "data", "tasks", "tasks/orders", "economy", "app/analytics"};

// What the model may include of the engine and the screens: the base layer, the colour (a plain value type
// shared with the views) and the screen key (plain types: a view-model header names its screen).
bool ModelMayInclude(const std::string& header) {
  for (const char* allowed : {"engine/rx/", "engine/time/", "engine/log/", "engine/random/"})
    if (header.starts_with(allowed)) return true;
  return header == "engine/gfx/color.h" || header == "screens/screen_key.h";
}

std::string FolderOf(const std::string& path) {
  for (const auto& folder : kFolders)
    if (path.starts_with(folder + "/")) return folder;
  return {};
}

struct Include {
  std::string file;
  std::string header;
};

std::map<std::string, std::vector<Include>> ReadIncludes(const fs::path& src) {
  std::map<std::string, std::vector<Include>> byFolder;
  const std::regex include(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string relative = fs::relative(entry.path(), src).generic_string();
    const std::string folder = FolderOf(relative);
    if (folder.empty()) continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch match;
    while (std::getline(in, line))
      if (std::regex_search(line, match, include)) byFolder[folder].push_back({relative, match[1]});
  }
  return byFolder;
}

// "<file> includes <header>" for every include of a model folder that reaches SDL, the engine beyond the base
// layer, the platform or a view folder.
std::vector<std::string> ModelLayerBreaches(const fs::path& src) {
  std::vector<std::string> wrong;
  const auto includes = ReadIncludes(src);
  for (const auto& folder : kModel) {
    if (!includes.count(folder)) continue;
    for (const auto& [file, header] : includes.at(folder)) {
      const bool sdl = header.starts_with("SDL");
      const bool engine = header.starts_with("engine/") && !ModelMayInclude(header);
      const bool platform = header.starts_with("platform/");
      const bool view = FolderOf(header) != "" && !kModel.count(FolderOf(header)) && !header.starts_with("engine/") &&
                        !header.starts_with("platform/") && !ModelMayInclude(header);
      if (sdl || engine || platform || view) wrong.push_back(file + " includes " + header);
    }
  }
  return wrong;
}

// The first circle of folders found, one "<file> includes <header>" per step; empty when there is none.
std::vector<std::string> FolderCircle(const fs::path& src) {
  std::map<std::string, std::map<std::string, std::string>> edges;  // from -> to -> an example include
  for (const auto& [folder, list] : ReadIncludes(src)) {
    for (const auto& [file, header] : list) {
      const std::string to = FolderOf(header);
      if (to.empty() || to == folder) continue;
      if (header == "screens/screen_key.h") continue;  // plain types that include nothing of the tree
      edges[folder].emplace(to, file + " includes " + header);
    }
  }
  // Depth-first search for a back edge.
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::vector<std::string> path;
  std::vector<std::string> circle;
  std::function<bool(const std::string&)> visit = [&](const std::string& node) {
    state[node] = 1;
    path.push_back(node);
    for (const auto& [to, example] : edges[node]) {
      if (state[to] == 1) {
        auto start = std::find(path.begin(), path.end(), to);
        for (auto it = start; it != path.end(); ++it) {
          const std::string& next = (it + 1 == path.end()) ? to : *(it + 1);
          circle.push_back(edges[*it][next]);
        }
        return true;
      }
      if (state[to] == 0 && visit(to)) return true;
    }
    path.pop_back();
    state[node] = 2;
    return false;
  };
  for (const auto& folder : kFolders)
    if (state[folder] == 0 && visit(folder)) break;
  return circle;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += "\n  " + line;
  return text;
}

const fs::path kSrc = fs::path(PLUMBELLE_SOURCE_DIR) / "src";

TEST(Layers, TheModelIncludesNoSdlEngineUiOrPlatformHeader) {
  ASSERT_FALSE(ReadIncludes(kSrc).empty());
  const auto wrong = ModelLayerBreaches(kSrc);
  EXPECT_TRUE(wrong.empty()) << Lines(wrong);
}

TEST(Layers, NoTwoFoldersIncludeEachOtherInACircle) {
  const auto circle = FolderCircle(kSrc);
  EXPECT_TRUE(circle.empty()) << "folders include each other in a circle:" << Lines(circle);
}

// The check itself, on a small tree with one fault of each kind.
TEST(Layers, TheCheckFindsABreachAndACircleInASmallTree) {
  test::TempDir dir("plumbelle-layout");
  const auto write = [&](const std::string& file, const std::string& text) {
    fs::create_directories((dir / file).parent_path());
    std::ofstream(dir / file) << text;
  };
  write("data/game.h", "#pragma once\n#include \"core/item.h\"\n#include \"engine/rx/subject.h\"\n");
  write("core/item.h", "#pragma once\n#include <string>\n");
  EXPECT_TRUE(ModelLayerBreaches(dir.Path()).empty());
  EXPECT_TRUE(FolderCircle(dir.Path()).empty());

  write("data/save.cpp", "#include \"data/game.h\"\n  #  include <SDL.h>\n#include \"platform/prefs/file.h\"\n");
  write("tasks/order.h", "#include \"engine/ui/node.h\"\n#include \"board/grid.h\"\n");
  EXPECT_THAT(ModelLayerBreaches(dir.Path()),
              testing::UnorderedElementsAre("data/save.cpp includes SDL.h", "data/save.cpp includes platform/prefs/file.h",
                                            "tasks/order.h includes engine/ui/node.h",
                                            "tasks/order.h includes board/grid.h"));

  write("board/grid.h", "#include \"app/scene.h\"\n");
  write("app/scene.h", "#include \"tasks/order.h\"\n");
  EXPECT_THAT(FolderCircle(dir.Path()),
              testing::ElementsAre("tasks/order.h includes board/grid.h", "board/grid.h includes app/scene.h",
                                   "app/scene.h includes tasks/order.h"));
}

}  // namespace
}  // namespace plumbelle

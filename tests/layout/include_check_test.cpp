// The source tree keeps its layers: the model (core, data, tasks, economy and the analytics rules) includes no
// SDL, engine UI or platform header, and no two folders include each other in a circle. Reads every header
// and source under src/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace plumbelle {
namespace {

namespace fs = std::filesystem;

// The folders the check knows, most specific first: a file belongs to the first one its path starts with.
const std::vector<std::string> kFolders = {"app/analytics", "tasks/view", "economy/view", "core",   "data",
                                           "tasks",         "economy",    "platform",     "engine", "board",
                                           "screens",       "tutorial",   "app"};
const std::set<std::string> kModel = {"core", "data", "tasks", "economy", "app/analytics"};

// What the model may include of the engine and the screens: the base layer, two plain value types shared with
// the views, and the screen key (plain types: a view-model header names its screen).
bool ModelMayInclude(const std::string& header) {
  for (const char* allowed : {"engine/rx/", "engine/time/", "engine/log/", "engine/random/"})
    if (header.starts_with(allowed)) return true;
  return header == "engine/gfx/color.h" || header == "engine/gfx/geometry.h" || header == "screens/screen_key.h";
}

// Interfaces the model reads that still live under platform/ (the platform implements them; they are to
// move into the model like economy/store_interface.h). Nothing may join this list.
const std::set<std::pair<std::string, std::string>> kModelInterfacesUnderPlatform = {
    {"data", "platform/backend/backend.h"},
    {"data", "platform/prefs/preference_store.h"},
    {"app/analytics", "platform/analytics/analytics_sink.h"},
    {"app/analytics", "platform/analytics/event_log.h"},
};

// Include edges that still close a circle, each to go: the game scene builds the economy's screens itself
// instead of receiving them as a scene part; the order models read the whole game state, which holds the
// story record they belong to.
const std::set<std::pair<std::string, std::string>> kKnownCircleEdges = {{"app", "economy/view"}, {"tasks", "data"}};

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

const fs::path kSrc = fs::path(PLUMBELLE_SOURCE_DIR) / "src";

TEST(Layers, TheModelIncludesNoSdlEngineUiOrPlatformHeader) {
  const auto includes = ReadIncludes(kSrc);
  ASSERT_FALSE(includes.empty());
  std::vector<std::string> wrong;
  for (const auto& folder : kModel) {
    if (!includes.count(folder)) continue;
    for (const auto& [file, header] : includes.at(folder)) {
      const bool sdl = header.starts_with("SDL");
      const bool engine = header.starts_with("engine/") && !ModelMayInclude(header);
      const bool platform = header.starts_with("platform/") && !kModelInterfacesUnderPlatform.count({folder, header});
      const bool view = FolderOf(header) != "" && !kModel.count(FolderOf(header)) && !header.starts_with("engine/") &&
                        !header.starts_with("platform/") && !ModelMayInclude(header);
      if (sdl || engine || platform || view) wrong.push_back(file + " includes " + header);
    }
  }
  EXPECT_TRUE(wrong.empty()) << [&] {
    std::string text;
    for (const auto& w : wrong) text += "\n  " + w;
    return text;
  }();
}

TEST(Layers, NoTwoFoldersIncludeEachOtherInACircle) {
  std::map<std::string, std::map<std::string, std::string>> edges;  // from -> to -> an example file
  for (const auto& [folder, list] : ReadIncludes(kSrc)) {
    for (const auto& [file, header] : list) {
      const std::string to = FolderOf(header);
      if (to.empty() || to == folder || kKnownCircleEdges.count({folder, to})) continue;
      if (kModelInterfacesUnderPlatform.count({folder, header})) continue;  // counted as the model's own
      if (header == "screens/screen_key.h") continue;  // plain types that include nothing of the tree
      edges[folder].emplace(to, file + " includes " + header);
    }
  }
  // Depth-first search for a back edge; the path found is reported with one include per step.
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::vector<std::string> path;
  std::string circle;
  std::function<bool(const std::string&)> visit = [&](const std::string& node) {
    state[node] = 1;
    path.push_back(node);
    for (const auto& [to, example] : edges[node]) {
      if (state[to] == 1) {
        auto start = std::find(path.begin(), path.end(), to);
        for (auto it = start; it != path.end(); ++it) {
          const std::string& next = (it + 1 == path.end()) ? to : *(it + 1);
          circle += "\n  " + edges[*it][next];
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
  EXPECT_TRUE(circle.empty()) << "folders include each other in a circle:" << circle;
}

TEST(Layers, TheKnownExceptionsStillExist) {
  // An exception that is no longer needed leaves the lists, so the check stays as strict as the tree allows.
  const auto includes = ReadIncludes(kSrc);
  auto found = [&](const std::string& folder, auto&& matches) {
    if (!includes.count(folder)) return false;
    return std::any_of(includes.at(folder).begin(), includes.at(folder).end(), matches);
  };
  for (const auto& [folder, header] : kModelInterfacesUnderPlatform)
    EXPECT_TRUE(found(folder, [&](const Include& i) { return i.header == header; })) << folder << " -> " << header;
  for (const auto& [from, to] : kKnownCircleEdges)
    EXPECT_TRUE(found(from, [&](const Include& i) { return FolderOf(i.header) == to; })) << from << " -> " << to;
}

}  // namespace
}  // namespace plumbelle

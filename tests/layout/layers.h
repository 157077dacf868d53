// The source tree's layers, read from its includes. Every folder under src/ (sub-folders apart: engine/ui is
// not engine/input) belongs to one layer, and a layer includes only its own and the ones below it:
//
//   app          the composition root: builds everything and hands each part what it needs
//   game         the views and screens (board, screens, tutorial, tasks/view, economy/view)
//   engine       our SDL layer (ui, input, gfx, audio, tween, runtime)   platform   outside services
//   model        rules, state and persistence (core, data, tasks, economy, analytics)
//   base         rx, time, log, random
//
// engine and platform stand side by side: neither includes the other. Only the engine and the app see SDL;
// the model may also include the colour (a plain value type the views share). On top of the layers, no two
// folders include each other in a circle. Used by the layer test and by the include graph printer.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace plumbelle::layout {

namespace fs = std::filesystem;

enum class Layer { base, model, platform, engine, game, app, none };

inline const char* LayerName(Layer layer) {
  switch (layer) {
    case Layer::base: return "base";
    case Layer::model: return "model";
    case Layer::platform: return "platform";
    case Layer::engine: return "engine";
    case Layer::game: return "game";
    case Layer::app: return "app";
    case Layer::none: return "no layer";
  }
  return "no layer";
}

// The folder of a file or header: its directory under src/ ("" for the entry point beside the folders).
inline std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

inline Layer LayerOf(const std::string& folder) {
  static const std::map<std::string, Layer> kLayers = {
      {"engine/rx", Layer::base},      {"engine/time", Layer::base},    {"engine/log", Layer::base},
      {"engine/random", Layer::base},  {"core", Layer::model},          {"data", Layer::model},
      {"tasks", Layer::model},         {"tasks/orders", Layer::model},  {"economy", Layer::model},
      {"analytics", Layer::model},     {"board", Layer::game},          {"screens", Layer::game},
      {"tutorial", Layer::game},       {"tasks/view", Layer::game},     {"economy/view", Layer::game},
      {"app", Layer::app},             {"", Layer::app}};
  if (const auto found = kLayers.find(folder); found != kLayers.end()) return found->second;
  if (folder.starts_with("engine/")) return Layer::engine;
  if (folder.starts_with("platform/")) return Layer::platform;
  return Layer::none;
}

inline bool MayInclude(Layer from, Layer to) {
  if (from == to) return true;
  switch (from) {
    case Layer::base: return false;
    case Layer::model: return to == Layer::base;
    case Layer::platform: return to == Layer::base || to == Layer::model;
    case Layer::engine: return to == Layer::base;
    case Layer::game: return to == Layer::base || to == Layer::model || to == Layer::engine;
    case Layer::app: return to != Layer::none;
    case Layer::none: return false;
  }
  return false;
}

struct Include {
  std::string file;    // "board/board_view.cpp"
  std::string header;  // "engine/ui/node.h", "SDL.h", "vector"
  std::string Text() const { return file + " includes " + header; }
};

// Every include of every header and source under `src`; a header that is not a file of the tree (the standard
// library, SDL, other libraries) keeps its name as written.
inline std::vector<Include> ReadIncludes(const fs::path& src) {
  std::vector<Include> includes;
  const std::regex include(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string relative = fs::relative(entry.path(), src).generic_string();
    std::ifstream in(entry.path());
    std::string line;
    std::smatch match;
    while (std::getline(in, line))
      if (std::regex_search(line, match, include)) includes.push_back({relative, match[1]});
  }
  std::sort(includes.begin(), includes.end(),
            [](const Include& a, const Include& b) { return a.file + a.header < b.file + b.header; });
  return includes;
}

inline bool IsTreeHeader(const fs::path& src, const std::string& header) {
  return header.find('/') != std::string::npos && fs::exists(src / header);
}

// "<file> includes <header> (<layer> on <layer>)" for every include that goes sideways or up a layer, every
// SDL header outside the engine and the app, and every file in a folder of no layer.
inline std::vector<std::string> LayerBreaches(const fs::path& src) {
  std::vector<std::string> wrong;
  std::set<std::string> unplaced;
  for (const auto& include : ReadIncludes(src)) {
    const Layer from = LayerOf(FolderOf(include.file));
    if (from == Layer::none) {
      if (unplaced.insert(FolderOf(include.file)).second)
        wrong.push_back(FolderOf(include.file) + "/ is in no layer");
      continue;
    }
    if (include.header.starts_with("SDL")) {
      if (from != Layer::engine && from != Layer::app)
        wrong.push_back(include.Text() + " (SDL in the " + LayerName(from) + ")");
      continue;
    }
    if (!IsTreeHeader(src, include.header)) continue;
    if (from == Layer::model && include.header == "engine/gfx/color.h") continue;
    const Layer to = LayerOf(FolderOf(include.header));
    if (!MayInclude(from, to))
      wrong.push_back(include.Text() + " (" + LayerName(from) + " on " + LayerName(to) + ")");
  }
  return wrong;
}

// The folders and, for each folder it includes, one of its includes as an example.
using FolderGraph = std::map<std::string, std::map<std::string, Include>>;

inline FolderGraph ReadFolderGraph(const fs::path& src) {
  FolderGraph graph;
  for (const auto& include : ReadIncludes(src)) {
    const std::string from = FolderOf(include.file);
    graph[from];
    if (!IsTreeHeader(src, include.header)) continue;
    const std::string to = FolderOf(include.header);
    graph[to];
    if (to != from) graph[from].emplace(to, include);
  }
  return graph;
}

// The first circle of folders found, one "<file> includes <header>" per step; empty when there is none.
inline std::vector<std::string> FolderCircle(const fs::path& src) {
  FolderGraph graph = ReadFolderGraph(src);
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::vector<std::string> path;
  std::vector<std::string> circle;
  std::function<bool(const std::string&)> visit = [&](const std::string& node) {
    state[node] = 1;
    path.push_back(node);
    for (const auto& [to, example] : graph[node]) {
      if (state[to] == 1) {
        for (auto it = std::find(path.begin(), path.end(), to); it != path.end(); ++it) {
          const std::string& next = (it + 1 == path.end()) ? to : *(it + 1);
          circle.push_back(graph[*it][next].Text());
        }
        return true;
      }
      if (state[to] == 0 && visit(to)) return true;
    }
    path.pop_back();
    state[node] = 2;
    return false;
  };
  for (const auto& [folder, edges] : FolderGraph(graph))
    if (state[folder] == 0 && visit(folder)) break;
  return circle;
}

// The folder graph in Graphviz's DOT language: one box per folder, stacked by layer (app on top), one arrow
// per folder it includes.
inline std::string FolderGraphDot(const fs::path& src) {
  const FolderGraph graph = ReadFolderGraph(src);
  std::map<Layer, std::vector<std::string>> byLayer;
  for (const auto& [folder, edges] : graph) byLayer[LayerOf(folder)].push_back(folder);
  const auto name = [](const std::string& folder) {
    return "\"" + (folder.empty() ? "main.cpp" : folder + "/") + "\"";
  };
  std::string dot = "digraph src {\n  rankdir=TB; newrank=true; ranksep=0.9; nodesep=0.25;\n";
  dot += "  node [shape=box, style=\"rounded,filled\", fontname=\"Helvetica\"];\n";
  dot += "  edge [color=\"#00000055\", arrowsize=0.6];\n";
  const std::map<Layer, std::string> colours = {{Layer::app, "#F6C9A8"},    {Layer::game, "#F9E2A6"},
                                                {Layer::engine, "#CFE3F7"}, {Layer::platform, "#D9D2F2"},
                                                {Layer::model, "#CDEBC8"},  {Layer::base, "#E4E4E4"},
                                                {Layer::none, "#F4A6A6"}};
  for (const auto& [layer, folders] : byLayer) {
    dot += "  subgraph cluster_" + std::string(LayerName(layer)).substr(0, 2) + std::to_string(int(layer)) +
           " {\n    label=\"" + LayerName(layer) + "\"; style=dashed; color=\"#999999\";\n";
    for (const auto& folder : folders)
      dot += "    " + name(folder) + " [fillcolor=\"" + colours.at(layer) + "\"];\n";
    dot += "  }\n";
  }
  for (const auto& [from, edges] : graph)
    for (const auto& [to, example] : edges) dot += "  " + name(from) + " -> " + name(to) + ";\n";
  return dot + "}\n";
}

}  // namespace plumbelle::layout

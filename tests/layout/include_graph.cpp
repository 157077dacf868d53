// Prints the folder graph of the source tree in Graphviz's DOT language, layer by layer with the app on top,
// and the layer breaches and the first circle of folders, if any, on stderr (exit status 1 then).
//   plumbelle_include_graph [SRC_DIR] > graph.dot && dot -Tpng graph.dot -o graph.png
#include <cstdio>

#include "layout/layers.h"

int main(int argc, char** argv) {
  using namespace plumbelle::layout;
  const fs::path src = argc > 1 ? fs::path(argv[1]) : fs::path(PLUMBELLE_SOURCE_DIR) / "src";
  std::fputs(FolderGraphDot(src).c_str(), stdout);
  int status = 0;
  for (const auto& breach : LayerBreaches(src)) {
    std::fprintf(stderr, "layer breach: %s\n", breach.c_str());
    status = 1;
  }
  for (const auto& step : FolderCircle(src)) {
    std::fprintf(stderr, "circle: %s\n", step.c_str());
    status = 1;
  }
  return status;
}

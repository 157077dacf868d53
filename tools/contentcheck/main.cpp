// plumbelle_contentcheck [check] [CONTENT_DIR] [--assets DIR] [--quiet]
// Loads the content as the game does and lists every problem with its file and id. Exit 0 when clean.
#include <cstdio>
#include <filesystem>
#include <string>

#include "contentcheck/content_check.h"

// Runs parse, load, check and print in that order. Errors give exit code 1, a bad option or a
// missing folder gives 2, and warnings leave the code at 0. With --quiet the warnings are not
// listed, but the last line still counts them.
int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace plumbelle;
  fs::path contentDir = "content";
  fs::path assetsDir;
  bool assetsGiven = false;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "check") continue;
    // When --assets is the last argument it has no value, fails this test and ends up as an
    // unknown option.
    if (arg == "--assets" && i + 1 < argc) {
      assetsDir = argv[++i];
      assetsGiven = true;
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--help" || arg == "-h") {
      std::puts("usage: plumbelle_contentcheck [check] [CONTENT_DIR] [--assets ASSET_RECIPES_DIR] [--quiet]");
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "unknown option %s\n", arg.c_str());
      return 2;
    } else {
      // If several folders are given, the last one wins.
      contentDir = arg;
    }
  }
  if (!fs::is_directory(contentDir)) {
    std::fprintf(stderr, "%s is not a folder\n", contentDir.string().c_str());
    return 2;
  }
  // The picture recipes live next to the content folder unless told otherwise.
  if (!assetsGiven && fs::is_directory(contentDir / ".." / "assets")) assetsDir = contentDir / ".." / "assets";

  // A fixed seed, so that a random draw during loading cannot make two runs differ.
  SeededRandom random(1);
  const auto content = content::LoadContent(contentDir, random);
  const auto report = content::CheckContent(*content, {assetsDir});
  for (const auto& problem : report.errors) std::printf("error: %s\n", content::FormatProblem(problem).c_str());
  if (!quiet) {
    for (const auto& problem : report.warnings) std::printf("warning: %s\n", content::FormatProblem(problem).c_str());
  }
  std::printf("%s: %zu items, %zu tables, %zu orders, %zu lines; %zu errors, %zu warnings\n",
              contentDir.string().c_str(), content->catalog.size(), content->tables.size(),
              content->story.tasks().size(), content->story.dialogs().size(), report.errors.size(),
              report.warnings.size());
  return report.Clean() ? 0 : 1;
}

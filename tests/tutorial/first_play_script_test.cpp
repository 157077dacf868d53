// The first play through the real executable, by the script a tester would run on a fresh data folder:
// every step passes its expectations, and the tutorial's events reach the event log once each, in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/temp_dir.h"
#include "tutorial/tutorial_test_support.h"

namespace plumbelle {
namespace {

namespace fs = std::filesystem;

TEST(FirstPlayScript, ANewPlayerFollowsTheArrowToTheSecondHandIn) {
  const fs::path executable = fs::path(PLUMBELLE_BINARY_DIR) / "plumbelle";
  if (!fs::exists(executable)) GTEST_SKIP() << "the game executable is not built";
  test::TempDir dir("plumbelle_first_play");
  const std::string command = "cd '" + dir.Path().string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                              executable.string() + "' --headless --data-dir data --seed 1 --start-time 1767225600" +
                              " --script '" PLUMBELLE_SOURCE_DIR "/tests/tutorial/scripts/first_play.txt' > log.txt 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream logFile(dir / "log.txt");
  const std::string log{std::istreambuf_iterator<char>(logFile), {}};
  ASSERT_EQ(status, 0) << log;

  std::vector<std::string> events;
  std::ifstream eventLog(dir / "data" / "events.jsonl");
  for (std::string line; std::getline(eventLog, line);) {
    const auto event = nlohmann::json::parse(line);
    const std::string name = event["name"];
    if (event["sink"] == "second_analytics" && name.starts_with("progress.tutorial")) events.push_back(name);
  }
  EXPECT_EQ(events, tutorialtest::FirstPlayEvents());
  std::ifstream prefs(dir / "data" / "prefs.json");
  EXPECT_EQ(nlohmann::json::parse(prefs).value("key_tutor_finished", 0), 1);
}

}  // namespace
}  // namespace plumbelle

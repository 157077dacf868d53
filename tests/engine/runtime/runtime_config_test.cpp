/*
 * Checks how a command line is split into a runtime config, the arguments left for the game, and
 * an error text. The table covers single options and their failures; the last test passes many
 * options at once and reads each value back from the config.
 */
#include "engine/runtime/runtime_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plumbelle::runtime;

namespace {

struct ArgsCase {
  const char* name;
  std::vector<const char*> args;
  const char* error;  // a part of the error, or "" for none
  std::vector<std::string> rest;
};

class CommandLine : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(CommandLine, KnownOptionsAreReadAndTheRestIsLeftForTheGame) {
  const auto& c = GetParam();
  // The parser gets the program name first, as main would, and the expected rest shows that it is
  // not handed on to the game.
  std::vector<const char*> argv{"plumbelle"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  const auto parsed = ParseRuntimeArgs(static_cast<int>(argv.size()), argv.data());
  // An empty expected error means the parse has to succeed, and only then is the rest compared.
  // For a failing row just a fragment of the message is looked for, so its wording can grow
  // without breaking the test.
  if (std::string(c.error).empty()) {
    EXPECT_TRUE(parsed.error.empty()) << parsed.error;
    EXPECT_EQ(parsed.rest, c.rest);
  } else {
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        ArgsCase{"Nothing", {}, "", {}},
        ArgsCase{"GameOptionsPassThrough", {"--data-dir", "/tmp/x", "--seed", "3", "--content", "c"}, "",
                 {"--data-dir", "/tmp/x", "--seed", "3", "--content", "c"}},
        ArgsCase{"HeadlessScript", {"--headless", "--script", "run.txt", "--seed", "1"}, "", {"--seed", "1"}},
        ArgsCase{"ScriptWithoutFile", {"--script"}, "--script needs a value", {}},
        ArgsCase{"FrameStatsWithoutFile", {"--frame-stats"}, "--frame-stats needs a value", {}},
        ArgsCase{"WindowSize", {"--window", "720x1280"}, "", {}},
        ArgsCase{"WindowSizeNotASize", {"--window", "big"}, "wants WIDTHxHEIGHT", {}},
        ArgsCase{"WindowTooSmall", {"--window", "8x8"}, "wants WIDTHxHEIGHT", {}},
        ArgsCase{"NegativeStartTime", {"--start-time", "-5"}, "--start-time wants seconds", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, SizesAndSwitchesReachTheConfig) {
  const char* argv[] = {"plumbelle", "--headless", "--window", "720x1280", "--screenshot-size", "1080x1920",
                        "--no-vsync", "--assets",   "a",        "--fonts",    "f",                 "--frame-stats",
                        "frames.txt"};
  // The count has to match the array above, program name included: a smaller one would drop the
  // last options, a larger one would read past its end.
  const auto parsed = ParseRuntimeArgs(13, argv);
  ASSERT_TRUE(parsed.error.empty());
  const auto& c = parsed.config;
  EXPECT_TRUE(c.headless);
  EXPECT_FALSE(c.vsync);
  EXPECT_EQ(c.windowWidth, 720);
  EXPECT_EQ(c.windowHeight, 1280);
  EXPECT_EQ(c.screenshotWidth, 1080);
  EXPECT_EQ(c.screenshotHeight, 1920);
  EXPECT_EQ(c.assetDir, "a");
  EXPECT_EQ(c.fontsDir, "f");
  EXPECT_EQ(c.frameStatsPath, "frames.txt");
  EXPECT_TRUE(parsed.rest.empty());
}

}  // namespace

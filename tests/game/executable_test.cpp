// The real executable, headless with a script: its dump, its checks and its exit code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/temp_dir.h"
#include "support/tutorial_behind.h"

namespace {

namespace fs = std::filesystem;

class ExecutableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp.Path();
  }
  // Runs the game on `script`; returns its exit code and keeps what it printed in `output`.
  int Play(const std::string& script) {
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before the game starts.
    std::ofstream(dir / "script.txt") << script;
    // The seed is fixed so that runs repeat, and both output streams go to one file so that error
    // messages can be searched as well. Paths are quoted because folders may contain spaces.
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \"" PLUMBELLE_BINARY_DIR
                                "/plumbelle\" --headless --data-dir \"" +
                                (dir / "data").string() + "\" --content \"" PLUMBELLE_SOURCE_DIR
                                "/content\" --assets \"" PLUMBELLE_BINARY_DIR "/assets\" --seed 7 --script \"" +
                                (dir / "script.txt").string() + "\" > \"" + (dir / "output.txt").string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(dir / "output.txt");
    std::stringstream text;
    text << in.rdbuf();
    output = text.str();
    // The status from system is packed and has to be unpacked first. A run ended by a signal gives
    // -1, which matches neither the 0 nor the 1 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  plumbelle::test::TempDir temp{"plumbelle_exe"};
  fs::path dir;
  std::string output;
};

TEST_F(ExecutableTest, ScriptDrivesTheShellAndItsDumpShowsTheGameScene) {
  // Prepares the same data folder that Play passes to the game, so it has to come first.
  plumbelle::test::WithTutorialBehind(dir / "data");
  const std::string dump = (dir / "state.json").string();
  // In a JSON Pointer ~1 stands for a slash inside a key, so the first check reads the text
  // "Progress/Number". The waits add up: 50 % is expected at 0.65 s and 100 % at 1.3 s.
  const int code = Play("# first start\n"
                        "wait 0.65\n"
                        "expect /texts/Progress~1Number \"50 %\"\n"
                        "wait 0.65\n"
                        "expect /texts/Progress~1Number \"100 %\"\n"
                        "wait 0.7\n"
                        "expect /screens [\"ConsentDialog\"]\n"
                        "press Screens/ConsentDialog/Panel/Accept\n"
                        "wait 0.5\n"
                        "expect /scene \"GameScene\"\n"
                        "press Header/Gems\n"
                        "wait 0.4\n"
                        "expect /screens [\"ShopPopup\"]\n"
                        "press Screens/ShopPopup/Panel/Close\n"
                        "wait 0.4\n"
                        "dump " + dump + "\n");
  // Stops here on failure, since the dump is the script's last command and may not exist if an
  // earlier one failed.
  ASSERT_EQ(code, 0) << output;
  std::ifstream in(dump);
  const auto state = nlohmann::json::parse(in);
  EXPECT_EQ(state["scene"], "GameScene");
  EXPECT_EQ(state["screens"], nlohmann::json::array());
  EXPECT_EQ(state["counters"]["energy"].get<int>(), 100);
  EXPECT_EQ(state["texts"]["Header/Energy/Value"], "100");
}

TEST_F(ExecutableTest, AFailedCheckExitsNonZeroNamingTheLine) {
  const int code = Play("wait 0.1\nwait 0.1\nexpect /scene \"GameScene\"\n");
  EXPECT_NE(code, 0);
  EXPECT_NE(output.find("script.txt:3"), std::string::npos) << output;
}

TEST_F(ExecutableTest, BadCommandsAreReportedWithTheirLineAndNothingCrashes) {
  for (const char* script : {"jump 3\n", "wait\n", "wait soon\n", "press No/Such/Node\n", "tap 1\n"}) {
    const int code = Play(std::string("wait 0.1\n") + script);
    EXPECT_EQ(code, 1) << script << output;
    EXPECT_NE(output.find("script.txt:2"), std::string::npos) << script << output;
  }
}

}  // namespace

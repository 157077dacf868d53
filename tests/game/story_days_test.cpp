// The first three days of the story played through the real executable on a real data folder, as a player
// would by touch: cards accepted, dialogs tapped through, orders handed in, rewards collected, follow-ups
// introduced, days ended. The wanted items are handed to the board with the scripted "give" command. The
// game is quit in the middle of day 2 and started again on the same folder: every order keeps its state.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/tutorial_behind.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kList = "Screens/TaskList/Panel/Cards/Content/";

struct Want {
  const char* family;
  int level;
  int count;
};

// Script lines for one hand-in: the items arrive, the card hands them in, the rewards play, and the
// follow-up (if any) is introduced in its exchange, skipped here.
std::string HandIn(const std::string& character, const std::vector<Want>& wants, bool followUp,
                   bool levelUp = false) {
  std::string s;
  for (const Want& w : wants)
    s += "give " + std::string(w.family) + " " + std::to_string(w.level) + " " + std::to_string(w.count) + "\n";
  s += "wait 0.3\n";
  s += "press " + std::string(kList) + character + "/Unlocked/Complete\n";
  s += "wait 3.5\n";  // shrink, the rewards' rays and the experience star's flight
  if (followUp) s += "press Screens/NextTaskPopup/Panel/Skip\nwait 1.2\n";
  // The experience paid may raise the level: its popup waits for the exchange and pays into the queue.
  if (levelUp) s += "press Screens/LevelUpPopup/Panel/Collect\nwait 1\n";
  return s;
}

// Accepts a character's new order and taps its story through (`lines` lines, then the rewards panel).
std::string Accept(const std::string& character, int lines) {
  std::string s = "press " + std::string(kList) + character + "/Unknown/Accept\nwait 0.6\n";
  s += "expect /screens [\"TaskList\",\"BakeryDialog\"]\n";
  for (int i = 0; i <= lines; ++i) s += "press Screens/BakeryDialog/Scene/Continue\nwait 0.35\n";
  s += "wait 0.6\n";
  return s;
}

// The day's end shows alone over the finished day's list; going on turns the list to the next day and plays
// the last order's rewards (`levelUp`: and the level-up they bring, alone too).
std::string EndOfDay(const std::string& finishedDay, bool levelUp = false) {
  const std::string nextDay = std::to_string(std::stoi(finishedDay) + 1);
  std::string s = "expect /screens [\"TaskList\",\"NextDayPopup\"]\n";
  s += "expect /texts/Screens~1NextDayPopup~1Panel~1Day \"END OF DAY " + finishedDay + "\"\n";
  s += "expect /texts/Screens~1TaskList~1Panel~1Title \"DAY " + finishedDay + "\"\n";
  s += "press Screens/NextDayPopup/Panel/Continue\nwait 0.6\n";
  s += "expect /screens [\"TaskList\",\"RewardsPopup\"]\n";
  s += "expect /texts/Screens~1TaskList~1Panel~1Title \"DAY " + nextDay + "\"\nwait 3.5\n";
  if (levelUp) s += "expect /screens [\"TaskList\",\"LevelUpPopup\"]\npress Screens/LevelUpPopup/Panel/Collect\nwait 1\n";
  return s;
}

class StoryDaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "plumbelle_days_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // The days are played by a player past the guided first play.
    plumbelle::test::WithTutorialBehind(dir / "data");
  }
  // A failed run keeps its scripts and data for a look.
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }

  int Play(const std::string& name, const std::string& script) {
    std::ofstream(dir / (name + ".txt")) << script;
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \"" PLUMBELLE_BINARY_DIR
                                "/plumbelle\" --headless --data-dir \"" +
                                (dir / "data").string() + "\" --content \"" PLUMBELLE_SOURCE_DIR
                                "/content\" --assets \"" PLUMBELLE_BINARY_DIR "/assets\" --seed 3 --log debug --script \"" +
                                (dir / (name + ".txt")).string() + "\" > \"" + (dir / "output.txt").string() +
                                "\" 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(dir / "output.txt");
    std::stringstream text;
    text << in.rdbuf();
    output = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  nlohmann::json Dump(const std::string& name) {
    std::ifstream in(dir / name);
    return nlohmann::json::parse(in);
  }

  fs::path dir;
  std::string output;
};

TEST_F(StoryDaysTest, DaysOneToThreeByTouchWithARestartInTheMiddleOfDayTwo) {
  std::string first = "wait 2\npress Screens/ConsentDialog/Panel/Accept\nwait 3\n";
  // Day 1: Valery's chain; day-1 cards need no acceptance.
  first += "press Game/NavBar/Tasks\nwait 0.6\nexpect /texts/Screens~1TaskList~1Panel~1Title \"DAY 1\"\n";
  first += HandIn("Valery", {{"Cafe", 2, 1}}, true);
  first += "expect /story/currentTasks [\"Task2\"]\nexpect /counters/gems 10\n";
  first += "expect /texts/Screens~1TaskList~1Panel~1Progress~1Percentage \"20 %\"\n";
  first += HandIn("Valery", {{"Cafe", 3, 1}}, true);
  first += HandIn("Valery", {{"Cafe", 4, 1}}, true, true);
  first += HandIn("Valery", {{"Cafe", 3, 2}}, true);
  first += HandIn("Valery", {{"Cafe", 5, 1}}, false);
  first += EndOfDay("1");
  // The first finished day asks once for a rating; the player says no.
  first += "wait 1\nexpect /screens [\"TaskList\",\"RateUsPopup\"]\npress Screens/RateUsPopup/Panel/Page1/Cancel\n"
           "press Screens/RateUsPopup/Panel/Page2/No\nwait 0.6\n";
  // Day 2: two characters; Marcus is accepted and his first order handed in, then the game is left.
  first += "expect /story/currentDay/id \"2\"\nexpect /texts/Screens~1TaskList~1Panel~1Title \"DAY 2\"\n";
  first += "expect /texts/Screens~1TaskList~1Panel~1Cards~1Content~1Marcus~1Unknown~1Text \"Marcus has a new order for you!\"\n";
  first += Accept("Marcus", 5);
  first += "expect /story/acceptedCharacters [3]\n";
  first += HandIn("Marcus", {{"Tool", 3, 1}, {"Cleaning", 2, 1}}, true);
  first += "expect /story/currentTasks [\"Task9\",\"Task7\"]\nwait 4\ndump " + (dir / "left.json").string() + "\nquit\n";
  ASSERT_EQ(Play("first", first), 0) << output;
  // Every sound the game plays is named in the debug log: the hand-ins, the list opening and the level-ups.
  auto count = [this](const std::string& line) {
    std::size_t n = 0;
    for (std::size_t at = output.find(line + "\n"); at != std::string::npos; at = output.find(line + "\n", at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("[debug] sound task_completion"), 6u) << "five hand-ins on day 1, one on day 2";
  EXPECT_EQ(count("[debug] sound level_up"), 2u) << "day 1's third order and day 2's first each bring a level";
  EXPECT_EQ(count("[debug] sound gameboard_transition"), 1u) << "the list opened once";
  const auto left = Dump("left.json");
  EXPECT_EQ(left["story"]["currentCompletedTasks"], nlohmann::json::array({"Task6"}));

  // Back the next minute: the same day, Marcus still accepted, Valery's order still to be heard.
  std::string second = "wait 4\nexpect /story/currentDay/id \"2\"\nexpect /story/currentCompleted 1\n";
  second += "expect /story/acceptedCharacters [3]\n";
  second += "press Game/NavBar/Tasks\nwait 0.6\n";
  second += HandIn("Marcus", {{"Tool", 4, 1}}, true);
  second += Accept("Valery", 4);
  second += HandIn("Valery", {{"Cafe", 4, 1}, {"Cafe", 3, 1}}, true);
  second += HandIn("Marcus", {{"Cleaning", 4, 1}, {"Tool", 2, 1}}, false, true);
  second += HandIn("Valery", {{"Cafe", 5, 1}, {"Cafe", 2, 2}}, false);
  second += EndOfDay("2");
  // Day 3: three characters.
  second += "expect /story/currentDay/id \"3\"\n";
  second += Accept("GrandmaMargie", 5) + Accept("Marcus", 5) + Accept("Valery", 4);
  second += HandIn("GrandmaMargie", {{"Fruits", 3, 1}, {"Groceries", 2, 1}}, true);
  second += HandIn("Marcus", {{"Tool", 4, 1}, {"Cleaning", 3, 1}}, true);
  second += HandIn("Valery", {{"Cafe", 5, 1}, {"Fruits", 2, 1}}, false, true);
  second += HandIn("GrandmaMargie", {{"Fruits", 4, 1}, {"Groceries", 3, 1}}, true);
  second += HandIn("Marcus", {{"Tool", 5, 1}}, false);
  second += HandIn("GrandmaMargie", {{"Groceries", 4, 1}, {"Fruits", 2, 2}}, false);
  second += EndOfDay("3");
  second += "expect /story/currentDay/id \"4\"\nexpect /story/currentCompleted 0\nwait 4\ndump " + (dir / "end.json").string() + "\nquit\n";
  ASSERT_EQ(Play("second", second), 0) << output;
  const auto end = Dump("end.json");
  EXPECT_GT(end["counters"]["gems"].get<int>(), left["counters"]["gems"].get<int>());
  EXPECT_EQ(end["story"]["acceptedCharacters"], nlohmann::json::array());
}

}  // namespace

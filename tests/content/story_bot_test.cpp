// The story bot plays the whole story on the real rules and content; and it says where it is stuck when the
// content makes a day impossible.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "storybot/story_bot.h"

namespace plumbelle::storybot {
namespace {

namespace fs = std::filesystem;
const fs::path kContent = fs::path(PLUMBELLE_SOURCE_DIR) / "content";

class StoryBotSeed : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(StoryBotSeed, CompletesAllTwelveDaysFromANewGame) {
  SeededRandom loadRandom(GetParam());
  auto content = content::LoadContent(kContent, loadRandom);
  ASSERT_TRUE(content->problems.empty());
  BotOptions options;
  options.seed = GetParam();
  const BotResult result = PlayStory(*content, options);

  ASSERT_TRUE(result.completed) << result.stuckReason;
  ASSERT_EQ(result.days.size(), 12u);
  for (std::size_t i = 0; i < result.days.size(); ++i) {
    const DayFigures& day = result.days[i];
    EXPECT_EQ(day.day, static_cast<int>(i) + 1);
    EXPECT_EQ(day.handIns, content->story.GetDayById(std::to_string(day.day)).requiredToComplete) << FormatDay(day);
    EXPECT_GE(day.levelAtEnd, i == 0 ? 1 : result.days[i - 1].levelAtEnd);
  }
  // Every box is earned at a level its content has a table for.
  EXPECT_TRUE(result.notes.empty()) << result.notes.front();
  // A player who plays well never waits on the first day and waits a few minutes at a time on the next two.
  EXPECT_EQ(result.days[0].secondsWaited, 0) << FormatDay(result.days[0]);
  for (std::size_t i = 1; i < 3; ++i) EXPECT_LE(result.days[i].longestWait, 5 * 60) << FormatDay(result.days[i]);
}

TEST(StoryBot, TheWaitingReportGivesEachDaysLongestAndTotalWaiting) {
  BotResult calm, patient;
  calm.days = {{.day = 1, .secondsWaited = 0, .longestWait = 0}, {.day = 2, .secondsWaited = 120, .longestWait = 60}};
  patient.days = {{.day = 1, .secondsWaited = 600, .longestWait = 600}, {.day = 2, .secondsWaited = 180, .longestWait = 180}};
  const std::string report = FormatWaitingReport({calm, patient});
  EXPECT_NE(report.find("waiting over 2 stories"), std::string::npos) << report;
  EXPECT_NE(report.find("day  1: longest wait   10.0 /   10.0 /   10.0, total   10.0 /   10.0 /   10.0, waited in 1 of 2"),
            std::string::npos) << report;
  EXPECT_NE(report.find("day  2: longest wait    3.0 /    3.0 /    3.0, total    3.0 /    3.0 /    3.0, waited in 2 of 2"),
            std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Seeds, StoryBotSeed, ::testing::Values(1u, 2u, 3u));

TEST(StoryBot, NamesTheDayAndTheMissingItemWhenNoSourceMakesIt) {
  const fs::path dir = fs::temp_directory_path() / ("plumbelle_bot_content_" + std::to_string(std::random_device{}()));
  fs::copy(kContent, dir, fs::copy_options::recursive);
  {
    // Day 2's first order asks for a painting nobody can make yet.
    const fs::path story = dir / "catalog" / "1_tasks.json";
    std::ifstream in(story);
    auto document = nlohmann::ordered_json::parse(in);
    for (auto& item : document["items"]) {
      if (item["class"] == "Task" && item["custom_data"]["id"] == "Task6") {
        item["custom_data"]["requirements"] = {{{"elementKey", 20}, {"level", 3}, {"quantity", 1}}};
      }
    }
    std::ofstream(story) << document.dump();
  }
  SeededRandom loadRandom(1);
  auto content = content::LoadContent(dir, loadRandom);
  const BotResult result = PlayStory(*content, {});
  fs::remove_all(dir);

  EXPECT_FALSE(result.completed);
  EXPECT_NE(result.stuckReason.find("day 2"), std::string::npos) << result.stuckReason;
  EXPECT_NE(result.stuckReason.find("Art.3"), std::string::npos) << result.stuckReason;
  EXPECT_EQ(result.days.size(), 1u);
}

}  // namespace
}  // namespace plumbelle::storybot

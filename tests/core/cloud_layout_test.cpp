// The cloud layout: the content's layout, texts that cannot be read, rectangles off the board, and what the
// settings keep when the layout cannot be read.
#include "core/cloud_layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/game_settings.h"
#include "engine/log/log.h"

namespace plumbelle {
namespace {

// Reads the layout file as raw text, because CloudLayout::Parse takes text and not a path. A file
// that cannot be opened gives an empty string, not an exception.
std::string ContentClouds() {
  std::ifstream in(std::filesystem::path(PLUMBELLE_SOURCE_DIR) / "content" / "title_data" / "clouds.json");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CloudLayout, TheContentsLayoutHasSixMilestonesAndFourFurtherGroups) {
  std::string error;
  const CloudLayout layout = CloudLayout::Parse(ContentClouds(), &error);
  ASSERT_EQ(layout.areas.size(), 6u) << error;
  int further = 0;
  for (int k = 1; k <= 6; ++k) {
    // Find takes the milestone's number, which counts from 1, not an index into areas. The ASSERT
    // below keeps a null result from being dereferenced.
    const CloudArea* area = layout.Find(k);
    ASSERT_TRUE(area) << k;
    further += area->furtherGroup.has_value();
    EXPECT_LE(area->group.minX, area->group.maxX);
  }
  EXPECT_EQ(further, 4);
}

TEST(CloudLayout, UnreadableTextGivesNoAreasAndSaysWhyAndTheSettingsKeepTheBuiltInAreas) {
  // The first text lacks a group and the second is no JSON. The third has a good rectangle, so its
  // milestone number 9 alone must be enough to refuse it.
  for (const char* text : {R"({"milestones": [{"milestone": 9}]})", "not json",
                           R"({"milestones": [{"milestone": 9, "group": {"minX": 0, "maxX": 1, "minY": 4, "maxY": 4}}]})"}) {
    std::string error;
    EXPECT_TRUE(CloudLayout::Parse(text, &error).areas.empty()) << text;
    EXPECT_FALSE(error.empty()) << text;

    // New settings for each text, so the six areas cannot be left over from an earlier round. The
    // capture has to exist before the parse whose log it checks.
    GameSettings settings;
    LogCapture logs;
    settings.ParseCloudLayout(text);
    EXPECT_EQ(settings.Clouds.areas.size(), 6u) << text;
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "clouds")) << text;
  }
}

TEST(CloudLayout, ARectangleOffTheBoardIsRefusedWithAClearError) {
  // Columns run from 0 to 6 and rows from 0 to 8, so maxY 9 is just one too far. The first two
  // reach the limits of a 32-bit int, and the last has its minimum above its maximum.
  const char* kRects[] = {R"({"minX": -2147483648, "maxX": 6, "minY": 4, "maxY": 4})",
                          R"({"minX": 0, "maxX": 2147483647, "minY": 4, "maxY": 4})",
                          R"({"minX": 0, "maxX": 6, "minY": 0, "maxY": 9})",
                          R"({"minX": 4, "maxX": 3, "minY": 4, "maxY": 4})"};
  for (const char* rect : kRects) {
    // The bad rectangle goes into each field in turn while the other is valid or null, so either
    // one must be enough to drop the area.
    for (const char* field : {"group", "further_group"}) {
      const std::string group = std::string(field) == "group" ? rect : R"({"minX": 3, "maxX": 6, "minY": 4, "maxY": 4})";
      const std::string further = std::string(field) == "further_group" ? rect : "null";
      std::string error;
      const auto layout = CloudLayout::Parse(
          R"({"milestones": [{"milestone": 1, "group": )" + group + R"(, "further_group": )" + further + "}]}", &error);
      EXPECT_TRUE(layout.areas.empty()) << rect;
      EXPECT_THAT(error, ::testing::HasSubstr("outside the 7 x 9 board")) << rect;
    }
  }
  // The game then plays on its built-in areas rather than running out of memory.
  GameSettings settings;
  LogCapture logs;
  settings.ParseCloudLayout(std::string(R"({"milestones": [{"milestone": 1, "group": )") + kRects[0] + "}]}");
  ASSERT_EQ(settings.Clouds.areas.size(), 6u);
  // A count of six alone would not show whose areas they are; comparing the first with the default
  // does.
  EXPECT_EQ(settings.Clouds.areas[0].group, CloudLayout::Default().areas[0].group);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "outside the 7 x 9 board"));
}

}  // namespace
}  // namespace plumbelle

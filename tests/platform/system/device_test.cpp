/*
 * Covers the stored device id, the custom id built from it and the choice of data directory.
 * LoadOrCreateDeviceId returns a usable id from the folder's device_id file. Otherwise it makes
 * one of 32 characters, after setting any unusable text aside.
 */
#include "platform/system/device.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include "../platform_test_support.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "platform/system/data_directory.h"
#include "platform/system/random_id.h"

namespace plumbelle {
namespace {

using namespace plumbelle::testing;

TEST(DeviceId, IsMadeOnceAndKeptInTheDataDirectory) {
  TempDir dir;
  FakeClock clock;
  // The data folder does not exist yet, so the first call has to create it along with the file.
  auto first = LoadOrCreateDeviceId(dir / "data", clock);
  auto second = LoadOrCreateDeviceId(dir / "data", clock);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first.Id, second.Id);
  EXPECT_EQ(first.Id.size(), 32u);
  EXPECT_TRUE(IsHexId(first.Id));
  EXPECT_EQ(ReadFile(dir / "data" / "device_id"), first.Id + "\n");
  TempDir other;
  EXPECT_NE(LoadOrCreateDeviceId(other.Path(), clock).Id, first.Id);
}

TEST(DeviceId, DamagedFileIsKeptAsideBeforeANewIdIsMade) {
  TempDir dir;
  FakeClock clock;
  WriteFile(dir / "device_id", "not an id; rm -rf /\n");
  LogCapture capture;
  auto result = LoadOrCreateDeviceId(dir.Path(), clock);
  ASSERT_TRUE(result);
  EXPECT_TRUE(IsHexId(result.Id));
  EXPECT_EQ(ReadFile(dir / ("device_id.damaged-" + std::to_string(clock.NowUtcSeconds()))), "not an id; rm -rf /\n");
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "device_id"));
}

TEST(DeviceId, AHandCopiedPlainIdIsKept) {
  TempDir dir;
  FakeClock clock;
  // Surrounding blanks are trimmed, and the id is accepted although it is not hexadecimal.
  WriteFile(dir / "device_id", "  Old-Device_42 \n");
  EXPECT_EQ(LoadOrCreateDeviceId(dir.Path(), clock).Id, "Old-Device_42");
}

TEST(DeviceId, CustomIdIsDeviceIdThenPlatformName) {
  EXPECT_EQ(PlatformName(), "Linux");
  EXPECT_EQ(CustomIdFor("abc123"), "abc123Linux");
}

TEST(DataDirectory, FollowsXdgDataHomeAndFallsBackToHome) {
  const char* savedXdg = getenv("XDG_DATA_HOME");
  // Copied before the first setenv, which may invalidate the text getenv points to. Afterwards
  // savedXdg only tells whether the variable was set.
  const std::string xdgBefore = savedXdg ? savedXdg : "";
  setenv("XDG_DATA_HOME", "/srv/xdg", 1);
  EXPECT_EQ(DefaultDataDirectory(), std::filesystem::path("/srv/xdg/plumbelle"));
  // A relative path does not count, so the directory under HOME is expected.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  const std::string home = getenv("HOME") ? getenv("HOME") : "";
  if (!home.empty()) {
    EXPECT_EQ(DefaultDataDirectory(), std::filesystem::path(home) / ".local/share/plumbelle");
  }
  // An unset variable is removed again, not left empty, so later tests in this process see the
  // original environment.
  if (savedXdg) {
    setenv("XDG_DATA_HOME", xdgBefore.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
}  // namespace plumbelle

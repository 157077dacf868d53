/*
 * Checks that what one LocalNotificationService schedules is found by the next one opened on the
 * same file, and that a file it cannot use is kept under another name. A restart is imitated by
 * letting the first service go out of scope and building another on the same path.
 */
#include "platform/notify/local_notification_service.h"

#include <gtest/gtest.h>

#include "../platform_test_support.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"

namespace plumbelle {
namespace {

using namespace plumbelle::testing;

TEST(LocalNotifications, ScheduledNotificationsAreKeptAcrossRestartsUntilDismissed) {
  TempDir dir;
  FakeClock clock;
  const auto file = dir / "notifications.json";
  LocalNotification boxed;
  {
    LocalNotificationService service(file, clock);
    EXPECT_TRUE(service.Initialized());
    service.CreateChannel({"default", "Plumbelle", "Come-back reminders"});
    boxed = {"", "", "Your mystery box is unlocked!  \U0001F381", "Plumbelle is waiting to get the goodies!",
             "small_icon", "large_icon", clock.NowUtcSeconds() + 86400};
    // The struct went in with an empty id, so the returned one is stored here; otherwise the
    // whole-struct comparison after the reopen would fail.
    boxed.Id = service.Schedule(boxed);
    boxed.ChannelId = "default";  // an empty channel goes to the first channel
    service.Schedule({"bag", "default", "Your bakery bag is ready!  \U0001F950", "People are hungry",
                      "small_icon", "large_icon", clock.NowUtcSeconds() + 1200});
    // Scheduling under an id already in use replaces that entry, so two notifications remain, not
    // three.
    service.Schedule({"bag", "default", "replaced", "text", "", "", 5});
  }
  LocalNotificationService reopened(file, clock);
  ASSERT_EQ(reopened.Scheduled().size(), 2u);
  EXPECT_EQ(reopened.Scheduled()[0], boxed);
  EXPECT_EQ(reopened.Scheduled()[1].Title, "replaced");
  EXPECT_EQ(reopened.Channels().size(), 1u);

  reopened.DismissAll();
  EXPECT_TRUE(reopened.Scheduled().empty());
  EXPECT_TRUE(LocalNotificationService(file, clock).Scheduled().empty());
}

TEST(LocalNotifications, DamagedFileIsKeptAside) {
  TempDir dir;
  FakeClock clock;
  // This is well-formed JSON with a value of the wrong kind, so a syntax check alone would let it
  // through.
  WriteFile(dir / "notifications.json", "{\"scheduled\": 7}");
  LogCapture capture;
  LocalNotificationService service(dir / "notifications.json", clock);
  EXPECT_TRUE(service.Scheduled().empty());
  EXPECT_EQ(ReadFile(dir / ("notifications.json.damaged-" + std::to_string(clock.NowUtcSeconds()))),
            "{\"scheduled\": 7}");
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "notifications.json"));
}

}  // namespace
}  // namespace plumbelle

// Local notifications that call the player back: a channel, scheduled notifications, dismiss all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plumbelle {

struct NotificationChannel {
  std::string Id;
  std::string Name;
  std::string Description;
  bool operator==(const NotificationChannel&) const = default;
};

struct LocalNotification {
  std::string Id;         // made by Schedule when empty
  std::string ChannelId;  // empty: the first channel created
  std::string Title;
  std::string Body;
  std::string SmallIcon;
  std::string LargeIcon;
  std::int64_t DeliveryTimeUtc = 0;  // seconds since 1970-01-01 UTC
  bool operator==(const LocalNotification&) const = default;
};

class INotificationService {
 public:
  virtual ~INotificationService() = default;
  // False when notifications cannot be shown here; the game then schedules nothing.
  virtual bool Initialized() const = 0;
  virtual void CreateChannel(const NotificationChannel& channel) = 0;
  // Returns the notification's id. Scheduling an id again replaces that notification.
  virtual std::string Schedule(LocalNotification notification) = 0;
  virtual void DismissAll() = 0;
  virtual std::vector<LocalNotification> Scheduled() const = 0;
};

}  // namespace plumbelle

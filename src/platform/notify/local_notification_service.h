// Desktop notifications: kept in DATA_DIR/notifications.json (replaced atomically) so a tool or the next start
// can see what the game asked for; nothing pops up on the desktop.
#pragma once

#include <filesystem>

#include "platform/notify/notification_service.h"

namespace plumbelle {

class Clock;

class LocalNotificationService final : public INotificationService {
 public:
  static constexpr const char* kFileName = "notifications.json";

  LocalNotificationService(std::filesystem::path file, const Clock& clock);

  bool Initialized() const override { return true; }
  void CreateChannel(const NotificationChannel& channel) override;
  std::string Schedule(LocalNotification notification) override;
  void DismissAll() override;
  std::vector<LocalNotification> Scheduled() const override { return _scheduled; }
  const std::vector<NotificationChannel>& Channels() const { return _channels; }

 private:
  void Load(const Clock& clock);
  void Persist();

  std::filesystem::path _path;
  std::vector<NotificationChannel> _channels;
  std::vector<LocalNotification> _scheduled;
  bool _fileProtected = false;
};

}  // namespace plumbelle

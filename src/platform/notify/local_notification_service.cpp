// LocalNotificationService: notifications in a JSON file.
#include "platform/notify/local_notification_service.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/json_reader.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "platform/system/file_io.h"
#include "platform/system/random_id.h"

namespace plumbelle {
using nlohmann::json;

namespace {

// A missing field or one of another type reads as empty text, so one bad field does not cost the
// whole entry or throw.
std::string Text(const json& object, const char* field) {
  auto it = object.find(field);
  return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace

LocalNotificationService::LocalNotificationService(std::filesystem::path file, const Clock& clock)
    : _path(std::move(file)) {
  Load(clock);
}

void LocalNotificationService::Load(const Clock& clock) {
  auto read = ReadTextFile(_path);
  if (!read) {
    // No file yet is the normal first start and leaves the service empty but writable. Any other
    // read failure sets _fileProtected, so that Persist does not replace contents that were never
    // seen.
    if (!read.Missing) {
      log::Error("Cannot read the scheduled notifications: " + read.Error);
      _fileProtected = true;
    }
    return;
  }
  auto parsed = ReadJson<json>(read.Text);
  // A failed parse becomes a discarded value, so broken JSON and JSON of the wrong shape take the
  // same path below.
  json document = parsed ? std::move(*parsed.value) : json(json::value_t::discarded);
  // The object test comes first because value() throws on anything else. A missing list falls back
  // to an empty array and passes, so {} loads as no channels and nothing scheduled, while
  // {"channels": 5} counts as damaged.
  const bool shaped = !document.is_discarded() && document.is_object() &&
                      document.value("channels", json::array()).is_array() &&
                      document.value("scheduled", json::array()).is_array();
  if (!shaped) {
    std::filesystem::path movedTo;
    if (auto moved = MoveDamagedFileAside(_path, clock.NowUtcSeconds(), &movedTo); moved) {
      log::Error("The notifications file '" + _path.string() + "' is damaged; kept it as '" + movedTo.string() + "'");
    } else {
      log::Error("The notifications file '" + _path.string() +
                 "' is damaged and cannot be moved aside: " + moved.Error);
      // The damaged file is still in its place, so writing is blocked for the rest of this run;
      // after a successful move the path is free and saving goes on.
      _fileProtected = true;
    }
    return;
  }
  for (const auto& entry : document.value("channels", json::array())) {
    if (entry.is_object()) _channels.push_back({Text(entry, "id"), Text(entry, "name"), Text(entry, "description")});
  }
  for (const auto& entry : document.value("scheduled", json::array())) {
    if (!entry.is_object()) continue;
    // A delivery time that is missing or not a whole number, such as "soon" or 1.5, becomes 0 and
    // the notification is still kept.
    LocalNotification notification{
        Text(entry, "id"),
        Text(entry, "channel"),
        Text(entry, "title"),
        Text(entry, "body"),
        Text(entry, "small_icon"),
        Text(entry, "large_icon"),
        entry.value("delivery_time", json(0)).is_number_integer() ? entry["delivery_time"].get<std::int64_t>() : 0};
    _scheduled.push_back(std::move(notification));
  }
}

void LocalNotificationService::Persist() {
  // The lists in memory keep changing while the file is protected; those changes last for this run
  // alone.
  if (_fileProtected) {
    log::Error("Notifications not saved: '" + _path.string() + "' is kept as it was for inspection");
    return;
  }
  json channels = json::array();
  for (const auto& channel : _channels) {
    channels.push_back({{"id", channel.Id}, {"name", channel.Name}, {"description", channel.Description}});
  }
  json scheduled = json::array();
  for (const auto& n : _scheduled) {
    scheduled.push_back({{"id", n.Id},
                         {"channel", n.ChannelId},
                         {"title", n.Title},
                         {"body", n.Body},
                         {"small_icon", n.SmallIcon},
                         {"large_icon", n.LargeIcon},
                         {"delivery_time", n.DeliveryTimeUtc}});
  }
  const json document = {{"channels", channels}, {"scheduled", scheduled}};
  // The replace handler swaps invalid UTF-8 in a title or body for the replacement character; the
  // default handler would throw from dump.
  if (auto written = AtomicWriteFile(_path, document.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
      !written) {
    log::Error("Cannot save the scheduled notifications: " + written.Error);
  }
}

void LocalNotificationService::CreateChannel(const NotificationChannel& channel) {
  auto it = std::find_if(_channels.begin(), _channels.end(),
                         [&](const NotificationChannel& c) { return c.Id == channel.Id; });
  if (it != _channels.end()) {
    // Creating an identical channel again, as a game may do at each start, costs no file write.
    if (*it == channel) return;
    *it = channel;
  } else {
    _channels.push_back(channel);
  }
  Persist();
}

std::string LocalNotificationService::Schedule(LocalNotification notification) {
  // The id must be settled before the search below, which decides between replacing and appending.
  // A caller's own id can match an earlier notification and take its place in the list.
  if (notification.Id.empty()) notification.Id = RandomHexId(8);
  if (notification.ChannelId.empty() && !_channels.empty()) notification.ChannelId = _channels.front().Id;
  log::Info("Notification scheduled for " + std::to_string(notification.DeliveryTimeUtc) + ": " + notification.Title);
  auto it = std::find_if(_scheduled.begin(), _scheduled.end(),
                         [&](const LocalNotification& n) { return n.Id == notification.Id; });
  // Copied now because the notification is moved from below, and the id is still needed for the
  // return.
  const std::string id = notification.Id;
  if (it != _scheduled.end()) {
    *it = std::move(notification);
  } else {
    _scheduled.push_back(std::move(notification));
  }
  Persist();
  return id;
}

void LocalNotificationService::DismissAll() {
  if (_scheduled.empty()) return;
  _scheduled.clear();
  Persist();
}

}  // namespace plumbelle

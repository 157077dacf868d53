// Device id (the platform's name: device_native.cpp, device_web.cpp).
#include "platform/system/device.h"

#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "platform/system/file_io.h"
#include "platform/system/random_id.h"

namespace plumbelle {

namespace {

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  // Blank text gives npos here and ends as an empty id, which the check below refuses.
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  // Both ends are inclusive, hence the + 1: " ab12\n" has first = 1 and last = 4, so 4 characters
  // are kept.
  return text.substr(first, last - first + 1);
}

// Ids we made are 32 hex digits; accept any plain id of letters, digits, '-' and '_' so a hand-copied id from
// another install still works.
bool IsAcceptableDeviceId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    const bool plain =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    if (!plain) return false;
  }
  return true;
}

}  // namespace

DeviceIdResult LoadOrCreateDeviceId(const std::filesystem::path& dataDirectory, const Clock& clock) {
  const auto path = dataDirectory / kDeviceIdFileName;
  DeviceIdResult result;

  // Three outcomes are kept apart: text was read, the file is missing (a first start), or reading
  // failed. A failed read must not lead to a new id, as that would change the login id while the
  // old one may still be on disk.
  auto read = ReadTextFile(path);
  if (read) {
    const std::string id = Trimmed(read.Text);
    if (IsAcceptableDeviceId(id)) {
      result.Ok = true;
      result.Id = id;
      return result;
    }
    std::filesystem::path movedTo;
    // The move comes before the write below, which replaces whatever is at this path. If it fails,
    // no id is made and the damaged file stays where it is.
    if (auto moved = MoveDamagedFileAside(path, clock.NowUtcSeconds(), &movedTo); !moved) {
      result.Error = "Device id file '" + path.string() + "' is damaged and could not be kept aside: " + moved.Error;
      log::Error(result.Error);
      return result;
    }
    log::Error("Device id file '" + path.string() + "' is damaged; kept it as '" + movedTo.string() +
               "' and made a new device id");
  } else if (!read.Missing) {
    result.Error = "Cannot read the device id: " + read.Error;
    log::Error(result.Error);
    return result;
  }

  const std::string id = RandomHexId(16);
  // The id is handed out only once it is on disk; otherwise the next start would make another and
  // log in as someone else.
  if (auto written = AtomicWriteFile(path, id + "\n"); !written) {
    result.Error = "Cannot keep the new device id: " + written.Error;
    log::Error(result.Error);
    return result;
  }
  result.Ok = true;
  result.Id = id;
  return result;
}

// Joined without a separator, "ab12" on Linux gives "ab12Linux", so changing a platform name
// changes the login id.
std::string CustomIdFor(const std::string& deviceId) { return deviceId + PlatformName(); }

}  // namespace plumbelle

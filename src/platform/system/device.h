// Who this device is to the backend: a random device id made once and kept in the data directory, the
// platform's name, and the login id built from both.
#pragma once

#include <filesystem>
#include <string>

namespace plumbelle {

class Clock;

// "Linux" on the desktop, "Web" in the browser build, "Android" on phones.
std::string PlatformName();

struct DeviceIdResult {
  bool Ok = false;
  std::string Id;
  std::string Error;
  explicit operator bool() const { return Ok; }
};

// Reads DATA_DIR/device_id, or creates it (atomically) on first use. A file holding something that is not an
// id is logged, kept aside as "device_id.damaged-<time>" and replaced by a new id.
DeviceIdResult LoadOrCreateDeviceId(const std::filesystem::path& dataDirectory, const Clock& clock);

// The backend login id: device id followed by the platform name.
std::string CustomIdFor(const std::string& deviceId);

inline constexpr const char* kDeviceIdFileName = "device_id";

}  // namespace plumbelle

// The name of the system the game runs on, as analytics and the feedback mail give it.
#include "platform/system/device.h"

namespace plumbelle {

std::string PlatformName() {
#if defined(__ANDROID__)
  return "Android";
#elif defined(_WIN32)
  return "Windows";
#elif defined(__APPLE__)
  return "macOS";
#else
  return "Linux";
#endif
}

}  // namespace plumbelle

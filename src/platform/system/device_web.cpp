// The name of the system the game runs on, as analytics and the feedback mail give it.
#include "platform/system/device.h"

namespace plumbelle {

std::string PlatformName() { return "Web"; }

}  // namespace plumbelle

// The browser build has one page per data store and needs no lock.
#include "platform/system/instance_lock.h"

namespace plumbelle {

InstanceLock::InstanceLock(const std::filesystem::path&) { _held = true; }

InstanceLock::~InstanceLock() = default;

}  // namespace plumbelle

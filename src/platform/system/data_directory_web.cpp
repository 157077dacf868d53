// Default data directory in the browser's file system (the page passes its own, kept in IndexedDB).
#include "platform/system/data_directory.h"

namespace plumbelle {

std::filesystem::path DefaultDataDirectory() { return "/plumbelle"; }

}  // namespace plumbelle

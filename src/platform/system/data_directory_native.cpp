// Default data directory, following the XDG base directory rules on the desktop.
#include "platform/system/data_directory.h"

#include <cstdlib>

namespace plumbelle {

std::filesystem::path DefaultDataDirectory() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    std::filesystem::path base(xdg);
    if (base.is_absolute()) return base / "plumbelle";
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "plumbelle";
  }
  return std::filesystem::current_path() / "plumbelle-data";
}

}  // namespace plumbelle

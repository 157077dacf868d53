// The desktop's wish: GTK writes "gtk-enable-animations=0" (or false) into its settings.ini when animations
// are switched off (GNOME's and others' "reduce animation" switches end up there for GTK programs).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/system/motion_hint.h"

namespace plumbelle {

namespace {

std::optional<bool> AnimationsOffIn(const std::filesystem::path& ini) {
  std::ifstream in(ini);
  std::string line;
  while (std::getline(in, line)) {
    std::string compact;
    for (char c : line)
      if (c != ' ' && c != '\t' && c != '\r') compact += c;
    constexpr std::string_view key = "gtk-enable-animations=";
    if (compact.rfind(key, 0) != 0) continue;
    const std::string value = compact.substr(key.size());
    return value == "0" || value == "false" || value == "FALSE";
  }
  return std::nullopt;
}

}  // namespace

bool SystemAsksForReducedMotion(bool askDesktop) {
  if (auto said = ReducedMotionFromEnvironment()) return *said;
  if (!askDesktop) return false;
  std::filesystem::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) config = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) config = std::filesystem::path(home) / ".config";
  else return false;
  for (const char* gtk : {"gtk-4.0", "gtk-3.0"})
    if (auto off = AnimationsOffIn(config / gtk / "settings.ini")) return *off;
  return false;
}

}  // namespace plumbelle

// Random ids come from std::random_device (the system's entropy source), not from the game's seeded Random:
// ids must differ between devices even when two sessions share a seed.
#include "platform/system/random_id.h"

#include <random>

namespace plumbelle {

std::string RandomHexId(std::size_t bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::random_device device;
  std::string id;
  id.reserve(bytes * 2);
  for (std::size_t i = 0; i < bytes; ++i) {
    const unsigned byte = device() & 0xFFu;
    id += kDigits[byte >> 4];
    id += kDigits[byte & 0xFu];
  }
  return id;
}

bool IsHexId(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace plumbelle

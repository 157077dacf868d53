// Fuzzes the script parser's word splitting (quotes, escapes, offsets) on one line of input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime/script_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  std::vector<std::size_t> offsets;
  std::vector<std::string> words;
  try {
    words = plumbelle::runtime::ScriptRunner::Split(line, &offsets);
  } catch (const plumbelle::runtime::ScriptError&) {
    return 0;  // an unfinished quote and the like: the runner reports it with the line number
  }
  if (words.size() != offsets.size()) __builtin_trap();
  for (std::size_t offset : offsets) {
    if (offset > line.size()) __builtin_trap();
  }
  return 0;
}

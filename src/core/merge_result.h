// The outcome of a merge attempt, and the record of a merge by drop.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/element_data.h"

namespace plumbelle {

// The numbers double as indexes into kMergeResultNames, so a new value must continue the sequence
// without gaps and add its name there.
enum class MergeResult : std::int32_t {
  success = 0,
  errorDiffKeys = 1,
  errorDiffLevels = 2,
  errorTryToClone = 3,
  errorReachedMaxLevel = 4,
  errorMergeDisabled = 5,
  errorMergeEmpty = 6,
  errorMergeHidden = 7,
  swapped = 8,
  errorSwappedWithDisabled = 9,
  errorMergeBubble = 10
};

inline constexpr std::array<std::string_view, 11> kMergeResultNames = {
    "success", "errorDiffKeys", "errorDiffLevels", "errorTryToClone", "errorReachedMaxLevel", "errorMergeDisabled",
    "errorMergeEmpty", "errorMergeHidden", "swapped", "errorSwappedWithDisabled", "errorMergeBubble"};

// A value outside the enum gives an empty view; a negative one turns into a huge unsigned index
// and fails the same test.
inline constexpr std::string_view ToString(MergeResult result) {
  const auto i = static_cast<std::size_t>(result);
  return i < kMergeResultNames.size() ? kMergeResultNames[i] : std::string_view{};
}

// A merge by drop.
struct MergedElement {
  ElementPtr merged;       // the dragged item after the merge, in the target's cell
  ElementPtr transformed;  // a copy of the dragged item taken just before the merge
  ElementPtr consumed;     // the target, already off the board
  ElementPtr bubble;       // the bubble copy the merge placed beside it, or null
};

}  // namespace plumbelle

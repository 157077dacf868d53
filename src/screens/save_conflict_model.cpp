// What the two sides of a save conflict say.
#include "screens/save_conflict_model.h"

#include <algorithm>
#include <charconv>

#include "core/i18n.h"
#include "engine/time/clock.h"

namespace plumbelle {
namespace {

// Yields 0 for a missing key, text that is not a number, an overflow, or anything left after the
// digits: "12" gives 12, "12x" gives 0.
std::int64_t EntryNumber(const UserData& entries, const char* key) {
  const auto it = entries.find(key);
  std::int64_t value = 0;
  if (it == entries.end()) return 0;
  const auto [end, error] = std::from_chars(it->second.data(), it->second.data() + it->second.size(), value);
  return error == std::errc{} && end == it->second.data() + it->second.size() ? value : 0;
}

SaveConflictSide Describe(std::string heading, const UserData& entries, const Clock& clock) {
  const std::int64_t level = std::max<std::int64_t>(1, EntryNumber(entries, "level"));  // as a loaded save reads
  return {std::move(heading),
          i18n::Format(_("level {0}, {1}"), level, SavedWhen(EntryNumber(entries, "file_update_time"), clock))};
}

constexpr std::int64_t kDay = 24 * 3600;

// Plain division rounds towards zero, which would put times just before the epoch on the wrong
// day: -1 / kDay is 0, while this gives -1. It expects a positive divisor.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

}  // namespace

std::string SaveConflictSide::Line() const { return i18n::Format(_("{0}: {1}"), heading, details); }

SaveConflictModel DescribeSaveConflict(const SaveConflictSides& sides, const Clock& clock,
                                       std::function<void(bool keepThisDevice)> choose) {
  return {Describe(_("This device"), sides.ThisDevice, clock), Describe(_("Other device"), sides.OtherDevice.Entries, clock),
          std::move(choose)};
}

std::string SavedWhen(std::int64_t savedAt, const Clock& clock) {
  if (savedAt <= 0) return _("at an unknown time");
  const std::int64_t now = clock.NowUtcSeconds();
  const std::int64_t ago = now - savedAt;
  // Calendar days in the player's time zone.
  const std::int64_t offset = SecondsFromUtc(clock.NowLocal()) - now;
  // Counts midnights passed, not spans of 24 hours: saved at 23:00 and read at 01:00 gives 1,
  // hence "yesterday".
  const std::int64_t days = FloorDiv(now + offset, kDay) - FloorDiv(savedAt + offset, kDay);
  // A save more than a minute ahead means the clocks disagree, so its date is shown; one 30
  // seconds ahead falls through to "just now".
  if (ago < -60) {
    const LocalDateTime date = UtcFromSeconds(savedAt + offset);
    return i18n::Format(_("on {0} by its clock"), i18n::FormatDate(date.year, date.month, date.day));
  }
  if (ago < 60) return _("just now");
  // Tested before the day count, so 23:50 read at 00:10 says 20 minutes, not "yesterday".
  if (ago < 3600) return i18n::Format(NP_("{0} min ago", "{0} min ago", ago / 60), ago / 60);
  if (days <= 0) return i18n::Format(NP_("{0} h ago", "{0} h ago", ago / 3600), ago / 3600);
  if (days == 1) return _("yesterday");
  return i18n::Format(NP_("{0} day ago", "{0} days ago", days), days);
}

}  // namespace plumbelle

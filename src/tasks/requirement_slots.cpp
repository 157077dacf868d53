/*
 * Lays an order's requirements out as flat lists and matches what the board satisfies against
 * them. The slot list and the entry list expand the requirements in the same order and by the same
 * count, so slot i and entry i describe the same item until an entry is removed. Matching goes by
 * family and level alone, never by quantity.
 */
#include "tasks/requirement_slots.h"

#include <algorithm>
#include <cctype>

#include "core/i18n.h"
#include "core/utils.h"

namespace plumbelle {

std::vector<RequirementSlot> RequirementSlotsOf(const std::vector<Requirement>& requirements) {
  std::vector<RequirementSlot> slots;
  for (const Requirement& r : requirements) {
    if (r.elementKey == ElementKey::Gold) {
      slots.push_back({r.elementKey, r.level, r.quantity, false});
      continue;
    }
    // A quantity of 3 gives three slots; 0 or less still gives one.
    for (int i = 0; i < std::max(r.quantity, 1); ++i) slots.push_back({r.elementKey, r.level, 0, false});
  }
  return slots;
}

std::vector<Requirement> RequirementEntriesOf(const std::vector<Requirement>& requirements) {
  std::vector<Requirement> entries;
  for (const Requirement& r : requirements) {
    if (r.elementKey == ElementKey::Gold) {
      entries.push_back(r);
      continue;
    }
    for (int i = 0; i < std::max(r.quantity, 1); ++i) entries.push_back({r.elementKey, r.level, 1});
  }
  return entries;
}

// `satisfied` is a private copy that is used up: with two equal slots and one matching entry, the
// first slot is met and the second is not.
void MarkMetSlots(std::vector<RequirementSlot>& slots, std::vector<Requirement> satisfied) {
  for (RequirementSlot& slot : slots) {
    const auto found = std::find_if(satisfied.begin(), satisfied.end(), [&](const Requirement& s) {
      return s.elementKey == slot.key && s.level == slot.level;
    });
    slot.met = found != satisfied.end();
    if (slot.met) satisfied.erase(found);
  }
}

bool RemoveLastEntryOf(std::vector<Requirement>& entries, ElementKey key, int level) {
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->elementKey == key && it->level == level) {
      // A reverse iterator's base() lies one past its element, so stepping on once first makes
      // base() point at the entry to erase.
      entries.erase(std::next(it).base());
      return true;
    }
  }
  return false;
}

bool WantsItem(const std::vector<Requirement>& requirements, ElementKey key, int level) {
  return std::any_of(requirements.begin(), requirements.end(),
                     [&](const Requirement& r) { return r.elementKey == key && r.level == level; });
}

const Requirement* GoldRequirementOf(const std::vector<Requirement>& requirements) {
  for (const Requirement& r : requirements)
    if (r.elementKey == ElementKey::Gold) return &r;
  return nullptr;
}

std::string ItemTitle(ElementKey key) { return P_("item family", DisplayName(ToString(key))); }

std::string CharacterDisplayName(Character character, bool capitals) {
  // A value outside the name table, negatives included once cast to unsigned, yields an empty
  // name.
  const auto index = static_cast<std::size_t>(character);
  std::string name = index < kCharacterNames.size() ? DisplayName(kCharacterNames[index]) : std::string();
  if (capitals)
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  return name;
}

}  // namespace plumbelle

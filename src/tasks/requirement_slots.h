// How an order's requirements fill picture slots (one per wanted item, one for a gold amount), which slots the
// board already satisfies, and whether the satisfied entries cover the whole order. The order panel under the
// board, the task cards and the story dialogs all lay requirements out this way.
#pragma once

#include <string>
#include <vector>

#include "core/element_key.h"
#include "tasks/task_data.h"

namespace plumbelle {

// At most this many slots fit any of the panels that show an order.
inline constexpr int kMaxRequirementSlots = 6;

struct RequirementSlot {
  ElementKey key = ElementKey::ToolBox;
  int level = 0;
  int goldAmount = 0;  // the gold asked for, on a gold slot; 0 otherwise
  bool met = false;
  bool IsGold() const { return key == ElementKey::Gold; }
  bool operator==(const RequirementSlot&) const = default;
};

// A gold requirement takes one slot, any other one slot per unit of its quantity (at least one).
std::vector<RequirementSlot> RequirementSlotsOf(const std::vector<Requirement>& requirements);

// The entries an order waits for: a gold requirement as itself, any other as one {key, level, 1} per unit.
std::vector<Requirement> RequirementEntriesOf(const std::vector<Requirement>& requirements);

// Marks, in slot order, every slot that finds an unused satisfied entry of its family and level.
void MarkMetSlots(std::vector<RequirementSlot>& slots, std::vector<Requirement> satisfied);

// Removes the last entry of that family and level; false when there is none.
bool RemoveLastEntryOf(std::vector<Requirement>& entries, ElementKey key, int level);

// Whether some requirement of the order is of that family and level.
bool WantsItem(const std::vector<Requirement>& requirements, ElementKey key, int level);

// The first gold requirement of the order, or null.
const Requirement* GoldRequirementOf(const std::vector<Requirement>& requirements);

// A family's name as a title: "ShoppingBag" -> "Shopping Bag".
std::string ItemTitle(ElementKey key);
// A character's name on labels: "GrandmaMargie" -> "GRANDMA MARGIE"; in speech bubbles without capitals.
std::string CharacterDisplayName(Character character, bool capitals = true);

}  // namespace plumbelle

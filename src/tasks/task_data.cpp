/*
 * Converts the story records to and from JSON and holds the small rules on them: when an extra
 * reward counts, which number an order id carries and how a story's dialogs are sorted. Each
 * from_json first insists on an object and then reads field by field into a record that already
 * has its defaults. Errors leave as exceptions for the caller to handle. Links between records are
 * not part of the JSON, so a freshly read order has no current story and a freshly read story has
 * no dialogs.
 */
#include "tasks/task_data.h"

#include <algorithm>
#include <limits>

#include "core/utils.h"
#include "tasks/json_fields.h"

namespace plumbelle {

using nlohmann::ordered_json;

namespace {

using json_fields::Read;
using json_fields::RequireObject;

// This overload serves the three optional rewards of TaskData. An absent or null key leaves the
// field as it was, while an object, even an empty one, creates a reward.
void Read(const ordered_json& j, const char* key, std::optional<CrateReward>& field) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  field = it->get<CrateReward>();
}

// An unset reward leaves its key out instead of writing null; Read treats both alike.
void Write(ordered_json& j, const char* key, const std::optional<CrateReward>& field) {
  if (field) j[key] = *field;
}

}  // namespace

// A JSON value of {} reads as a reward with an empty itemId, so testing the optional alone would
// count it as present.
bool IsRewardPresent(const std::optional<CrateReward>& reward) { return reward && !reward->itemId.empty(); }

// Characters other than digits are skipped wherever they stand, so "Task12" and "Task1b2" both
// give 12, and "Task007" gives 7.
std::optional<std::int64_t> TaskNumber(std::string_view taskId) {
  std::int64_t number = 0;
  bool anyDigit = false;
  for (const char c : taskId) {
    if (c < '0' || c > '9') continue;
    const int digit = c - '0';
    // Tests before multiplying, because signed overflow is undefined. With 922337203685477580 so
    // far, a next digit of 7 gives exactly the int64 maximum and passes; an 8 lowers the limit by
    // one and returns nullopt.
    if (number > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return std::nullopt;
    number = number * 10 + digit;
    anyDigit = true;
  }
  // Keeps an id without digits apart from one such as "Task0", whose number really is 0.
  if (!anyDigit) return std::nullopt;
  return number;
}

std::vector<Dialog> SortedDialogs(const Story& story) {
  // Sorts a copy, so the story keeps its catalogue order; the stable sort also leaves dialogs that
  // compare equal in that order.
  auto dialogs = story.dialogs;
  std::stable_sort(dialogs.begin(), dialogs.end(), [](const Dialog& a, const Dialog& b) {
    return Utils::CompareDialogsByLengthAndDefault(a, b) < 0;
  });
  return dialogs;
}

void to_json(ordered_json& j, const Requirement& v) {
  j = ordered_json{{"elementKey", v.elementKey}, {"level", v.level}, {"quantity", v.quantity}};
}
void from_json(const ordered_json& j, Requirement& v) {
  RequireObject(j, "Requirement");
  Read(j, "elementKey", v.elementKey);
  Read(j, "level", v.level);
  Read(j, "quantity", v.quantity);
}

void to_json(ordered_json& j, const Reward& v) {
  j = ordered_json{{"elementKey", v.elementKey}, {"rewardLevel", v.rewardLevel}, {"amount", v.amount}};
}
void from_json(const ordered_json& j, Reward& v) {
  // `elementKey` is a plain integer here, unlike in Requirement, and isn't checked against the
  // ElementKey values.
  RequireObject(j, "Reward");
  Read(j, "elementKey", v.elementKey);
  Read(j, "rewardLevel", v.rewardLevel);
  Read(j, "amount", v.amount);
}

void to_json(ordered_json& j, const CrateReward& v) {
  j = ordered_json{{"itemId", v.itemId}, {"linkedTable", v.linkedTable}};
}
void from_json(const ordered_json& j, CrateReward& v) {
  RequireObject(j, "CrateReward");
  Read(j, "itemId", v.itemId);
  Read(j, "linkedTable", v.linkedTable);
}

void to_json(ordered_json& j, const DayData& v) {
  j = ordered_json{{"id", v.id}, {"initialDayTasks", v.initialDayTasks}, {"requiredToComplete", v.requiredToComplete}};
}
void from_json(const ordered_json& j, DayData& v) {
  RequireObject(j, "DayData");
  Read(j, "id", v.id);
  Read(j, "initialDayTasks", v.initialDayTasks);
  Read(j, "requiredToComplete", v.requiredToComplete);
}

void to_json(ordered_json& j, const Dialog& v) {
  j = ordered_json{{"id", v.id},           {"text", v.text},           {"character", v.character},
                   {"emotion", v.emotion}, {"isThought", v.isThought}, {"isLeft", v.isLeft}};
}
void from_json(const ordered_json& j, Dialog& v) {
  RequireObject(j, "Dialog");
  Read(j, "id", v.id);
  Read(j, "text", v.text);
  Read(j, "character", v.character);
  Read(j, "emotion", v.emotion);
  Read(j, "isThought", v.isThought);
  Read(j, "isLeft", v.isLeft);
}

void to_json(ordered_json& j, const Story& v) { j = ordered_json{{"id", v.id}, {"dialogIds", v.dialogIds}}; }
void from_json(const ordered_json& j, Story& v) {
  RequireObject(j, "Story");
  Read(j, "id", v.id);
  Read(j, "dialogIds", v.dialogIds);
}

void to_json(ordered_json& j, const TaskData& v) {
  j = ordered_json{{"id", v.id},
                   {"character", v.character},
                   {"requirements", v.requirements},
                   {"rewards", v.rewards},
                   {"storyIds", v.storyIds},
                   {"nextTasksIds", v.nextTasksIds}};
  Write(j, "crateReward", v.crateReward);
  Write(j, "piggyReward", v.piggyReward);
  Write(j, "energyReward", v.energyReward);
  // ordered_json writes keys in the order they were added, so setting this one after the optional
  // rewards keeps it last.
  j["story_type"] = v.story_type;
}
void from_json(const ordered_json& j, TaskData& v) {
  RequireObject(j, "TaskData");
  Read(j, "id", v.id);
  Read(j, "character", v.character);
  Read(j, "requirements", v.requirements);
  Read(j, "rewards", v.rewards);
  Read(j, "storyIds", v.storyIds);
  Read(j, "nextTasksIds", v.nextTasksIds);
  Read(j, "crateReward", v.crateReward);
  Read(j, "piggyReward", v.piggyReward);
  Read(j, "energyReward", v.energyReward);
  Read(j, "story_type", v.story_type);
}

}  // namespace plumbelle

// Story records as the story catalogue carries them (orders, days, stories, dialogs) and their JSON form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/element_key.h"

namespace plumbelle {

// State of a character's card in the task list.
enum class TaskState : std::int32_t { Unlocked = 1, Completed = 2, Unknown = 3 };

// Items an order asks for. A Gold requirement asks for `quantity` gold from the balance instead.
struct Requirement {
  ElementKey elementKey = ElementKey::ToolBox;
  std::int32_t level = 0;
  std::int32_t quantity = 0;
  bool operator==(const Requirement&) const = default;
};

// What an order pays; `elementKey` holds an ElementKey value (Gem, Exps and Gold pay differently).
struct Reward {
  std::int32_t elementKey = 0;
  std::int32_t rewardLevel = 0;
  std::int32_t amount = 0;
  bool operator==(const Reward&) const = default;
};

// An extra reward item (crate, piggy bank or energy chest) and the drop table it opens from.
struct CrateReward {
  std::string itemId;
  std::string linkedTable;
  bool operator==(const CrateReward&) const = default;
};

// An extra reward counts only when it exists and names an item.
bool IsRewardPresent(const std::optional<CrateReward>& reward);

struct DayData {
  std::string id;  // the day number as decimal text, "1" to "12"
  std::vector<std::string> initialDayTasks;
  std::int32_t requiredToComplete = 0;
  bool operator==(const DayData&) const = default;
};

struct Dialog {
  std::string id;
  std::string text;
  Character character = static_cast<Character>(0);
  Emotion emotion = Emotion::Default;
  std::int32_t isThought = 0;
  bool isLeft = false;
  bool operator==(const Dialog&) const = default;
};

struct Story {
  std::string id;
  std::vector<std::string> dialogIds;
  std::vector<Dialog> dialogs;  // filled by linking, in catalogue order (see SortedDialogs)

  void AddDialog(const Dialog& dialog) { dialogs.push_back(dialog); }
};

struct TaskData {
  std::string id;  // "Task" and a number; its digits are the order number in analytics
  Character character = static_cast<Character>(0);
  std::vector<Requirement> requirements;
  std::vector<Reward> rewards;
  std::vector<std::string> storyIds;
  std::vector<std::string> nextTasksIds;
  std::optional<CrateReward> crateReward;
  std::optional<CrateReward> piggyReward;
  std::optional<CrateReward> energyReward;
  std::string story_type;  // names the dialog backdrop (SpriteManager::ReturnEnumByString)
  // The dialog played when the order is accepted; set by the story store's linking, never read from JSON.
  const Story* currentStory = nullptr;

  const Story* GetCurrentStory() const { return currentStory; }
  void AddStoriesData(const Story* story) { currentStory = story; }
};

// The order number of an order id: its digits, in order, read as a decimal integer. None when the id has
// no digit or the number does not fit.
std::optional<std::int64_t> TaskNumber(std::string_view taskId);

// A story's dialogs in playing order (Utils::CompareDialogsByLengthAndDefault: D2 before D10).
std::vector<Dialog> SortedDialogs(const Story& story);

// JSON form. Reading: absent or null keys keep their defaults (empty lists and texts, 0, no extra reward);
// anything that is not an object, or a value of the wrong type, throws.
void to_json(nlohmann::ordered_json& j, const Requirement& v);
void from_json(const nlohmann::ordered_json& j, Requirement& v);
void to_json(nlohmann::ordered_json& j, const Reward& v);
void from_json(const nlohmann::ordered_json& j, Reward& v);
void to_json(nlohmann::ordered_json& j, const CrateReward& v);
void from_json(const nlohmann::ordered_json& j, CrateReward& v);
void to_json(nlohmann::ordered_json& j, const DayData& v);
void from_json(const nlohmann::ordered_json& j, DayData& v);
void to_json(nlohmann::ordered_json& j, const Dialog& v);
void from_json(const nlohmann::ordered_json& j, Dialog& v);
void to_json(nlohmann::ordered_json& j, const Story& v);  // dialogs are linked, not written
void from_json(const nlohmann::ordered_json& j, Story& v);
void to_json(nlohmann::ordered_json& j, const TaskData& v);  // currentStory is linked, not written
void from_json(const nlohmann::ordered_json& j, TaskData& v);

}  // namespace plumbelle

/*
 * Fills four id maps with orders, days, stories and dialogs, and answers lookups on them. A
 * catalogue answer reaches Load, which empties the maps, sorts each item by its class and then
 * links the records. The ready flag is lowered before the maps are emptied and raised after
 * linking. A record that can't be read is logged and skipped, so the rest still loads.
 */
#include "tasks/player_task_data.h"

#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "core/json_reader.h"
#include "engine/log/log.h"

namespace plumbelle {

namespace {

// Reads one record from an item's custom data and adds it; false when the text is not the record or the
// id is taken (the first record with an id wins).
template <typename Record>
bool TryAdd(const CatalogItem& item, RecordMap<Record>& map) {
  if (!item.CustomData) return false;
  try {
    const auto read = ReadJson<nlohmann::ordered_json>(*item.CustomData);
    if (!read) return false;
    // get runs the record's from_json, which throws on a wrong shape; the catch turns that into
    // false, so one bad record doesn't stop the load.
    auto record = read.value->get<Record>();
    return map.Add(std::move(record));
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

PlayerTaskData::PlayerTaskData(CatalogRequest request) : _request(std::move(request)) {}

void PlayerTaskData::TryToInitializeData(CatalogErrorHandler onFailed) {
  _isTaskDataReady.SetValue(false);
  Clear();
  // If call 2 starts before answer 1 arrives, that answer compares its 1 with a count of 2 and is
  // dropped.
  const std::uint64_t requestNumber = ++*_requestCount;
  if (!_request) {
    log::Error("The story catalogue has no source to come from");
    return;
  }
  std::weak_ptr<std::uint64_t> count = _requestCount;
  _request(
      kCatalogVersion,
      [this, count, requestNumber](const std::vector<CatalogItem>& items) {
        // The lock fails once the store is destroyed, so it must come before Load, which uses
        // `this`.
        const auto current = count.lock();
        if (!current || *current != requestNumber) return;
        Load(items);
      },
      [count, requestNumber, onFailed = std::move(onFailed)](const std::string& errorReport) {
        const auto current = count.lock();
        if (!current || *current != requestNumber) return;
        log::Error(errorReport);
        if (onFailed) onFailed(errorReport);
      });
}

void PlayerTaskData::Load(const std::vector<CatalogItem>& items) {
  _isTaskDataReady.SetValue(false);
  // Add refuses ids already taken, so without this a reload would keep the old records and log the
  // new ones as errors.
  Clear();
  for (const auto& item : items) ReadItem(item);
  // Links first: whoever hears the flag may already follow them.
  LinkTasksWithStories();
  _isTaskDataReady.SetValue(true);
}

rx::Disposable PlayerTaskData::SubscribeTaskDataReady(std::function<void(bool)> handler) {
  return _isTaskDataReady.Subscribe([h = std::move(handler)](const bool& ready) { h(ready); });
}

const TaskData& PlayerTaskData::GetTaskDataById(const std::string& id) const {
  if (const auto* task = _tasks.Find(id)) return *task;
  throw std::out_of_range("No order with the id \"" + id + "\" in the story data");
}

// Results follow the order of `ids`, repeats included; one unknown id makes the whole call throw.
// The pointers last until the next Clear.
std::vector<const TaskData*> PlayerTaskData::GetTaskDataByIds(const std::vector<std::string>& ids) const {
  std::vector<const TaskData*> result;
  result.reserve(ids.size());
  for (const auto& id : ids) result.push_back(&GetTaskDataById(id));
  return result;
}

const DayData& PlayerTaskData::GetDayById(const std::string& id) const {
  if (const auto* day = _days.Find(id)) return *day;
  throw std::out_of_range("No day with the id \"" + id + "\" in the story data");
}

void PlayerTaskData::Clear() {
  _tasks.Clear();
  _days.Clear();
  _stories.Clear();
  _dialogs.Clear();
}

void PlayerTaskData::ReadItem(const CatalogItem& item) {
  if (item.ItemClass == "Task") {
    if (!TryAdd(item, _tasks)) log::Error("Error parsing Task data.");
  } else if (item.ItemClass == "Day") {
    if (!TryAdd(item, _days)) log::Error("Error parsing day data.");
  } else if (item.ItemClass == "Story") {
    if (!TryAdd(item, _stories)) log::Error("Error parsing Story data.\n" + item.CustomData.value_or(""));
  } else if (item.ItemClass == "Dialog") {
    if (!TryAdd(item, _dialogs)) log::Error("Error parsing Dialog data.\n" + item.CustomData.value_or(""));
  }
}

// Walks the maps rather than the id lists, so catalogue order decides: with storyIds {S2, S1} and
// a catalogue of S1 then S2, the order gets S2. Ids that match nothing are ignored. Dialogs are
// copied into the story, while the order keeps a pointer into `_stories`.
void PlayerTaskData::LinkTasksWithStories() {
  for (auto& story : _stories.Items()) {
    const std::unordered_set<std::string> wanted(story.dialogIds.begin(), story.dialogIds.end());
    for (const auto& dialog : _dialogs) {
      if (wanted.count(dialog.id)) story.AddDialog(dialog);
    }
  }
  for (auto& task : _tasks.Items()) {
    const std::unordered_set<std::string> wanted(task.storyIds.begin(), task.storyIds.end());
    for (const auto& story : _stories) {
      if (wanted.count(story.id)) task.AddStoriesData(&story);  // the last match wins
    }
  }
}

}  // namespace plumbelle

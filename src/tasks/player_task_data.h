// The story store: orders, days, stories and dialogs read from the story catalogue, linked together, and
// looked up by id. One instance lives for the whole run; the records are read-only once loaded.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/catalog_item.h"
#include "engine/rx/reactive_property.h"
#include "tasks/record_map.h"
#include "tasks/task_data.h"

namespace plumbelle {

class PlayerTaskData {
 public:
  // The backend's catalogue version that holds the story.
  static constexpr const char* kCatalogVersion = "1_tasks";

  using CatalogItemsHandler = std::function<void(const std::vector<CatalogItem>& items)>;
  using CatalogErrorHandler = std::function<void(const std::string& errorReport)>;
  // Asks the backend for the items of a catalogue version; later exactly one of the handlers runs, on the
  // main thread.
  using CatalogRequest =
      std::function<void(const std::string& version, CatalogItemsHandler onItems, CatalogErrorHandler onError)>;

  explicit PlayerTaskData(CatalogRequest request = {});
  PlayerTaskData(const PlayerTaskData&) = delete;
  PlayerTaskData& operator=(const PlayerTaskData&) = delete;

  // Lowers the ready flag, empties the store and asks the backend for the story catalogue. An answer to an
  // earlier call that arrives after this one is ignored.
  // `onFailed` hears the error report when the catalogue could not be had (it is logged either way).
  void TryToInitializeData(CatalogErrorHandler onFailed = {});
  // Reads a story catalogue (what the backend answered): every record into its map, links stories to their
  // dialogs and orders to their stories, then raises the ready flag. References into an earlier load end here.
  void Load(const std::vector<CatalogItem>& items);

  // Read-only ready flag: false until a catalogue has been read.
  bool IsTaskDataReady() const { return _isTaskDataReady.Value(); }
  // Tells the handler the flag's value now and on every change.
  rx::Disposable SubscribeTaskDataReady(std::function<void(bool)> handler);

  // Lookups of ids the content guarantees; an unknown id is the caller's fault and throws std::out_of_range.
  const TaskData& GetTaskDataById(const std::string& id) const;
  std::vector<const TaskData*> GetTaskDataByIds(const std::vector<std::string>& ids) const;
  const DayData& GetDayById(const std::string& id) const;
  // Lookups that may miss: null when the id is unknown.
  const TaskData* FindTaskDataById(const std::string& id) const { return _tasks.Find(id); }
  const DayData* FindDayById(const std::string& id) const { return _days.Find(id); }

  // The records by id, in catalogue order.
  const RecordMap<TaskData>& tasks() const { return _tasks; }
  const RecordMap<DayData>& days() const { return _days; }
  const RecordMap<Story>& stories() const { return _stories; }
  const RecordMap<Dialog>& dialogs() const { return _dialogs; }

 private:
  void Clear();
  void ReadItem(const CatalogItem& item);
  void LinkTasksWithStories();

  CatalogRequest _request;
  // Counts the requests; answers carry the count they were asked with. Handlers hold it weakly, so an answer
  // arriving after the store is gone does nothing.
  std::shared_ptr<std::uint64_t> _requestCount = std::make_shared<std::uint64_t>(0);
  rx::ReactiveProperty<bool> _isTaskDataReady{false};
  RecordMap<TaskData> _tasks;
  RecordMap<DayData> _days;
  RecordMap<Story> _stories;
  RecordMap<Dialog> _dialogs;
};

}  // namespace plumbelle

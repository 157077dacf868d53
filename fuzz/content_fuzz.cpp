// Fuzzes the content readers: the input is read as an item's custom data, as each settings table (the cloud
// layout among them), and as the story's records.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/element_info.h"
#include "core/game_settings.h"
#include "core/json_reader.h"
#include "engine/log/log.h"
#include "tasks/task_data.h"

using namespace plumbelle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Damaged input is logged as errors; only crashes, hangs and leaks matter here.
  static const bool quiet = (log::SetSink([](const LogEntry&) {}), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ParseElementExtraData(text, "fuzzed");
  GameSettings settings;
  settings.ParseInitTable(text);
  settings.ParseLevelProgress(text);
  settings.ParseLevelMilestones(text);
  settings.ParseMysteryBoxLevels(text);
  settings.ParseShopElements(text);
  settings.ParseBubbleProbalities(text);
  settings.ParseCloudLayout(text);
  if (auto read = ReadJson<nlohmann::ordered_json>(text)) {
    try {
      (void)read.value->get<TaskData>();
      (void)read.value->get<DayData>();
      (void)read.value->get<Story>();
      (void)read.value->get<Dialog>();
    } catch (const std::exception&) {
      // a record of the wrong shape is refused by the story store; only crashes matter here
    }
  }
  return 0;
}

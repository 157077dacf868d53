// Fuzzes the files the game keeps in its data directory: the input is written as the preference file and as
// the store's file of unfinished purchases, which are then loaded.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log/log.h"
#include "engine/rx/scheduler.h"
#include "engine/time/clock.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/store/sandbox_store.h"

using namespace plumbelle;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Damaged input is logged as errors; only crashes, hangs and leaks matter here.
  static const bool quiet = (log::SetSink([](const LogEntry&) {}), true);
  (void)quiet;
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "plumbelle-fuzz-XXXXXX").string();
    return fs::path(mkdtemp(pattern.data()));
  }();
  static FakeClock clock(1'767'225'600);
  static rx::Scheduler scheduler;
  for (const char* name : {"prefs.json", "store_purchases.json"}) {
    std::ofstream(dir / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    FilePreferenceStore prefs(dir / "prefs.json", clock);
    (void)prefs.GetInt("key_tutor_finished");
  }
  { SandboxStore store(scheduler, clock, dir / "store_purchases.json", "EUR"); }
  // Damaged files are kept aside; the next input starts from a clean folder.
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
  return 0;
}

// plumbelle_server: the game's backend over HTTP (see README.md beside this file).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "api.h"
#include "backup.h"
#include "engine/log/log.h"
#include "http_server.h"
#include "import.h"
#include "settings.h"
#include "store.h"

namespace {

// Every log line starts with its UTC time to the millisecond and its level.
void LogWithTimes() {
  plumbelle::log::SetSink([](const plumbelle::LogEntry& entry) {
    // One mutex shared by all logging threads, held only for the write. The stamp is made before
    // it is taken, so neighbouring lines can be slightly out of time order.
    static std::mutex mutex;
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Keeps the part below one second: 1700000000042 ms leaves 42, printed as 042.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    // gmtime_r fills the caller's own tm; gmtime's shared buffer would need the lock here too.
    gmtime_r(&seconds, &utc);
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    const char* level = entry.level == plumbelle::LogLevel::Error     ? "ERROR"
                        : entry.level == plumbelle::LogLevel::Warning ? "WARN"
                                                                      : "INFO";
    std::lock_guard lock(mutex);
    std::fprintf(stderr, "%s.%03dZ %s %s\n", stamp, static_cast<int>(millis), level, entry.message.c_str());
  });
}

// Each connection is a file descriptor: the soft limit (often 1 024) goes up to the hard one.
void RaiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  if (limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    // Read back because setrlimit can fail: the line logged below gives the limit really in force.
    getrlimit(RLIMIT_NOFILE, &limit);
  }
  plumbelle::log::Info("Open files allowed: " + std::to_string(limit.rlim_cur));
}

}  // namespace

// Exit status: 0 when done, 1 when the work failed or the player to delete does not exist, 2 when
// the arguments or the database URL cannot be used.
int main(int argc, char** argv) {
  using namespace plumbelle;
  using namespace plumbelle::server;
  std::string error;
  bool help = false;
  ServerSettings settings = ParseServerSettings(std::vector<std::string>(argv + 1, argv + argc), error, help);
  // Checked before the error, so a request for help succeeds even beside a bad argument.
  if (help) {
    std::fputs(kServerUsage, stdout);
    return 0;
  }
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), kServerUsage);
    return 2;
  }
  LogWithTimes();
  // rfind from position 0 can match only at the start, which makes it a prefix test.
  const bool sqlite = settings.DatabaseUrl.rfind("sqlite:", 0) == 0;

  if (settings.Command == "backup") {
    if (!sqlite) {
      std::fprintf(stderr, "backup copies a SQLite database; for PostgreSQL use pg_dump (see the server's README)\n");
      return 2;
    }
    // substr(7) drops "sqlite:", so sqlite:/data/game.db gives /data/game.db. An empty answer
    // means success.
    error = BackupSqliteDatabase(settings.DatabaseUrl.substr(7), settings.BackupFile);
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    std::printf("Backed up %s to %s\n", settings.DatabaseUrl.substr(7).c_str(), settings.BackupFile.c_str());
    return 0;
  }

  // The one-off commands below call the factory once for a single store; the server is handed the
  // factory itself.
  StoreFactory stores = MakeStoreFactory(settings.DatabaseUrl, error);
  if (!stores) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }

  if (settings.Command == "import" || settings.Command == "delete-player") {
    auto store = stores();
    if (!store) return 1;
    if (settings.Command == "delete-player") {
      auto deleted = store->DeletePlayer(settings.PlayerId);
      if (!deleted.Ok()) {
        std::fprintf(stderr, "%s\n", deleted.Error.Message.c_str());
        return 1;
      }
      // Value holds the answer of a call that worked: true if the player existed. Both formats
      // take the id as their one argument.
      std::printf(*deleted.Value ? "Deleted player %s and all its data\n" : "There is no player %s\n",
                  settings.PlayerId.c_str());
      return *deleted.Value ? 0 : 1;
    }
    const auto report = ImportLocalGame(settings.ImportDataDir, settings.Api.Pepper, *store);
    // Printed before the error is looked at, so an import that stopped midway still tells how far
    // it got.
    std::printf("Imported %d player(s); %d already had a newer save on the server\n", report.Imported,
                report.KeptNewer);
    if (!report.Error.empty()) {
      std::fprintf(stderr, "%s\n", report.Error.c_str());
      return 1;
    }
    return 0;
  }

  RaiseFileLimit();
  // Zero means choose by database; SQLite allows one writer at a time. Must be settled before the
  // server is built from these settings.
  if (settings.Http.Workers == 0) settings.Http.Workers = sqlite ? 1 : 16;
  // A database server may come up after this one (or be restarted): keep trying. A SQLite file that cannot
  // be opened is a mistake in the settings: say so and stop.
  settings.Http.RetryDatabase = !sqlite;
  // Declared before the server, so it is destroyed after it.
  Api api(settings.Api);
  HttpServer server(settings.Http, api, stores);
  if (!server.Start(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Asked of the server once started: with port 0 the system picks the number, and the settings
  // would not show it.
  const unsigned short port = server.BoundPort();
  if (!settings.PortFile.empty()) {
    // Written whole under a temporary name first, so a reader never sees half a number.
    const std::string temporary = settings.PortFile + ".tmp";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the rename.
    std::ofstream(temporary) << port << "\n";
    std::rename(temporary.c_str(), settings.PortFile.c_str());
  }
  // A database URL can carry a password, hence the redacted form in the log.
  log::Info("plumbelle_server listening on " + settings.Http.Host + ":" + std::to_string(port) + " (" +
            RedactedDatabaseUrl(settings.DatabaseUrl) + ", " + std::to_string(settings.Http.Workers) +
            " database connection(s))");
  server.Run(/*stopOnSignals=*/true);
  log::Info("plumbelle_server stopped");
  return 0;
}

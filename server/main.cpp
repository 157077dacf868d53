// plumbelle_server: the game's backend over HTTP (see README.md beside this file).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "api.h"
#include "engine/log/log.h"
#include "http_server.h"
#include "import.h"
#include "settings.h"
#include "store.h"

// Starts either a one-off import or the HTTP server from the same settings. Both need the store
// factory, so a database URL it rejects ends the program before the command is looked at. The
// import opens one store and exits; the server gets the factory itself, starts, publishes its port
// and then stays in Run until it is stopped. Exit code 2 means bad settings, 1 a failure at work.
int main(int argc, char** argv) {
  using namespace plumbelle;
  using namespace plumbelle::server;
  std::string error;
  bool help = false;
  ServerSettings settings = ParseServerSettings(std::vector<std::string>(argv + 1, argv + argc), error, help);
  if (help) {
    std::fputs(kServerUsage, stdout);
    return 0;
  }
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), kServerUsage);
    return 2;
  }
  StoreFactory stores = MakeStoreFactory(settings.DatabaseUrl, error);
  if (!stores) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  const bool postgres = settings.DatabaseUrl.rfind("sqlite:", 0) != 0;

  if (settings.Command == "import") {
    auto store = stores();
    if (!store) return 1;
    const auto report = ImportLocalGame(settings.ImportDataDir, settings.Api.Pepper, *store);
    std::printf("Imported %d player(s); %d already had a newer save on the server\n", report.Imported,
                report.KeptNewer);
    // The counts are printed before this check because players imported ahead of an error are
    // still reported.
    if (!report.Error.empty()) {
      std::fprintf(stderr, "%s\n", report.Error.c_str());
      return 1;
    }
    return 0;
  }

  // Zero workers means no number was chosen: PostgreSQL then gets 16, SQLite 1. This must be
  // settled before the server is built.
  if (settings.Http.Workers == 0) settings.Http.Workers = postgres ? 16 : 1;
  Api api(settings.Api);
  HttpServer server(settings.Http, api, stores);
  if (!server.Start(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const unsigned short port = server.BoundPort();
  if (!settings.PortFile.empty()) {
    // Written whole under a temporary name first, so a reader never sees half a number.
    const std::string temporary = settings.PortFile + ".tmp";
    // The unnamed stream is flushed and closed when this statement ends, so the file is complete
    // before the rename.
    std::ofstream(temporary) << port << "\n";
    std::rename(temporary.c_str(), settings.PortFile.c_str());
  }
  std::printf("plumbelle_server listening on %s:%u (%s, %d database connection(s))\n", settings.Http.Host.c_str(),
              port, RedactedDatabaseUrl(settings.DatabaseUrl).c_str(), settings.Http.Workers);
  // Output to a pipe or file is buffered, and without the flush the line could stay unseen while
  // Run blocks.
  std::fflush(stdout);
  server.Run(/*stopOnSignals=*/true);
  std::printf("plumbelle_server stopped\n");
  return 0;
}

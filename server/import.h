// `plumbelle_server import --data-dir DIR`: takes the accounts and saves of a local game's database into the
// server's store, so a player who started offline keeps their progress when the game moves to the server.
#pragma once

#include <filesystem>
#include <string>

#include "store.h"

namespace plumbelle::server {

struct ImportReport {
  int Imported = 0;
  int KeptNewer = 0;  // the server already held a newer save
  std::string Error;  // empty when the local database could be read through
};

ImportReport ImportLocalGame(const std::filesystem::path& dataDirectory, const std::string& pepper,
                             PlayerStore& store);

}  // namespace plumbelle::server

// The default store: one SQLite file in WAL mode. Good for one server process on one machine.
#pragma once

#include <filesystem>

#include "store.h"


namespace plumbelle::server {

std::unique_ptr<PlayerStore> OpenSqliteStore(const std::filesystem::path& file, std::string& error);

}  // namespace plumbelle::server

// Where the game keeps its files (preferences, the local backend's database, the event log, the device id).
#pragma once

#include <filesystem>
#include <string>

namespace plumbelle {

// $XDG_DATA_HOME/plumbelle when XDG_DATA_HOME is an absolute path, else ~/.local/share/plumbelle
// ("/plumbelle" in the browser build's file system). The app applies a --data-dir override itself.
std::filesystem::path DefaultDataDirectory();

}  // namespace plumbelle

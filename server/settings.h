// The backend server's settings: a JSON settings file, the environment, then the command line, each
// overriding the one before. Every option has the same name in both: `--login-rate 5` on the command line is
// `"login_rate": 5` in the file (repeatable options take a list there). The pepper is a secret: it comes from
// the settings file or from PLUMBELLE_SERVER_PEPPER, never from the command line (other users could read it
// in the process list).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "api.h"
#include "http_server.h"

namespace plumbelle::server {

struct ServerSettings {
  std::string Command = "serve";  // "import", "backup" or "delete-player"
  std::string DatabaseUrl = "sqlite:plumbelle_server.db";
  std::string ImportDataDir;
  std::string BackupFile;          // backup --to FILE
  std::string PlayerId;            // delete-player --player-id ID
  std::string PortFile;            // when set, the bound port is written there once listening
  ApiOptions Api;
  HttpOptions Http;
};

// Reads the command line (argv without the program name). Empty `error` on success; `help` set for --help.
ServerSettings ParseServerSettings(const std::vector<std::string>& args, std::string& error, bool& help);

// Where the game's content is when --content is not given: beside an installed server
// (BIN/../share/plumbelle/content), else the source tree's content/.
std::string DefaultContentDirectory();

extern const char* const kServerUsage;

}  // namespace plumbelle::server

// The backend server's settings: a JSON settings file, the environment, then the command line, each
// overriding the one before. The pepper is a secret: it comes from the settings file or from
// PLUMBELLE_SERVER_PEPPER, never from the command line (other users could read it in the process list).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "api.h"
#include "http_server.h"

namespace plumbelle::server {

struct ServerSettings {
  std::string Command = "serve";  // or "import"
  std::string DatabaseUrl = "sqlite:plumbelle_server.db";
  std::string ImportDataDir;
  std::string PortFile;            // when set, the bound port is written there once listening
  ApiOptions Api;
  HttpOptions Http;
};

// Reads the command line (argv without the program name). Empty `error` on success; `help` set for --help.
ServerSettings ParseServerSettings(const std::vector<std::string>& args, std::string& error, bool& help);

extern const char* const kServerUsage;

}  // namespace plumbelle::server

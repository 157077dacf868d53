// Settings file, environment and command line.
#include "settings.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "build_settings.h"

namespace plumbelle::server {

// Builds one ServerSettings from built-in defaults, a JSON file, an environment variable and the
// arguments, applied in that order so that a later source replaces an earlier one.
// ParseServerSettings scans the arguments twice: first only for the settings file, then for all
// options. ParseListen and ParseNumber check the text values for it. The first problem ends the
// parse with a message in `error`, and the settings returned are then only partly filled. The
// pepper and the import directory are checked last, when all sources have been read.
const char* const kServerUsage =
    "Usage: plumbelle_server [serve] [--listen HOST:PORT] [--database sqlite:PATH|postgresql://...]\n"
    "                        [--content DIR] [--settings FILE] [--threads N] [--workers N]\n"
    "                        [--cors-origin ORIGIN]... [--login-rate N] [--call-rate N] [--port-file FILE]\n"
    "       plumbelle_server import --data-dir DIR [--database URL] [--settings FILE]\n"
    "The pepper that keys the hash of login ids comes from the settings file ({\"pepper\": \"...\"}) or from\n"
    "PLUMBELLE_SERVER_PEPPER; it must have at least 16 characters and must never change once players exist.\n";

namespace {

// Splits at the last colon, so an IPv6 host keeps its own: "[::1]:8080" gives host "::1" and port
// 8080. `http` is changed only when the whole text is valid. Port 0 passes; by socket convention
// it asks the system for a free port.
bool ParseListen(const std::string& text, HttpOptions& http) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  unsigned port = 0;
  const std::string digits = text.substr(colon + 1);
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // from_chars stops at the first non-digit, so the end test is what refuses "80x".
  if (host.empty() || ec != std::errc{} || end != digits.data() + digits.size() || port > 65535) return false;
  http.Host = host;
  http.Port = static_cast<unsigned short>(port);
  return true;
}

// stod throws when there is no number or it is out of range, and accepts trailing text, so "4x" is
// refused by the length test. Zero passes; options that need at least 1 test that themselves.
// `out` may be changed even when the result is false.
bool ParseNumber(const std::string& text, double& out) {
  try {
    std::size_t used = 0;
    out = std::stod(text, &used);
    return used == text.size() && out >= 0;
  } catch (...) {
    return false;
  }
}

}  // namespace

// `error` must be empty on entry: it is not cleared here, and the option loop stops as soon as it
// holds text.
ServerSettings ParseServerSettings(const std::vector<std::string>& argsIn, std::string& error, bool& help) {
  ServerSettings s;
  s.Api.ContentDirectory = std::string(build::kSourceDir) + "/content";
  s.Http.NetworkThreads = 1;
  help = false;
  std::vector<std::string> args = argsIn;
  if (!args.empty() && (args[0] == "serve" || args[0] == "import")) {
    s.Command = args[0];
    args.erase(args.begin());
  }

  // The settings file is read first so that the command line can override it.
  std::string settingsFile;
  // The last --settings wins and is the only file read. One without a value is skipped here and
  // reported by the main loop.
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--settings") settingsFile = args[i + 1];
  if (!settingsFile.empty()) {
    std::ifstream in(settingsFile);
    std::stringstream text;
    text << in.rdbuf();
    const auto file = nlohmann::json::parse(text.str(), nullptr, false);
    if (!in || file.is_discarded() || !file.is_object()) {
      error = "The settings file '" + settingsFile + "' cannot be read as a JSON object";
      return s;
    }
    // A missing key reads as null, so it is skipped like a value of the wrong type and the default
    // stays.
    if (file.value("pepper", nlohmann::json()).is_string()) s.Api.Pepper = file["pepper"].get<std::string>();
    if (file.value("database", nlohmann::json()).is_string()) s.DatabaseUrl = file["database"].get<std::string>();
    if (file.value("listen", nlohmann::json()).is_string() && !ParseListen(file["listen"], s.Http)) {
      error = "The settings file's \"listen\" must be HOST:PORT";
      return s;
    }
    if (file.value("cors_origins", nlohmann::json()).is_array()) {
      for (const auto& origin : file["cors_origins"])
        if (origin.is_string()) s.Api.CorsOrigins.insert(origin.get<std::string>());
    }
  }
  // An empty variable counts as unset and leaves the file's pepper in place.
  if (const char* pepper = std::getenv("PLUMBELLE_SERVER_PEPPER"); pepper && *pepper) s.Api.Pepper = pepper;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Help returns before the pepper check, so it works without a pepper.
    if (arg == "--help" || arg == "-h") {
      help = true;
      return s;
    }
    if (i + 1 >= args.size()) {
      error = arg.rfind("--", 0) == 0 ? arg + " wants a value" : "Unknown argument \"" + arg + "\"";
      return s;
    }
    const std::string value = args[++i];
    double number = 0;
    // The file has been applied already; this empty branch keeps the option from being reported as
    // unknown.
    if (arg == "--settings") {
    } else if (arg == "--listen") {
      if (!ParseListen(value, s.Http)) error = "--listen wants HOST:PORT, got \"" + value + "\"";
    } else if (arg == "--database") {
      s.DatabaseUrl = value;
    } else if (arg == "--content") {
      s.Api.ContentDirectory = value;
    } else if (arg == "--data-dir") {
      s.ImportDataDir = value;
    } else if (arg == "--port-file") {
      s.PortFile = value;
    } else if (arg == "--cors-origin") {
      // Origins add up with those from the settings file instead of replacing them.
      s.Api.CorsOrigins.insert(value);
    } else if (arg == "--threads" && ParseNumber(value, number) && number >= 1) {
      s.Http.NetworkThreads = static_cast<int>(number);
    } else if (arg == "--workers" && ParseNumber(value, number) && number >= 1) {
      s.Http.Workers = static_cast<int>(number);
    } else if (arg == "--login-rate" && ParseNumber(value, number)) {
      s.Api.LoginRatePerAddress = number;
    } else if (arg == "--call-rate" && ParseNumber(value, number)) {
      s.Api.CallRatePerTicket = number;
    } else {
      // A number that fails its test also ends up here, so "--threads 0" is reported as a bad
      // value.
      error = "Unknown option or bad value: " + arg + " " + value;
    }
    if (!error.empty()) return s;
  }
  if (s.Api.Pepper.size() < 16) {
    error = "No pepper: put {\"pepper\": \"<at least 16 random characters>\"} in a --settings file or set "
            "PLUMBELLE_SERVER_PEPPER";
  } else if (s.Command == "import" && s.ImportDataDir.empty()) {
    error = "import wants --data-dir DIR (the game's data directory)";
  }
  return s;
}

}  // namespace plumbelle::server

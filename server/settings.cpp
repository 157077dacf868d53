// Settings file, environment and command line.
#include "settings.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "build_settings.h"

namespace plumbelle::server {

// Builds one ServerSettings from defaults, a JSON file, the environment and the command line. File
// keys and flags both go through the table in Options(), whose entries check a text value and
// store it, so an option added there works in both places. ParseServerSettings takes off the
// command word, reads the file, lets the environment replace the pepper and then applies the
// arguments; this order gives the later source the last word. The first error ends the reading,
// and what each command needs is checked at the end.
const char* const kServerUsage =
    "Usage: plumbelle_server [serve] [OPTION VALUE]...\n"
    "       plumbelle_server import --data-dir DIR [--database URL] [--settings FILE]\n"
    "       plumbelle_server backup --to FILE [--database sqlite:PATH] [--settings FILE]\n"
    "       plumbelle_server delete-player --player-id ID [--database URL] [--settings FILE]\n"
    "Options (each also a key of the JSON settings file, with _ for -; repeatable ones take a list there):\n"
    "  --settings FILE                    the settings file (JSON), read first\n"
    "  --listen HOST:PORT                 default 127.0.0.1:8787\n"
    "  --database sqlite:PATH|postgresql://...\n"
    "  --content DIR                      the game's content (default: beside the installed server)\n"
    "  --threads N                        network threads (default 1)\n"
    "  --workers N                        database connections (default 1 for SQLite, 16 for PostgreSQL)\n"
    "  --cors-origin ORIGIN               a browser page allowed to call (repeatable)\n"
    "  --trusted-proxy ADDRESS[/BITS]     a reverse proxy whose X-Forwarded-For is believed (repeatable)\n"
    "  --login-rate N                     logins and link claims a second per address (default 20; 0: off)\n"
    "  --call-rate N                      player calls a second per ticket (default 10; 0: off)\n"
    "  --link-failures-per-minute N       wrong link codes a minute for the whole server (default 10; 0: off)\n"
    "  --max-connections-per-address N    open connections per address (default 64; 0: no limit)\n"
    "  --idle-timeout SECONDS             a kept-alive connection's wait for its next request (default 120)\n"
    "  --header-timeout SECONDS           time to send a request's header (default 10)\n"
    "  --max-queued-calls N               calls waiting for a worker before \"busy\" (default 20000)\n"
    "  --damaged-max-entries N            damaged entries kept per player (default 20)\n"
    "  --damaged-max-bytes N              their bytes per player (default 1048576)\n"
    "  --damaged-retention-days N         how long they are kept (default 30)\n"
    "  --request-log on|off               one log line per request (default on)\n"
    "  --port-file FILE                   write the bound port there once listening\n"
    "The pepper that keys the hash of login ids comes from the settings file ({\"pepper\": \"...\"}) or from\n"
    "PLUMBELLE_SERVER_PEPPER; it must have at least 16 characters and must never change once players exist.\n";

namespace {

// Splits at the last colon, so an IPv6 host keeps its own: "[::1]:8787" gives host "::1" and port
// 8787. `http` is written only after all checks, so a bad value leaves it as it was.
bool ParseListen(const std::string& text, HttpOptions& http) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  unsigned port = 0;
  const std::string digits = text.substr(colon + 1);
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // from_chars stops at the first character that is no digit, so the end check is what refuses
  // "80x"; an empty port fails through `ec`.
  if (host.empty() || ec != std::errc{} || end != digits.data() + digits.size() || port > 65535) return false;
  http.Host = host;
  http.Port = static_cast<unsigned short>(port);
  return true;
}

// stod throws when the text holds no number or one out of range, which counts as a wrong value.
// `used` refuses trailing text such as "5s", and NaN fails because it is not >= 0.
bool ParseNumber(const std::string& text, double& out) {
  try {
    std::size_t used = 0;
    out = std::stod(text, &used);
    return used == text.size() && out >= 0;
  } catch (...) {
    return false;
  }
}

// An option: its name (the flag without "--"; the file's key with _ for -), whether it may come more than once,
// and what it does with its value (false when the value is wrong).
struct Option {
  const char* name;
  bool repeatable;
  std::function<bool(ServerSettings&, const std::string&)> apply;
};

// Makes an option that takes one number of at least `minimum`. The lambda captures by copy because
// it lives on in the Options() table after this call. Setters that cast to an integer drop the
// fraction: "2.7" threads become 2.
Option Number(const char* name, double minimum, std::function<void(ServerSettings&, double)> set) {
  return {name, false, [minimum, set](ServerSettings& s, const std::string& v) {
            double number = 0;
            if (!ParseNumber(v, number) || number < minimum) return false;
            set(s, number);
            return true;
          }};
}

Option Text(const char* name, std::function<void(ServerSettings&, const std::string&)> set) {
  return {name, false, [set](ServerSettings& s, const std::string& v) {
            set(s, v);
            // An empty value has been stored by now, but false makes the caller stop with an
            // error.
            return !v.empty();
          }};
}

// Built at the first call and constant from then on; FindOption hands out pointers into it.
const std::vector<Option>& Options() {
  using S = ServerSettings;
  static const std::vector<Option> options = {
      {"listen", false, [](S& s, const std::string& v) { return ParseListen(v, s.Http); }},
      Text("database", [](S& s, const std::string& v) { s.DatabaseUrl = v; }),
      Text("content", [](S& s, const std::string& v) { s.Api.ContentDirectory = v; }),
      Text("data-dir", [](S& s, const std::string& v) { s.ImportDataDir = v; }),
      Text("to", [](S& s, const std::string& v) { s.BackupFile = v; }),
      Text("player-id", [](S& s, const std::string& v) { s.PlayerId = v; }),
      Text("port-file", [](S& s, const std::string& v) { s.PortFile = v; }),
      {"cors-origin", true, [](S& s, const std::string& v) { return s.Api.CorsOrigins.insert(v), !v.empty(); }},
      {"trusted-proxy", true,
       [](S& s, const std::string& v) {
         auto range = ParseAddressRange(v);
         if (!range) return false;
         s.Http.Proxies.Add(*range);
         return true;
       }},
      Number("threads", 1, [](S& s, double n) { s.Http.NetworkThreads = static_cast<int>(n); }),
      Number("workers", 1, [](S& s, double n) { s.Http.Workers = static_cast<int>(n); }),
      Number("login-rate", 0, [](S& s, double n) { s.Api.LoginRatePerAddress = n; }),
      Number("call-rate", 0, [](S& s, double n) { s.Api.CallRatePerTicket = n; }),
      Number("link-failures-per-minute", 0, [](S& s, double n) { s.Api.FailedLinkClaimsPerMinute = n; }),
      Number("max-connections-per-address", 0,
             [](S& s, double n) { s.Http.MaxConnectionsPerAddress = static_cast<int>(n); }),
      Number("idle-timeout", 1, [](S& s, double n) { s.Http.IdleTimeoutSeconds = static_cast<int>(n); }),
      Number("header-timeout", 1, [](S& s, double n) { s.Http.HeaderTimeoutSeconds = static_cast<int>(n); }),
      Number("max-queued-calls", 1, [](S& s, double n) { s.Http.MaxQueuedCalls = static_cast<std::size_t>(n); }),
      Number("damaged-max-entries", 1, [](S& s, double n) { s.Api.Damaged.MaxEntries = static_cast<std::int64_t>(n); }),
      Number("damaged-max-bytes", 1, [](S& s, double n) { s.Api.Damaged.MaxBytes = static_cast<std::int64_t>(n); }),
      Number("damaged-retention-days", 1,
             [](S& s, double n) { s.Api.Damaged.RetentionSeconds = static_cast<std::int64_t>(n * 86400); }),
      {"request-log", false,
       [](S& s, const std::string& v) {
         // Takes the words of the command line and also "true" and "false" written as text in the
         // file; a real JSON boolean arrives as "on" or "off".
         if (v != "on" && v != "off" && v != "true" && v != "false") return false;
         s.Http.RequestLog = v == "on" || v == "true";
         return true;
       }},
  };
  return options;
}

// Expects the name without its leading dashes and with - rather than _; nullptr when the table has
// no such option.
const Option* FindOption(const std::string& name) {
  for (const auto& option : Options())
    if (name == option.name) return &option;
  return nullptr;
}

// The settings file: every option by its key ("login_rate"), plus the pepper, which only a file holds.
std::string ReadSettingsFile(const std::string& path, ServerSettings& s) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // The last argument turns exceptions off, so a syntax error gives a discarded value. A missing,
  // empty or damaged file thus ends in the one message below.
  const auto file = nlohmann::json::parse(text.str(), nullptr, false);
  if (!in || file.is_discarded() || !file.is_object()) {
    return "The settings file '" + path + "' cannot be read as a JSON object";
  }
  for (const auto& [key, value] : file.items()) {
    // Handled before the lookup because the table has no pepper, which is also why --pepper is
    // refused as a flag. A pepper that is not a string falls through and is reported as an unknown
    // key.
    if (key == "pepper" && value.is_string()) {
      s.Api.Pepper = value.get<std::string>();
      continue;
    }
    std::string name = key;
    for (char& c : name)
      if (c == '_') c = '-';
    // Older files name the repeatable ones in the plural.
    if (name == "cors-origins" || name == "trusted-proxies") name = name == "cors-origins" ? "cors-origin" : "trusted-proxy";
    const Option* option = FindOption(name);
    if (!option) return "The settings file has an unknown key \"" + key + "\"";
    std::vector<nlohmann::json> values;
    // A list for an option that is not repeatable stays one value, turns into empty text below and
    // is refused. An empty list for a repeatable one applies nothing.
    if (value.is_array() && option->repeatable) values.assign(value.begin(), value.end());
    else values.push_back(value);
    for (const auto& one : values) {
      // Values become text so that the file passes the same checks as the command line: 5 becomes
      // "5" and true becomes "on". Null, objects and nested lists become empty text, which is an
      // error.
      const std::string text = one.is_string() ? one.get<std::string>()
                               : one.is_boolean() ? (one.get<bool>() ? "on" : "off")
                               : one.is_number()  ? one.dump()
                                                  : std::string();
      if (text.empty() || !option->apply(s, text)) return "The settings file's \"" + key + "\" is not right: " + one.dump();
    }
  }
  return {};
}

}  // namespace

// Follows the kernel's link to the running binary: /opt/game/bin/plumbelle_server leads to
// /opt/game/share/plumbelle/content. The error_code overloads keep a missing /proc or directory
// from throwing, and the source tree's path is used instead.
std::string DefaultContentDirectory() {
  std::error_code ec;
  const auto binary = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const auto installed = binary.parent_path().parent_path() / "share" / "plumbelle" / "content";
    if (std::filesystem::is_directory(installed, ec)) return installed.string();
  }
  return std::string(build::kSourceDir) + "/content";
}

// On an error the settings come back half filled, so the caller must look at `error` and `help`
// before using them. `error` has to be empty on entry, because a run without a settings file does
// not clear it.
ServerSettings ParseServerSettings(const std::vector<std::string>& argsIn, std::string& error, bool& help) {
  ServerSettings s;
  s.Api.ContentDirectory = DefaultContentDirectory();
  s.Http.NetworkThreads = 1;
  help = false;
  std::vector<std::string> args = argsIn;
  // The command counts only as the first argument; without one, Command keeps its default.
  if (!args.empty() && (args[0] == "serve" || args[0] == "import" || args[0] == "backup" || args[0] == "delete-player")) {
    s.Command = args[0];
    args.erase(args.begin());
  }

  // The settings file is read first so that the command line can override it.
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "--settings") continue;
    error = ReadSettingsFile(args[i + 1], s);
    if (!error.empty()) return s;
  }
  // After the file, so that the environment wins; an empty variable counts as not set.
  if (const char* pepper = std::getenv("PLUMBELLE_SERVER_PEPPER"); pepper && *pepper) s.Api.Pepper = pepper;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
      return s;
    }
    const Option* option = arg.rfind("--", 0) == 0 ? FindOption(arg.substr(2)) : nullptr;
    // --settings is not in the table, so it passes with a null option; its value is skipped below,
    // the file having been read above.
    if (!option && arg != "--settings") {
      error = "Unknown " + std::string(arg.rfind("--", 0) == 0 ? "option" : "argument") + " \"" + arg + "\"";
      return s;
    }
    if (i + 1 >= args.size()) {
      error = arg + " wants a value";
      return s;
    }
    // Moves past the value, so one that itself starts with "--" is not taken for the next option.
    const std::string value = args[++i];
    if (option && !option->apply(s, value)) {
      error = "Bad value for " + arg + ": \"" + value + "\"";
      return s;
    }
  }
  if (s.Command == "backup") {
    if (s.BackupFile.empty()) error = "backup wants --to FILE";
    return s;  // a copy of the database needs no pepper
  }
  // Deleting goes by the player id, not by a hashed login id, so the pepper check below is not
  // reached.
  if (s.Command == "delete-player") {
    if (s.PlayerId.empty()) error = "delete-player wants --player-id ID (the id the request log shows)";
    return s;
  }
  // Left for "serve" and "import"; the length is counted in bytes.
  if (s.Api.Pepper.size() < 16) {
    error = "No pepper: put {\"pepper\": \"<at least 16 random characters>\"} in a --settings file or set "
            "PLUMBELLE_SERVER_PEPPER";
  } else if (s.Command == "import" && s.ImportDataDir.empty()) {
    error = "import wants --data-dir DIR (the game's data directory)";
  }
  return s;
}

}  // namespace plumbelle::server

// The real game executable as a child process, headless on a script, with its own data directory and log:
// started, waited for with a time limit, sent signals. The tests of quitting, kills and faults use it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace plumbelle::testing {

inline constexpr std::int64_t kGameStart = 1'767'225'600;  // 2026-01-01 00:00 UTC
// A first start that accepts the terms and leaves: the data directory then holds a save.
inline constexpr const char* kFirstStartScript = "wait 2\npress Screens/ConsentDialog/Panel/Accept\nwait 1\nquit\n";

class GameProcess {
 public:
  static std::filesystem::path Executable() { return std::filesystem::path(PLUMBELLE_BINARY_DIR) / "plumbelle"; }

  GameProcess(const std::filesystem::path& dataDir, const std::filesystem::path& script, std::int64_t startTime,
              const std::filesystem::path& log, std::vector<std::string> extraArgs = {}) {
    std::vector<std::string> args = {Executable().string(), "--headless",   "--data-dir", dataDir.string(),
                                     "--content", std::string(PLUMBELLE_SOURCE_DIR) + "/content",
                                     "--assets",  std::string(PLUMBELLE_BINARY_DIR) + "/assets",
                                     "--seed",    "7",
                                     "--start-time", std::to_string(startTime),
                                     "--script",  script.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (!entry.starts_with("SDL_VIDEODRIVER=") && !entry.starts_with("SDL_AUDIODRIVER=")) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~GameProcess() {
    if (_pid > 0 && !_status) {
      ::kill(_pid, SIGKILL);
      WaitForExit(10);
    }
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  bool Started() const { return _pid > 0; }
  pid_t Pid() const { return _pid; }
  void Signal(int signal) const {
    if (_pid > 0 && !_status) ::kill(_pid, signal);
  }
  // The raw wait status once the process ended within `seconds`, else none (it is still running).
  std::optional<int> WaitForExit(double seconds) {
    if (_status || _pid <= 0) return _status;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
      int status = 0;
      if (::waitpid(_pid, &status, WNOHANG) == _pid) return _status = status;
      if (std::chrono::steady_clock::now() >= until) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // The exit code once it exited normally within `seconds`; -1 when it hung, was killed or crashed.
  int ExitCode(double seconds) {
    const auto status = WaitForExit(seconds);
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  }

 private:
  pid_t _pid = -1;
  std::optional<int> _status;
};

// Waits until `file` exists (a script's "dump" as a sign it got that far); false after `seconds`.
inline bool WaitForFile(const std::filesystem::path& file, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!std::filesystem::exists(file)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

inline std::string ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace plumbelle::testing

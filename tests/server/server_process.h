// Runs the real plumbelle_server for a test: on an ephemeral loopback port, with a pepper in its
// environment, its output kept in the test's folder. Stopped with SIGTERM (or killed) when it goes.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/backend_wire.h"
#include "platform/backend/http_client.h"
#include "support/temp_dir.h"

extern char** environ;

namespace plumbelle::testing_server {

namespace fs = std::filesystem;

inline const char* kTestPepper = "test-pepper-0123456789abcdef";

// A unique temporary folder for one test (two checkouts may test at once), removed when the test passes.
inline fs::path UniqueTempDir(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir = fs::temp_directory_path() /
                       ("plumbelle_server_" + name + "_" + info->name() + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  test::TempFolderSweeper::RemoveWhenTestPasses(dir);
  return dir;
}

inline std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a program to its end; its exit code (-1 when it did not exit normally).
inline int RunProgram(std::vector<std::string> args, const fs::path& output) {
  std::string command = "PLUMBELLE_SERVER_PEPPER=" + std::string(kTestPepper);
  for (const auto& a : args) command += " '" + a + "'";
  command += " > '" + output.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// How a server is started: `launcher` goes before its command line (e.g. prlimit with a small file limit).
struct ServerLaunch {
  std::vector<std::string> launcher;
  std::string binary = PLUMBELLE_BINARY_DIR "/server/plumbelle_server";
};

class ServerProcess {
 public:
  // `database` as --database takes it; `port` 0 for any free port.
  ServerProcess(fs::path dir, std::string database, std::vector<std::string> extra = {}, unsigned port = 0,
                ServerLaunch launch = {})
      : _dir(std::move(dir)), _database(std::move(database)), _extra(std::move(extra)), _launch(std::move(launch)) {
    Start(port);
  }
  ~ServerProcess() { Stop(); }

  void Start(unsigned port) {
    static int starts = 0;  // every start in this test program gets its own files
    const int start = starts++;
    const fs::path portFile = _dir / ("port-" + std::to_string(start));
    _log = _dir / ("server-" + std::to_string(start) + ".log");
    fs::remove(portFile);
    std::vector<std::string> args = {_launch.binary, "--listen",
                                     "127.0.0.1:" + std::to_string(port), "--database", _database,
                                     "--port-file", portFile.string()};
    args.insert(args.end(), _extra.begin(), _extra.end());
    args.insert(args.begin(), _launch.launcher.begin(), _launch.launcher.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {std::string("PLUMBELLE_SERVER_PEPPER=") + kTestPepper};
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("PLUMBELLE_SERVER_PEPPER=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, _log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    ASSERT_EQ(posix_spawnp(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < 400 && !fs::exists(portFile); ++i) {
      int status = 0;
      if (waitpid(_pid, &status, WNOHANG) == _pid) {
        _pid = -1;
        FAIL() << "the server ended at start:\n" << ReadAll(_log);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(fs::exists(portFile)) << ReadAll(_log);
    _port = static_cast<unsigned>(std::stoul(ReadAll(portFile)));
  }

  // SIGTERM and wait; the exit code (-1 when it had to be killed).
  int Stop(int sig = SIGTERM) {
    if (_pid <= 0) return _lastExit;
    ::kill(_pid, sig);
    int status = 0;
    for (int i = 0; i < 400; ++i) {
      if (waitpid(_pid, &status, WNOHANG) == _pid) {
        _pid = -1;
        _lastExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return _lastExit;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ::kill(_pid, SIGKILL);
    waitpid(_pid, &status, 0);
    _pid = -1;
    return _lastExit = -1;
  }

  unsigned Port() const { return _port; }
  pid_t Pid() const { return _pid; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }
  HttpUrl ParsedUrl() const {
    HttpUrl url;
    std::string error;
    ParseHttpUrl(Url(), false, url, error);
    return url;
  }
  std::string Log() const { return ReadAll(_log); }

 private:
  fs::path _dir;
  std::string _database;
  std::vector<std::string> _extra;
  ServerLaunch _launch;
  fs::path _log;
  pid_t _pid = -1;
  unsigned _port = 0;
  int _lastExit = 0;
};

// The revision of the save the server holds for the bearer's player (-1 when it cannot be read).
inline std::int64_t StoredRevision(HttpClient& client, const std::vector<std::pair<std::string, std::string>>& bearer) {
  auto reply = client.Send("GET", "/v1/player/data", "", bearer);
  auto save = wire::ReadRevisedSave(reply.Body);
  return reply.Status == 200 && save.Ok() ? save.Value->Revision : -1;
}

// Saves as a device that has just read the player's save does: made from the stored revision.
inline HttpReply SaveOverStored(HttpClient& client, const UserData& entries,
                                const std::vector<std::pair<std::string, std::string>>& bearer) {
  return client.Send("POST", "/v1/player/data", wire::WriteSave(entries, StoredRevision(client, bearer)), bearer);
}

}  // namespace plumbelle::testing_server

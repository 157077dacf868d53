// A short run of the load generator (a few seconds, a few dozen players): saves keep flowing while the
// server is killed with SIGKILL and started again, and every player reads back exactly its last save.
#include <gtest/gtest.h>

#include <thread>

#include "server_process.h"

namespace plumbelle::testing_server {
namespace {

TEST(LoadTest, NoSaveIsLostOrMixedWhenTheServerIsKilledMidLoad) {
  const fs::path dir = UniqueTempDir("load");
  ServerProcess server(dir, "sqlite:" + (dir / "server.db").string(), {"--login-rate", "0"});
  const unsigned port = server.Port();
  int exitCode = -1;
  std::thread load([&] {
    exitCode = RunProgram({PLUMBELLE_BINARY_DIR "/server/plumbelle_loadtest", "--url", server.Url(), "--players",
                           "40", "--duration", "5", "--interval", "0.5", "--ramp", "0.5"},
                          dir / "load.log");
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  server.Stop(SIGKILL);
  server.Start(port);
  load.join();
  const std::string report = ReadAll(dir / "load.log");
  EXPECT_EQ(exitCode, 0) << report;
  EXPECT_NE(report.find("40 players exactly as last saved, 0 lost or mixed"), std::string::npos) << report;
}

TEST(LoadTest, RefusesAnythingButThisMachineAndUnboundedRuns) {
  const fs::path dir = UniqueTempDir("loadbounds");
  const std::string tool = PLUMBELLE_BINARY_DIR "/server/plumbelle_loadtest";
  EXPECT_EQ(RunProgram({tool, "--url", "http://10.0.0.1:8787"}, dir / "out"), 2);
  EXPECT_EQ(RunProgram({tool, "--url", "http://127.0.0.1:1", "--players", "100000"}, dir / "out"), 2);
  EXPECT_EQ(RunProgram({tool, "--url", "http://127.0.0.1:1", "--duration", "100000"}, dir / "out"), 2);
}

TEST(LoadTest, ReadsItsOptionsStrictlyAndHelpsWithoutStartingARun) {
  const fs::path dir = UniqueTempDir("loadoptions");
  const std::string tool = PLUMBELLE_BINARY_DIR "/server/plumbelle_loadtest";
  // Nothing listens on port 1: a run that started would fail to log in and exit 1, not 0 or 2.
  EXPECT_EQ(RunProgram({tool, "--url", "http://127.0.0.1:1", "--help"}, dir / "out"), 0);
  EXPECT_NE(ReadAll(dir / "out").find("Usage: plumbelle_loadtest"), std::string::npos);
  EXPECT_EQ(ReadAll(dir / "out").find("saves acknowledged"), std::string::npos) << "no run, no report";
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"--players"}, "--players wants a value"},
      {{"--url", "http://127.0.0.1:1", "--players", "ten"}, "Bad value for --players"},
      {{"--players", "10", "--duration"}, "--duration wants a value"},
      {{"--players", "10", "--verbose", "1"}, "Unknown option --verbose"},
      {{"players", "10"}, "Unknown argument"},
      {{"--threads", "0"}, "Bad value for --threads"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {tool};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(RunProgram(args, dir / "out"), 2) << c.says;
    EXPECT_NE(ReadAll(dir / "out").find(c.says), std::string::npos) << ReadAll(dir / "out");
  }
}

}  // namespace
}  // namespace plumbelle::testing_server

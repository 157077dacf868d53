// The deployment files as a self-hoster uses them: the systemd unit passes systemd-analyze, the installed
// server finds its content and reads every setting of the example file, and Debian's nginx with the site in
// deploy/ terminates TLS (a self-signed certificate on loopback) in front of the server: the headless game
// plays through https, and the server's rate limits see each client's own address, not nginx's.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server_process.h"

namespace plumbelle::testing_server {
namespace {

using nlohmann::json;

// The source tree's own files are read, not copies from a build, so the tests check exactly what
// gets deployed.
const fs::path kDeploy = PLUMBELLE_SOURCE_DIR "/deploy";

// Replaces the first occurrence only. When `from` is absent the text comes back unchanged and the
// test is marked failed, so a reworded deployment file cannot leave a test running on an unpatched
// setting.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << "the file no longer has: " << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The shell's own lookup decides, and status 0 means found on PATH. The name goes into the command
// unquoted, so pass plain program names.
bool Have(const std::string& program) {
  return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

TEST(Deploy, TheSystemdUnitVerifiesAndHoldsTheServerToItsLimits) {
  if (!Have("systemd-analyze")) GTEST_SKIP() << "systemd-analyze is not installed";
  const fs::path dir = UniqueTempDir("unit");
  const std::string unit = ReadAll(kDeploy / "plumbelle-server.service");
  // The newline on both sides makes this a whole-line match: "#User=plumbelle" or
  // "LimitNOFILE=655360" would not count.
  for (const std::string line : {"LimitNOFILE=65536", "Restart=on-failure", "User=plumbelle", "KillSignal=SIGTERM"}) {
    EXPECT_NE(unit.find("\n" + line + "\n"), std::string::npos) << line;
  }
  // Checked with the server of this build in the installed one's place (verify wants the program to exist).
  std::ofstream(dir / "plumbelle-server.service")
      << Replaced(unit, "/usr/local/bin/plumbelle_server", PLUMBELLE_BINARY_DIR "/server/plumbelle_server");
  // The stream above is a temporary, closed at the end of its statement, so the unit is completely
  // written before systemd-analyze reads it.
  EXPECT_EQ(RunProgram({"systemd-analyze", "verify", (dir / "plumbelle-server.service").string()}, dir / "verify"), 0);
  EXPECT_EQ(ReadAll(dir / "verify"), "") << "no warning either";
}

TEST(Deploy, TheInstalledServerFindsItsContentAndTakesEveryOptionFromItsSettingsFile) {
  const fs::path dir = UniqueTempDir("install");
  // Only the server component goes into a fresh prefix. A failure ends the test here, since
  // everything below runs the installed binary.
  ASSERT_EQ(RunProgram({"cmake", "--install", PLUMBELLE_BINARY_DIR, "--prefix", (dir / "prefix").string(),
                        "--component", "server"},
                       dir / "install.log"),
            0)
      << ReadAll(dir / "install.log");
  const std::string installed = (dir / "prefix" / "bin" / "plumbelle_server").string();
  // Every key of the example is a setting the server knows.
  EXPECT_EQ(RunProgram({installed, "--settings", (kDeploy / "settings.example.json").string(), "--help"},
                       dir / "help"),
            0)
      << ReadAll(dir / "help");
  json settings = json::parse(ReadAll(kDeploy / "settings.example.json"));
  settings.erase("content");  // found beside the installed binary
  settings.erase("pepper");   // the test's comes from the environment
  settings["login_rate"] = 0;
  // The remaining keys keep the example's values, so a real start has to accept them too, not just
  // the --help run.
  std::ofstream(dir / "settings.json") << settings.dump();
  ServerProcess server(dir, "sqlite:" + (dir / "server.db").string(), {"--settings", (dir / "settings.json").string()},
                       0, {{}, installed});
  HttpClient client(server.ParsedUrl());
  // With "content" erased from the settings, a 200 for the catalog means the server located its
  // content by itself.
  EXPECT_EQ(client.Send("GET", "/v1/catalog/1", "").Status, 200) << server.Log();
}

// nginx with the deployed site, its ports and certificate those of this test, in a folder of its own.
class TlsProxy : public ::testing::Test {
 protected:
  // The order matters: the certificate and the server must exist before nginx, whose configuration
  // names the certificate files and the server's port.
  void SetUp() override {
    if (!Have("nginx") || !Have("openssl") || !Have("curl")) {
      GTEST_SKIP() << "nginx, openssl or curl is not installed: THE TLS PROXY TEST IS SKIPPED (scripts/setup)";
    }
    dir = UniqueTempDir("tls");
    // The certificate signs itself, so cert.pem serves both as nginx's certificate and as the
    // authority the clients trust. Its names must cover localhost, the host in the clients' URLs.
    ASSERT_EQ(RunProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                          "-nodes", "-days", "2", "-subj", "/CN=localhost", "-addext",
                          "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout", (dir / "key.pem").string(), "-out",
                          (dir / "cert.pem").string()},
                         dir / "openssl.log"),
              0)
        << ReadAll(dir / "openssl.log");
    server = std::make_unique<ServerProcess>(dir, "sqlite:" + (dir / "server.db").string(),
                                             std::vector<std::string>{"--trusted-proxy", "127.0.0.1", "--login-rate", "1"});
    fs::create_directories(dir / "temp");
    fs::permissions(dir / "temp", fs::perms::all);  // nginx's workers run as nobody
    // Ports fall in 20000 to 49999 and depend on the process id, so that parallel test runs rarely
    // collide. With pid 1234 the first try is 20000 + 20978 = 40978 and the second 41991. The loop
    // ends once StartNginx has set `nginx`.
    for (int attempt = 0; attempt < 5 && !nginx; ++attempt) StartNginx(20000 + (::getpid() * 17 + attempt * 1013) % 30000);
    ASSERT_TRUE(nginx) << ReadAll(dir / "nginx-error.log");
  }
  void TearDown() override {
    // TearDown also runs after a skipped or failed SetUp, when `nginx` is still 0, and kill with
    // pid 0 would signal the test's whole process group.
    if (nginx > 0) {
      ::kill(nginx, SIGTERM);
      int status = 0;
      waitpid(nginx, &status, 0);
    }
  }

  // Makes one attempt on one port. `nginx` and `port` are set only on success; on failure no child
  // is left behind, so SetUp can simply try the next port.
  void StartNginx(int candidate) {
    std::string site = ReadAll(kDeploy / "nginx-plumbelle.conf");
    // Each replacement swaps something only a real host has (port 443, the IPv6 listener, the
    // issued certificate) for this test's own; the rest of the site stays as deployed.
    site = Replaced(site, "listen 443 ssl http2;", "listen 127.0.0.1:" + std::to_string(candidate) + " ssl http2;");
    site = Replaced(site, "listen [::]:443 ssl http2;", "");
    site = Replaced(site, "server 127.0.0.1:8787;", "server 127.0.0.1:" + std::to_string(server->Port()) + ";");
    site = Replaced(site, "/etc/letsencrypt/live/plumbelle.example.org/fullchain.pem", (dir / "cert.pem").string());
    site = Replaced(site, "/etc/letsencrypt/live/plumbelle.example.org/privkey.pem", (dir / "key.pem").string());
    std::ofstream(dir / "site.conf") << site;
    const std::string temp = (dir / "temp").string();
    // The site file needs an http block around it. "daemon off" keeps nginx in the spawned
    // process, so the pid from posix_spawnp is the one to signal and wait for. The temp paths
    // replace the built-in ones, which an ordinary user may be unable to write.
    std::ofstream(dir / "nginx.conf")
        << "worker_processes 1;\ndaemon off;\npid " << (dir / "nginx.pid").string() << ";\nerror_log "
        << (dir / "nginx-error.log").string() << ";\nevents { worker_connections 256; }\nhttp {\n  access_log "
        << (dir / "access.log").string() << ";\n  client_body_temp_path " << temp << "/body;\n  proxy_temp_path "
        << temp << "/proxy;\n  fastcgi_temp_path " << temp << "/fastcgi;\n  uwsgi_temp_path " << temp
        << "/uwsgi;\n  scgi_temp_path " << temp << "/scgi;\n  include " << (dir / "site.conf").string() << ";\n}\n";
    const std::string conf = (dir / "nginx.conf").string(), prefix = dir.string() + "/",
                      errors = (dir / "nginx-error.log").string();
    std::vector<std::string> args = {"nginx", "-c", conf, "-p", prefix, "-e", errors};
    // The pointers refer to the strings in `args`, which must not change before the spawn; the
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "nginx", nullptr, nullptr, argv.data(), environ) != 0) return;
    // Listening once it answers; gone when the port was taken.
    for (int i = 0; i < 100; ++i) {
      int status = 0;
      // WNOHANG returns 0 while nginx runs and its pid once it has exited. It is reaped by then,
      // so there is nothing to kill.
      if (waitpid(pid, &status, WNOHANG) == pid) return;
      // `port` is not set yet, so the candidate is passed. A 200 shows that both nginx and the
      // server behind it work, and a stranger on the port would fail the certificate check.
      if (Curl("127.0.0.1", "/v1/health", "", candidate) == 200) {
        nginx = pid;
        port = candidate;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    // Reaping the killed process makes sure it is gone before the next attempt.
    waitpid(pid, nullptr, 0);
  }

  // An https call through nginx from the loopback address `from`; its status (0: none).
  int Curl(const std::string& from, const std::string& path, const std::string& body, int toPort = 0) {
    std::vector<std::string> args = {"curl", "-s", "-o", "/dev/null", "-w", "%{http_code}", "--max-time", "5",
                                     "--cacert", (dir / "cert.pem").string(), "--interface", from};
    // --data turns the call into a POST; with an empty body it stays a GET.
    if (!body.empty()) args.insert(args.end(), {"-H", "Content-Type: application/json", "--data", body});
    args.push_back("https://localhost:" + std::to_string(toPort ? toPort : port) + path);
    const fs::path out = dir / "curl.out";
    // The exit status is not needed: without a response curl prints 000, which becomes 0 below.
    RunProgram(args, out);
    const std::string status = ReadAll(out);
    return status.empty() ? 0 : std::atoi(status.c_str());
  }

  fs::path dir;
  std::unique_ptr<ServerProcess> server;
  // 0 means no nginx is running.
  pid_t nginx = 0;
  int port = 0;
};

TEST_F(TlsProxy, EachClientBehindNginxHasItsOwnRateLimit) {
  const std::string login = R"({"custom_id": "behindnginx0000Linux"})";
  int refused = 0;
  // With a burst of 5, 8 quick logins leave 3 to refuse; asking for 2 leaves room for one more
  // getting through meanwhile.
  for (int i = 0; i < 8; ++i) refused += Curl("127.0.0.7", "/v1/login", login) == 429 ? 1 : 0;
  EXPECT_GE(refused, 2) << "one client's burst of 5 is spent";
  // The login body is the same, only the address differs. If the server counted nginx's address,
  // both clients would share the spent burst and this would be 429.
  EXPECT_EQ(Curl("127.0.0.8", "/v1/login", login), 200) << "another client is not held up by it";
  EXPECT_EQ(Curl("127.0.0.7", "/metrics", ""), 403) << "the counters are for this machine's monitoring only";
}

TEST_F(TlsProxy, TheHeadlessGamePlaysThroughHttps) {
  if (!fs::exists(PLUMBELLE_BINARY_DIR "/plumbelle")) GTEST_SKIP() << "the game executable is not built";
  std::ofstream(dir / "script.txt") << "wait 2\npress Screens/ConsentDialog/Panel/Accept\nwait 4\n"
                                       "expect /scene \"GameScene\"\ndragcell 2 1 3 1\nwait 4\nquit\n";
  // SSL_CERT_FILE makes the game's TLS library accept the test's certificate.
  const std::string command = "SSL_CERT_FILE='" + (dir / "cert.pem").string() +
                              "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" PLUMBELLE_BINARY_DIR
                              "/plumbelle' --headless --data-dir '" + (dir / "phone").string() +
                              "' --content '" PLUMBELLE_SOURCE_DIR "/content' --backend https://localhost:" +
                              std::to_string(port) + " --script '" + (dir / "script.txt").string() + "' > '" +
                              (dir / "game.log").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  // system() returns a wait status, so a normal exit is checked before the exit code is taken from
  // it.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(dir / "game.log");
  const std::string log = server->Log();
  EXPECT_NE(log.find("POST /v1/login 200"), std::string::npos) << log;
  EXPECT_NE(log.find("POST /v1/player/data 200"), std::string::npos) << "the game's save came through\n" << log;
  // The server's log shows that the save arrived; nginx's access log shows that it came by way of
  // the proxy.
  EXPECT_NE(ReadAll(dir / "access.log").find("POST /v1/player/data HTTP/1.1\" 200"), std::string::npos);
}

}  // namespace
}  // namespace plumbelle::testing_server

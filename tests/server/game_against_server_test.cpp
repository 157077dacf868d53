// The headless game against the real server: a player plays, loses the device's data directory, joins the
// same account from a new empty one with a link code, and finds the board as it was left — with the code
// given on the command line, and with the settings' cloud save (shown on one device, typed on the other).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <future>

#include "data/preference_helper.h"
#include "engine/time/clock.h"
#include "platform/backend/backend_wire.h"
#include "platform/backend/remote_backend.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/system/device.h"
#include "server_process.h"

namespace plumbelle::testing_server {
namespace {

// The games get their start time from the test, so what they do with time does not depend on the
// day the test runs.
constexpr std::int64_t kStart = 1'767'225'600;  // 2026-01-01 00:00 UTC
using Headers = std::vector<std::pair<std::string, std::string>>;

// Each test gets its own folder and server. A device is just a data directory in that folder, and
// the game runs as a separate process that is steered by a script and observed through its exit
// code, log and JSON dumps.
class GameAgainstServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(PLUMBELLE_BINARY_DIR "/plumbelle")) GTEST_SKIP() << "the game executable is not built";
    dir = UniqueTempDir("game");
    server = std::make_unique<ServerProcess>(dir, "sqlite:" + (dir / "server.db").string());
  }
  // A data directory whose player is past the tutorial (device-local facts, as on a phone).
  fs::path NewDevice(const std::string& name) {
    // Names must differ within a test, or two devices would share one directory. No device id is
    // written here, so the directory belongs to no account yet.
    const fs::path data = dir / name;
    FakeClock clock(kStart);
    FilePreferenceStore prefs(data / FilePreferenceStore::kFileName, clock);
    prefs.SetInt(TutorialPreferences::kTutorFinished, 1);
    // 100 * 120 = 12,000 seconds, so the stored time is 3 hours 20 minutes before kStart.
    prefs.SetInt(PreferenceHelper::kLastEnergyTime, kStart - 100 * 120);
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed write is only
    // recorded here.
    EXPECT_TRUE(prefs.Save());
    return data;
  }
  // `run` names the run's script and log (dir/RUN.txt, dir/RUN.log), so two games may run at once.
  int Play(const fs::path& data, const std::string& script, std::int64_t startTime, const std::string& extra = "",
           const std::string& run = "game") {
    // A later run with the same name overwrites the script and log, so dir/game.log holds the
    // latest run only.
    std::ofstream(dir / (run + ".txt")) << script;
    // Paths are in single quotes for the shell, while `extra` is pasted in bare so that it can
    // carry several arguments.
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" PLUMBELLE_BINARY_DIR
                                "/plumbelle' --headless --data-dir '" + data.string() + "' --content '" +
                                PLUMBELLE_SOURCE_DIR "/content' --start-time " + std::to_string(startTime) +
                                " --backend " + server->Url() + " " + extra + " --script '" +
                                (dir / (run + ".txt")).string() + "' > '" + (dir / (run + ".log")).string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // -1 stands for a game that was killed or crashed, which no real exit code can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir;
  std::unique_ptr<ServerProcess> server;
};

TEST_F(GameAgainstServer, ABoardPlayedOnOneDeviceComesBackOnANewOneThroughALinkCode) {
  const fs::path phone = NewDevice("phone");
  // The drag moves the piece at 2/1 onto 3/1 and leaves 2/1 empty (-1). That changed cell is what
  // later tells this board from a fresh one. The dump comes last, so it holds the state to be
  // found again.
  ASSERT_EQ(Play(phone,
                 "wait 2\npress Screens/ConsentDialog/Panel/Accept\nwait 4\nexpect /scene \"GameScene\"\n"
                 "dragcell 2 1 3 1\nwait 4\nexpect /board/grid/2/1 -1\ndump " + (dir / "before.json").string() + "\nquit\n",
                 kStart),
            0)
      << ReadAll(dir / "game.log");
  const auto before = nlohmann::json::parse(std::ifstream(dir / "before.json"));
  const int bowl = before["board"]["grid"][3][1];
  // The target cell must hold a piece, or finding its value again on the new phone would prove
  // little.
  ASSERT_GE(bowl, 0);

  // The old phone shows a code (here: the server call it would make).
  HttpClient client(server->ParsedUrl());
  // The custom id is derived from the first 32 characters of the phone's id file, as the phone
  // derives its own, so this login reaches the phone's account instead of making a new one.
  const std::string customId = CustomIdFor(ReadAll(phone / kDeviceIdFileName).substr(0, 32));
  auto login = wire::ReadLogin(
      client.Send("POST", "/v1/login", nlohmann::json{{"custom_id", customId}}.dump()).Body);
  // The ticket is read through login.Value next, so a failed login must end the test here.
  ASSERT_TRUE(login.Ok());
  auto made = client.Send("POST", "/v1/player/link-code", "{}", {{"Authorization", "Bearer " + login.Value->Ticket}});
  const std::string code = nlohmann::json::parse(made.Body)["code"];

  const fs::path newPhone = NewDevice("new-phone");
  // Nothing is dragged in this run, so an empty 2/1 and the same piece at 3/1 can only come from
  // the linked account. The link code is the only thing the new phone has from the old one.
  ASSERT_EQ(Play(newPhone,
                 "wait 2\npress Screens/ConsentDialog/Panel/Accept\nwait 4\nexpect /scene \"GameScene\"\n"
                 "expect /board/grid/2/1 -1\nexpect /board/grid/3/1 " + std::to_string(bowl) +
                     "\ndump " + (dir / "after.json").string() + "\nquit\n",
                 kStart + 600, "--link-code " + code),
            0)
      << ReadAll(dir / "game.log");
  const auto after = nlohmann::json::parse(std::ifstream(dir / "after.json"));
  // The script checked two cells; this compares all the board's elements.
  EXPECT_EQ(after["board"]["elements"], before["board"]["elements"]);
  EXPECT_EQ(after["counters"]["level"], before["counters"]["level"]);
  EXPECT_EQ(after["story"], before["story"]);
}

TEST_F(GameAgainstServer, TheSettingsCloudSaveShowsACodeThatAnotherDeviceTypesToPlayTheSameGame) {
  const std::string cloud = "Screens/SettingsPopup/Panel/Cloud/";
  const fs::path phone = NewDevice("phone");
  // Here the code comes from the game's own screen: the dump taken after ShowCode lists the
  // visible texts, and the test picks the code out of them.
  ASSERT_EQ(Play(phone,
                 "wait 2\npress Screens/ConsentDialog/Panel/Accept\nwait 4\nexpect /scene \"GameScene\"\n"
                 "dragcell 2 1 3 1\nwait 4\nexpect /board/grid/2/1 -1\n"
                 "press Game/NavBar/Settings\nwait 1\nscreenshot " + (dir / "settings.png").string() +
                     "\npress Screens/SettingsPopup/Panel/CloudSave\nwait 0.5\npress " + cloud + "Mine/ShowCode\nwait 0.5\nscreenshot " + (dir / "cloud_code.png").string() +
                     "\ndump " + (dir / "before.json").string() + "\nquit\n",
                 kStart),
            0)
      << ReadAll(dir / "game.log");
  const auto before = nlohmann::json::parse(std::ifstream(dir / "before.json"));
  // A missing text gives an empty string instead of an exception, so the size check below fails
  // with the list of texts that were there.
  const std::string code = before["texts"].value(cloud + "Mine/Code", "");
  // Four symbols, a dash and four symbols make 9. This must be fatal because code[4] is read next.
  ASSERT_EQ(code.size(), 9u) << before["texts"].dump();
  EXPECT_EQ(code[4], '-');

  // A new phone starts a game of its own, then types the code on the keypad (a mistyped symbol erased).
  const fs::path newPhone = NewDevice("new-phone");
  // Z followed by Erase has to leave the field empty; otherwise the text compared below would have
  // one symbol too many.
  std::string typing = "press " + cloud + "Keys/Z\npress " + cloud + "Keys/Erase\n";
  // The keypad gets only the symbols: a code such as ABCD-EFGH takes eight presses, and the field
  // is expected to put the dash in by itself.
  for (char symbol : code)
    if (symbol != '-') typing += "press " + cloud + "Keys/" + std::string(1, symbol) + "\n";
  // The three dumps mark the stages: own.json before the settings open, typed.json with the code
  // entered but not sent, and after.json once Join has brought the game scene back.
  ASSERT_EQ(Play(newPhone,
                 "wait 2\npress Screens/ConsentDialog/Panel/Accept\nwait 4\nexpect /scene \"GameScene\"\n"
                 "dump " + (dir / "own.json").string() + "\npress Game/NavBar/Settings\nwait 1\npress Screens/SettingsPopup/Panel/CloudSave\nwait 0.5\n" +
                     typing + "dump " + (dir / "typed.json").string() + "\nscreenshot " +
                     (dir / "cloud_typed.png").string() + "\npress " + cloud + "Join\nwait 8\n"
                     "expect /scene \"GameScene\"\nexpect /board/grid/2/1 -1\ndump " + (dir / "after.json").string() +
                     "\nquit\n",
                 kStart + 600),
            0)
      << ReadAll(dir / "game.log");
  const auto typed = nlohmann::json::parse(std::ifstream(dir / "typed.json"));
  EXPECT_EQ(typed["texts"].value(cloud + "Field/Text", ""), code);
  const auto own = nlohmann::json::parse(std::ifstream(dir / "own.json"));
  // On its own board the new phone still has a piece at 2/1, so the -1 expected after Join shows
  // that the board was really exchanged.
  EXPECT_GE(own["board"]["grid"][2][1].get<int>(), 0) << "the new phone's own game is a fresh one";
  const auto after = nlohmann::json::parse(std::ifstream(dir / "after.json"));
  EXPECT_EQ(after["board"]["elements"], before["board"]["elements"]);
  EXPECT_EQ(after["story"], before["story"]);
}

// A phone plays; a tablet of the same account loads that game and, while it plays, another device saves
// (here the test, speaking the devices' calls: level 9, a day earlier by its clock). The tablet's next save
// meets it: the tablet asks which game to keep, showing both, and keeps the one chosen, nothing else.
TEST_F(GameAgainstServer, TwoDevicesWhoseSavesMetAskWhichGameToKeepAndKeepOnlyTheChosenOne) {
  const std::string question = "Screens/SaveConflictPopup/Panel/";
  // Both answers are tried against the same server. The names ending in -a and -b give each round
  // its own devices, account and files.
  for (const bool keepTablet : {true, false}) {
    SCOPED_TRACE(keepTablet ? "keeping the tablet's game" : "keeping the other device's game");
    const std::string size = keepTablet ? "540x960" : "1080x1920";
    const std::string phoneName = keepTablet ? "phone-a" : "phone-b", tabletName = keepTablet ? "tablet-a" : "tablet-b";
    const fs::path phone = NewDevice(phoneName);
    ASSERT_EQ(Play(phone, "wait 2\npress Screens/ConsentDialog/Panel/Accept\nwait 4\nexpect /scene \"GameScene\"\n"
                          "dragcell 2 1 3 1\nwait 4\nexpect /board/grid/2/1 -1\nquit\n",
                   kStart),
              0)
        << ReadAll(dir / "game.log");
    const fs::path tablet = NewDevice(tabletName);
    // Only the id is copied, not the phone's save, so the tablet has to load the game from the
    // server.
    fs::copy_file(phone / kDeviceIdFileName, tablet / kDeviceIdFileName);  // the same account

    // This file is the signal between test and tablet: the tablet's script stops at await-file
    // until the test creates it.
    const fs::path go = dir / (tabletName + ".go");
    // Play blocks until the game exits, so it runs on another thread. If an ASSERT below returns
    // early, the future's destructor waits for that run, and the variables the lambda refers to
    // are declared before it and still exist.
    auto tabletRun = std::async(std::launch::async, [&] {
      // After the signal the drag makes a save that meets the other device's. Back is pressed
      // before the dump to show that the question cannot be dismissed that way, and only then is
      // Keep pressed on the chosen side.
      return Play(tablet,
                  "wait 2\npress Screens/ConsentDialog/Panel/Accept\nwait 4\nexpect /scene \"GameScene\"\n"
                  "dump " + (dir / (tabletName + "-loaded.json")).string() + "\nawait-file " + go.string() + " 60\n"
                  "dragcell 3 1 4 1\nwait 4\nback\nwait 1\ndump " + (dir / (tabletName + "-asked.json")).string() +
                      "\nscreenshot " +
                      (dir / (tabletName + "-asked.png")).string() + "\npress " + question +
                      (keepTablet ? "ThisDevice" : "OtherDevice") + "/Keep\nwait 6\nexpect /scene \"GameScene\"\ndump " +
                      (dir / (tabletName + "-after.json")).string() + "\nquit\n",
                  kStart + 600, "--screenshot-size " + size, tabletName);
    });
    // Waits up to 600 * 50 ms = 30 seconds. The dump proves that the tablet has loaded the old
    // save; storing the new one earlier would let it load that instead, and no conflict would
    // arise.
    for (int i = 0; i < 600 && !fs::exists(dir / (tabletName + "-loaded.json")); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(fs::exists(dir / (tabletName + "-loaded.json"))) << ReadAll(dir / (tabletName + ".log"));

    // The other device saves over what the tablet loaded.
    HttpClient client(server->ParsedUrl());
    const std::string customId = CustomIdFor(ReadAll(phone / kDeviceIdFileName).substr(0, 32));
    auto login = wire::ReadLogin(client.Send("POST", "/v1/login", nlohmann::json{{"custom_id", customId}}.dump()).Body);
    ASSERT_TRUE(login.Ok());
    const Headers bearer = {{"Authorization", "Bearer " + login.Value->Ticket}};
    // The revision is needed along with the entries: the write below names it as the one it
    // replaces.
    auto stored = wire::ReadRevisedSave(client.Send("GET", "/v1/player/data", "", bearer).Body);
    ASSERT_TRUE(stored.Ok());
    UserData other = stored.Value->Entries;
    other["level"] = "9";
    // 20 hours before 00:10 on 1 January is 04:10 on 31 December, the previous calendar day, which
    // the popup must call "yesterday".
    other["file_update_time"] = std::to_string(kStart + 600 - 20 * 3600);
    ASSERT_EQ(client.Send("POST", "/v1/player/data", wire::WriteSave(other, stored.Value->Revision), bearer).Status, 200);
    // Given only after the server has accepted the other save, so the tablet's next save is sure
    // to be based on an outdated revision.
    std::ofstream(go) << "go";
    // Waits for the tablet to finish; its later dumps and the server's final state are read only
    // after this.
    ASSERT_EQ(tabletRun.get(), 0) << ReadAll(dir / (tabletName + ".log"));

    const auto asked = nlohmann::json::parse(std::ifstream(dir / (tabletName + "-asked.json")));
    const auto& screens = asked["screens"];
    EXPECT_NE(std::find(screens.begin(), screens.end(), "SaveConflictPopup"), screens.end())
        << "asked, and still asked after Back: " << screens.dump();
    EXPECT_EQ(asked["texts"].value(question + "ThisDevice/Heading", ""), "This device");
    EXPECT_EQ(asked["texts"].value(question + "ThisDevice/Details", ""), "level 1, just now");
    EXPECT_EQ(asked["texts"].value(question + "OtherDevice/Heading", ""), "Other device");
    EXPECT_EQ(asked["texts"].value(question + "OtherDevice/Details", ""), "level 9, yesterday");

    const auto after = nlohmann::json::parse(std::ifstream(dir / (tabletName + "-after.json")));
    // The server is asked again because the tablet's screen alone would not show which game was
    // stored.
    const auto now = wire::ReadRevisedSave(client.Send("GET", "/v1/player/data", "", bearer).Body);
    ASSERT_TRUE(now.Ok());
    if (keepTablet) {
      EXPECT_EQ(after["counters"]["level"], 1) << "the tablet plays on with its own game";
      EXPECT_EQ(now.Value->Entries.at("level"), "1");
      // Compared with the entry the tablet held while the question was open, so the stored board
      // is the tablet's own and not a mixture of both.
      EXPECT_EQ(now.Value->Entries.at("gameboardKey"), asked["saveEntries"]["gameboardKey"].get<std::string>())
          << "the tablet's game went over the other one";
    } else {
      EXPECT_EQ(after["counters"]["level"], 9) << "the tablet now plays the other device's game";
      // Choosing the other game must leave its stored board exactly as it was written.
      EXPECT_EQ(now.Value->Entries.at("gameboardKey"), other.at("gameboardKey")) << "and the other game stayed";
      EXPECT_EQ(now.Value->Entries.at("level"), "9");
    }
    EXPECT_FALSE(fs::exists(tablet / RemoteBackend::kPendingFileName)) << "nothing waits any more";
  }
}

TEST_F(GameAgainstServer, TheGameRefusesPlainHttpToAnotherMachine) {
  const fs::path data = NewDevice("device");
  std::ofstream(dir / "script.txt") << "wait 1\nquit\n";
  // Written out because Play always passes the test server's own address, and this case needs a
  // foreign host.
  const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" PLUMBELLE_BINARY_DIR
                              "/plumbelle' --headless --data-dir '" + data.string() +
                              "' --backend http://saves.example.com:8787 --script '" + (dir / "script.txt").string() +
                              "' > '" + (dir / "game.log").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  // Had the game started, the script's quit would have ended it normally; the log message below
  // ties the exit code to the refusal and not to some other failure.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadAll(dir / "game.log").find("Refusing plain http"), std::string::npos) << ReadAll(dir / "game.log");
}

}  // namespace
}  // namespace plumbelle::testing_server

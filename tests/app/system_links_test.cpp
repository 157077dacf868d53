/*
 * Checks which addresses the game agrees to open, and its clipboard without the system's. The
 * openers run in LogOnly mode, so a test reads the outcome from the result of OpenUrl(), the
 * Opened() list and the log. For legal pages, LegalPageUrl() first turns the content's setting
 * into an address, and the opener then accepts or refuses it.
 */
#include "app/system_links.h"

#include <gtest/gtest.h>

#include "data/outside_apps.h"
#include "engine/log/log.h"

namespace plumbelle {
namespace {

TEST(SystemLinks, TheLoggingOpenerRecordsWhatItOpensAndRefusesTheRest) {
  SystemUrlOpener opener(SystemUrlOpener::Mode::LogOnly);
  LogCapture capture;
  EXPECT_TRUE(opener.OpenUrl("https://plumbelle.example/terms"));
  EXPECT_TRUE(opener.OpenUrl("mailto:support@plumbelle.example?subject=Hi"));
  EXPECT_FALSE(opener.OpenUrl("file:///etc/passwd"));
  // Starts like an accepted address but goes on after a line break, and is refused.
  EXPECT_FALSE(opener.OpenUrl("https://a.example/\n--option"));
  EXPECT_EQ(opener.Opened(),
            (std::vector<std::string>{"https://plumbelle.example/terms", "mailto:support@plumbelle.example?subject=Hi"}));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Refused"));
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "Open URL: https://plumbelle.example/terms"));
}

// The game's own legal pages open from its content folder; no other local file does, whatever the address.
TEST(SystemLinks, OnlyTheContentsOwnPagesOpenAsLocalFiles) {
  const std::filesystem::path content = PLUMBELLE_SOURCE_DIR "/content";
  SystemUrlOpener opener(SystemUrlOpener::Mode::LogOnly);
  opener.AllowLocalPagesIn(content / "legal");
  struct Case {
    std::string address;  // as the content's setting gives it
    bool opens;
  };
  // The missing page would lie in the allowed folder but does not exist. The two paths with ".."
  // start with legal/ yet lead out of it, so the start of the address does not decide.
  const Case cases[] = {
      {"legal/terms.html", true},
      {"legal/privacy.html", true},
      {"https://plumbelle.example/privacy", true},
      {"legal/missing.html", false},
      {"legal/../title_data/clouds.json", false},
      {"legal/../../README.md", false},
      {"/etc/passwd", false},
      {"javascript:alert(1)", false},
  };
  LogCapture capture;
  for (const Case& c : cases) {
    const std::string url = LegalPageUrl(c.address, content);
    EXPECT_EQ(opener.OpenUrl(url), c.opens) << c.address << " -> " << url;
  }
  EXPECT_EQ(LegalPageUrl("https://plumbelle.example/privacy", content), "https://plumbelle.example/privacy");
  // The same page opened above; without AllowLocalPagesIn() it is refused.
  SystemUrlOpener withoutPages(SystemUrlOpener::Mode::LogOnly);
  EXPECT_FALSE(withoutPages.OpenUrl(LegalPageUrl("legal/terms.html", content)));
}

TEST(SystemLinks, WithoutTheSystemTheClipboardKeepsTheTextInTheProcess) {
  SystemClipboard clipboard(false);
  clipboard.SetText("player 0123");
  EXPECT_EQ(clipboard.GetText(), "player 0123");
}

}  // namespace
}  // namespace plumbelle

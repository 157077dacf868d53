/*
 * Checks which addresses the link opener accepts in its log-only mode, and that the clipboard
 * returns its text with the system left out. Accepted addresses are kept in order and logged;
 * refused ones leave a warning and no entry.
 */
#include "app/system_links.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"

namespace plumbelle {
namespace {

TEST(SystemLinks, TheLoggingOpenerRecordsWhatItOpensAndRefusesTheRest) {
  SystemUrlOpener opener(SystemUrlOpener::Mode::LogOnly);
  // Has to exist before the first OpenUrl, since the log lines of those calls are checked below.
  LogCapture capture;
  EXPECT_TRUE(opener.OpenUrl("https://plumbelle.example/terms"));
  EXPECT_TRUE(opener.OpenUrl("mailto:support@plumbelle.example?subject=Hi"));
  EXPECT_FALSE(opener.OpenUrl("file:///etc/passwd"));
  EXPECT_FALSE(opener.OpenUrl("https://a.example/\n--option"));
  EXPECT_EQ(opener.Opened(),
            (std::vector<std::string>{"https://plumbelle.example/terms", "mailto:support@plumbelle.example?subject=Hi"}));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Refused"));
  EXPECT_TRUE(capture.Contains(LogLevel::Info, "Open URL: https://plumbelle.example/terms"));
}

TEST(SystemLinks, WithoutTheSystemTheClipboardKeepsTheTextInTheProcess) {
  SystemClipboard clipboard(false);
  clipboard.SetText("player 0123");
  EXPECT_EQ(clipboard.GetText(), "player 0123");
}

}  // namespace
}  // namespace plumbelle

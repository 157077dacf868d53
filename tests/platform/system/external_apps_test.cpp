/*
 * Checks which links may be opened, how a mail link is built and that the in-memory clipboard
 * returns its text. The mail test passes MailtoUrl's result on to IsOpenableUrl, so a change to
 * either has to keep the two in agreement.
 */
#include "platform/system/external_apps.h"

#include <gtest/gtest.h>

namespace plumbelle {
namespace {

TEST(ExternalApps, OnlyPlainWebAndMailLinksAreOpened) {
  struct Case {
    std::string url;
    bool openable;
  };
  // The scheme's case does not matter, but a bare scheme, white space after a valid start, or a
  // length of 2118 characters gets a link refused.
  const Case cases[] = {
      {"https://plumbelle.example/privacy", true},
      {"HTTP://plumbelle.example/terms", true},
      {"mailto:support@plumbelle.example?subject=Hi", true},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"https://a.example/ x", false},
      {"https://a.example/\n--option", false},
      {"https://a.example/" + std::string(2100, 'a'), false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.openable) << c.url;
}

TEST(ExternalApps, MailtoLinkEncodesSubjectAndBody) {
  const std::string url = MailtoUrl("support@plumbelle.example", "Plumbelle feedback", "platform: Linux, version0.1 & more");
  EXPECT_EQ(url, "mailto:support@plumbelle.example?subject=Plumbelle%20feedback&body=platform%3A%20Linux%2C%20version0.1%20%26%20more");
  EXPECT_TRUE(IsOpenableUrl(url));
}

TEST(ExternalApps, MemoryClipboardKeepsTheText) {
  MemoryClipboard clipboard;
  clipboard.SetText("player 0123");
  EXPECT_EQ(clipboard.GetText(), "player 0123");
}

}  // namespace
}  // namespace plumbelle

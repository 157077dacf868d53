// The legal-links text by touch: a tap on each link opens its page, a tap beside them nothing; the pressed
// link turns blue and gets its own colour back when the finger lifts or slides off it.
#include "screens/terms_text_behavior.h"

#include <gtest/gtest.h>

#include "app/shell_fakes.h"
#include "app/system_links.h"

namespace plumbelle {
namespace {

// Touches a real text laid out by the headless runtime and checks two results: which addresses the
// opener recorded and what colour each link has. The fixture wraps the second link over two lines,
// because a link must act as one whatever line is touched. OnLink turns a link and line into a
// canvas point, and Down, Move and Up play the finger step by step where a plain tap is not
// enough.
constexpr Color kLinkColour = Color::Hex(0x6A3BD8);
const std::string kTerms = "https://plumbelle.example/terms";
const std::string kPrivacy = "https://plumbelle.example/privacy";

class TermsText : public ::testing::Test {
 protected:
  TermsText() {
    text = env.rt.UiRoot().AddChild<ui::Text>("Legal");
    text->SetFontSize(56).SetAlignment(gfx::HAlign::Center, gfx::VAlign::Top);
    // Links are numbered in the order they stand here: 0 is the terms, 1 is privacy.
    text->SetTextWithLinks("Please read our <link=terms>Terms of Use</link> and <link=privacy>Privacy "
                           "Policy</link> first.");
    text->SetLinkColor(kLinkColour);
    // Just wide enough for the first line to end with "Privacy": "Policy first." goes onto the second.
    const float width = env.rt.GetGraphics().MeasureText("Please read our Terms of Use and Privacy", text->Style()).x;
    // The 2 units to spare keep rounding from pushing "Privacy" onto the second line as well.
    text->Place(ui::Anchor::TopLeft, {40, 300}, {width + 2, 400});
    behavior = &TermsTextBehavior::AttachTo(*text, env.rt.GetGraphics(), &urls, [] { return kTerms; }, [] { return kPrivacy; });
    env.h.Frame();
  }
  // Canvas point in the middle of the link's line `line` (0: its first).
  Vec2 OnLink(std::size_t link, std::size_t line = 0) {
    const auto boxes = text->LinkBoxes(env.rt.GetGraphics(), link);
    // Reports a missing line as a test failure; `at` below then throws instead of reading past the
    // end.
    EXPECT_GT(boxes.size(), line);
    return text->LocalToCanvas(boxes.at(line).Center());
  }
  // Each of these three runs a frame, so the touch has been handled before the test looks at the
  // result.
  void Down(Vec2 p) { env.rt.Input().PointerDown(p, env.rt.RealTime()); env.h.Frame(); }
  void Move(Vec2 p) { env.rt.Input().PointerMove(p, env.rt.RealTime()); env.h.Frame(); }
  void Up(Vec2 p) { env.rt.Input().PointerUp(p, env.rt.RealTime()); env.h.Frame(); }

  shelltest::HeadlessRuntime env;
  // Keeps the addresses in a list for Opened() and starts no browser.
  SystemUrlOpener urls{SystemUrlOpener::Mode::LogOnly};
  ui::Text* text;
  TermsTextBehavior* behavior;
};

TEST_F(TermsText, EachLinkOpensItsPageOnEveryLineItCovers) {
  const auto privacyLines = text->LinkBoxes(env.rt.GetGraphics(), 1).size();
  // An ASSERT, because the last tap needs a second box to aim at.
  ASSERT_EQ(privacyLines, 2u) << "the layout wraps \"Privacy Policy\" over two lines";
  env.h.Tap(OnLink(0));
  env.h.Tap(OnLink(1, 0));
  env.h.Tap(OnLink(1, 1));
  EXPECT_EQ(urls.Opened(), (std::vector<std::string>{kTerms, kPrivacy, kPrivacy}));
}

TEST_F(TermsText, ATapBesideTheLinksOpensNothing) {
  env.h.Tap(text->LocalToCanvas({text->LocalRect().x + 30, text->LocalRect().y + 30}));  // "Please"
  // The text is aligned to the top of a box 400 high, so its bottom right corner is empty.
  env.h.Tap(text->LocalToCanvas(text->LocalRect().Max()) + Vec2{-10, -10});                // below the words
  EXPECT_TRUE(urls.Opened().empty());
}

// The text is replaced after the behaviour was attached, so links have to be looked up at the time
// of the touch. "rules" is an id of no special meaning and falls to the terms.
TEST_F(TermsText, AnyLinkButPrivacyOpensTheTerms) {
  text->SetTextWithLinks("See the <link=rules>rules</link> and the <link=privacy>privacy</link> page");
  env.h.Tap(OnLink(0));
  env.h.Tap(OnLink(1));
  EXPECT_EQ(urls.Opened(), (std::vector<std::string>{kTerms, kPrivacy}));
}

TEST_F(TermsText, ThePressedLinkTurnsBlueUntilTheFingerLifts) {
  Down(OnLink(1));
  EXPECT_EQ(behavior->PressedLink(), 1);
  EXPECT_EQ(text->LinkColor(1), TermsTextBehavior::kPressedColor);
  EXPECT_EQ(text->LinkColor(0), kLinkColour) << "only the link under the finger";
  // A small shift that stays on the link keeps the press, and the lift still counts as a tap.
  Move(OnLink(1) + Vec2{3, 2});
  EXPECT_EQ(text->LinkColor(1), TermsTextBehavior::kPressedColor);
  Up(OnLink(1) + Vec2{3, 2});
  EXPECT_EQ(text->LinkColor(1), kLinkColour) << "the second link gets its own colour back, not the first's";
  EXPECT_EQ(behavior->PressedLink(), -1);
  EXPECT_EQ(urls.Opened(), std::vector<std::string>{kPrivacy});
}

TEST_F(TermsText, AFingerSlidingOffTheLinkGivesItsColourBackAndOpensNothing) {
  Down(OnLink(1, 0));
  // The two lines are separate boxes of one link, so crossing between them does not end the press.
  Move(OnLink(1, 1));
  EXPECT_EQ(text->LinkColor(1), TermsTextBehavior::kPressedColor) << "still on the same link, on its next line";
  const Vec2 beside = text->LocalToCanvas(text->LocalRect().Max()) + Vec2{-10, -10};
  Move(beside);
  EXPECT_EQ(text->LinkColor(1), kLinkColour);
  EXPECT_EQ(behavior->PressedLink(), -1);
  // Leaving the link ended the press for good; only a new touch could start another, so the lift
  // here opens nothing.
  Move(OnLink(1, 1));
  EXPECT_EQ(text->LinkColor(1), kLinkColour) << "coming back does not press it again";
  Up(OnLink(1, 1));
  EXPECT_TRUE(urls.Opened().empty()) << "a slide is no tap";
}

TEST_F(TermsText, APressBesideTheLinksColoursNothing) {
  Down(text->LocalToCanvas({text->LocalRect().x + 30, text->LocalRect().y + 30}));
  // -1 stands for no link pressed.
  EXPECT_EQ(behavior->PressedLink(), -1);
  EXPECT_EQ(text->LinkColor(0), kLinkColour);
  EXPECT_EQ(text->LinkColor(1), kLinkColour);
  Up(text->LocalToCanvas({text->LocalRect().x + 30, text->LocalRect().y + 30}));
}

}  // namespace
}  // namespace plumbelle

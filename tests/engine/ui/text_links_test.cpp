// Links inside a Text: the markup, where a finger finds them (also when they wrap onto a second line), and
// that they are drawn in their own colour.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "engine/support/headless_sdl.h"
#include "engine/ui/text.h"

using namespace plumbelle;
using ui::TextLink;

namespace {

struct MarkupCase {
  const char* name;
  const char* markup;
  const char* text;
  // Each link is its name, then the start and the end of its words in the shown text, the end not
  // included. In "read Terms and Privacy." the first takes 5 to 10 and the second 15 to 22.
  std::vector<TextLink> links;
};

class LinkMarkup : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(LinkMarkup, ShowsTheWordsAndKnowsWhereTheLinksAre) {
  const auto& c = GetParam();
  const ui::LinkedText parsed = ui::ParseLinkMarkup(c.markup);
  EXPECT_EQ(parsed.text, c.text);
  EXPECT_EQ(parsed.links, c.links);
}

// Faulty markup gives back the whole input unchanged and no links, so nothing the writer typed
// disappears. Offsets count bytes: in the last case the accented letter takes two, so the link
// starts at 3 after it and a space, and its five bytes end at 8. The case names become test names,
// so they have to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkMarkup,
    ::testing::Values(
        MarkupCase{"Plain", "no links here", "no links here", {}},
        MarkupCase{"TwoLinks", "read <link=\"terms\">Terms</link> and <link=privacy>Privacy</link>.",
                   "read Terms and Privacy.", {{"terms", 5, 10}, {"privacy", 15, 22}}},
        MarkupCase{"SingleQuotes", "<link='a'>x</link>", "x", {{"a", 0, 1}}},
        MarkupCase{"NotClosedIsShownAsWritten", "see <link=\"terms\">Terms", "see <link=\"terms\">Terms", {}},
        MarkupCase{"ALinkInsideALinkIsShownAsWritten", "<link=a>x <link=b>y</link>", "<link=a>x <link=b>y</link>",
                   {}},
        MarkupCase{"AnEmptyLinkIsNoLink", "a<link=x></link>b", "ab", {}},
        MarkupCase{"MultiByteWordsCountBytes", "\xC3\xA9 <link=x>\xC3\xA9t\xC3\xA9</link>", "\xC3\xA9 \xC3\xA9t\xC3\xA9",
                   {{"x", 3, 8}}}),
    [](const auto& info) { return std::string(info.param.name); });

class TextLinks : public ::testing::Test {
 protected:
  // Static because it runs in the constructor's initialiser list, before the runtime exists. It
  // also sets the SDL drivers, which has to happen before the runtime is built from the result.
  static runtime::RuntimeConfig Config() {
    enginetest::UseHeadlessSdl();
    runtime::RuntimeConfig config;
    config.headless = true;
    config.clearColor = Color::Hex(0xFFFFFF);
    return config;
  }
  TextLinks() : rt(Config()) {
    text = rt.UiRoot().AddChild<ui::Text>("Legal");
    // The width of 1 is only a placeholder. The real one depends on the measured text, and
    // measuring needs the font size set on the next line.
    text->Place(ui::Anchor::TopLeft, {100, 100}, {1, 400});
    text->SetFontSize(60).SetColor(Color::Hex(0x202020)).SetAlignment(gfx::HAlign::Left, gfx::VAlign::Top);
    text->SetTextWithLinks("Please accept our <link=terms>Terms of Use</link> and <link=privacy>Privacy Policy</link>");
    // Exactly wide enough for "Please accept our Terms of": "Use" goes onto the second line.
    gfx::TextStyle style = text->Style();
    // The 2 units of slack keep rounding from pushing "of" down too, while leaving no room for
    // "Use". The tests below rely on this break.
    text->SetSize({g().MeasureText("Please accept our Terms of", style).x + 2, 400});
  }
  gfx::Graphics& g() { return rt.GetGraphics(); }

  runtime::Runtime rt;
  ui::Text* text;
};

TEST_F(TextLinks, AWrappedLinkIsFoundOnBothItsLinesAndNowhereElse) {
  // Links are numbered in the order they appear in the text: 0 is the terms, 1 the privacy policy.
  // A link has one box for each line it touches, from the top down.
  const auto terms = text->LinkBoxes(g(), 0);
  ASSERT_EQ(terms.size(), 2u) << "\"Terms of\" on the first line, \"Use\" on the second";
  EXPECT_LT(terms[0].y, terms[1].y);
  EXPECT_LT(terms[1].x, terms[0].x) << "the second line starts at the left";
  for (const Rect& box : terms) {
    EXPECT_EQ(text->LinkAt(g(), box.Center()), 0);
    EXPECT_EQ(text->LinkAt(g(), {box.x + 2, box.y + 2}), 0) << "the whole line height takes the finger";
    EXPECT_EQ(text->LinkAt(g(), {box.Right() - 2, box.Bottom() - 2}), 0);
  }
  const auto privacy = text->LinkBoxes(g(), 1);
  ASSERT_FALSE(privacy.empty());
  EXPECT_EQ(text->LinkAt(g(), privacy.back().Center()), 1);
  // "Please" and the word "and" between the two links are no link.
  EXPECT_EQ(text->LinkAt(g(), {terms[0].x - 60, terms[0].Center().y}), -1);
  // The midpoint between the end of "Use" and the start of the next link falls on "and", which
  // shares the second line with them.
  EXPECT_EQ(text->LinkAt(g(), {(terms[1].Right() + privacy.front().x) / 2, terms[1].Center().y}), -1);
  EXPECT_EQ(text->LinkAt(g(), {terms[0].Center().x, terms[0].y - 5}), -1) << "above the text";
  EXPECT_EQ(text->LinkAt(g(), {terms[1].Center().x, privacy.back().Bottom() + 5}), -1) << "below the text";
}

TEST_F(TextLinks, CentredAndRightAlignedLinesMoveTheirLinksAlong) {
  // The last box is "Use" on the second line. The first line fills nearly the whole width, so
  // changing the alignment would hardly move it.
  const Rect left = text->LinkBoxes(g(), 0).back();
  text->SetAlignment(gfx::HAlign::Center, gfx::VAlign::Top);
  const Rect centred = text->LinkBoxes(g(), 0).back();
  text->SetAlignment(gfx::HAlign::Right, gfx::VAlign::Top);
  const Rect right = text->LinkBoxes(g(), 0).back();
  EXPECT_LT(left.x, centred.x);
  EXPECT_LT(centred.x, right.x);
  EXPECT_EQ(text->LinkAt(g(), right.Center()), 0);
  EXPECT_EQ(text->LinkAt(g(), left.Center()), -1) << "nothing is left where the word was";
}

TEST_F(TextLinks, PlainTextHasNoLinks) {
  text->SetText("Please accept our Terms of Use");
  EXPECT_TRUE(text->Links().empty());
  EXPECT_EQ(text->LinkAt(g(), text->LocalRect().Center()), -1);
  // Asking for a link that does not exist gives an empty list, so an index kept from before the
  // text changed finds nothing.
  EXPECT_TRUE(text->LinkBoxes(g(), 0).empty());
}

TEST_F(TextLinks, LinksAreDrawnInTheirColourAndTheRestInTheTextColour) {
  text->SetLinkColor(Color::Hex(0x2050E0));
  text->SetLinkColor(1, Color::Hex(0xE02020));  // one link on its own, as when it is pressed
  EXPECT_EQ(text->LinkColor(0), Color::Hex(0x2050E0));
  EXPECT_EQ(text->LinkColor(1), Color::Hex(0xE02020));
  // The colours have to reach a drawn frame before the screenshot can show them.
  rt.Step(1.0 / 60);
  const auto file = enginetest::TempDir("text_links") / "links.png";
  ASSERT_TRUE(rt.Screenshot(file.string()));
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(loaded, nullptr);
  // Gives four bytes per pixel in the order red, green, blue, alpha on any machine, which the
  // pixel reads below depend on whatever format the file was loaded in.
  SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  // Counts the strongly coloured pixels of a box of the text (canvas units; the picture has its own scale).
  const float scale = static_cast<float>(png->w) / gfx::kCanvasSize.x;
  auto count = [&](const Rect& local, auto&& isColour) {
    const Vec2 min = text->LocalToCanvas(local.Min()), max = text->LocalToCanvas(local.Max());
    int n = 0;
    for (int y = static_cast<int>(min.y * scale); y < static_cast<int>(max.y * scale); ++y)
      for (int x = static_cast<int>(min.x * scale); x < static_cast<int>(max.x * scale); ++x) {
        // Rows are reached through the pitch because a surface may pad them beyond four bytes per
        // pixel.
        const auto* p = static_cast<const Uint8*>(png->pixels) + y * png->pitch + x * 4;
        if (isColour(p[0], p[1], p[2])) ++n;
      }
    return n;
  };
  // The limits leave room around the set colours but shut out blended edges: the link blue has red
  // at 32, and a pixel half mixed with the white background has about 143, over the limit of 90.
  // What is counted is the solid inside of the letters.
  auto blue = [](int r, int, int b) { return b > 170 && r < 90; };
  auto red = [](int r, int g, int b) { return r > 170 && g < 90 && b < 90; };
  auto dark = [](int r, int g, int b) { return r < 60 && g < 60 && b < 60; };
  const Rect terms = text->LinkBoxes(g(), 0).front(), privacy = text->LinkBoxes(g(), 1).front();
  // From the left edge of the text to the first link at the same height, so it holds "Please
  // accept our" and no link.
  const Rect please{text->LocalRect().x, terms.y, terms.x - text->LocalRect().x, terms.h};
  EXPECT_GT(count(terms, blue), 50);
  EXPECT_EQ(count(terms, dark), 0);
  EXPECT_GT(count(privacy, red), 50);
  EXPECT_EQ(count(privacy, blue), 0);
  EXPECT_GT(count(please, dark), 50);
  // Adding the two counts is enough, as neither can be negative: zero means that both are zero.
  EXPECT_EQ(count(please, blue) + count(please, red), 0);
  SDL_FreeSurface(png);
}

}  // namespace

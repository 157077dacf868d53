/*
 * Tests text layout at two levels. The first tests give LayoutText made-up letter widths, so line
 * breaks, runs and byte ranges can be worked out by hand without a font. The later ones start a
 * headless Runtime and use real fonts, checking the pixels of a screenshot, measured sizes and
 * shrinking to fit. Those depend on installed fonts, so they compare against limits instead of
 * exact widths.
 */
#include "engine/gfx/text_layout.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "engine/support/headless_sdl.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

using namespace plumbelle;
using gfx::LayoutText;
using gfx::TextLine;

namespace {
// Every byte of plain text is 10 units wide; every emoji 25. "@" stands for an emoji.
gfx::TextMeasure FakeMeasure() {
  gfx::TextMeasure m;
  m.textWidth = [](std::string_view s) { return 10.0f * static_cast<float>(s.size()); };
  // The width ignores its argument, so a sequence of several code points counts 25 once if it is
  // kept together as one emoji.
  m.emojiWidth = [](std::string_view) { return 25.0f; };
  m.isEmoji = [](char32_t c) { return c == U'@' || gfx::IsEmojiCandidate(c); };
  return m;
}

// Joins the runs of each line, so these comparisons don't depend on where runs are split. A line
// without text becomes an empty string and still counts.
std::vector<std::string> LineTexts(const std::vector<TextLine>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    std::string s;
    for (const auto& run : line.runs) s += run.text;
    out.push_back(s);
  }
  return out;
}

struct WrapCase {
  const char* name;
  const char* text;
  // Zero turns wrapping off; line breaks in the text still apply.
  float width;
  std::vector<std::string> lines;
};

class TextWrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextWrapping, BreaksLinesWhereAReaderExpects) {
  const auto& c = GetParam();
  EXPECT_EQ(LineTexts(LayoutText(c.text, c.width, FakeMeasure())), c.lines);
}

// A line may fill its width exactly: "one two" is 70 wide. In "ab @ cd" the first line takes 20 +
// 10 + 25 = 55 of 60, and " cd" would bring it to 85. A space where a line wraps is dropped. In
// the last case each word has three letters but five bytes, so it measures 50 and just fits.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextWrapping,
    ::testing::Values(
        WrapCase{"NoWidthNeverWraps", "one two three", 0, {"one two three"}},
        WrapCase{"FitsExactly", "one two", 70, {"one two"}},
        WrapCase{"WrapsAtTheLastSpaceThatFits", "one two three", 80, {"one two", "three"}},
        WrapCase{"SpacesEndingALineTakeNoRoom", "abc   defg", 60, {"abc", "defg"}},
        WrapCase{"NewLinesAlwaysBreak", "a\nb", 0, {"a", "b"}},
        WrapCase{"EmptyLinesStay", "a\n\nb", 0, {"a", "", "b"}},
        WrapCase{"WindowsNewLines", "a\r\nb", 0, {"a", "b"}},
        WrapCase{"TabsAreSpaces", "a\tb", 0, {"a b"}},
        WrapCase{"ALongWordBreaksBetweenLetters", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
        WrapCase{"AtLeastOneLetterALine", "abc", 5, {"a", "b", "c"}},
        WrapCase{"EmojiWrapLikeWords", "ab @ cd", 60, {"ab @", "cd"}},
        WrapCase{"MultiByteLettersStayWhole", "\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9", 50,
                 {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayout, EmojiSequencesStayOnePicture) {
  // A family (joined by zero-width joiners), a thumb with a skin tone, a flag of two regional letters.
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  const std::string thumb = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
  const std::string flag = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";
  const auto lines = LayoutText("Hi" + family + thumb + flag + "!", 0, FakeMeasure());
  ASSERT_EQ(lines.size(), 1u);
  const auto& runs = lines[0].runs;
  // The runs are "Hi", the three emoji and "!". Neighbouring emoji aren't merged, as each is drawn
  // as its own picture.
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_FALSE(runs[0].emoji);
  EXPECT_EQ(runs[1].text, family);
  EXPECT_EQ(runs[2].text, thumb);
  EXPECT_EQ(runs[3].text, flag);
  EXPECT_TRUE(runs[1].emoji && runs[2].emoji && runs[3].emoji);
  EXPECT_EQ(runs[4].text, "!");
  EXPECT_FLOAT_EQ(lines[0].width, 20 + 3 * 25 + 10);
}

TEST(TextLayout, BrokenUtf8BecomesReplacementCharacters) {
  // 0xFF can't occur in UTF-8, and 0xC3 starts a two-byte letter that the text ends before
  // completing. Each becomes one U+FFFD. The literal is split because "b" is a hex digit and would
  // otherwise be read as part of the escape.
  const auto lines = LayoutText("a\xFF" "b\xC3", 0, FakeMeasure());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(LineTexts(lines)[0], "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

// A run as "text@begin-end", to compare runs with their bytes in one string.
std::vector<std::string> RunsWithBytes(const std::vector<TextLine>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines)
    for (const auto& run : line.runs)
      out.push_back(run.text + "@" + std::to_string(run.begin) + "-" + std::to_string(run.end));
  return out;
}

struct BreakCase {
  const char* name;
  const char* text;
  float width;
  // Byte offsets into the text where a run must end, even if the line goes on.
  std::vector<std::size_t> breaks;
  std::vector<std::string> runs;
};

class RunBreaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(RunBreaks, RunsEndAtTheBreaksAndKnowTheirBytes) {
  const auto& c = GetParam();
  EXPECT_EQ(RunsWithBytes(LayoutText(c.text, c.width, FakeMeasure(), c.breaks)), c.runs);
}

// Ranges include begin and exclude end. Bytes that aren't drawn belong to no run: in the wrapped
// link "our terms" takes 90 of 100, the space at byte 9 is dropped and the next run starts at 10.
// A newline leaves the same kind of gap. In the multi-byte case the text is 8 bytes long, so the
// break at 9 lies past its end and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunBreaks,
    ::testing::Values(
        BreakCase{"NoBreaksOneRun", "read our terms", 0, {}, {"read our terms@0-14"}},
        BreakCase{"ALinkInTheMiddle", "read our terms now", 0, {9, 14}, {"read our @0-9", "terms@9-14", " now@14-18"}},
        BreakCase{"ALinkAtTheEnd", "see terms", 0, {4, 9}, {"see @0-4", "terms@4-9"}},
        // "of use" wraps onto the next line: the link is two runs, one on each line.
        BreakCase{"AWrappedLink", "our terms of use", 100, {4, 16}, {"our @0-4", "terms@4-9", "of use@10-16"}},
        BreakCase{"ANewLineInsideALink", "a\nbc", 0, {0, 4}, {"a@0-1", "bc@2-4"}},
        BreakCase{"MultiByteLettersCountBytes", "\xC3\xA9t\xC3\xA9 ok", 0, {6, 9},
                  {"\xC3\xA9t\xC3\xA9 @0-6", "ok@6-8"}},
        BreakCase{"AnEmojiIsARunOfItsOwn", "a@b", 0, {}, {"a@0-1", "@@1-2", "b@2-3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Reads the bytes as they are, so the surface must already be RGBA32. The caller converts once
// before its loop instead of for every pixel.
SDL_Color Rgba32PixelAt(SDL_Surface* s, int x, int y) {
  const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

TEST(TextRendering, EmojiInATextKeepTheirColoursWhileTheLettersTakeTheTextColour) {
  enginetest::UseHeadlessSdl();
  runtime::RuntimeConfig config;
  config.headless = true;
  config.clearColor = Color::Hex(0xFFFFFF);
  runtime::Runtime rt(config);
  ASSERT_TRUE(rt.Ok());
  // Without a colour emoji font the red count below could not be met, so the test stops here with
  // a clear reason.
  ASSERT_FALSE(rt.GetGraphics().Fonts().EmojiFontPath().empty()) << "the colour emoji font is not installed";
  auto* text = rt.UiRoot().AddChild<ui::Text>("Label");
  text->Place(ui::Anchor::TopLeft, {40, 40}, {1000, 200});
  text->SetText("Apple \xF0\x9F\x8D\x8E").SetFontSize(120).SetColor(Color::Hex(0x202020));
  text->SetAlignment(gfx::HAlign::Left, gfx::VAlign::Top);
  rt.Step(1.0 / 60);
  const auto file = enginetest::TempDir("emoji_text") / "emoji.png";
  ASSERT_TRUE(rt.Screenshot(file.string()));
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  int red = 0, dark = 0;
  // The label lies near the top of the canvas, between y = 40 and 240, so the top quarter of the
  // picture is enough.
  for (int y = 0; y < png->h / 4; ++y) {
    for (int x = 0; x < png->w; ++x) {
      const SDL_Color c = Rgba32PixelAt(png, x, y);
      // Letters blended with the white background stay grey, with equal channels, so they can't
      // count as red. The text colour is 0x20, or 32, in each channel, well below the dark limit
      // of 60.
      if (c.r > 180 && c.g < 90 && c.b < 90) ++red;
      if (c.r < 60 && c.g < 60 && c.b < 60) ++dark;
    }
  }
  SDL_FreeSurface(png);
  EXPECT_GT(red, 100) << "the apple is drawn red";
  EXPECT_GT(dark, 100) << "the letters are drawn in the text colour";
}

TEST(TextRendering, WrappedTextGrowsDownwardsAndKeepsToItsWidth) {
  enginetest::UseHeadlessSdl();
  runtime::RuntimeConfig config;
  config.headless = true;
  runtime::Runtime rt(config);
  ASSERT_TRUE(rt.Ok());
  gfx::TextStyle style;
  style.size = 48;
  auto& g = rt.GetGraphics();
  const Vec2 one = g.MeasureText("Hand in the order to earn gems", style, 0);
  const Vec2 wrapped = g.MeasureText("Hand in the order to earn gems", style, 300);
  // The text must be too wide on one line, or the wrapped measurement would prove nothing.
  ASSERT_GT(one.x, 300);
  EXPECT_LE(wrapped.x, 300.5f);
  EXPECT_GT(wrapped.y, one.y * 2);
}

}  // namespace

namespace {
TEST(TextRendering, AutoShrinkKeepsALongTextInsideItsPlate) {
  enginetest::UseHeadlessSdl();
  runtime::RuntimeConfig config;
  config.headless = true;
  runtime::Runtime rt(config);
  ASSERT_TRUE(rt.Ok());
  auto* text = rt.UiRoot().AddChild<ui::Text>("Counter");
  text->Place(ui::Anchor::TopLeft, {0, 0}, {200, 60});
  // With wrapping off the text can't move to a second line, so a smaller size is the only way to
  // fit the 200 units.
  text->SetText("1,234,567,890").SetFontSize(60).SetWrap(false);
  auto& g = rt.GetGraphics();
  EXPECT_FLOAT_EQ(text->FittedStyle(g).size, 60.0f) << "no shrinking unless asked";
  // 20 is the smallest size allowed, not the one aimed for: the result must lie from 20 up to just
  // under 60.
  text->SetAutoShrink(20);
  const auto fitted = text->FittedStyle(g);
  EXPECT_LT(fitted.size, 60.0f);
  EXPECT_GE(fitted.size, 20.0f);
  EXPECT_LE(g.MeasureText(text->GetText(), fitted).x, 200.5f);
  // The fit is worked out from the requested size and the current text, so an earlier shrink must
  // not stick once the text is short again.
  text->SetText("12");
  EXPECT_FLOAT_EQ(text->FittedStyle(g).size, 60.0f) << "a short text keeps its size";
}
}  // namespace

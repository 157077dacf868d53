// Text layout without any font: UTF-8 split into lines (new lines always break; with a width, lines wrap at
// spaces, and a word longer than a line breaks between characters) and each line into runs of plain text and
// of colour emoji. The caller measures runs, so the same rules serve the renderer and the tests.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plumbelle::gfx {

struct TextRun {
  std::string text;
  bool emoji = false;  // one emoji picture (a whole sequence: flags, skin tones, joined emoji)
  float width = 0.0f;
  std::size_t begin = 0;  // the bytes [begin, end) of the laid-out text this run shows
  std::size_t end = 0;
};

struct TextLine {
  std::vector<TextRun> runs;
  float width = 0.0f;  // without the spaces that end the line
};

struct TextMeasure {
  // Width of a piece of plain text (no new lines) in the caller's units.
  std::function<float(std::string_view text)> textWidth;
  // Width of one emoji sequence.
  std::function<float(std::string_view emoji)> emojiWidth;
  // Whether a code point is drawn from the emoji font (the caller asks its fonts).
  std::function<bool(char32_t codePoint)> isEmoji;
};

// `wrapWidth` <= 0: no wrapping. Bytes that are not UTF-8 become U+FFFD. A run never reaches across one of
// `runBreaks` (byte offsets, ascending): pieces drawn in a colour of their own start and end on a run's edge.
std::vector<TextLine> LayoutText(std::string_view text, float wrapWidth, const TextMeasure& measure,
                                 std::span<const std::size_t> runBreaks = {});

// The emoji blocks of Unicode (pictographs, symbols, dingbats, flags): where a UI font has no glyph, these are
// the code points worth asking the emoji font for.
bool IsEmojiCandidate(char32_t codePoint);

// Decodes one code point at `pos` (moved past it); U+FFFD for a malformed sequence.
char32_t NextCodePoint(std::string_view text, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace plumbelle::gfx

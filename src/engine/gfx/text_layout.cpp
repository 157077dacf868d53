/*
 * Breaks UTF-8 text into lines of runs, each run being plain text or a single emoji. The text is
 * first decoded into clusters, groups of code points that must stay together, each remembering its
 * source bytes. The line builder then gathers clusters into words and stretches of spaces, wraps
 * them by width, and joins neighbouring text clusters into runs. Widths come from the caller's
 * measuring functions, applied to whole runs rather than summed over characters.
 */
#include "engine/gfx/text_layout.h"

namespace plumbelle::gfx {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kZeroWidthJoiner = 0x200D;

bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// Code points that attach to the one before them and never start a picture or a word of their own.
bool Extends(char32_t c) {
  // The zero-width joiner is not listed, because it also pulls in the code point after it;
  // Clusters handles that case itself.
  return (c >= 0xFE00 && c <= 0xFE0F) ||    // variation selectors
         (c >= 0x1F3FB && c <= 0x1F3FF) ||  // skin tones
         c == 0x20E3 ||                     // keycap
         (c >= 0xE0020 && c <= 0xE007F) ||  // tag sequences (sub-region flags)
         (c >= 0x0300 && c <= 0x036F);      // combining accents
}

// The smallest unit a line can be broken into: a base code point with whatever attaches to it, so
// wrapping never splits a flag or a joined emoji.
struct Cluster {
  std::string text;
  bool emoji = false;
  bool space = false;
  bool newline = false;
  std::size_t begin = 0, end = 0;  // bytes of the source text
  // Text clusters with different values are never joined into one run.
  std::size_t piece = 0;           // how many run breaks lie at or before `begin`
};

// `runBreaks` must be in ascending byte order, since `piece` only moves forward. A break inside a
// cluster takes effect from the next cluster on.
std::vector<Cluster> Clusters(std::string_view text, const TextMeasure& measure,
                              std::span<const std::size_t> runBreaks) {
  std::vector<Cluster> out;
  std::size_t pos = 0;
  std::size_t piece = 0;
  while (pos < text.size()) {
    Cluster c;
    c.begin = pos;
    while (piece < runBreaks.size() && runBreaks[piece] <= pos) ++piece;
    c.piece = piece;
    const char32_t base = NextCodePoint(text, pos);
    AppendUtf8(c.text, base == U'\t' ? U' ' : base);  // fonts have no tab glyph
    c.newline = base == U'\n';
    c.space = base == U' ' || base == U'\t';
    // Drops the cluster just begun, so a carriage return leaves no text, even without a new line
    // after it.
    if (base == U'\r') continue;  // "\r\n" is one new line
    if (!c.newline && !c.space) {
      // The base alone decides whether the cluster is an emoji; code points attached later do not
      // change it.
      c.emoji = measure.isEmoji && measure.isEmoji(base);
      // A flag is exactly two regional indicators, so four in a row become two flags rather than
      // one cluster.
      bool pairedFlag = false;
      while (pos < text.size()) {
        // Looks ahead with a copy of the position; `pos` moves only once the code point is
        // accepted, so a rejected one starts the next cluster.
        std::size_t next = pos;
        const char32_t cp = NextCodePoint(text, next);
        if (Extends(cp)) {
          AppendUtf8(c.text, cp);
          pos = next;
        } else if (cp == kZeroWidthJoiner && next < text.size()) {
          // The joiner and the code point after it are taken together, whatever that one is. A
          // joiner at the very end of the text has nothing to join and becomes a cluster of its
          // own.
          AppendUtf8(c.text, cp);
          AppendUtf8(c.text, NextCodePoint(text, next));
          pos = next;
        } else if (IsRegionalIndicator(base) && IsRegionalIndicator(cp) && !pairedFlag) {
          AppendUtf8(c.text, cp);
          pos = next;
          pairedFlag = true;
        } else {
          break;
        }
      }
    }
    c.end = pos;
    out.push_back(std::move(c));
  }
  return out;
}

// Collects clusters in `_current` until a line is full or a new line comes, then turns them into a
// TextLine. Build moves the finished lines out, so a builder serves for one text.
class LineBuilder {
 public:
  LineBuilder(const TextMeasure& measure, float wrap) : _measure(measure), _wrap(wrap) {}

  std::vector<TextLine> Build(const std::vector<Cluster>& clusters) {
    std::size_t i = 0;
    while (i < clusters.size()) {
      if (clusters[i].newline) {
        // Also runs when `_current` is empty, which keeps blank lines.
        EndLine();
        ++i;
        continue;
      }
      // A word (non-spaces) or a stretch of spaces.
      const bool spaces = clusters[i].space;
      std::size_t end = i;
      while (end < clusters.size() && !clusters[end].newline && clusters[end].space == spaces) ++end;
      if (spaces) {
        // Spaces at the start of a line are dropped, after a wrap as well as at the start of the
        // text. Others are added without a width check, because they take no room if the line ends
        // there.
        if (!_current.empty()) _current.insert(_current.end(), clusters.begin() + i, clusters.begin() + end);
      } else {
        AddWord(clusters, i, end);
      }
      i = end;
    }
    // Closes the last line unconditionally: empty text gives one empty line, and "a\n" gives two
    // lines.
    EndLine();
    return std::move(_lines);
  }

 private:
  // Places a word on the current line if it fits, otherwise on a new one, splitting it only when
  // it is wider than a whole line. A wrap width of zero or less turns wrapping off.
  void AddWord(const std::vector<Cluster>& clusters, std::size_t begin, std::size_t end) {
    std::vector<const Cluster*> word;
    for (std::size_t k = begin; k < end; ++k) word.push_back(&clusters[k]);
    if (_wrap <= 0 || Fits(word)) {
      _current.insert(_current.end(), clusters.begin() + begin, clusters.begin() + end);
      return;
    }
    if (!_current.empty()) EndLine();
    // Too long for a line of its own: as many characters as fit, at least one a line.
    std::size_t k = begin;
    while (k < end) {
      std::size_t take = k + 1;
      while (take < end) {
        // Tests clusters `k` to `take` inclusive, on a line that is empty by now. With room for
        // two letters, "abcde" becomes "ab", "cd" and "e".
        std::vector<const Cluster*> part;
        for (std::size_t j = k; j <= take; ++j) part.push_back(&clusters[j]);
        if (!Fits(part)) break;
        ++take;
      }
      _current.insert(_current.end(), clusters.begin() + k, clusters.begin() + take);
      k = take;
      // The last part stays open, so the text after the word continues on its line.
      if (k < end) EndLine();
    }
  }

  // Whether the current line plus these clusters stays within the width.
  bool Fits(const std::vector<const Cluster*>& extra) const {
    std::vector<const Cluster*> all;
    for (const auto& c : _current) all.push_back(&c);
    all.insert(all.end(), extra.begin(), extra.end());
    // Lays out the whole candidate line, since joined text need not be as wide as its parts added
    // up. The small margin absorbs float rounding.
    return MakeLine(all).width <= _wrap + 0.01f;
  }

  TextLine MakeLine(const std::vector<const Cluster*>& clusters) const {
    std::size_t used = clusters.size();
    while (used > 0 && clusters[used - 1]->space) --used;  // spaces ending a line take no room
    TextLine line;
    std::size_t lastPiece = 0;
    for (std::size_t k = 0; k < used; ++k) {
      const Cluster& c = *clusters[k];
      // An emoji always gets a run of its own, and text after one starts afresh: "hi 🍎 you" gives
      // "hi ", the emoji and " you".
      if (!c.emoji && !line.runs.empty() && !line.runs.back().emoji && c.piece == lastPiece) {
        line.runs.back().text += c.text;
        // The byte range refers to the source and can differ in length from the run's text: a
        // dropped carriage return still counts, and one bad byte becomes a three-byte U+FFFD.
        line.runs.back().end = c.end;
      } else {
        line.runs.push_back({c.text, c.emoji, 0.0f, c.begin, c.end});
      }
      lastPiece = c.piece;
    }
    for (auto& run : line.runs) {
      // A measuring function that is not set counts as zero width.
      run.width = run.emoji ? (_measure.emojiWidth ? _measure.emojiWidth(run.text) : 0.0f)
                            : (_measure.textWidth ? _measure.textWidth(run.text) : 0.0f);
      line.width += run.width;
    }
    return line;
  }

  void EndLine() {
    std::vector<const Cluster*> all;
    for (const auto& c : _current) all.push_back(&c);
    _lines.push_back(MakeLine(all));
    _current.clear();
  }

  const TextMeasure& _measure;
  float _wrap;
  std::vector<Cluster> _current;
  std::vector<TextLine> _lines;
};
}  // namespace

// Needs `pos` inside the text and always moves it forward by at least one byte, so loops over
// broken input still end.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  int length = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  } else {
    ++pos;
    return kReplacement;
  }
  if (pos + static_cast<std::size_t>(length) > text.size()) {
    // A cut-off or broken sequence uses up only its first byte, so a valid character right behind
    // it is still read.
    ++pos;
    return kReplacement;
  }
  for (int k = 1; k < length; ++k) {
    const unsigned char b = byte(pos + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return kReplacement;
    }
    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  pos += static_cast<std::size_t>(length);
  const bool overlong = (length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  // These sequences are well formed but their values are not allowed, so all their bytes are
  // skipped for one replacement: C0 80 gives a single U+FFFD.
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

// Does not check the value; what NextCodePoint returns fits in the four bytes at most written
// here. U+20AC, for example, becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A broad test by ranges: it also accepts plain arrows such as U+2190, but not the digits that
// keycap emoji start with.
bool IsEmojiCandidate(char32_t c) {
  return (c >= 0x1F000 && c <= 0x1FAFF) ||  // pictographs, emoticons, transport, flags, supplements
         (c >= 0x2600 && c <= 0x27BF) ||    // symbols and dingbats
         (c >= 0x2300 && c <= 0x23FF) ||    // watch, hourglass, media keys
         (c >= 0x2B00 && c <= 0x2BFF) ||    // stars, arrows
         (c >= 0x2190 && c <= 0x21FF) || c == 0x00A9 || c == 0x00AE || c == 0x203C || c == 0x2049 ||
         c == 0x2122 || c == 0x2139 || c == 0x24C2 || c == 0x3030 || c == 0x303D || c == 0x3297 || c == 0x3299;
}

std::vector<TextLine> LayoutText(std::string_view text, float wrapWidth, const TextMeasure& measure,
                                 std::span<const std::size_t> runBreaks) {
  return LineBuilder(measure, wrapWidth).Build(Clusters(text, measure, runBreaks));
}

}  // namespace plumbelle::gfx

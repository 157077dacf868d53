/*
 * Holds a text with optional links and draws it with shadow, link colours and underlines.
 * SetTextWithLinks parses the markup into plain text, byte ranges and coloured spans; the spans
 * share their indexes with the links. Drawing and link hit tests both go through FittedStyle and
 * the same rectangle and spans, so a link is found where it is seen, even after the font has
 * shrunk. Sizes are worked out on each call and not stored.
 */
#include "engine/ui/text.h"

#include <algorithm>

#include "engine/ui/look_hash.h"

namespace plumbelle::ui {

namespace {
// Where a link's underline runs, from the top of its line, in font sizes.
constexpr float kUnderlineDepth = 1.02f;
}  // namespace

Text::Text(std::string name) : Node(std::move(name)) { SetRaycastTarget(false); }

// Walks the markup one link at a time, copying the plain text before each. For example, Read
// <link="tos">terms</link> now becomes "Read terms now" with the link tos at bytes 5 to 10.
LinkedText ParseLinkMarkup(std::string_view markup) {
  static constexpr std::string_view kOpen = "<link=", kClose = "</link>";
  LinkedText out;
  std::size_t pos = 0;
  while (pos < markup.size()) {
    const std::size_t open = markup.find(kOpen, pos);
    const std::size_t tagEnd = open == std::string_view::npos ? open : markup.find('>', open);
    const std::size_t close = tagEnd == std::string_view::npos ? tagEnd : markup.find(kClose, tagEnd);
    const std::size_t nested = tagEnd == std::string_view::npos ? tagEnd : markup.find(kOpen, tagEnd);
    // A failed search gives npos, the largest value, so a missing nested tag can't be less than
    // close. On malformed markup everything from pos on is copied as written, later links
    // included.
    if (close == std::string_view::npos || nested < close) {
      out.text.append(markup.substr(pos));
      break;
    }
    out.text.append(markup.substr(pos, open - pos));
    std::string_view id = markup.substr(open + kOpen.size(), tagEnd - open - kOpen.size());
    // Quotes are stripped only as a matching pair; the size test keeps a lone quote from counting
    // as both ends.
    if (id.size() >= 2 && (id.front() == '"' || id.front() == '\'') && id.back() == id.front())
      id = id.substr(1, id.size() - 2);
    TextLink link{std::string(id), out.text.size(), 0};
    out.text.append(markup.substr(tagEnd + 1, close - tagEnd - 1));
    link.end = out.text.size();
    // A link with no words between its tags leaves no trace in the text or the list.
    if (link.end > link.begin) out.links.push_back(std::move(link));
    pos = close + kClose.size();
  }
  return out;
}

Text& Text::SetText(std::string text) {
  _text = std::move(text);
  _links.clear();
  _linkSpans.clear();
  return *this;
}

Text& Text::SetTextWithLinks(std::string_view markup) {
  LinkedText parsed = ParseLinkMarkup(markup);
  _text = std::move(parsed.text);
  _links = std::move(parsed.links);
  _linkSpans.clear();
  // One span per link in the same order: the colour setters and LinkColor index the spans with a
  // link's number.
  for (const auto& link : _links) _linkSpans.push_back({link.begin, link.end, _linkColor});
  return *this;
}

Text& Text::SetLinkColor(Color color) {
  _linkColor = color;
  for (auto& span : _linkSpans) span.color = color;
  return *this;
}

Text& Text::SetLinkColor(std::size_t link, Color color) {
  if (link < _linkSpans.size()) _linkSpans[link].color = color;
  return *this;
}

Color Text::LinkColor(std::size_t link) const { return link < _linkSpans.size() ? _linkSpans[link].color : _linkColor; }

std::vector<Rect> Text::LinkBoxes(gfx::Graphics& graphics, std::size_t link) const {
  if (link >= _links.size()) return {};
  return graphics.TextRangeBoxes(LocalRect(), _text, FittedStyle(graphics), _linkSpans, _links[link].begin,
                                 _links[link].end);
}

// Tests the links in text order and returns the first hit. Each link's boxes are laid out anew, so
// the answer follows the current text, size and rectangle.
int Text::LinkAt(gfx::Graphics& graphics, Vec2 localPoint) const {
  for (std::size_t i = 0; i < _links.size(); ++i)
    for (const Rect& box : LinkBoxes(graphics, i))
      if (box.Contains(localPoint)) return static_cast<int>(i);
  return -1;
}
Text& Text::SetColor(Color color) {
  _color = color;
  return *this;
}
Text& Text::SetAlpha(float alpha) {
  _color.a = alpha;
  return *this;
}
Text& Text::SetStyle(const gfx::TextStyle& style) {
  _style = style;
  return *this;
}
Text& Text::SetFontSize(float size) {
  _style.size = size;
  return *this;
}
Text& Text::SetWeight(gfx::FontWeight weight) {
  _style.weight = weight;
  return *this;
}
Text& Text::SetAlignment(gfx::HAlign h, gfx::VAlign v) {
  _style.hAlign = h;
  _style.vAlign = v;
  return *this;
}
Text& Text::SetWrap(bool wrap) {
  _style.wrap = wrap;
  return *this;
}
Text& Text::SetShadow(Color color, Vec2 offset) {
  _shadowColor = color;
  _shadowOffset = offset;
  return *this;
}

Text& Text::SetAutoShrink(float minSize) {
  _shrinkMinSize = std::max(minSize, 0.0f);
  return *this;
}

// Measures and shrinks by 8% a round until the text fits or the minimum is reached. From 40 with a
// minimum of 30 the sizes are 40, 36.8, 33.9, 31.1 and 30; that last one is returned without
// measuring, so the text may still overflow. A minimum above the set size changes nothing.
gfx::TextStyle Text::FittedStyle(gfx::Graphics& graphics) const {
  gfx::TextStyle style = _style;
  if (_shrinkMinSize <= 0.0f || _text.empty()) return style;
  const Vec2 room = RectSize();
  while (style.size > _shrinkMinSize) {
    const Vec2 need = graphics.MeasureText(_text, style, style.wrap ? room.x : 0.0f);
    // One line may stand taller than a snug plate (the font's line height); more lines must fit.
    const float oneLine = graphics.MeasureText("Ag", style).y;
    if (need.x <= room.x + 0.5f && (need.y <= room.y + 0.5f || need.y <= oneLine + 0.5f)) break;
    style.size = std::max(_shrinkMinSize, style.size * 0.92f);
  }
  return style;
}

// Hashes what shapes the text's look. A new field that changes the drawing has to be added here,
// or two different looks give the same value. Link ids are left out because they are not drawn.
std::size_t Text::LookSignature() const {
  LookHash h;
  h.Add(LocalRect()).Add(std::string_view(_text)).Add(_color).Add(_style.size).Add(static_cast<int>(_style.weight));
  h.Add(static_cast<int>(_style.hAlign)).Add(static_cast<int>(_style.vAlign)).Add(_style.wrap).Add(_shrinkMinSize);
  h.Add(_shadowColor.has_value()).Add(_shadowOffset);
  if (_shadowColor) h.Add(*_shadowColor);
  for (const auto& span : _linkSpans)
    h.Add(static_cast<std::uint64_t>(span.begin)).Add(static_cast<std::uint64_t>(span.end)).Add(span.color);
  return h.Value();
}

void Text::Draw(const DrawState& state) const {
  if (_text.empty()) return;
  const gfx::TextStyle style = FittedStyle(state.graphics);
  const Rect r = LocalRect();
  // The shadow goes first so that the letters cover it. It gets no link spans, so its link words
  // take the shadow colour too.
  if (_shadowColor) {
    const Rect s{r.x + _shadowOffset.x, r.y + _shadowOffset.y, r.w, r.h};
    state.graphics.DrawText(state.world, s, _text, style, _shadowColor->WithAlpha(_shadowColor->a * state.alpha),
                            false);
  }
  // The links' colours stay as they are in the text's picture (a fade would make a new one every frame); the
  // picture is faded as a whole.
  const float alpha = _color.a * state.alpha;
  state.graphics.DrawText(state.world, r, _text, style, _color.WithAlpha(alpha), true, _linkSpans);
  // Links are underlined, just below the letters' baseline, on every line they cover.
  const float thickness = std::max(2.0f, style.size * 0.06f);
  for (const auto& span : _linkSpans) {
    // Underlines are separate rectangles, so they need the text's fade multiplied in here to fade
    // along with it.
    const Color line = span.color.WithAlpha(span.color.a * alpha);
    for (const Rect& box : state.graphics.TextRangeBoxes(r, _text, style, _linkSpans, span.begin, span.end))
      state.graphics.FillRect(state.world, {box.x, box.y + style.size * kUnderlineDepth, box.w, thickness}, line);
  }
}

}  // namespace plumbelle::ui

/*
 * Turns the bytes of a compiled .mo file into a lookup table and answers translation queries from
 * it. FromMo checks the header and table bounds, then stores each translated message under its
 * context and singular text, and takes the plural rule from the header entry last. Find and
 * FindPlural rebuild that same key, so both sides must join context and text alike. The views they
 * return point into the catalogue's own strings and must not outlive it.
 */
#include "core/catalogue.h"

#include <cstring>

namespace plumbelle::i18n {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr char kContextEnd = '\x04';

std::string Key(std::string_view context, std::string_view msgid) {
  if (context.empty()) return std::string(msgid);
  std::string key;
  key.reserve(context.size() + 1 + msgid.size());
  key.append(context).push_back(kContextEnd);
  key.append(msgid);
  return key;
}

// Gives at least one part, even for empty text, so Find may call forms.front(). "a NUL b" gives
// two parts.
std::vector<std::string> SplitAtNul(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t nul = text.find('\0'); nul != std::string_view::npos; nul = text.find('\0', start)) {
    parts.emplace_back(text.substr(start, nul - start));
    start = nul + 1;
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

}  // namespace

std::optional<Catalogue> Catalogue::FromMo(std::string_view bytes, std::string* error) {
  const auto fail = [&](const std::string& why) -> std::optional<Catalogue> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (bytes.size() < 28) return fail("too short for a catalogue");
  std::uint32_t magic = 0;
  std::memcpy(&magic, bytes.data(), 4);
  // The magic number also tells the byte order: if it matches only when reversed, every later word
  // is reversed too.
  const bool swapped = magic != kMagic;
  if (swapped && __builtin_bswap32(magic) != kMagic) return fail("not a compiled catalogue (.mo)");
  const auto word = [&](std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return swapped ? __builtin_bswap32(v) : v;
  };
  if ((word(4) >> 16) > 1) return fail("a catalogue format newer than this game reads");
  // Held in 64 bits so the bounds sums cannot wrap: a count of 0x20000000 times 8 would be 0 in 32
  // bits and pass the check.
  const std::uint64_t count = word(8), originals = word(12), translations = word(16);
  if (originals + count * 8 > bytes.size() || translations + count * 8 > bytes.size())
    return fail("the message tables lie outside the file");
  const auto text = [&](std::uint64_t table, std::uint64_t i, std::string_view& out) {
    const std::uint64_t length = word(table + i * 8), offset = word(table + i * 8 + 4);
    if (offset + length > bytes.size()) return false;
    out = bytes.substr(offset, length);
    return true;
  };
  Catalogue catalogue;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::string_view original, translated;
    if (!text(originals, i, original) || !text(translations, i, translated))
      return fail("message " + std::to_string(i) + " lies outside the file");
    // The entry with an empty original carries the header fields, so it is kept apart from the
    // messages.
    if (original.empty()) {
      catalogue._header = std::string(translated);
      continue;
    }
    // A text with plurals is stored as singular NUL plural: it is looked up by its singular.
    const std::size_t nul = original.find('\0');
    const std::string_view key = original.substr(0, nul);
    Message message;
    if (nul != std::string_view::npos) message.plural = std::string(original.substr(nul + 1));
    const std::size_t contextEnd = key.find(kContextEnd);
    if (contextEnd != std::string_view::npos) message.context = std::string(key.substr(0, contextEnd));
    message.msgid = std::string(contextEnd == std::string_view::npos ? key : key.substr(contextEnd + 1));
    message.forms = SplitAtNul(translated);
    bool any = false;
    for (const auto& form : message.forms) any = any || !form.empty();
    // A message whose forms are all empty is left out, so looking it up gives nullopt. For a
    // repeated key the first entry stays.
    if (any) catalogue._messages.emplace(std::string(key), std::move(message));
  }
  // Read only after the loop, once the header entry has been stored. Without this field the
  // default rule stays; an unreadable one rejects the whole catalogue.
  if (const std::string forms = catalogue.Header("Plural-Forms"); !forms.empty()) {
    std::string why;
    auto rule = PluralRule::Parse(forms, &why);
    if (!rule) return fail("Plural-Forms: " + why);
    catalogue._plurals = *rule;
  }
  return catalogue;
}

std::optional<std::string_view> Catalogue::Find(std::string_view context, std::string_view msgid) const {
  const auto it = _messages.find(Key(context, msgid));
  if (it == _messages.end() || it->second.forms.front().empty()) return std::nullopt;
  return std::string_view(it->second.forms.front());
}

std::optional<std::string_view> Catalogue::FindPlural(std::string_view context, std::string_view singular,
                                                      std::int64_t n) const {
  const auto it = _messages.find(Key(context, singular));
  if (it == _messages.end()) return std::nullopt;
  const auto form = static_cast<std::size_t>(_plurals.FormFor(n));
  const auto& forms = it->second.forms;
  // The rule may name a form this message has no translation for; that counts as not found.
  if (form >= forms.size() || forms[form].empty()) return std::nullopt;
  return std::string_view(forms[form]);
}

std::string Catalogue::Header(std::string_view field) const {
  // The colon is part of the match, so "Language" does not pick up a "Language-Team:" line.
  const std::string prefix = std::string(field) + ":";
  std::size_t start = 0;
  while (start < _header.size()) {
    std::size_t end = _header.find('\n', start);
    if (end == std::string::npos) end = _header.size();
    std::string_view line(_header.data() + start, end - start);
    if (line.substr(0, prefix.size()) == prefix) {
      line.remove_prefix(prefix.size());
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      return std::string(line);
    }
    start = end + 1;
  }
  return {};
}

std::vector<const Catalogue::Message*> Catalogue::Messages() const {
  std::vector<const Message*> all;
  all.reserve(_messages.size());
  // The pointers refer to entries of the map, so they hold only while the catalogue lives; their
  // order is unspecified.
  for (const auto& [key, message] : _messages) all.push_back(&message);
  return all;
}

}  // namespace plumbelle::i18n

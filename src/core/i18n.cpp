/*
 * Keeps the current language and its message catalogue in one shared state, and translates and
 * formats by it. LoadLanguage reads a .mo file and hands the result to Use, which is where the
 * state changes. Translate and TranslatePlural look in that catalogue and fall back to the source
 * text. FormatNumber and FormatDate take their rules from the language, and FormatList fills the
 * placeholders.
 */
#include "core/i18n.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "core/catalogue.h"

namespace plumbelle::i18n {

namespace {

// The language pointer leads into the static list of KnownLanguages, which never changes, so it
// stays valid. A null catalogue means source texts.
struct State {
  const Language* language = &KnownLanguages().front();
  std::shared_ptr<const Catalogue> catalogue;
};

State& Current() {
  // Built on the first call, so a text translated during static initialisation already finds a
  // usable state.
  static State state;
  return state;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // The parameter is unsigned char because std::tolower is undefined for negative values other
  // than EOF, which bytes above 127 could give as plain char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

// English has to stay first: State and Use take front() as the default.
const std::vector<Language>& KnownLanguages() {
  static const std::vector<Language> kLanguages = {
      {"en", "English", ",", ".", 1, "{1}/{2}/{0}", false},
      {"es", "Español", ".", ",", 2, "{2}/{1}/{0}", false},
      {"de", "Deutsch", ".", ",", 1, "{2}.{1}.{0}", true},
      {"fr", "Français", "\u00A0", ",", 1, "{2}/{1}/{0}", true},  // a no-break space between thousands
      {"pt_BR", "Português (Brasil)", ".", ",", 1, "{2}/{1}/{0}", true},
      // Accented and longer English, to see that every text is translated and fits.
      {"en_XA", "[Þšéûðö]", ",", ".", 1, "{0}-{1}-{2}", true},
  };
  return kLanguages;
}

const Language* FindLanguage(std::string_view code) {
  for (const auto& language : KnownLanguages())
    if (language.code == code) return &language;
  return nullptr;
}

std::optional<std::string> MatchLocale(std::string_view systemLocale, const std::vector<std::string>& offered) {
  // "de_AT.UTF-8@euro" -> language "de", region "at".
  std::string locale = Lower(systemLocale.substr(0, systemLocale.find_first_of(".@")));
  std::replace(locale.begin(), locale.end(), '-', '_');
  const std::string language = locale.substr(0, locale.find('_'));
  // "C" and "POSIX" are system locales that name no language.
  if (language.empty() || language == "c" || language == "posix") return std::nullopt;
  std::optional<std::string> sameLanguage;
  for (const auto& code : offered) {
    const std::string lower = Lower(code);
    // An exact match wins even after a same-language one was noted, so the loop runs on. "en_GB"
    // matches no code exactly and gets the first English one offered.
    if (lower == locale) return code;
    if (!sameLanguage && lower.substr(0, lower.find('_')) == language) sameLanguage = code;
  }
  return sameLanguage;
}

const Language& CurrentLanguage() { return *Current().language; }

void Use(const std::string& code, std::shared_ptr<const Catalogue> catalogue) {
  const Language* language = FindLanguage(code);
  State& state = Current();
  // Language and catalogue change together: an unknown code drops the catalogue too, so foreign
  // texts are never paired with English number rules.
  state.language = language && catalogue ? language : &KnownLanguages().front();
  state.catalogue = language ? std::move(catalogue) : nullptr;
}

bool LoadLanguage(const std::filesystem::path& dir, const std::string& code, std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Checked before the code becomes part of a file name.
  if (!FindLanguage(code)) return fail("the game does not know the language \"" + code + "\"");
  if (code == "en") {
    Use(code, nullptr);
    return true;
  }
  const std::filesystem::path file = dir / (code + ".mo");
  // Binary mode keeps the bytes of the .mo file unchanged on platforms that translate line ends.
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("no catalogue " + file.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string why;
  auto catalogue = Catalogue::FromMo(bytes.str(), &why);
  if (!catalogue) return fail(file.string() + ": " + why);
  Use(code, std::make_shared<const Catalogue>(std::move(*catalogue)));
  return true;
}

std::vector<std::string> OfferedLanguages(const std::filesystem::path& dir, bool withPseudo) {
  std::vector<std::string> offered;
  for (const auto& language : KnownLanguages()) {
    const bool pseudo = language.code == "en_XA";
    // English needs no file, as it is the source text; the test language needs both its file and
    // withPseudo.
    if (language.code == "en" || ((!pseudo || withPseudo) && std::filesystem::is_regular_file(dir / (language.code + ".mo"))))
      offered.push_back(language.code);
  }
  return offered;
}

std::string Translate(std::string_view msgid) { return Translate({}, msgid); }

std::string Translate(std::string_view context, std::string_view msgid) {
  // The text found is copied, so the result outlives a later change of catalogue.
  if (const auto& catalogue = Current().catalogue)
    if (auto found = catalogue->Find(context, msgid)) return std::string(*found);
  return std::string(msgid);
}

std::string TranslatePlural(std::string_view context, std::string_view singular, std::string_view plural,
                            std::int64_t n) {
  if (const auto& catalogue = Current().catalogue)
    if (auto found = catalogue->FindPlural(context, singular, n)) return std::string(*found);
  // Without a translation the English rule applies: 1 takes the singular; 0, 2 and -1 take the
  // plural.
  return std::string(n == 1 ? singular : plural);
}

std::string FormatNumber(std::int64_t n) {
  const Language& language = CurrentLanguage();
  // Adding 1 before negating avoids overflow for the smallest int64, whose positive value does not
  // fit the type. For -5: -(-4) + 1 = 5.
  const std::string digits = std::to_string(n < 0 ? -(n + 1) + 1ULL : static_cast<unsigned long long>(n));
  std::string out = n < 0 ? "-" : "";
  // With a minimum of 1, grouping starts at four digits; with 2, at five, so 1234 stays whole.
  const bool grouped = digits.size() >= static_cast<std::size_t>(3 + language.minimumGroupingDigits);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes where the digits left are a multiple of three: in 12345 at i = 2, giving
    // "12,345". The i > 0 test keeps 123456 from starting with one.
    if (grouped && i > 0 && (digits.size() - i) % 3 == 0) out += language.groupSeparator;
    out += digits[i];
  }
  return out;
}

std::string FormatDate(int year, int month, int day) {
  const Language& language = CurrentLanguage();
  const auto part = [&](int v) {
    std::string text = std::to_string(v);
    return language.twoDigitDate && v < 10 && v >= 0 ? "0" + text : text;
  };
  // The year is passed as text because Format would write an integer through FormatNumber, turning
  // 2027 into "2,027".
  return Format(language.datePattern, std::to_string(year), part(month), part(day));
}

std::string FormatList(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // Doubled braces are tested before placeholders, so "{{0}}" gives "{0}" and not the argument.
    if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '{') {
      const std::size_t close = pattern.find('}', i + 1);
      const std::string_view digits =
          close == std::string_view::npos ? std::string_view() : pattern.substr(i + 1, close - i - 1);
      // Two digits at most keep std::stoul from overflowing. For "{}", "{x}", "{100}" or an
      // unclosed brace, the brace is copied as it stands and the rest follows as plain text.
      const bool numeric = !digits.empty() && digits.size() <= 2 &&
                           digits.find_first_not_of("0123456789") == std::string_view::npos;
      if (numeric) {
        const std::size_t index = std::stoul(std::string(digits));
        if (index < args.size()) {
          out += *(args.begin() + index);
          // The loop's own ++i then steps past the closing brace. The inserted argument is not
          // scanned, so braces inside it stay as they are.
          i = close;
          continue;
        }
      }
    }
    out += c;
  }
  return out;
}

}  // namespace plumbelle::i18n

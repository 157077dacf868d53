// Translated texts through catalogues msgfmt compiles, as the build does: lookups by context, plural forms
// by each language's rule, placeholders a translation reorders, and the fallbacks to English.
#include "core/i18n.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/catalogue.h"
#include "core/plural_rule.h"
#include "core/utils.h"
#include "support/temp_dir.h"

namespace plumbelle::i18n {
namespace {

// Compiles `po` with the real msgfmt into DIR/CODE.mo.
void Compile(const std::filesystem::path& dir, const std::string& code, const std::string& po) {
  // Writes the catalogue source, then runs msgfmt through the shell. The stream is a temporary, so
  // the file is flushed and closed at the end of its statement, before msgfmt opens it. The quotes
  // keep a path with spaces in one piece. A failed ASSERT leaves only this helper, and the calling
  // test would run on.
  const auto source = dir / (code + ".po");
  std::ofstream(source) << po;
  const std::string command = "msgfmt --check -o '" + (dir / (code + ".mo")).string() + "' '" + source.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Builds the entry with the empty msgid, which gettext reads as the catalogue's header. The blank
// line at its end lets messages be appended directly.
std::string Header(const std::string& language, const std::string& plurals) {
  return "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Language: " + language +
         "\\n\"\n\"Plural-Forms: " + plurals + "\\n\"\n\n";
}

// Holds one message for each kind of lookup: "Free" exists only under the context "price", one
// entry has an empty translation and one is marked fuzzy, so the last two must come out in
// English.
const char* kGermanMessages = R"po(
msgid "Settings"
msgstr "Einstellungen"

msgctxt "price"
msgid "Free"
msgstr "Gratis"

msgctxt "mystery box"
msgid "OPEN"
msgstr "ÖFFNEN"

msgid "{0} gem"
msgid_plural "{0} gems"
msgstr[0] "{0} Edelstein"
msgstr[1] "{0} Edelsteine"

msgid "{0} has a new order for you!"
msgstr "Neue Bestellung von {0}!"

msgid "Reward in {0} s, {1} left"
msgstr "Noch {1}: Belohnung in {0} s"

msgid "Not translated yet"
msgstr ""

#, fuzzy
msgid "Tap to continue"
msgstr "Tippe weiter (unsure)"
)po";

// Gives each test a directory of its own with a German catalogue in it. The language in use is
// shared by the whole process, so TearDown goes back to English without a catalogue; otherwise the
// next test would start in the language the last one loaded.
class Translations : public ::testing::Test {
 protected:
  void SetUp() override { Compile(dir.Path(), "de", Header("de", "nplurals=2; plural=(n != 1);") + kGermanMessages); }
  void TearDown() override { Use("en", nullptr); }
  test::TempDir dir{"plumbelle-i18n"};
};

TEST_F(Translations, AnEnglishGameShowsTheSourceTextsAndItsOwnPlurals) {
  EXPECT_EQ(CurrentLanguage().code, "en");
  EXPECT_EQ(_("Settings"), "Settings");
  EXPECT_EQ(P_("price", "Free"), "Free");
  // The count is passed twice: NP_ uses it to choose the form, and Format writes it into the
  // chosen text.
  EXPECT_EQ(Format(NP_("{0} gem", "{0} gems", 1), 1), "1 gem");
  EXPECT_EQ(Format(NP_("{0} gem", "{0} gems", 0), 0), "0 gems");
}

TEST_F(Translations, ALoadedLanguageTranslatesByContextAndFallsBackToEnglishWhereItHasNothing) {
  ASSERT_TRUE(LoadLanguage(dir.Path(), "de"));
  EXPECT_EQ(CurrentLanguage().code, "de");
  EXPECT_EQ(_("Settings"), "Einstellungen");
  EXPECT_EQ(P_("price", "Free"), "Gratis");
  EXPECT_EQ(_("Free"), "Free") << "the same English word without the context is another message";
  EXPECT_EQ(P_("mystery box", "OPEN"), "ÖFFNEN");
  EXPECT_EQ(_("Not translated yet"), "Not translated yet");
  EXPECT_EQ(_("Tap to continue"), "Tap to continue") << "msgfmt leaves fuzzy entries out";
  EXPECT_EQ(_("A text the catalogue never heard of"), "A text the catalogue never heard of");
}

TEST_F(Translations, PlaceholdersFollowTheTranslationsOrder) {
  ASSERT_TRUE(LoadLanguage(dir.Path(), "de"));
  EXPECT_EQ(Format(_("{0} has a new order for you!"), "Valery"), "Neue Bestellung von Valery!");
  EXPECT_EQ(Format(_("Reward in {0} s, {1} left"), 5, "3m"), "Noch 3m: Belohnung in 5 s");
  EXPECT_EQ(Format(NP_("{0} gem", "{0} gems", 1), 1), "1 Edelstein");
  EXPECT_EQ(Format(NP_("{0} gem", "{0} gems", 30), 30), "30 Edelsteine");
}

TEST_F(Translations, AMissingOrDamagedCatalogueKeepsTheLanguageShown) {
  ASSERT_TRUE(LoadLanguage(dir.Path(), "de"));
  std::string error;
  // No French file was compiled, and the error has to name the file that was looked for.
  EXPECT_FALSE(LoadLanguage(dir.Path(), "fr", &error));
  EXPECT_NE(error.find("fr.mo"), std::string::npos) << error;
  std::ofstream(dir / "es.mo") << "not a catalogue at all, but long enough to have a header";
  EXPECT_FALSE(LoadLanguage(dir.Path(), "es", &error));
  // A failed load must leave the earlier one untouched, so German is still in use after three
  // failures.
  EXPECT_FALSE(LoadLanguage(dir.Path(), "xx", &error));
  EXPECT_EQ(CurrentLanguage().code, "de");
  EXPECT_EQ(_("Settings"), "Einstellungen");
  // Cut short: every table entry must lie inside the file.
  std::ifstream in(dir / "de.mo", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string whole = bytes.str();
  // A .mo header is 28 bytes long, so 27 stops one byte short of it, while 40 has a whole header
  // whose tables run past the end of the data.
  for (std::size_t cut : {std::size_t{0}, std::size_t{27}, std::size_t{40}, whole.size() / 2})
    EXPECT_FALSE(Catalogue::FromMo(std::string_view(whole).substr(0, cut), &error)) << cut;
}

TEST_F(Translations, OnlyLanguagesWithACatalogueAreOfferedAndThePseudoLanguageOnlyOnRequest) {
  // One byte is enough, since the offer goes by the files present and does not read them. English
  // is listed without having a file.
  std::ofstream(dir / "en_XA.mo") << "x";
  EXPECT_EQ(OfferedLanguages(dir.Path()), (std::vector<std::string>{"en", "de"}));
  EXPECT_EQ(OfferedLanguages(dir.Path(), true), (std::vector<std::string>{"en", "de", "en_XA"}));
}

TEST(PluralRules, EachLanguagesRulePicksItsForms) {
  struct Case {
    const char* forms;
    // The expected form for each entry of `counts` below, in the same order.
    std::vector<int> for0to5And21And111;
  };
  const Case cases[] = {
      {"nplurals=2; plural=(n != 1);", {1, 0, 1, 1, 1, 1, 1, 1}},  // English, German, Spanish
      {"nplurals=2; plural=(n > 1);", {0, 0, 1, 1, 1, 1, 1, 1}},   // French, Brazilian Portuguese
      {"nplurals=1; plural=0;", {0, 0, 0, 0, 0, 0, 0, 0}},
      // Russian: one / few / many, with the teens in "many".
      {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
       {2, 0, 1, 1, 1, 2, 0, 2}},
  };
  // The last two counts separate the Russian forms: 21 % 10 is 1 and 21 % 100 is 21, which gives
  // form 0, but 111 % 100 is 11, so 111 skips the first two forms and gets form 2.
  const std::int64_t counts[] = {0, 1, 2, 3, 4, 5, 21, 111};
  for (const auto& c : cases) {
    std::string error;
    auto rule = PluralRule::Parse(c.forms, &error);
    ASSERT_TRUE(rule) << c.forms << ": " << error;
    for (std::size_t i = 0; i < std::size(counts); ++i)
      EXPECT_EQ(rule->FormFor(counts[i]), c.for0to5And21And111[i]) << c.forms << " n=" << counts[i];
  }
}

TEST(PluralRules, AFaultyRuleIsRefusedAndAnOutOfRangeFormFallsToTheFirst) {
  // Covers missing parts, broken expressions, too many forms and parentheses nested too deep for
  // the parser to follow.
  for (const char* bad : {"", "nplurals=2;", "nplurals=2; plural=n >;", "nplurals=x; plural=n;",
                          "nplurals=2; plural=(n != 1;", "nplurals=2; plural=n ? 1;", "nplurals=9; plural=n;",
                          "nplurals=2; plural=((((((((((((((((((((((((((((((((((n))))))))))))))))))))))))))))))))));"})
    EXPECT_FALSE(PluralRule::Parse(bad)) << bad;
  // Dividing by zero counts as 0 instead of stopping the program, so n = 1 gives 0 + 1, form 1.
  // For n = 7 the result is 7, outside the two declared forms.
  auto rule = PluralRule::Parse("nplurals=2; plural=n / 0 + n;");
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->FormFor(1), 1);
  EXPECT_EQ(rule->FormFor(7), 0) << "form 7 does not exist";
}

TEST(Placeholders, AreFilledByNumberAndAFaultyOneShowsAsWritten) {
  EXPECT_EQ(Format("{1} before {0}", "a", "b"), "b before a");
  EXPECT_EQ(Format("{0}{0}", 7), "77");
  // Doubled braces stand for literal ones, so only the last {0} is filled.
  EXPECT_EQ(Format("{{0}} is {0}", 1), "{0} is 1");
  // There is a single argument, so {2} has nothing to show and stays in the text, as do a name and
  // an unclosed brace.
  EXPECT_EQ(Format("{2} and {x} and {", 1), "{2} and {x} and {");
}

TEST(SystemLocales, FindTheLanguageTheGameHas) {
  const std::vector<std::string> offered = {"en", "es", "de", "fr", "pt_BR"};
  // Case, encoding and the separator do not matter, and a region the game lacks falls back to its
  // language: de-AT finds de. It also works towards a region, as pt and pt_PT both find pt_BR. An
  // empty expectation means no match.
  const std::pair<const char*, const char*> cases[] = {
      {"de-AT", "de"}, {"de_DE.UTF-8", "de"}, {"fr", "fr"}, {"fr-CA", "fr"}, {"es-MX", "es"}, {"pt-BR", "pt_BR"},
      {"pt", "pt_BR"}, {"pt_PT", "pt_BR"}, {"EN-gb", "en"}, {"it-IT", ""}, {"C", ""}, {"", ""}};
  for (const auto& [locale, expected] : cases)
    EXPECT_EQ(MatchLocale(locale, offered).value_or(""), expected) << locale;
}

TEST_F(Translations, NumbersAreWrittenTheLanguagesWay) {
  EXPECT_EQ(FormatNumber(1234567), "1,234,567");
  EXPECT_EQ(FormatNumber(-1000), "-1,000");
  EXPECT_EQ(FormatNumber(999), "999");
  // Numbers handed to Format are grouped like those from FormatNumber.
  EXPECT_EQ(Format("{0} gems", 2000), "2,000 gems");
  EXPECT_EQ(Utils::NumberToString(1234), "1.23K");
  EXPECT_EQ(FormatDate(2027, 1, 3), "1/3/2027");
  ASSERT_TRUE(LoadLanguage(dir.Path(), "de"));
  EXPECT_EQ(FormatNumber(1234567), "1.234.567");
  EXPECT_EQ(Utils::NumberToString(1234), "1,23K");
  EXPECT_EQ(FormatDate(2027, 1, 3), "03.01.2027");
  EXPECT_EQ(Format(NP_("{0} gem", "{0} gems", 2000), 2000), "2.000 Edelsteine") << "a number put into a text";
  // The Spanish catalogue has a single message, so the number and date styles below cannot come
  // from translated texts.
  Compile(dir.Path(), "es", Header("es", "nplurals=2; plural=(n != 1);") + "msgid \"Settings\"\nmsgstr \"Ajustes\"\n");
  ASSERT_TRUE(LoadLanguage(dir.Path(), "es"));
  EXPECT_EQ(FormatNumber(1234), "1234") << "Spanish groups from five digits";
  EXPECT_EQ(FormatNumber(12345), "12.345");
  EXPECT_EQ(FormatDate(2027, 12, 31), "31/12/2027");
}

}  // namespace
}  // namespace plumbelle::i18n

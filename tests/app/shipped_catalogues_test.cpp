// Every catalogue the game ships, as built: each translation keeps its English text's placeholders and link
// tags, and every character has a glyph in the game's fonts (Quicksand in each weight the screens use, colour
// emoji from Noto Color Emoji), so no translated text shows a box; each catalogue's characters are rendered too.
#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/shell_fakes.h"
#include "core/catalogue.h"
#include "engine/gfx/font_cache.h"
#include "engine/gfx/text_layout.h"

namespace plumbelle {
namespace {

namespace fs = std::filesystem;

// The code points of a UTF-8 text (a broken sequence reads as U+FFFD, which no font of ours has).
std::set<char32_t> CodePoints(std::string_view text) {
  std::set<char32_t> out;
  for (std::size_t i = 0; i < text.size();) out.insert(gfx::NextCodePoint(text, i));
  return out;
}

bool Ignorable(char32_t cp) {
  // Line breaks, and the joiners and selectors inside emoji sequences (drawn by the emoji font as one picture).
  return cp == '\n' || cp == 0x200D || cp == 0xFE0F || (cp >= 0x1F3FB && cp <= 0x1F3FF);
}

std::vector<std::pair<fs::path, i18n::Catalogue>> ShippedCatalogues() {
  std::vector<std::pair<fs::path, i18n::Catalogue>> out;
  for (const auto& entry : fs::directory_iterator(fs::path(PLUMBELLE_BINARY_DIR) / "assets" / "locale")) {
    if (entry.path().extension() != ".mo") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    auto catalogue = i18n::Catalogue::FromMo(bytes.str(), &error);
    EXPECT_TRUE(catalogue) << entry.path() << ": " << error;
    if (catalogue) out.emplace_back(entry.path(), std::move(*catalogue));
  }
  return out;
}

// The {N} placeholders and <link=...> tags of a text, in any order (a translation may reorder them).
std::multiset<std::string> Markers(const std::string& text) {
  static const std::regex kMarker(R"(\{\d+\}|<link=[^>]*>|</link>)");
  std::multiset<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kMarker); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

TEST(ShippedCatalogues, EveryTranslationKeepsItsPlaceholdersAndLinks) {
  const auto catalogues = ShippedCatalogues();
  ASSERT_FALSE(catalogues.empty());
  for (const auto& [path, catalogue] : catalogues)
    for (const auto* message : catalogue.Messages()) {
      const auto english = Markers(message->plural.empty() ? message->msgid : message->plural);
      for (std::size_t form = 0; form < message->forms.size(); ++form) {
        const auto translated = Markers(message->forms[form]);
        // The form for one may say "one" instead of {0}; every other form keeps them all.
        auto expected = english;
        if (!message->plural.empty() && form == 0 && !translated.count("{0}")) expected.erase("{0}");
        EXPECT_EQ(translated, expected) << path.filename() << ": \"" << message->forms[form] << "\" for \""
                                        << message->msgid << "\"";
      }
    }
}

TEST(ShippedCatalogues, EveryCharacterHasAGlyph) {
  shelltest::UseHeadlessSdl();
  ASSERT_EQ(TTF_WasInit() || TTF_Init() == 0, true) << TTF_GetError();
  gfx::FontCache fonts(PLUMBELLE_BINARY_DIR "/assets/fonts");
  const gfx::FontWeight weights[] = {gfx::FontWeight::Regular, gfx::FontWeight::Medium, gfx::FontWeight::Bold};
  TTF_Font* emoji = fonts.Emoji();
  ASSERT_NE(emoji, nullptr);
  // The question tells fonts apart: a Chinese character is in neither (so a catalogue with one would fail).
  ASSERT_FALSE(TTF_GlyphIsProvided32(fonts.Get(gfx::FontWeight::Bold, 40), U'中') ||
               TTF_GlyphIsProvided32(emoji, U'中'));

  const auto catalogues = ShippedCatalogues();
  ASSERT_FALSE(catalogues.empty());
  for (const auto& [path, catalogue] : catalogues) {
    std::map<char32_t, std::string> firstUse;  // a character, and a text that has it
    for (const auto* message : catalogue.Messages())
      for (const auto& form : message->forms)
        for (char32_t cp : CodePoints(form)) firstUse.emplace(cp, form);
    for (const auto& [cp, text] : firstUse) {
      if (Ignorable(cp)) continue;
      for (const auto weight : weights) {
        TTF_Font* font = fonts.Get(weight, 40);
        ASSERT_NE(font, nullptr);
        const bool drawn = TTF_GlyphIsProvided32(font, cp) || TTF_GlyphIsProvided32(emoji, cp);
        EXPECT_TRUE(drawn) << path.filename() << ": U+" << std::hex << static_cast<std::uint32_t>(cp)
                           << " has no glyph (weight " << static_cast<int>(weight) << "), in \"" << text << "\"";
      }
    }
    // The catalogue's characters drawn in one line: the renderer must give them width.
    std::string line;
    for (const auto& [cp, text] : firstUse) {
      if (Ignorable(cp) || cp < 0x20 || !TTF_GlyphIsProvided32(fonts.Get(gfx::FontWeight::Bold, 40), cp)) continue;
      gfx::AppendUtf8(line, cp);
    }
    int width = 0, height = 0;
    ASSERT_EQ(TTF_SizeUTF8(fonts.Get(gfx::FontWeight::Bold, 40), line.c_str(), &width, &height), 0) << TTF_GetError();
    EXPECT_GT(width, static_cast<int>(CodePoints(line).size()) * 4) << path.filename() << ": " << line;
  }
}

}  // namespace
}  // namespace plumbelle

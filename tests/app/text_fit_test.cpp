// The overflow check: the real game, headless, walks a new player's first play and then every other screen
// (tests/i18n/text_fit_walk.txt) in every language it ships and at the phone's and the canvas's size. At each
// screen no text may spill out of its box, be cut by a clipping parent or the screen's edge, or cover another
// text of the same screen; in the pseudo-language every text must be translated. Each run leaves its pictures
// and a contact sheet of them beside the build (look/i18n/contact_<language>_<size>.png).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/element_key.h"
#include "core/i18n.h"
#include "support/temp_dir.h"

namespace plumbelle {
namespace {

namespace fs = std::filesystem;

struct WalkRun {
  std::string language;
  int width, height;
  std::string Name() const { return language + "_" + std::to_string(width) + "x" + std::to_string(height); }
};

void PrintTo(const WalkRun& run, std::ostream* os) { *os << run.Name(); }

std::vector<WalkRun> Runs() {
#ifdef __SANITIZE_ADDRESS__
  // Under the sanitizers the phone's size is enough: the same code runs, the bigger pictures only cost time.
  const std::vector<std::pair<int, int>> sizes = {{540, 960}};
#else
  const std::vector<std::pair<int, int>> sizes = {{540, 960}, {1080, 1920}};
#endif
  std::vector<WalkRun> runs;
  for (const auto& language : i18n::OfferedLanguages(fs::path(PLUMBELLE_BINARY_DIR) / "assets" / "locale", true))
    for (const auto& [w, h] : sizes) runs.push_back({language, w, h});
  return runs;
}

// Texts that stay as they are in every language: names (of people, the town and the languages), ids, numbers.
bool KeptAsIs(const std::string& text) {
  for (const auto& language : i18n::KnownLanguages())
    if (text == language.name) return true;
  static const std::regex kNoWords(R"([^A-Za-z]*([A-Za-z][^A-Za-z]*)?)");
  static const std::regex kId(R"([0-9a-f]{16})");
  if (std::regex_match(text, kNoWords) || std::regex_match(text, kId) || text == "Plumbelle") return true;
  for (auto name : kCharacterNames) {
    if (name.empty()) continue;
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    if (text == name || text == upper || (name == "GrandmaMargie" && (text == "Grandma Margie" || text == "GRANDMA MARGIE")))
      return true;
  }
  return false;
}

// The pseudo-language puts every translated text in [brackets] (a long one may wrap its brackets apart, but a
// translated text always holds one of them).
bool LooksTranslated(const std::string& text) { return text.find('[') != std::string::npos || text.find(']') != std::string::npos; }

// The walk's pictures on one page, in order, each with its name under it.
void ContactSheet(const fs::path& shots, const fs::path& out) {
  std::vector<fs::path> pictures;
  for (const auto& entry : fs::directory_iterator(shots))
    if (entry.path().extension() == ".png") pictures.push_back(entry.path());
  std::sort(pictures.begin(), pictures.end());
  if (pictures.empty()) return;
  constexpr int kColumns = 8, kThumbWidth = 216, kThumbHeight = 384, kCaption = 30, kGap = 8;
  const int rows = static_cast<int>((pictures.size() + kColumns - 1) / kColumns);
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, kColumns * (kThumbWidth + kGap) + kGap,
                                                      rows * (kThumbHeight + kCaption + kGap) + kGap, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(sheet, nullptr) << SDL_GetError();
  SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 0xFB, 0xF3, 0xEA));
  if (TTF_WasInit() == 0) TTF_Init();
  TTF_Font* font = TTF_OpenFont(PLUMBELLE_BINARY_DIR "/assets/fonts/Quicksand-Bold.ttf", 20);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const int x = kGap + static_cast<int>(i % kColumns) * (kThumbWidth + kGap);
    const int y = kGap + static_cast<int>(i / kColumns) * (kThumbHeight + kCaption + kGap);
    if (SDL_Surface* shot = IMG_Load(pictures[i].string().c_str())) {
      SDL_Rect to{x, y, kThumbWidth, kThumbHeight};
      SDL_BlitScaled(shot, nullptr, sheet, &to);
      SDL_FreeSurface(shot);
    }
    if (!font) continue;
    const std::string caption = pictures[i].stem().string();
    if (SDL_Surface* label = TTF_RenderUTF8_Blended(font, caption.c_str(), SDL_Color{0x5B, 0x40, 0x34, 0xFF})) {
      SDL_Rect to{x + (kThumbWidth - label->w) / 2, y + kThumbHeight + 4, label->w, label->h};
      SDL_BlitSurface(label, nullptr, sheet, &to);
      SDL_FreeSurface(label);
    }
  }
  if (font) TTF_CloseFont(font);
  EXPECT_EQ(IMG_SavePNG(sheet, out.string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(sheet);
}

class TextFit : public ::testing::TestWithParam<WalkRun> {};

TEST_P(TextFit, EveryTextOfEveryScreenFitsItsBox) {
  const WalkRun run = GetParam();
  const fs::path executable = fs::path(PLUMBELLE_BINARY_DIR) / "plumbelle";
  if (!fs::exists(executable)) GTEST_SKIP() << "the game executable is not built";
  const fs::path look = fs::path(PLUMBELLE_BINARY_DIR) / "look" / "i18n";
  const fs::path shots = look / run.Name();
  fs::remove_all(shots);
  fs::create_directories(shots);
  test::TempDir data("plumbelle-text-fit");
  const std::string command = "cd '" + shots.string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                              executable.string() + "' --headless --data-dir '" + (data / "data").string() +
                              "' --seed 1 --start-time 1767225600 --language " + run.language + " --screenshot-size " +
                              std::to_string(run.width) + "x" + std::to_string(run.height) +
                              " --script '" PLUMBELLE_SOURCE_DIR "/tests/i18n/text_fit_walk.txt' > '" +
                              (data / "log.txt").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream logFile(data / "log.txt");
  const std::string log{std::istreambuf_iterator<char>(logFile), {}};
  ASSERT_EQ(status, 0) << log;

  std::vector<fs::path> dumps;
  for (const auto& entry : fs::directory_iterator(shots))
    if (entry.path().extension() == ".json") dumps.push_back(entry.path());
  std::sort(dumps.begin(), dumps.end());
  ASSERT_GE(dumps.size(), 25u) << "the walk stopped early";
  for (const auto& file : dumps) {
    std::ifstream in(file);
    const auto dump = nlohmann::json::parse(in);
    const std::string screen = file.stem().string();
    const auto& texts = dump["textLayout"]["texts"];
    for (const auto& t : texts) {
      const std::string where = screen + ": " + t["path"].get<std::string>() + " \"" + t["text"].get<std::string>() +
                                "\" in " + t["box"].dump() + ", its words need " + t["ink"].dump();
      EXPECT_FALSE(t["overflows"].get<bool>()) << "spills out of its box: " << where;
      EXPECT_FALSE(t["cut"].get<bool>()) << "is cut: " << where;
      if (run.language == "en_XA") {
        const std::string text = t["text"];
        EXPECT_TRUE(LooksTranslated(text) || KeptAsIs(text)) << "not translated: " << where;
      }
    }
    for (const auto& pair : dump["textLayout"]["overlaps"])
      ADD_FAILURE() << screen << ": " << pair[0].get<std::string>() << " and " << pair[1].get<std::string>()
                    << " cover each other";
  }
  ContactSheet(shots, look / ("contact_" + run.Name() + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<WalkRun>& info) { return info.param.Name(); });

}  // namespace
}  // namespace plumbelle

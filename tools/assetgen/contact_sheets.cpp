// Contact sheets: every generated picture of a group laid out on one page and labelled, read back from the
// written files (so a file that does not load shows up here first).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "compose.h"
#include "generators.h"

namespace plumbelle::assetgen {
namespace {

Canvas Load(const std::filesystem::path& path) {
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  if (loaded == nullptr) throw std::runtime_error("cannot load " + path.string() + ": " + IMG_GetError());
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (argb == nullptr) throw std::runtime_error("cannot convert " + path.string());
  Canvas out = Canvas::FromArgb8(static_cast<const unsigned char*>(argb->pixels), argb->w, argb->h, argb->pitch);
  SDL_FreeSurface(argb);
  return out;
}

const Colour kInk = Colour::Hex("#5b4034");

// The UI font at a sheet's label size; without a font file the sheets go unlabelled.
class LabelFont {
 public:
  LabelFont(const std::filesystem::path& path, int size) {
    if (path.empty()) return;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
    _font = TTF_OpenFont(path.string().c_str(), size);
    if (_font == nullptr) throw std::runtime_error("cannot open " + path.string() + ": " + TTF_GetError());
    TTF_SetFontWrappedAlign(_font, TTF_WRAPPED_ALIGN_CENTER);
  }
  ~LabelFont() {
    if (_font != nullptr) TTF_CloseFont(_font);
  }
  LabelFont(const LabelFont&) = delete;
  LabelFont& operator=(const LabelFont&) = delete;

  explicit operator bool() const { return _font != nullptr; }
  int LineHeight() const { return _font != nullptr ? TTF_FontLineSkip(_font) : 0; }

  // `text` centred in lines no wider than `width`.
  Canvas Render(const std::string& text, int width, Colour colour) const {
    const SDL_Color ink{static_cast<Uint8>(colour.r * 255), static_cast<Uint8>(colour.g * 255),
                        static_cast<Uint8>(colour.b * 255), 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(_font, text.c_str(), ink, static_cast<Uint32>(width));
    if (rendered == nullptr) throw std::runtime_error("cannot render the label '" + text + "': " + TTF_GetError());
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (argb == nullptr) throw std::runtime_error(std::string("cannot convert a label: ") + SDL_GetError());
    Canvas out = Canvas::FromArgb8(static_cast<const unsigned char*>(argb->pixels), argb->w, argb->h, argb->pitch);
    SDL_FreeSurface(argb);
    return out;
  }

 private:
  TTF_Font* _font = nullptr;
};

struct Cell {
  Canvas picture;
  std::string label;
};

struct Row {
  std::string title;  // shown in a column left of the row; rows without titles leave it out
  std::vector<Cell> cells;
};

// Draws `label` into the box (left, top, width × height), shrunk only if it would not fit.
void DrawLabel(Canvas& sheet, const LabelFont& font, const std::string& label, float left, float top, float width,
               float height, Colour colour = kInk) {
  if (!font || label.empty()) return;
  const Canvas text = font.Render(label, static_cast<int>(width), colour);
  const float scale = std::min({1.0f, width / text.Width(), height / text.Height()});
  sheet.Draw(text, left + width / 2, top + height / 2, scale);
}

// The sheets' two sizes of type: labels under pictures, titles before rows.
struct SheetFonts {
  explicit SheetFonts(const std::filesystem::path& path) : label(path, 15), title(path, 21) {}
  LabelFont label, title;
};

// Rows of pictures, each inside a cell of cellWidth × pictureHeight on a checker of two warm tints (the board's
// look, so transparent edges and centring are easy to judge), its label under it and the row's title before it.
Canvas Layout(const std::vector<Row>& rows, int cellWidth, int pictureHeight, const SheetFonts& fonts, int labelLines) {
  const LabelFont& font = fonts.label;
  size_t columns = 1;
  bool titled = false;
  for (const auto& row : rows) columns = std::max(columns, row.cells.size()), titled |= !row.title.empty();
  const int pad = 8;
  const int labelHeight = font ? font.LineHeight() * labelLines + 6 : 0;
  const int cellHeight = pictureHeight + labelHeight;
  const int titleWidth = titled && font ? 150 : 0;
  Canvas sheet(titleWidth + static_cast<int>(columns) * cellWidth + 2 * pad,
               static_cast<int>(rows.size()) * cellHeight + 2 * pad);
  sheet.Fill(Colour::Hex("#efe4d6"));
  for (size_t y = 0; y < rows.size(); y++) {
    const float top = pad + static_cast<float>(y * cellHeight);
    DrawLabel(sheet, fonts.title, rows[y].title, pad + 4.0f, top, titleWidth - 12.0f, static_cast<float>(cellHeight), kInk.Darker(0.3f));
    for (size_t x = 0; x < rows[y].cells.size(); x++) {
      const float left = pad + titleWidth + static_cast<float>(x * cellWidth);
      sheet.FillRoundedRect(left + 2, top + 2, cellWidth - 4.0f, cellHeight - 4.0f, 10,
                            Colour::Hex((x + y) % 2 == 0 ? "#fbf6ee" : "#f5ebdd"));
      const Cell& cell = rows[y].cells[x];
      const float scale = std::min((cellWidth - 8.0f) / cell.picture.Width(), (pictureHeight - 8.0f) / cell.picture.Height());
      sheet.Draw(cell.picture, left + cellWidth / 2.0f, top + pictureHeight / 2.0f, scale);
      DrawLabel(sheet, font, cell.label, left + 5, top + pictureHeight - 2.0f, cellWidth - 10.0f, static_cast<float>(labelHeight));
    }
  }
  return sheet;
}

// A group's pictures in rows of `columns`, each labelled with its key.
std::vector<Row> Grid(const Output& out, const std::string& group, size_t columns) {
  std::vector<Row> rows;
  for (const auto& [key, relative] : out.Entries(group)) {
    if (rows.empty() || rows.back().cells.size() == columns) rows.emplace_back();
    rows.back().cells.push_back({Load(out.Root() / relative), key});
  }
  return rows;
}

void Save(Output& out, const std::string& name, const std::vector<Row>& rows, int cellWidth, int pictureHeight,
          const SheetFonts& fonts, int labelLines = 1) {
  if (rows.empty()) return;
  out.SavePicture(Layout(rows, cellWidth, pictureHeight, fonts, labelLines), "sheets", name, "sheets/" + name + ".png");
}

// Items as a player sees them: a 7 × 9 board of 150-pixel cells on the board tiles, shown at half size
// (a 540-wide window), one family per row and its levels rising to the right.
void SaveBoardPreview(Output& out) {
  std::map<std::string, std::string> ui, items;
  for (const auto& [key, relative] : out.Entries("ui")) ui[key] = relative;
  if (!ui.count("tile_light") || !ui.count("tile_dark")) return;
  const Canvas light = Load(out.Root() / ui["tile_light"]), dark = Load(out.Root() / ui["tile_dark"]);
  std::vector<std::vector<std::string>> families;
  std::string current;
  for (const auto& [key, relative] : out.Entries("items")) {
    const std::string family = key.substr(0, key.find('.'));
    if (family != current) families.emplace_back(), current = family;
    families.back().push_back(relative);
  }
  constexpr int kColumns = 7, kRows = 9, kCell = 75;
  Canvas board(kColumns * kCell + 16, kRows * kCell + 16);
  board.Fill(Colour::Hex("#f3d9bd"));
  for (int row = 0; row < kRows && row < static_cast<int>(families.size()); row++) {
    for (int column = 0; column < kColumns; column++) {
      const float cx = 8 + kCell * (column + 0.5f), cy = 8 + kCell * (row + 0.5f);
      const Canvas& tile = (row + column) % 2 == 0 ? light : dark;
      board.Draw(tile, cx, cy, (kCell - 4.0f) / tile.Width());
      const auto& levels = families[static_cast<size_t>(row)];
      if (column < static_cast<int>(levels.size())) {
        const Canvas item = Load(out.Root() / levels[static_cast<size_t>(column)]);
        board.Draw(item, cx, cy, kCell * 0.95f / item.Width());
      }
    }
  }
  out.SavePicture(board, "sheets", "board_preview", "sheets/board_preview.png");
}

// "YellowMysteryBox" as "Yellow Mystery Box", so a title wraps between words.
std::string Spaced(const std::string& name) {
  std::string out;
  for (size_t i = 0; i < name.size(); i++) {
    if (i > 0 && std::isupper(static_cast<unsigned char>(name[i])) && std::islower(static_cast<unsigned char>(name[i - 1]))) out += ' ';
    out += name[i];
  }
  return out;
}

}  // namespace

std::map<std::string, std::string> ItemNamesFromCatalog(const nlohmann::json& catalog) {
  std::map<std::string, std::string> names;
  for (const auto& item : catalog.at("items")) {
    std::string tier = "1";
    if (item.contains("custom_data") && item["custom_data"].contains("tier")) tier = item["custom_data"]["tier"].get<std::string>();
    names[item.at("class").get<std::string>() + "." + tier] = item.at("name").get<std::string>();
  }
  return names;
}

void MakeContactSheets(Output& out, const SheetLabels& labels) {
  const SheetFonts fonts(labels.font);
  // Items: one row per chain, its name first and the levels rising to the right, each "level · name".
  std::vector<Row> chains;
  for (const auto& [key, relative] : out.Entries("items")) {
    const size_t dot = key.find('.');
    const std::string chain = Spaced(key.substr(0, dot)), level = key.substr(dot + 1);
    if (chains.empty() || chains.back().title != chain) chains.push_back({chain, {}});
    const auto name = labels.itemNames.find(key);
    chains.back().cells.push_back(
        {Load(out.Root() / relative), name == labels.itemNames.end() ? level : level + " · " + name->second});
  }
  // Pages of a dozen chains, small enough to look at in full size.
  constexpr size_t kChainsPerPage = 12;
  for (size_t first = 0, page = 1; first < chains.size(); first += kChainsPerPage, page++) {
    const auto begin = chains.begin() + static_cast<long>(first);
    const auto end = chains.begin() + static_cast<long>(std::min(chains.size(), first + kChainsPerPage));
    Save(out, "items_" + std::to_string(page), {begin, end}, 124, 104, fonts, 2);
  }
  Save(out, "icons", Grid(out, "icons", 8), 112, 112, fonts);
  SaveBoardPreview(out);
  Save(out, "ui", Grid(out, "ui", 6), 200, 200, fonts);
  Save(out, "backgrounds", Grid(out, "backgrounds", 6), 216, 384, fonts);

  // Characters: per character its two small pictures, the portrait and the two full figures.
  std::map<std::string, Row> byCharacter;
  for (const char* group : {"characters", "portraits", "full"}) {
    for (const auto& [key, relative] : out.Entries(group)) {
      byCharacter[key.substr(0, key.find('.'))].cells.push_back({Load(out.Root() / relative), std::string(group) + " " + key});
    }
  }
  std::vector<Row> people;
  for (auto& [character, row] : byCharacter) people.push_back(std::move(row));
  Save(out, "characters", people, 180, 300, fonts);
}

}  // namespace plumbelle::assetgen

// Contact sheets: every generated picture of a group laid out on one page, read back from the written
// files (so a file that does not load shows up here first).
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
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

// Rows of pictures, each shown inside a cell of cellWidth × cellHeight on a checker of two warm tints
// (the board's look), so transparent edges and centring are easy to judge.
Canvas Layout(const std::vector<std::vector<Canvas>>& rows, int cellWidth, int cellHeight) {
  size_t columns = 1;
  for (const auto& row : rows) columns = std::max(columns, row.size());
  const int pad = 8;
  Canvas sheet(static_cast<int>(columns) * cellWidth + 2 * pad, static_cast<int>(rows.size()) * cellHeight + 2 * pad);
  sheet.Fill(Colour::Hex("#efe4d6"));
  for (size_t y = 0; y < rows.size(); y++) {
    for (size_t x = 0; x < rows[y].size(); x++) {
      const float left = pad + static_cast<float>(x * cellWidth), top = pad + static_cast<float>(y * cellHeight);
      sheet.FillRoundedRect(left + 2, top + 2, cellWidth - 4.0f, cellHeight - 4.0f, 10,
                            Colour::Hex((x + y) % 2 == 0 ? "#fbf6ee" : "#f5ebdd"));
      const Canvas& picture = rows[y][x];
      const float scale = std::min((cellWidth - 8.0f) / picture.Width(), (cellHeight - 8.0f) / picture.Height());
      sheet.Draw(picture, left + cellWidth / 2.0f, top + cellHeight / 2.0f, scale);
    }
  }
  return sheet;
}

std::vector<std::vector<Canvas>> Grid(const Output& out, const std::string& group, size_t columns) {
  std::vector<std::vector<Canvas>> rows;
  for (const auto& [key, relative] : out.Entries(group)) {
    if (rows.empty() || rows.back().size() == columns) rows.emplace_back();
    rows.back().push_back(Load(out.Root() / relative));
  }
  return rows;
}

void Save(Output& out, const std::string& name, const std::vector<std::vector<Canvas>>& rows, int cellWidth,
          int cellHeight) {
  if (rows.empty()) return;
  out.SavePicture(Layout(rows, cellWidth, cellHeight), "sheets", name, "sheets/" + name + ".png");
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

}  // namespace

void MakeContactSheets(Output& out) {
  // Items: one row per family, levels left to right.
  std::vector<std::vector<Canvas>> families;
  std::string current;
  for (const auto& [key, relative] : out.Entries("items")) {
    const std::string family = key.substr(0, key.find('.'));
    if (family != current) families.emplace_back(), current = family;
    families.back().push_back(Load(out.Root() / relative));
  }
  // Pages of a dozen families, small enough to look at in full size.
  constexpr size_t kFamiliesPerPage = 12;
  for (size_t first = 0, page = 1; first < families.size(); first += kFamiliesPerPage, page++) {
    const auto begin = families.begin() + static_cast<long>(first);
    const auto end = families.begin() + static_cast<long>(std::min(families.size(), first + kFamiliesPerPage));
    Save(out, "items_" + std::to_string(page), {begin, end}, 104, 104);
  }
  Save(out, "icons", Grid(out, "icons", 8), 112, 112);
  SaveBoardPreview(out);
  Save(out, "ui", Grid(out, "ui", 6), 200, 200);
  Save(out, "backgrounds", Grid(out, "backgrounds", 6), 216, 384);

  // Characters: per character its two small pictures, the portrait and the two full figures.
  std::map<std::string, std::vector<Canvas>> byCharacter;
  for (const char* group : {"characters", "portraits", "full"}) {
    for (const auto& [key, relative] : out.Entries(group)) {
      byCharacter[key.substr(0, key.find('.'))].push_back(Load(out.Root() / relative));
    }
  }
  std::vector<std::vector<Canvas>> people;
  for (auto& [character, pictures] : byCharacter) people.push_back(std::move(pictures));
  Save(out, "characters", people, 180, 300);
}

}  // namespace plumbelle::assetgen

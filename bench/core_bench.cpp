// The board rules under load: a merge on a busy board, the ring search, board ids, the worst-case hint search,
// a source tap with one free cell, and turning a 200-item catalogue with its random tables into settings.
// Boards that an operation changes are put back by hand after each call (a few assignments, included in the
// figures), so every iteration sees the same board.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/core_test_support.h"
#include "platform/backend/content_reader.h"

namespace plumbelle {
namespace {

using test::BoardFixture;

constexpr CellIndex kCorner{0, 0};
constexpr CellIndex kCentre{3, 4};
constexpr CellIndex kFarCorner{GameBoardState::kColumns - 1, GameBoardState::kRows - 1};

struct Content {
  std::vector<CatalogItem> catalog;
  RandomResultTables tables;
};

std::vector<std::string> LinkedTableNames(const std::vector<CatalogItem>& catalog) {
  std::set<std::string> names;
  for (const auto& item : catalog) {
    if (!item.CustomData) continue;
    const auto data = nlohmann::json::parse(*item.CustomData, nullptr, false);
    if (!data.is_object() || !data.contains("linked_tables") || !data["linked_tables"].is_array()) continue;
    for (const auto& name : data["linked_tables"])
      if (name.is_string()) names.insert(name.get<std::string>());
  }
  return {names.begin(), names.end()};
}

// The game's own catalogue and random tables, read once.
const Content& RealContent() {
  static const Content content = [] {
    Content c;
    const ContentReader reader(std::filesystem::path(PLUMBELLE_SOURCE_DIR) / "content");
    if (auto catalog = reader.ReadCatalog("1"); catalog.Ok()) c.catalog = std::move(*catalog.Value);
    if (auto tables = reader.ReadRandomTables(LinkedTableNames(c.catalog)); tables.Ok()) c.tables = std::move(*tables.Value);
    return c;
  }();
  return content;
}

// The real catalogue topped up to `count` items with renamed copies (their random tables copied under new
// names too), so every item and table stays distinct.
Content CatalogueOf(std::size_t count) {
  Content content = RealContent();
  const std::size_t real = content.catalog.size();
  for (std::size_t i = 0; content.catalog.size() < count && real > 0; ++i) {
    CatalogItem copy = content.catalog[i % real];
    const std::string suffix = "_copy" + std::to_string(i);
    copy.ItemId += suffix;
    copy.ItemClass += "Copy";
    if (copy.CustomData) {
      auto data = nlohmann::json::parse(*copy.CustomData, nullptr, false);
      if (data.is_object() && data.contains("linked_tables") && data["linked_tables"].is_array()) {
        for (auto& name : data["linked_tables"]) {
          const std::string original = name.get<std::string>();
          name = original + suffix;
          if (const auto table = content.tables.find(original); table != content.tables.end())
            content.tables[original + suffix] = table->second;
        }
        copy.CustomData = data.dump();
      }
    }
    content.catalog.push_back(std::move(copy));
  }
  return content;
}

// What the player data service does with a downloaded catalogue and its tables.
void LoadContent(GameSettings& settings, const Content& content) {
  settings.SetCatalog(content.catalog);
  for (const auto& [name, nodes] : content.tables) {
    const ElementInfoPtr owner = settings.FindElementInfoWithLinkedTable(name);
    if (!owner) continue;
    DropTable table;
    table.reserve(nodes.size());
    for (const auto& node : nodes) table.push_back({node.ItemId, static_cast<std::uint32_t>(node.Weight)});
    owner->AddDropTable(name, std::move(table));
  }
}

// A bench board with the real catalogue loaded and no event recording.
struct BenchBoard : BoardFixture {
  BenchBoard() : BoardFixture(/*recordEvents=*/false) { LoadContent(settings, RealContent()); }

  ElementPtr PlaceEntry(ElementKey key, int level, CellIndex cell, ElementStatus status = ElementStatus::enabled) {
    const ElementInfoPtr info = settings.FindInfoWithKeyLevel(key, level);
    auto element = Place(key, level, cell.x, cell.y, status, info ? info->maxLevel : 5);
    if (info) {
      element->isSource = info->isSource;
      if (info->isSource) ApplySourceTuning(*element, *info);
    }
    return element;
  }

  void Clear(CellIndex cell) {
    const int id = board.tableIds[cell];
    board.tableIds[cell] = kEmptyCell;
    std::erase_if(board.elements, [id](const ElementPtr& e) { return e->boardId == id; });
  }

  // Drops the items added since the board held `count` items, emptying their cells.
  void TrimTo(std::size_t count) {
    while (board.elements.size() > count) {
      const ElementPtr& last = board.elements.back();
      board.tableIds(last->xIndex, last->yIndex) = kEmptyCell;
      board.elements.pop_back();
    }
    random.asked.clear();
  }
};

// --- Merge on a busy board -----------------------------------------------------------------------------------
// 60 of 63 cells taken, the three free ones in the far corner; the pair merges in the centre with all eight
// neighbours hidden. Level 2 -> 3 is the plain merge; Cafe 4 -> 5 also places an experience item and a bubble
// copy (no bubble table row: always a bubble).
void BM_MergeElements_BusyBoard(benchmark::State& state) {
  const int fromLevel = static_cast<int>(state.range(0));
  BenchBoard b;
  if (!b.settings.FindInfoWithKeyLevel(ElementKey::Cafe, fromLevel + 1)) {
    state.SkipWithError("the catalogue has no Cafe item of the merged level");
    return;
  }
  const ElementPtr target = b.PlaceEntry(ElementKey::Cafe, fromLevel, kCentre);
  const ElementPtr dragged = b.PlaceEntry(ElementKey::Cafe, fromLevel, kCorner);
  std::vector<ElementPtr> neighbours;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (dx || dy) neighbours.push_back(b.PlaceEntry(ElementKey::Tool, 1, {kCentre.x + dx, kCentre.y + dy}, ElementStatus::hidden));
  b.FillBoard(ElementKey::Tool, 2);
  for (const CellIndex free : {kFarCorner, CellIndex{kFarCorner.x - 1, kFarCorner.y}, CellIndex{kFarCorner.x, kFarCorner.y - 1}})
    b.Clear(free);
  const std::size_t itemCount = b.board.elements.size();
  const int draggedId = dragged->boardId;
  const int targetId = target->boardId;
  const std::size_t spawnedPerMerge = fromLevel + 1 > 3 ? 2 : 0;  // experience item and bubble copy

  for (auto _ : state) {
    const MergeResult result = b.core.MergeElements(dragged, target, 0);
    if (result != MergeResult::success || b.board.elements.size() != itemCount - 1 + spawnedPerMerge) {
      state.SkipWithError("the merge did not go as planned");
      break;
    }
    // Put the board back: the spawned items go, the dragged item returns to its corner, the target returns.
    b.TrimTo(itemCount - 1);
    dragged->level = fromLevel;
    dragged->boardId = draggedId;
    dragged->xIndex = kCorner.x;
    dragged->yIndex = kCorner.y;
    dragged->isBubble = false;
    b.board.tableIds[kCorner] = draggedId;
    b.board.elements.push_back(target);
    b.board.tableIds[kCentre] = targetId;
    for (const auto& n : neighbours) n->status = ElementStatus::hidden;
  }
  state.SetLabel("60 items, 3 free cells far away");
}
BENCHMARK(BM_MergeElements_BusyBoard)->ArgName("fromLevel")->Arg(2)->Arg(4);

// --- Ring search ---------------------------------------------------------------------------------------------
// The nearest empty cell from a corner and from the centre; on a full board the search visits every cell and
// finds none, on an empty board it stops at the first cell tested.
void BM_FindNearestEmptyPos(benchmark::State& state) {
  const bool fromCentre = state.range(0) != 0;
  const bool full = state.range(1) != 0;
  BenchBoard b;
  if (full) b.FillBoard();
  const CellIndex start = fromCentre ? kCentre : kCorner;
  for (auto _ : state) benchmark::DoNotOptimize(b.core.FindNearestEmptyPos(start));
  state.SetLabel(std::string(fromCentre ? "centre" : "corner") + ", " + (full ? "full board" : "empty board"));
}
BENCHMARK(BM_FindNearestEmptyPos)->ArgNames({"centre", "full"})->ArgsProduct({{0, 1}, {0, 1}});

void BM_FindFreeBoardId_FullBoard(benchmark::State& state) {
  BenchBoard b;
  b.FillBoard();
  for (auto _ : state) benchmark::DoNotOptimize(b.core.FindFreeBoardId());
}
BENCHMARK(BM_FindFreeBoardId_FullBoard);

// --- Hint search ---------------------------------------------------------------------------------------------
// The board controller's worst case: 63 items of which no two merge, so the whole board is searched.
void BM_HintSearch_NoMergeablePair(benchmark::State& state) {
  BenchBoard b;
  int n = 0;
  for (int x = 0; x < GameBoardState::kColumns; ++x)
    for (int y = 0; y < GameBoardState::kRows; ++y, ++n) b.Place(static_cast<ElementKey>(n % 36), 1 + n / 36, x, y);
  std::vector<const ElementData*> items;
  for (const auto& e : b.board.elements) items.push_back(e.get());
  if (b.core.FindMergeablePair(items)) state.SkipWithError("the board has a mergeable pair");
  for (auto _ : state) benchmark::DoNotOptimize(b.core.FindMergeablePair(items));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(items.size()));
}
BENCHMARK(BM_HintSearch_NoMergeablePair);

// --- Source tap ----------------------------------------------------------------------------------------------
// A real Bakery source in the corner and one free cell, next to it or in the opposite corner.
void BM_SpawnFromSource_OneFreeCell(benchmark::State& state) {
  const bool farAway = state.range(0) != 0;
  BenchBoard b;
  const ElementPtr source = b.PlaceEntry(ElementKey::Bakery, 5, kCorner);
  b.FillBoard();
  b.Clear(farAway ? kFarCorner : CellIndex{1, 0});
  if (!source->isSource) {
    state.SkipWithError("the catalogue has no Bakery source at level 5");
    return;
  }
  const std::size_t itemCount = b.board.elements.size();
  for (auto _ : state) {
    if (!b.core.SpawnFromSource(source, 1, false)) {
      state.SkipWithError("the source placed nothing");
      break;
    }
    b.TrimTo(itemCount);
  }
  state.SetLabel(farAway ? "free cell in the far corner" : "free cell next to the source");
}
BENCHMARK(BM_SpawnFromSource_OneFreeCell)->ArgName("far")->Arg(0)->Arg(1);

// --- Catalogue -----------------------------------------------------------------------------------------------
// 200 catalogue items (the real 158 plus renamed copies) mapped to entries, with their random tables attached.
void BM_LoadCatalogue_200Items(benchmark::State& state) {
  const Content content = CatalogueOf(200);
  GameSettings settings;
  for (auto _ : state) {
    LoadContent(settings, content);
    benchmark::DoNotOptimize(settings.elementInfos.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(content.catalog.size()));
  state.SetLabel(std::to_string(content.catalog.size()) + " items, " + std::to_string(content.tables.size()) + " tables");
}
BENCHMARK(BM_LoadCatalogue_200Items);

// The mapping alone (custom data parsed, families counted), without attaching tables.
void BM_SetCatalog_200Items(benchmark::State& state) {
  const Content content = CatalogueOf(200);
  GameSettings settings;
  for (auto _ : state) {
    settings.SetCatalog(content.catalog);
    benchmark::DoNotOptimize(settings.elementInfos.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(content.catalog.size()));
}
BENCHMARK(BM_SetCatalog_200Items);

// Reading the real catalogue and its tables from the content folder (JSON files) and loading them.
void BM_ReadAndLoadRealCatalogue(benchmark::State& state) {
  const ContentReader reader(std::filesystem::path(PLUMBELLE_SOURCE_DIR) / "content");
  const std::vector<std::string> tableNames = LinkedTableNames(RealContent().catalog);
  GameSettings settings;
  for (auto _ : state) {
    Content content;
    if (auto catalog = reader.ReadCatalog("1"); catalog.Ok()) content.catalog = std::move(*catalog.Value);
    if (auto tables = reader.ReadRandomTables(tableNames); tables.Ok()) content.tables = std::move(*tables.Value);
    LoadContent(settings, content);
    benchmark::DoNotOptimize(settings.elementInfos.data());
  }
}
BENCHMARK(BM_ReadAndLoadRealCatalogue);

}  // namespace
}  // namespace plumbelle

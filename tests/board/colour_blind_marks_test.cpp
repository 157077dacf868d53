// The board's marks as players with red-green colour blindness see them: an item an order wants, a locked
// item and a cooling source each differ from their plain look by a shape (a tick, a lock, a timer), not only by
// a colour, under a deuteranopia and a protanopia simulation of the board's screenshot.
#include <filesystem>

#include "board_test_support.h"
#include "support/colour_vision.h"
#include "support/temp_dir.h"

namespace plumbelle::boardtest {
namespace {

using test::ShapeChange;
using test::PixelRect;
using test::SeenPicture;
using test::Vision;

// A mark told apart changes the ink of this much of its cell at least (the tick about 5 %, the lock 8 %, the
// cooling timer 2 %); the green tile alone changes under 0.6 % (the item's rim against the new colour).
constexpr double kBoardMarkToldApart = 0.01;

class ColourBlindBoard : public Board {
 protected:
  ColourBlindBoard() : Board(FullSizeShotsConfig()) {}
  // The cell's square on the screenshot (canvas units are pixels at 1080 × 1920), with its corner badges.
  PixelRect CellRect(int x, int y) {
    const Vec2 centre = Cell(x, y);
    const float size = Cell(1, 0).x - Cell(0, 0).x;
    const int inner = static_cast<int>(size) - 24;
    return {static_cast<int>(centre.x) - inner / 2, static_cast<int>(centre.y) - inner / 2, inner, inner};
  }
  std::string Shot(const std::string& name) {
    const std::string file = (folder.Path() / (name + ".png")).string();
    EXPECT_TRUE(harness.Screenshot(file));
    return file;
  }
  test::TempDir folder{"colour-blind-board"};
};

TEST_F(ColourBlindBoard, WantedLockedAndCoolingItemsDifferByShapeInEveryVision) {
  // One row, every other cell, so every item stands on the same light tile.
  Put("fruit4", 0, 0);
  Put("fruit4", 2, 0, ElementStatus::disabled);
  Put("fruit_source", 4, 0);
  auto cooling = Put("fruit_source", 6, 0);
  cooling->isCoolingDown = true;
  cooling->unlockingStartTime = static_cast<std::int32_t>(Now()) - 5;
  cooling->availableTaps = 0;
  Start();
  Wait(0.5);
  const std::string plain = Shot("plain");
  requirements.wanted = {{ElementKey::Fruits, 4}};
  grid().CheckElementsMetRequirements();
  Wait(0.2);
  ASSERT_TRUE(ViewAt(0, 0)->Parts().checkImage->ActiveInHierarchy()) << "the free pear is wanted";
  const std::string wanted = Shot("wanted");
  // The same mark with its tick taken away: what is left is a green tile, a mark by colour only.
  ViewAt(0, 0)->Parts().checkImage->SetActive(false);
  const std::string tintOnly = Shot("tint_only");

  const PixelRect free = CellRect(0, 0), locked = CellRect(2, 0), ready = CellRect(4, 0), cool = CellRect(6, 0);
  for (const Vision vision : {Vision::Normal, Vision::Deuteranopia, Vision::Protanopia}) {
    SCOPED_TRACE(test::VisionName(vision));
    const SeenPicture before(plain, vision), after(wanted, vision), tint(tintOnly, vision);
    EXPECT_GE(ShapeChange(before, free, after, free), kBoardMarkToldApart) << "wanted vs plain";
    EXPECT_GE(ShapeChange(before, free, before, locked), kBoardMarkToldApart) << "locked vs plain";
    EXPECT_GE(ShapeChange(after, free, after, locked), kBoardMarkToldApart) << "wanted vs locked";
    EXPECT_GE(ShapeChange(before, ready, before, cool), kBoardMarkToldApart) << "cooling vs ready";
    EXPECT_LT(ShapeChange(before, free, tint, free), kBoardMarkToldApart) << "a colour-only mark is not told apart";
  }
}

}  // namespace
}  // namespace plumbelle::boardtest

// The controller cursor on its focus grid and in free mode, and the buttons navigator.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "framework/ui/Button.h"
#include "framework/ui/ButtonsNavigator.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/PulseFX.h"

using namespace Vesk;
using UiTest::Pad;

namespace {

// Drives a cursor through scripted pad input with no views behind it. The constructor connects the
// controller and runs a frame in grid mode, because a key that comes while the mark is not on
// screen would bring the mark up instead of moving the cursor.
class CursorTest : public ::testing::Test {
 protected:
  CursorTest() : cursor(240, 241) {
    world.input.connect(true);
    cursor.registerWith(world.input);
    // on screen before the first press, as in the game, where it runs every frame
    cursor.setMode(Cursor::kModeGrid);
    frame();
  }
  // The cursor is declared after the world and so is destroyed first; the input has to drop it
  // while both are still alive.
  ~CursorTest() override { world.input.setCursor(nullptr); }

  /// Rows of 3, 2 and 4 points, 100 apart, at x = 100 (column + 1), y = 100 (row + 1).
  void layOut(int32_t mode) {
    cursor.setMode(mode);
    // Uneven rows give the moves a row's end to fall off. Column 1 of row 1 lies at (200, 200) and
    // column 3 of row 2 at (400, 300).
    const int columns[] = {3, 2, 4};
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < columns[row]; ++column) {
        cursor.setGridPoint(column, row, 100.0f * (column + 1), 100.0f * (row + 1));
      }
    }
  }

  // The cursor runs before the input goes on to its next frame, so whatever a test set up just
  // before the call is what this execute sees.
  void frame() {
    cursor.execute(16);
    world.input.nextFrame();
  }

  /// Pressed for one frame, then up again.
  void tap(int button) {
    // The cursor executes once per tap, so a tap makes at most one move; the second nextFrame lets
    // the press pass without the cursor running.
    world.input.tapPad(button);
    frame();
    world.input.nextFrame();
  }

  UiTest::UiWorld world;
  Cursor cursor;
};

}  // namespace

// Where the row has no next point, a sideways move may land in a neighbouring row, provided that
// point lies the way pressed. Right from (1, 1) at x 200 reaches (2, 0) at x 300, but from (2, 0)
// the next row begins at x 100, to the left, and the cursor stays.
TEST_F(CursorTest, padWalksTheGridAcrossRowsOfDifferentLengths) {
  struct Case {
    const char* name;
    int column, row;
    int pad;
    int toColumn, toRow;
  };
  const Case cases[] = {
      {"right from a row's last point: the row above with the next column", 1, 1, Pad::kRight, 2, 0},
      {"down into a shorter row: its last point", 2, 0, Pad::kDown, 1, 1},
      // a move goes the way pressed or not at all: nothing wraps round an edge
      {"right from row 0's end: stays (the next row starts to the left)", 2, 0, Pad::kRight, 2, 0},
      {"right from the last row's end: stays", 3, 2, Pad::kRight, 3, 2},
      {"left from column 0: stays (the row above ends to the right)", 0, 1, Pad::kLeft, 0, 1},
      {"left from column 0 of row 0: stays", 0, 0, Pad::kLeft, 0, 0},
      {"down from the last row: stays", 0, 2, Pad::kDown, 0, 2},
      {"up from row 0: stays", 1, 0, Pad::kUp, 1, 0},
      {"plain right", 0, 2, Pad::kRight, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layOut(Cursor::kModeGrid);
    cursor.setCell(c.column, c.row);
    tap(c.pad);
    EXPECT_EQ(cursor.getColumn(), c.toColumn);
    EXPECT_EQ(cursor.getRow(), c.toRow);
    // The position is checked even where the cell stays, so the single frame of the tap must also
    // bring the cursor to the cell written by setCell.
    EXPECT_FLOAT_EQ(cursor.getX(), 100.0f * (c.toColumn + 1));
    EXPECT_FLOAT_EQ(cursor.getY(), 100.0f * (c.toRow + 1));
  }
}

TEST_F(CursorTest, onlyCellsZeroToFourteenExist) {
  layOut(Cursor::kModeGrid);
  // All three writes must be dropped: an accepted point at row 15 would show in the row count,
  // which stays at the three rows laid out.
  cursor.setGridPoint(15, 0, 5, 5);
  cursor.setGridPoint(0, 15, 5, 5);
  cursor.setGridPoint(-1, 0, 5, 5);
  EXPECT_EQ(cursor.getRowCount(), 3);
  EXPECT_FALSE(cursor.hasGridPoint(15, 0));
  // A cell written from outside the grid starts again from (0, 0).
  cursor.setCell(15, 1);
  frame();
  EXPECT_EQ(cursor.getColumn(), 0);
  EXPECT_EQ(cursor.getRow(), 0);
  // A move past column 14 finds no point there, and the next row's lies back to the left.
  cursor.setMode(Cursor::kModeGrid);
  cursor.setGridPoint(14, 0, 700, 50);
  cursor.setGridPoint(0, 1, 50, 150);
  cursor.setCell(14, 0);
  tap(Pad::kRight);
  EXPECT_EQ(cursor.getColumn(), 14);
  EXPECT_EQ(cursor.getRow(), 0);
}

TEST_F(CursorTest, withoutWrapTheCursorStaysInItsRowAndMovesOnlyVertically) {
  layOut(Cursor::kModeGrid);
  cursor.setCell(1, 1);
  // This frame runs with wrap still on and places the cursor at x 200, the value that the checks
  // after setWrap(false) expect to find unchanged.
  frame();
  cursor.setWrap(false);
  tap(Pad::kRight);
  EXPECT_EQ(cursor.getColumn(), 1) << "past the row's end it stays";
  EXPECT_EQ(cursor.getRow(), 1);
  EXPECT_FLOAT_EQ(cursor.getX(), 200.0f);
  tap(Pad::kLeft);
  EXPECT_EQ(cursor.getColumn(), 0);
  EXPECT_EQ(cursor.getRow(), 1);
  EXPECT_FLOAT_EQ(cursor.getX(), 200.0f) << "without wrap a move within its row leaves x";
  // A vertical move does take the x of its point: from (0, 1) down to (0, 2) the x left at 200
  // becomes 100.
  tap(Pad::kDown);
  EXPECT_EQ(cursor.getRow(), 2);
  EXPECT_FLOAT_EQ(cursor.getX(), 100.0f);
}

TEST_F(CursorTest, withoutSidewaysSearchAMoveOntoAnUnsetPointIsRefused) {
  layOut(Cursor::kModeGrid);
  // The same Right from (1, 1) that reaches (2, 0) with the search on is refused here. Left still
  // works while the row has a point there, and stops at column 0.
  cursor.setSidewaysSearch(false);
  cursor.setCell(1, 1);
  tap(Pad::kRight);
  EXPECT_EQ(cursor.getColumn(), 1);
  EXPECT_EQ(cursor.getRow(), 1);
  tap(Pad::kLeft);
  EXPECT_EQ(cursor.getColumn(), 0);
  tap(Pad::kLeft);
  EXPECT_EQ(cursor.getColumn(), 0);
  EXPECT_EQ(cursor.getRow(), 1);
  // Every layout starts with the search on again.
  layOut(Cursor::kModeGrid);
  EXPECT_TRUE(cursor.getSidewaysSearch());
}

TEST_F(CursorTest, pinnedRowsPassRowsShowingTheSamePointInModeTwo) {
  cursor.setMode(Cursor::kModePinnedGrid);
  cursor.setGridPoint(0, 0, 100, 100);
  // Rows 1 and 2 share one point, so a step between them would not move the mark on screen. With
  // the pin set below, Down from row 1 passes row 2 and lands on row 3.
  cursor.setGridPoint(0, 1, 500, 300);
  cursor.setGridPoint(0, 2, 500, 300);
  cursor.setGridPoint(0, 3, 100, 600);
  cursor.setPinnedRow(0, 1);
  cursor.setCell(0, 1);
  tap(Pad::kDown);
  EXPECT_EQ(cursor.getRow(), 3);
  EXPECT_FLOAT_EQ(cursor.getY(), 600.0f);
  // Not pinned: an ordinary step.
  cursor.setCell(0, 2);
  tap(Pad::kUp);
  EXPECT_EQ(cursor.getRow(), 1);
  tap(Pad::kUp);
  EXPECT_EQ(cursor.getRow(), 0);
}

TEST_F(CursorTest, freeModeStepsTenPixelsAFrameAndPausesOnceBackFromTheMargin) {
  cursor.setMode(Cursor::kModeFree);
  cursor.setPosition2D(500, 300);
  // The step does not scale with the deflection: 0.3 moves the full 10 pixels. A positive stick y
  // lowers the screen y, from 300 to 290.
  world.input.stick(0.3f, 0.0f);
  frame();
  EXPECT_FLOAT_EQ(cursor.getX(), 510.0f);
  world.input.stick(0.0f, 1.0f);
  frame();
  EXPECT_FLOAT_EQ(cursor.getY(), 290.0f);

  // A step from 970 would reach 980 but is cut off at 974, where the cursor counts as pushing. The
  // first frame back the other way just ends the pushing, and the second moves it, 974 - 10 = 964.
  cursor.setPosition2D(970, 300);
  world.input.stick(1.0f, 0.0f);
  frame();
  EXPECT_FLOAT_EQ(cursor.getX(), 974.0f);
  EXPECT_TRUE(cursor.isPushing());
  frame();
  EXPECT_FLOAT_EQ(cursor.getX(), 974.0f);
  world.input.stick(-1.0f, 0.0f);
  frame();
  EXPECT_FLOAT_EQ(cursor.getX(), 974.0f);
  EXPECT_FALSE(cursor.isPushing());
  frame();
  EXPECT_FLOAT_EQ(cursor.getX(), 964.0f);
}

TEST_F(CursorTest, withoutAControllerItNeitherMovesNorPaints) {
  cursor.setMode(Cursor::kModeFree);
  cursor.setPosition2D(500, 300);
  world.input.connect(false);
  world.input.stick(1.0f, 0.0f);
  frame();
  EXPECT_FLOAT_EQ(cursor.getX(), 500.0f);
  UiTest::RecordingGraphic graphic;
  cursor.paint(&graphic);
  EXPECT_TRUE(graphic.calls.empty());
  world.input.connect(true);
  cursor.paint(&graphic);
  // The 20 x 20 quad is centred on (500, 300), hence its corner at (490, 290). No frame has run
  // since the controller came back, so the stick still held over has not moved it.
  EXPECT_EQ(graphic.screenQuads(), (std::vector<std::string>{"quad 490 290 20 20 a1"}));
  cursor.setMode(Cursor::kModeOff);
  EXPECT_FALSE(cursor.isVisible());
}

TEST(ButtonsNavigatorTest, releasedKeysMoveTheFocusAlongLinksAndReleaseTheFocusedButton) {
  UiTest::UiWorld world;
  UiTest::ButtonLog log;
  Button a(&log, -1, -1, nullptr, true), b(&log, -1, -1, nullptr, true);
  log.names = {{&a, "a"}, {&b, "b"}};
  ButtonsNavigator navigator, child;
  navigator.addChild(&child);
  navigator.addLink(&a, ButtonsNavigator::kRight, &b);
  navigator.setFocus(&a);
  EXPECT_EQ(a.getEffect(), a.getFocusEffect());

  // The navigator acts on the release: while key 53 is down the focus stays on a, and letting go
  // follows a's right link to b.
  world.input.holdKey(53);
  navigator.execute(16);
  EXPECT_EQ(navigator.getFocus(), &a);
  world.input.nextFrame();
  world.input.releaseKey(53);
  navigator.execute(16);
  EXPECT_EQ(navigator.getFocus(), &b);
  EXPECT_FALSE(a.isFocused());
  EXPECT_TRUE(a.getFocusEffect()->isStopped());
  EXPECT_TRUE(b.isFocused());

  world.input.nextFrame();
  // The focused button gets a release with no press before it, so the log holds "released b"
  // alone.
  world.input.holdKey(88);
  world.input.nextFrame();
  world.input.releaseKey(88);
  navigator.execute(16);
  EXPECT_EQ(log.events, (std::vector<std::string>{"released b"}));
}

// Menus, the sliding menu under scripted drags and pads, and the confirm popup.
#include <gtest/gtest.h>

#include <algorithm>

#include "UiTestSupport.h"
#include "framework/ui/ConfirmPopup.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/DampedShakeFX.h"
#include "framework/ui/Menu.h"
#include "framework/ui/SlidingMenu.h"

using namespace Vesk;
using UiTest::Pad;
using UiTest::Probe;

namespace {

class Pages final : public SlidingMenu, public SlidingMenuListener {
 public:
  Pages() : SlidingMenu(this, 500) {}
  void onDraggingChanged(bool dragging) override { draggingChanges.push_back(dragging); }
  void onSlidingMenuPageChanged(SlidingMenu*, int32_t index, GameElement*) override { told.push_back(index); }
  std::vector<bool> draggingChanges;
  std::vector<int32_t> told;
};

class SlidingMenuTest : public ::testing::Test {
 protected:
  SlidingMenuTest() : a("a", journal), b("b", journal), c("c", journal), cursor(240, 241) {
    pages.addPage(&a);
    pages.addPage(&b);
    pages.addPage(&c);
    pages.enter();
    cursor.registerWith(world.input);
    cursor.setMode(Cursor::kModeGrid);
    world.input.connect(true);
  }
  ~SlidingMenuTest() override {
    world.input.setCursor(nullptr);
    pages.setEffect(nullptr);
  }

  void frame(int64_t stepMs = 16) {
    pages.execute(stepMs);
    world.input.nextFrame(stepMs);
  }
  /// Frames until the automatic scroll ends (at most 5 s).
  void settle() {
    for (int i = 0; i < 300 && pages.isMoving(); ++i) frame();
  }

  UiTest::UiWorld world;
  std::vector<std::string> journal;
  Probe a, b, c;
  Pages pages;
  Cursor cursor;
};

}  // namespace

TEST_F(SlidingMenuTest, smallMovesStartADragOnlyAfterTwoHundredMilliseconds) {
  world.input.touch(500, 300);
  frame();
  world.input.touch(502, 300);
  frame();
  EXPECT_FALSE(pages.isDragging());
  for (int i = 0; i < 12; ++i) frame();
  EXPECT_FALSE(pages.isDragging());
  world.input.touch(501, 300);
  frame();
  EXPECT_TRUE(pages.isDragging());
  EXPECT_FLOAT_EQ(pages.getOffset(), -1.0f);
  EXPECT_EQ(pages.draggingChanges, (std::vector<bool>{true}));
}

// A finger sliding on a box over the pages (an alert) drags none of them; once the box and the
// finger have gone a slide drags again.
TEST_F(SlidingMenuTest, aFingerOnABoxOverThePagesDragsNone) {
  world.input.getHold().hold("a box");
  world.input.touch(600, 300);
  frame();
  world.input.touch(400, 300);
  frame();
  world.input.getHold().letGo("a box");
  world.input.touch(300, 300);
  frame();
  EXPECT_FALSE(pages.isDragging());
  EXPECT_FLOAT_EQ(pages.getOffset(), 0.0f);
  world.input.lift();
  frame();
  world.input.getHold().update();
  EXPECT_FALSE(world.input.isModalAlertShowing()) << "the finger has gone";
  world.input.touch(600, 300);
  frame();
  world.input.touch(400, 300);
  frame();
  EXPECT_TRUE(pages.isDragging());
  EXPECT_TRUE(pages.told.empty());
}

TEST_F(SlidingMenuTest, dragPastTheLastPageResistsAndSnapsBackToIt) {
  pages.setCurrentPage(2);
  world.input.touch(600, 300);
  frame();
  world.input.touch(500, 300);
  frame();
  EXPECT_FLOAT_EQ(pages.getOffset(), -100.0f);
  // Pages under the finger restart instead of running.
  journal.clear();
  world.input.touch(490, 300);
  frame();
  EXPECT_FLOAT_EQ(pages.getOffset(), -105.0f);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "c.execute 16"), 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "c.start"), 1);

  world.input.lift();
  frame();
  EXPECT_TRUE(pages.isSnappingBack());
  EXPECT_EQ(pages.told, (std::vector<int32_t>{2}));
  settle();
  EXPECT_FLOAT_EQ(pages.getOffset(), 0.0f);
  EXPECT_EQ(pages.getCurrentPage(), 2);
  EXPECT_EQ(pages.getEffect(), &pages.getSettleEffect());
  EXPECT_EQ(pages.getSettleEffect().getDirection(), DampedShakeFX::kRight);
  EXPECT_EQ(pages.draggingChanges, (std::vector<bool>{true, false}));
}

TEST_F(SlidingMenuTest, aDragReleasedShortOfHalfWayStillGoesOnInItsDirection) {
  world.input.touch(600, 300);
  frame();
  world.input.touch(400, 300);
  frame();
  world.input.lift();
  frame();
  EXPECT_EQ(pages.told, (std::vector<int32_t>{1}));
  settle();
  EXPECT_EQ(pages.getCurrentPage(), 1);
  EXPECT_FLOAT_EQ(pages.getOffset(), 0.0f);
  EXPECT_EQ(pages.getSettleEffect().getDirection(), DampedShakeFX::kLeft);
}

TEST_F(SlidingMenuTest, padTurnsPagesOnlyInsideThePagesAndOnThePinnedRow) {
  world.input.tapPad(Pad::kLeft);
  frame();
  world.input.nextFrame();
  EXPECT_FALSE(pages.isMoving());
  world.input.tapPad(Pad::kRight);
  frame();
  world.input.nextFrame();
  EXPECT_TRUE(pages.isMoving());
  settle();
  EXPECT_EQ(pages.getCurrentPage(), 1);

  cursor.setCell(0, 1);
  world.input.tapPad(Pad::kRight);
  frame();
  world.input.nextFrame();
  EXPECT_FALSE(pages.isMoving());

  cursor.setCell(0, 0);
  pages.setCurrentPage(2);
  world.input.tapPad(Pad::kRight);
  frame();
  EXPECT_FALSE(pages.isMoving());
}

TEST_F(SlidingMenuTest, scrollToPagePassesThePagesBetweenAndTheCurrentOneStaysUnlessDragged) {
  pages.scrollToPage(0);
  EXPECT_FALSE(pages.isMoving());
  pages.scrollToPage(2);
  EXPECT_EQ(pages.getTargetPage(), 2);
  settle();
  EXPECT_EQ(pages.getCurrentPage(), 2);
  EXPECT_FLOAT_EQ(pages.getOffset(), 0.0f);
  EXPECT_EQ(pages.getScrollPosition().page, 2.0f);
}

TEST_F(SlidingMenuTest, pagesFadeWithTheirDistanceAndFarPagesAreNotPainted) {
  pages.setCurrentPage(1);
  pages.setVisibleWidth(600);
  world.input.touch(600, 300);
  frame();
  world.input.touch(500, 300);
  frame();
  UiTest::RecordingGraphic graphic;
  pages.paint(&graphic);
  // Page 1 at -100 (alpha 0.8), page 2 at 400 (0.2), page 0 at -600 is off.
  EXPECT_EQ(graphic.screenQuads(), (std::vector<std::string>{"quad -100 0 1 1 a0.8", "quad 400 0 1 1 a0.2"}));
}

TEST(MenuTest, anInactiveMenuDoesNotRunAndItsOffsetMovesItsPaint) {
  UiTest::UiWorld world;
  std::vector<std::string> journal;
  Probe child("child", journal);
  Menu menu;
  menu.addChild(&child);
  EXPECT_FALSE(menu.isVisible());
  menu.execute(16);
  EXPECT_TRUE(journal.empty());
  menu.enter();
  menu.execute(16);
  EXPECT_EQ(journal.back(), "child.execute 16");
  menu.setOffset(30, 40);
  UiTest::RecordingGraphic graphic;
  menu.paint(&graphic);
  EXPECT_EQ(graphic.screenQuads(), (std::vector<std::string>{"quad 30 40 1 1 a1"}));
  menu.leave();
  EXPECT_TRUE(menu.isStopped());
}

TEST(ConfirmPopupTest, dimsInDisablesItsParentAndReportsTheClosingButtonAfterFadingOut) {
  UiTest::UiWorld world;
  UiTest::ButtonLog log;
  Menu parent;
  parent.enter();
  ConfirmPopup popup(U"SURE?", &parent, &log, 0, 10, -1);
  log.names = {{popup.getOkButton(), "ok"}, {popup.getCancelButton(), "cancel"}};
  popup.enter();
  EXPECT_FALSE(parent.isActive());
  UiTest::RecordingGraphic graphic;
  auto frame = [&] {
    graphic.clearRecords();
    popup.paint(&graphic);
    popup.execute(16);
    world.input.nextFrame();
  };
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_FLOAT_EQ(popup.getDim(), 0.8f);
  EXPECT_EQ(popup.getState(), ConfirmPopup::kStateFadingIn);
  frame();
  EXPECT_FLOAT_EQ(popup.getDim(), 0.9f);
  EXPECT_EQ(popup.getState(), ConfirmPopup::kStateShown);

  frame();
  EXPECT_EQ(graphic.screenQuads().front(), "quad 0 0 1024 768 a0.9");
  EXPECT_NE(std::find(world.fontLog.begin(), world.fontLog.end(), "text SURE? at 489,376 s1"),
            world.fontLog.end());
  // The buttons stand at a third and two thirds of the width, three quarters down.
  EXPECT_FLOAT_EQ(popup.getOkButton()->getX(), 341.0f);
  EXPECT_FLOAT_EQ(popup.getCancelButton()->getY(), 576.0f);

  world.input.touch(341, 576);
  frame();
  world.input.lift();
  frame();
  EXPECT_EQ(log.events, (std::vector<std::string>{"pressed ok", "released ok"}));
  popup.close(popup.getOkButton());
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_TRUE(popup.isVisible());
  frame();
  EXPECT_FALSE(popup.isVisible());
  EXPECT_TRUE(parent.isActive());
  EXPECT_EQ(log.events.back(), "released ok");
  EXPECT_EQ(log.events.size(), 3u);
  popup.release();
}

// Menus, the sliding menu under scripted drags and pads, and the confirm popup.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "framework/input/PadButton.h"
#include "framework/ui/ConfirmPopup.h"
#include "framework/ui/Cursor.h"
#include "framework/ui/DampedShakeFX.h"
#include "framework/ui/Menu.h"
#include "framework/ui/Plate.h"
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
  // Shown, the message and the buttons stand on an opaque plate centred on the dimmed screen:
  // nothing of the menu under it shows between them.
  const AARectangle plate = popup.getPlate();
  EXPECT_FLOAT_EQ((plate.x0 + plate.x1) / 2.0f, 512.0f);
  EXPECT_FLOAT_EQ((plate.y0 + plate.y1) / 2.0f, 384.0f);
  const auto face = std::find_if(graphic.quads.begin() + 1, graphic.quads.end(), [&](const auto& q) {
    return q.alpha == 1.0f && q.screenY == plate.y0 + Plate::kCornerRadius &&
           q.screenH == plate.getHeight() - 2.0f * Plate::kCornerRadius &&
           q.screenW > plate.getWidth() - 2.0f * Plate::kCornerRadius;
  });
  EXPECT_NE(face, graphic.quads.end()) << "the plate's opaque face over the dimming";
  const float messageY = plate.y0 + ConfirmPopup::kPlateMargin + 10.0f;
  EXPECT_NE(std::find(world.fontLog.begin(), world.fontLog.end(),
                      "text SURE? at 487," + UiTest::fmt(messageY - 10.0f) + " s1"),
            world.fontLog.end())
      << "the message on the plate's first line";
  for (const Button* button : {popup.getOkButton(), popup.getCancelButton()}) {
    const AARectangle& box = button->getTouchBox();
    EXPECT_GT(button->getX() + box.x0, plate.x0 + ConfirmPopup::kPlateMargin - 1.0f);
    EXPECT_LT(button->getX() + box.x1, plate.x1 - ConfirmPopup::kPlateMargin);
    EXPECT_GT(button->getY() + box.y0, messageY);
    EXPECT_LT(button->getY() + box.y1, plate.y1 - ConfirmPopup::kPlateMargin + 1.0f);
  }
  EXPECT_LT(popup.getOkButton()->getX(), popup.getCancelButton()->getX());

  world.input.touch(static_cast<int16_t>(popup.getOkButton()->getX()),
                    static_cast<int16_t>(popup.getOkButton()->getY()));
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

// The keys: the highlight starts on Cancel, Left and Right move it, Enter (a pad's A) presses the
// highlighted button, Escape and B press Cancel. The key that opened the popup presses nothing,
// and neither does a key while the input is held by a box over the popup, nor one that comes
// while no highlight shows (after a click): that key only brings the highlight up.
TEST(ConfirmPopupTest, theKeysMoveTheHighlightFromCancelAndPressTheButtons) {
  UiTest::UiWorld world;
  UiTest::ButtonLog log;
  Menu parent;
  parent.enter();
  ConfirmPopup popup(U"SURE?", &parent, &log, 0, -1, -1);
  log.names = {{popup.getOkButton(), "ok"}, {popup.getCancelButton(), "cancel"}};
  popup.load();
  UiTest::RecordingGraphic graphic;
  auto frame = [&] {
    popup.paint(&graphic);
    popup.execute(16);
    world.input.nextFrame();
  };
  auto tap = [&](int button) {
    world.input.holdPad(button);
    frame();
    world.input.releasePad(button);
    frame();
  };
  constexpr int kEnter = Pad::kA;
  constexpr int kEscape = PadButton::kBack;
  // the player came to the popup by keys: its highlight shows as it opens
  world.input.setLastDevice(Vesk::InputDevice::Keyboard);
  struct Case {
    const char* name;
    std::vector<int> keys;
    int focus;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"Enter presses Cancel", {kEnter}, ConfirmPopup::kFocusCancel, {"pressed cancel", "released cancel"}},
      {"Right stays on Cancel",
       {Pad::kRight, kEnter},
       ConfirmPopup::kFocusCancel,
       {"pressed cancel", "released cancel"}},
      {"Left, Enter presses OK",
       {Pad::kLeft, Pad::kLeft, kEnter},
       ConfirmPopup::kFocusOk,
       {"pressed ok", "released ok"}},
      {"Left, Right, Enter",
       {Pad::kLeft, Pad::kRight, kEnter},
       ConfirmPopup::kFocusCancel,
       {"pressed cancel", "released cancel"}},
      {"Escape on OK presses Cancel",
       {Pad::kLeft, kEscape},
       ConfirmPopup::kFocusOk,
       {"pressed cancel", "released cancel"}},
      {"a pad's B on OK presses Cancel",
       {Pad::kLeft, Pad::kB},
       ConfirmPopup::kFocusOk,
       {"pressed cancel", "released cancel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.events.clear();
    // the Enter that opens the popup is still down
    world.input.holdPad(kEnter);
    popup.start();
    for (int i = 0; i < 6; ++i) frame();
    ASSERT_EQ(popup.getState(), ConfirmPopup::kStateShown);
    EXPECT_EQ(popup.getFocus(), ConfirmPopup::kFocusCancel);
    world.input.releasePad(kEnter);
    frame();
    frame();
    EXPECT_TRUE(log.events.empty()) << "the key that opened it pressed " << log.events.front();
    for (const int key : c.keys) tap(key);
    EXPECT_EQ(popup.getFocus(), c.focus);
    EXPECT_EQ(log.events, c.events);
    popup.stop();
  }
  // under a box over the popup its keys are the box's
  log.events.clear();
  popup.start();
  for (int i = 0; i < 8; ++i) frame();
  world.input.getHold().hold("a box");
  for (const int key : {static_cast<int>(Pad::kLeft), kEnter, kEscape}) tap(key);
  EXPECT_EQ(popup.getFocus(), ConfirmPopup::kFocusCancel);
  EXPECT_TRUE(log.events.empty());
  world.input.getHold().letGo("a box");
  popup.stop();
  // opened after a click: a key moves nothing and presses nothing while no highlight shows
  log.events.clear();
  world.input.setLastDevice(Vesk::InputDevice::Touch);
  popup.start();
  for (int i = 0; i < 8; ++i) frame();
  for (const int key : {static_cast<int>(Pad::kLeft), kEnter}) {
    world.input.setLastDevice(Vesk::InputDevice::Touch);
    frame();
    // the key itself makes the keyboard the device used last, as the input manager does
    world.input.setLastDevice(Vesk::InputDevice::Keyboard);
    tap(key);
    EXPECT_EQ(popup.getFocus(), ConfirmPopup::kFocusCancel) << "a key moved a highlight not shown";
    EXPECT_TRUE(log.events.empty()) << "a key pressed " << log.events.front();
  }
  // shown now, the next key acts
  tap(kEnter);
  EXPECT_EQ(log.events, (std::vector<std::string>{"pressed cancel", "released cancel"}));
  popup.stop();
  popup.release();
}

// Beside the buttons, the keys of the device used last: the key names after a key (Enter beside
// the highlighted button, Escape beside Cancel), nothing after a click.
TEST(ConfirmPopupTest, theKeysOfTheButtonsAreNamedAfterAKeyAndNotAfterAClick) {
  UiTest::UiWorld world;
  Menu parent;
  parent.enter();
  ConfirmPopup popup(U"SURE?", &parent, nullptr, 0, -1, -1);
  popup.load();
  popup.start();
  UiTest::RecordingGraphic graphic;
  for (int i = 0; i < 8; ++i) {
    popup.paint(&graphic);
    popup.execute(16);
    world.input.nextFrame();
  }
  // each name drawn twice, its shadow and then itself
  const auto namesDrawn = [&] {
    std::vector<std::string> names;
    for (const std::string& line : world.fontLog) {
      if (line.find("STR_KEY_") == std::string::npos) continue;
      const std::string name = line.substr(0, line.find(" at "));
      if (names.empty() || names.back() != name) names.push_back(name);
    }
    return names;
  };
  struct Case {
    const char* name;
    Vesk::InputDevice device;
    bool onOk;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"a key, on Cancel", Vesk::InputDevice::Keyboard, false, {"text STR_KEY_ENTER / STR_KEY_ESCAPE"}},
      {"a key, on OK", Vesk::InputDevice::Keyboard, true, {"text STR_KEY_ENTER", "text STR_KEY_ESCAPE"}},
      {"a click", Vesk::InputDevice::Touch, false, {}},
      {"a pad's button (its icons)", Vesk::InputDevice::Pad, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // a frame with the device shown, then its key
    world.input.setLastDevice(c.device);
    popup.execute(16);
    world.input.tapPad(c.onOk ? Pad::kLeft : Pad::kRight);
    popup.execute(16);
    world.input.nextFrame();
    world.input.setLastDevice(c.device);
    world.fontLog.clear();
    popup.paint(&graphic);
    EXPECT_EQ(namesDrawn(), c.names);
  }
  popup.stop();
  popup.release();
}

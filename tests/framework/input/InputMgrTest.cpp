/*
 * Drives an IPInputMgr by hand through its touch entry points and its per-frame update, then reads
 * back the frame state and what the recording listener was told. Two paths are checked: the entry
 * points convert window points to game points and tell the listener at once, while the polled
 * state changes at the next update. Time comes from a fake clock that frame() sets before it
 * updates, so durations and tap gaps are exact.
 */
#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "framework/device/IPDeviceMgr.h"
#include "framework/device/LogicalScreen.h"
#include "framework/input/IPInputMgr.h"
#include "framework/input/InputMgr.h"
#include "platform/input/Gamepads.h"
#include "support/AssertCatcher.h"

namespace {

using InputTest::TouchCall;

// A 1024 x 768 game in a 1920 x 1080 window at one pixel per point: bands of
// 240 pixels left and right, as the shell sets it up.
class InputMgrTest : public ::testing::Test {
 protected:
  InputMgrTest()
      : m_device(Platform::DeviceInfo{}), m_pads(Platform::Gamepads::Source::VirtualOnly), m_input(m_pads) {
    m_device.setPixelSize(1920, 1080);
    // The order matters here: the logical size is read from the device after its pixel size is
    // set, and the viewport is computed from that logical size.
    Vesk::setLogicalScreenSize(static_cast<uint16_t>(m_device.getRawLogicalWidth()),
                               static_cast<uint16_t>(m_device.getRawLogicalHeight()));
    m_device.computeViewport(Vesk::getLogicalScreenWidth(), Vesk::getLogicalScreenHeight());
    m_input.setAxisSwap(true);
    m_input.setTouchListener(&m_listener);
    m_input.init();
  }

  /// One frame of stepMs ending at the given clock.
  void frame(int64_t nowMs, int64_t stepMs = 16) {
    // The clock moves first, so the update already sees the new time.
    m_clock.nowMs = nowMs;
    m_input.update(stepMs);
  }

  InputTest::FakeTimeMgr m_clock;
  Vesk::IPDeviceMgr m_device;
  Platform::Gamepads m_pads;
  Vesk::IPInputMgr m_input;
  InputTest::RecordingTouchListener m_listener;
};

TEST_F(InputMgrTest, convertsViewPointsThroughTheLetterboxedViewport) {
  // The height limits the scale: 1080 / 768 = 1.40625, so the picture is 1024 * 1.40625 = 1440
  // wide and (1920 - 1440) / 2 = 240 is left on either side.
  ASSERT_EQ(m_device.getViewportX(), 240);
  ASSERT_EQ(m_device.getViewportWidth(), 1440);
  // The centre gives (960 - 240) * 1024 / 1440 = 512. The left band gives -240 * 1024 / 1440 =
  // -170.67, cut to -170. Without the swap x uses the height's 768: 720 * 768 / 1440 = 384.
  struct Case {
    const char* name;
    bool swap;
    int x, y;
    int logicalX, logicalY;
  } cases[] = {
      {"left edge of the picture", true, 240, 0, 0, 0},
      {"centre", true, 960, 540, 512, 384},
      {"bottom right", true, 1680, 1080, 1024, 768},
      {"left band: negative, truncated toward zero", true, 0, 540, -170, 384},
      {"without the swap the scales are exchanged", false, 960, 540, 384, 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_input.setAxisSwap(c.swap);
    m_listener.calls.clear();
    m_input.touchBegan(c.x, c.y);
    ASSERT_EQ(m_listener.calls.size(), 1u);
    EXPECT_EQ(m_listener.calls[0], (TouchCall{"began", c.logicalX, c.logicalY, 0, 0}));
    // The listener heard the touch before this update; getTouch is read after it.
    m_input.update(16);
    int16_t x = 0;
    int16_t y = 0;
    EXPECT_TRUE(m_input.getTouch(&x, &y));
    EXPECT_EQ(x, c.logicalX);
    EXPECT_EQ(y, c.logicalY);
  }
}

TEST_F(InputMgrTest, frameStateFollowsTheEntryPoints) {
  m_input.touchBegan(240, 0);
  m_input.touchMoved(240, 0, 960, 540);
  EXPECT_EQ(m_listener.calls.back(), (TouchCall{"moved", 512, 384, 0, 0}));
  EXPECT_FALSE(m_input.isTouching()) << "the frame sees touches at its update";
  frame(100);
  EXPECT_TRUE(m_input.isTouching());
  // The "was" getters describe the frame before: the touch is new in this frame, so both
  // expectations hold together.
  EXPECT_TRUE(m_input.wasNotTouching());
  frame(116);
  frame(132);
  // The touch was first seen at 100, and 132 - 100 = 32.
  EXPECT_EQ(m_input.getTouchDuration(), 32);

  // A cancelled touch tells the listener but keeps the recorded position.
  m_input.touchCancelled(1680, 1080);
  EXPECT_EQ(m_listener.calls.back(), (TouchCall{"ended", 1024, 768, 0, 0}));
  frame(148);
  int16_t x = 0;
  int16_t y = 0;
  EXPECT_FALSE(m_input.getTouch(&x, &y));
  // Still the centre from the move, not the 1024, 768 that the listener got from the cancel.
  EXPECT_EQ(x, 512);
  EXPECT_EQ(y, 384);
  EXPECT_TRUE(m_input.wasTouching());
  EXPECT_EQ(m_input.getTouchReleaseTime(), 64);
}

// A finger left down on one input manager is that manager's: another one, made after it (the
// next session, the next test), starts with no touch and keeps its own.
TEST_F(InputMgrTest, aTouchLeftDownBelongsToItsOwnManager) {
  m_input.touchBegan(240, 0);
  frame(100);
  ASSERT_TRUE(m_input.isTouching());
  Platform::Gamepads pads(Platform::Gamepads::Source::VirtualOnly);
  Vesk::IPInputMgr next(pads);
  next.init();
  next.update(16);
  EXPECT_FALSE(next.isTouching());
  // The second manager is touched at the centre, x 512, so a shared position would show up below
  // as 512 instead of 0.
  next.touchBegan(960, 540);
  next.update(16);
  frame(116);
  EXPECT_TRUE(m_input.isTouching());
  int16_t x = 0;
  int16_t y = 0;
  ASSERT_TRUE(m_input.getTouch(&x, &y));
  EXPECT_EQ(x, 0) << "still where this manager's finger went down";
}

// Touching is one flag, not a count of fingers: lifting the second finger clears it although the
// first is still down, and a move sets it again.
TEST_F(InputMgrTest, anyLiftedFingerClearsTouchingUntilTheNextMove) {
  m_input.touchBegan(300, 300);
  m_input.touchBegan(900, 300);
  m_input.touchEnded(900, 300);
  frame(100);
  EXPECT_FALSE(m_input.isTouching());
  m_input.touchMoved(300, 300, 310, 300);
  frame(116);
  EXPECT_TRUE(m_input.isTouching());
}

TEST_F(InputMgrTest, withoutListenerEndedTouchesRecordNoPoint) {
  m_input.setTouchListener(nullptr);
  m_input.touchBegan(960, 540);
  m_input.touchEnded(240, 0);
  frame(100);
  int16_t x = 0;
  int16_t y = 0;
  EXPECT_FALSE(m_input.getTouch(&x, &y));
  // The end point 240, 0 would convert to x 0; 512 shows that the began point was kept.
  EXPECT_EQ(x, 512);
}

TEST_F(InputMgrTest, doubleTapNeedsTwoReleasesAtMost500MsApart) {
  // Gaps run from one release to the next, even when the earlier one completed a double tap: 1301
  // - 800 = 501 is too long, then 1700 - 1301 = 399 pairs again.
  struct Release {
    int64_t atMs;
    bool doubleTap;
  } releases[] = {
      {300, false},   // the first release ever pairs with nothing, however early
      {800, true},    // 500 ms after the previous one
      {1301, false},  // 501 ms
      {1700, true},
  };
  for (const Release& r : releases) {
    SCOPED_TRACE(r.atMs);
    m_input.touchBegan(960, 540);
    // The press gets its own frame 50 ms before the release, so the update sees the finger down
    // and then up.
    frame(r.atMs - 50);
    m_input.touchEnded(960, 540);
    frame(r.atMs);
    EXPECT_EQ(m_input.isDoubleTap(), r.doubleTap);
    frame(r.atMs + 16);
    EXPECT_FALSE(m_input.isDoubleTap()) << "lasts one frame";
  }
}

TEST_F(InputMgrTest, keysAndButtonsStayUpWithoutProducer) {
  frame(16);
  EXPECT_FALSE(m_input.isKeyDown(0xFFFF));
  EXPECT_EQ(m_input.getPreviousKeysUp(), 0xFFFF);
  EXPECT_FALSE(m_input.isButtonDown(95));
  EXPECT_FLOAT_EQ(m_input.getButtonValue(40), 0.0f);
  EXPECT_FALSE(m_input.isCountdownRunning());
  // The countdown is in updates, not milliseconds: 2 still runs after the first update and is over
  // after the second.
  m_input.setCountdown(2);
  frame(32);
  EXPECT_TRUE(m_input.isCountdownRunning());
  frame(48);
  EXPECT_FALSE(m_input.isCountdownRunning());
}

// Uses no fixture, because the fixture would create the managers whose absence is tested here.
TEST(InputMgrSingletonTest, gettersAssertWithoutManagers) {
  TestSupport::AssertCatcher catcher;
  EXPECT_THROW(Vesk::InputMgr::getSingleton(), TestSupport::AssertionFired);
  Platform::Gamepads pads(Platform::Gamepads::Source::VirtualOnly);
  Vesk::IPInputMgr input(pads);
  EXPECT_EQ(Vesk::InputMgr::getSingleton(), &input);
  // Touch conversion needs the device manager.
  EXPECT_THROW(input.touchBegan(1, 1), TestSupport::AssertionFired);
}

}  // namespace

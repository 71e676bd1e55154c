// The input's hold: the boxes over the game hold it by name without undoing each other, and the
// key or touch down while one held stays held until it is let go, through the frame of its release.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "InputTestSupport.h"
#include "framework/device/IPDeviceMgr.h"
#include "framework/device/LogicalScreen.h"
#include "framework/input/IPInputMgr.h"
#include "framework/input/InputHold.h"
#include "framework/input/PadButton.h"
#include "platform/input/Gamepads.h"
#include "platform/input/KeyboardPad.h"

namespace {

class InputHoldTest : public ::testing::Test {
 protected:
  InputHoldTest()
      : m_device(Platform::DeviceInfo{}), m_pads(Platform::Gamepads::Source::VirtualOnly), m_input(m_pads) {
    m_device.setPixelSize(1024, 768);
    Vesk::setLogicalScreenSize(1024, 768);
    m_device.computeViewport(1024, 768);
    m_input.setTouchListener(&m_listener);
    m_input.init();
    m_pads.injectConnected(0, true);
    frame();
  }
  ~InputHoldTest() override { Vesk::resetLogicalScreenSize(); }

  void frame() {
    m_clock.nowMs += 16;
    m_input.update(16);
  }
  Vesk::InputHold& hold() { return m_input.getHold(); }

  InputTest::FakeTimeMgr m_clock;
  Vesk::IPDeviceMgr m_device;
  Platform::Gamepads m_pads;
  Vesk::IPInputMgr m_input;
  InputTest::RecordingTouchListener m_listener;
};

TEST_F(InputHoldTest, eachHolderLetsGoOfItsOwnHoldOnly) {
  EXPECT_FALSE(m_input.isModalAlertShowing());
  hold().hold("alert");
  hold().hold("prompt");
  hold().letGo("prompt");
  hold().letGo("notice");  // never held: nothing
  EXPECT_TRUE(hold().isHeldBy("alert"));
  EXPECT_FALSE(hold().isHeldBy("prompt"));
  EXPECT_TRUE(m_input.isModalAlertShowing()) << "the prompt let go of its hold, not of the alert's";
  // a hold while a condition answers true reads it each time it is asked
  bool shown = true;
  hold().holdWhile("notice", [&] { return shown; });
  hold().letGo("alert");
  EXPECT_TRUE(m_input.isModalAlertShowing());
  shown = false;
  EXPECT_FALSE(hold().isHeldBy("notice"));
  EXPECT_FALSE(m_input.isModalAlertShowing());
  shown = true;
  EXPECT_TRUE(m_input.isModalAlertShowing()) << "held again until the notice lets go";
  hold().letGo("notice");
  EXPECT_FALSE(m_input.isModalAlertShowing());
}

// Enter, Escape, a pad's B and a touch down while a box holds: the box goes, the press is still
// held, also in the frame that shows its release; a frame later it is free. A touch begun after
// it (its listener hears it) and the key pressed anew are the game's.
TEST_F(InputHoldTest, aPressDownUnderABoxIsHeldThroughTheFrameOfItsRelease) {
  struct Case {
    const char* name;
    std::function<void(bool down)> press;
  };
  const auto key = [this](const char* name) {
    return [this, name](bool down) { m_pads.injectKey(Platform::KeyboardPad::keyCodeOf(name), down); };
  };
  const Case cases[] = {
      {"Enter", key("return")},
      {"Escape", key("escape")},
      {"a pad's B", [this](bool down) { m_pads.injectButton(0, Vesk::PadButton::kB, down); }},
      {"a touch",
       [this](bool down) {
         if (down) {
           m_input.touchBegan(500, 400);
         } else {
           m_input.touchEnded(500, 400);
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_listener.calls.clear();
    hold().hold("box");
    c.press(true);
    frame();
    frame();
    hold().letGo("box");
    EXPECT_TRUE(m_input.isModalAlertShowing()) << "the press is the box's";
    frame();
    EXPECT_TRUE(m_input.isModalAlertShowing());
    EXPECT_TRUE(hold().isClosingPressHeld());
    c.press(false);
    frame();
    EXPECT_TRUE(m_input.isModalAlertShowing()) << "the frame of the release";
    c.press(true);
    frame();
    EXPECT_FALSE(m_input.isModalAlertShowing()) << "pressed anew, it is the game's";
    c.press(false);
    frame();
    frame();
    EXPECT_FALSE(m_input.isModalAlertShowing());
    EXPECT_EQ(m_listener.calls.size(), std::string(c.name) == "a touch" ? 2u : 0u)
        << "the listener hears the touch begun after the box, not the one under it";
  }
}

// A box that goes between two updates still showed when a press the second update takes in
// began: Enter or a touch begun in that frame is held until let go, whichever came first, the
// press or the box's going; the listener hears none of the touch.
TEST_F(InputHoldTest, aPressBegunInTheFrameTheBoxGoesIsHeldUntilLetGo) {
  struct Case {
    const char* name;
    bool pressFirst;
    std::function<void(bool down)> press;
  };
  const auto enter = [this](bool down) {
    m_pads.injectKey(Platform::KeyboardPad::keyCodeOf("return"), down);
  };
  const auto touch = [this](bool down) {
    if (down) {
      m_input.touchBegan(500, 400);
    } else {
      m_input.touchEnded(500, 400);
    }
  };
  const Case cases[] = {
      {"Enter, then the box goes", true, enter},
      {"the box goes, then Enter", false, enter},
      {"a touch, then the box goes", true, touch},
      {"the box goes, then a touch", false, touch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_listener.calls.clear();
    hold().hold("box");
    frame();
    if (c.pressFirst) c.press(true);
    hold().letGo("box");
    if (!c.pressFirst) c.press(true);
    frame();
    EXPECT_TRUE(m_input.isModalAlertShowing()) << "begun while the box showed, the press is its";
    frame();
    EXPECT_TRUE(m_input.isModalAlertShowing());
    c.press(false);
    frame();
    EXPECT_TRUE(m_input.isModalAlertShowing()) << "the frame of the release";
    frame();
    EXPECT_FALSE(m_input.isModalAlertShowing());
    EXPECT_TRUE(m_listener.calls.empty()) << "the listener heard the touch begun under the box";
    // a frame later the box's going is past: a new press is the game's
    c.press(true);
    frame();
    EXPECT_FALSE(m_input.isModalAlertShowing());
    c.press(false);
    frame();
    frame();
  }
}

}  // namespace

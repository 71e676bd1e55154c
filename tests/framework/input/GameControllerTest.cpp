/*
 * Checks how an input manager turns raw pad state into connections, button states, axes and pause
 * reports, using virtual pads in place of hardware. The fixture injects changes into the pads, and
 * these reach the manager and its recording listener when frame() runs an update, so a test
 * injects first, runs a frame and then asserts. Button states depend on the frame before, which
 * makes the order and number of frames part of a test. The last tests cover pads that leave,
 * disabling the controllers and handing out the four slots.
 */
#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "framework/input/GameControllerProxy.h"
#include "framework/input/IPInputMgr.h"
#include "platform/input/Gamepads.h"

namespace {

using Platform::kPadButtonA;
using Platform::kPadButtonB;
using Platform::kPadButtonLeft;
using Platform::kPadButtonPause;
using Platform::kPadButtonUp;

// A button walks through these in order: up, pressed for one frame, held, released for one frame,
// and up again.
constexpr int kUp = 0;
constexpr int kHeld = 1;
constexpr int kPressed = 3;
constexpr int kReleased = 4;

// Virtual pads under an input manager, the way a replay script drives them.
class GameControllerTest : public ::testing::Test {
 protected:
  GameControllerTest() : m_pads(Platform::Gamepads::Source::VirtualOnly), m_input(m_pads) {
    m_input.setControllerListener(&m_listener);
    m_input.init();
  }

  void frame() { m_input.update(16); }

  /// Plays one frame per entry, holding the listed buttons of slot 0, and returns the
  /// states the listener saw for the given button.
  std::vector<int> play(const std::vector<std::vector<int>>& held, int button) {
    std::vector<int> seen;
    for (const auto& buttons : held) {
      // An entry is the whole set of buttons down, so the rest are let go first. A button released
      // and pressed again here before the update doesn't count as a new press: A in three entries
      // running gives pressed, held, held.
      for (int b : {0, 1, 2, 3, 8, 9, 10, 11, 16, 17}) m_pads.injectButton(0, b, false);
      for (int b : buttons) m_pads.injectButton(0, b, true);
      frame();
      seen.push_back(m_listener.state[0][button]);
    }
    return seen;
  }

  InputTest::FakeTimeMgr m_clock;
  Platform::Gamepads m_pads;
  Vesk::IPInputMgr m_input;
  InputTest::RecordingControllerListener m_listener;
};

TEST_F(GameControllerTest, connectionIsFoundByPollingAndReported) {
  EXPECT_FALSE(m_input.isControllerConnected());
  m_pads.injectConnected(2, true);
  frame();
  EXPECT_TRUE(m_input.isControllerConnected());
  ASSERT_EQ(m_listener.connected.size(), 1u);
  EXPECT_EQ(m_listener.connected[0], "Virtual pad");
  const Vesk::JOY* joy = m_input.getControllerProxy()->getJoy(2);
  ASSERT_NE(joy, nullptr);
  EXPECT_EQ(joy->controller, 2) << "a pad keeps its slot as player index";
}

TEST_F(GameControllerTest, padsPresentAtInitAreAssigned) {
  // The fixture's manager has already run init without pads, so this needs its own pair, with the
  // pad connected beforehand. No update follows: init alone has to assign it.
  Platform::Gamepads pads(Platform::Gamepads::Source::VirtualOnly);
  pads.injectConnected(1, true);
  Vesk::IPInputMgr input(pads);
  input.init();
  EXPECT_TRUE(input.isControllerConnected());
  ASSERT_NE(input.getControllerProxy()->getJoy(1), nullptr);
  EXPECT_TRUE(input.getControllerProxy()->getJoy(1)->hasController());
}

TEST_F(GameControllerTest, buttonStatesFollowPressHoldRelease) {
  m_pads.injectConnected(0, true);
  frame();
  EXPECT_EQ(play({{kPadButtonA}, {kPadButtonA}, {kPadButtonA}, {}, {}}, kPadButtonA),
            (std::vector<int>{kPressed, kHeld, kHeld, kReleased, kUp}));
  EXPECT_TRUE(m_input.isGamePadButtonUp(0, kPadButtonA));
  play({{kPadButtonA}}, kPadButtonA);
  EXPECT_TRUE(m_input.isGamePadButtonPressed(0, kPadButtonA));
  play({{kPadButtonA}}, kPadButtonA);
  EXPECT_TRUE(m_input.isGamePadButtonHeld(0, kPadButtonA));
  play({{}}, kPadButtonA);
  EXPECT_TRUE(m_input.isGamePadButtonReleased(0, kPadButtonA));
  EXPECT_FALSE(m_input.isGamePadButtonHeld(0, -1));
}

TEST_F(GameControllerTest, bCountsOnlyWhenPressedAlone) {
  m_pads.injectConnected(0, true);
  frame();
  play({{kPadButtonA, kPadButtonB}}, kPadButtonB);
  EXPECT_EQ(m_listener.state[0][kPadButtonA], kPressed);
  EXPECT_EQ(m_listener.state[0][kPadButtonB], kUp);
  // B was down all along but reported as up, so losing A makes it a fresh press in this frame.
  play({{kPadButtonB}}, kPadButtonB);
  EXPECT_EQ(m_listener.state[0][kPadButtonB], kPressed) << "A let go while B stays down";
  EXPECT_EQ(m_listener.state[0][kPadButtonA], kReleased);
}

TEST_F(GameControllerTest, dpadGivesAxesAndButtons) {
  m_pads.injectConnected(0, true);
  frame();
  play({{kPadButtonLeft, kPadButtonUp}}, kPadButtonLeft);
  float axes[2] = {};
  m_input.getGamePadPos(0, axes, 2);
  EXPECT_FLOAT_EQ(axes[0], -1.0f);
  EXPECT_FLOAT_EQ(axes[1], 1.0f);
  int states[32] = {};
  m_input.getGamePadButtons(0, states, 32);
  EXPECT_EQ(states[kPadButtonLeft], kPressed);
  EXPECT_EQ(states[kPadButtonUp], kPressed);
}

// The menus' cursor steps on a d-pad press: a stick held over many frames must press once.
TEST_F(GameControllerTest, theLeftStickPressesTheDpadOncePerPush) {
  m_pads.injectConnected(0, true);
  frame();
  // 0.2 is too little to press, 0.8 presses. The dips to 0.45 and 0.6 still count as the same
  // push; 0.1 ends it, so 0.7 can press again.
  const float leans[] = {0.2f, 0.8f, 1.0f, 0.9f, 0.45f, 0.6f, 0.1f, 0.0f, 0.7f, 0.7f};
  std::vector<int> seen;
  for (float x : leans) {
    m_pads.injectStick(0, x, 0.0f);
    frame();
    seen.push_back(m_listener.state[0][Platform::kPadButtonRight]);
  }
  EXPECT_EQ(seen,
            (std::vector<int>{kUp, kPressed, kHeld, kHeld, kHeld, kHeld, kReleased, kUp, kPressed, kHeld}));
}
TEST_F(GameControllerTest, pauseIsReportedAsAPressEachTimeItIsPushed) {
  m_pads.injectConnected(1, true);
  frame();
  for (int i = 0; i < 2; ++i) {
    m_pads.injectButton(1, kPadButtonPause, true);
    frame();
    // The second frame with the button still down must not report again, and the frame after the
    // release makes the next push a new one.
    frame();
    m_pads.injectButton(1, kPadButtonPause, false);
    frame();
  }
  EXPECT_EQ(m_listener.pausePresses, (std::vector<int>{1, 1}));
  EXPECT_EQ(m_input.getControllerProxy()->getGamePadButtonStatus(1, kPadButtonPause), kUp) << "never polled";
}

TEST_F(GameControllerTest, oneOfTwoPadsLeavingKeepsTheOtherPolled) {
  m_pads.injectConnected(0, true);
  m_pads.injectConnected(1, true);
  frame();
  m_pads.injectConnected(0, false);
  frame();
  EXPECT_TRUE(m_input.isControllerConnected());
  m_pads.injectButton(1, kPadButtonA, true);
  frame();
  EXPECT_EQ(m_listener.state[1][kPadButtonA], kPressed);
  m_pads.injectConnected(1, false);
  frame();
  EXPECT_FALSE(m_input.isControllerConnected());
}

TEST_F(GameControllerTest, disablingControllersClearsStatesAndStopsPolling) {
  m_pads.injectConnected(0, true);
  frame();
  play({{kPadButtonA}}, kPadButtonA);
  m_input.disableControllers();
  EXPECT_TRUE(m_input.isGamePadButtonUp(0, kPadButtonA));
  // A has to go, since B beside A is reported as up anyway; with B alone, up means that polling
  // has stopped.
  m_pads.injectButton(0, kPadButtonA, false);
  m_pads.injectButton(0, kPadButtonB, true);
  frame();
  EXPECT_EQ(m_input.getControllerProxy()->getGamePadButtonStatus(0, kPadButtonB), kUp);
}

TEST_F(GameControllerTest, aFifthControllerIsNotAssigned) {
  for (int slot = 0; slot < 4; ++slot) m_pads.injectConnected(slot, true);
  frame();
  Vesk::GameControllerProxy& proxy = *m_input.getControllerProxy();
  // The four slots are taken, so controller 4 gets none and nobody is moved.
  proxy.assignUnknownController(4);
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(proxy.getJoy(slot)->controller, slot);
  // A preset index already taken by another controller falls back to the first free slot.
  m_pads.injectConnected(3, false);
  // The update has to notice that pad 3 has left before its slot is free. Controller 4 then asks
  // for index 0, finds controller 0 there and ends up in slot 3.
  frame();
  proxy.assignPresetController(4, 0);
  EXPECT_EQ(proxy.getJoy(0)->controller, 0);
  EXPECT_EQ(proxy.getJoy(3)->controller, 4);
}

}  // namespace

// The keyboard as the first game controller: SDL key events, queued the way the
// window's event loop receives them, read back through the input manager's
// controller queries, which is all the game and the menus ever look at.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/input/ControllerListener.h"
#include "framework/input/GameControllerProxy.h"
#include "framework/input/IPInputMgr.h"
#include "platform/input/Gamepads.h"
#include "platform/input/KeyboardPad.h"

namespace {

using namespace Platform;

// What getGamePadButtonStatus returns for a button. A key pressed and later let go reads pressed
// for one frame, held for the frames after it, released for one frame, then up.
constexpr int kUp = 0;
constexpr int kHeld = 1;
constexpr int kPressed = 3;
constexpr int kReleased = 4;

// Keeps the presses and the connected names; the other callbacks are ignored. The lists are never
// cleared, so a test compares all that happened since its start.
class Recorder final : public Vesk::ControllerListener {
 public:
  void onButtonHeld(int, int) override {}
  void onButtonUp(int, int) override {}
  void onButtonPressed(int, int button) override { presses.push_back(button); }
  void onButtonReleased(int, int) override {}
  void onControllerConnected(const std::string& name) override { connected.push_back(name); }

  /// Every button reported as just pressed (the pause button too), in order.
  std::vector<int> presses;
  std::vector<std::string> connected;
};

class KeyboardPadTest : public ::testing::Test {
 protected:
  // SDL's event queue must be running before a key can be pushed. The input manager is built on
  // *m_pads, so the pads come first, and the listener is set before init so that it misses nothing
  // init may report.
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    m_pads = std::make_unique<Gamepads>(Gamepads::Source::System);
    m_input = std::make_unique<Vesk::IPInputMgr>(*m_pads);
    m_input->setControllerListener(&m_recorder);
    m_input->init();
  }

  // Reverse order of SetUp: the input manager goes before the pads it was given, and SDL's event
  // queue goes last.
  void TearDown() override {
    m_input.reset();
    m_pads.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  // Only queues the event; the tests read the result after the next frame(). SDL_PushEvent returns
  // 1 when the event was queued and 0 when a filter dropped it, so a dropped key fails the test
  // here.
  void key(SDL_Keycode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = code;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  /// One frame: the window drains SDL's queue, then the input manager updates.
  void frame() {
    // The polled events are discarded here, so nothing in this loop hands them to the pads or the
    // input manager.
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    m_input->update(16);
  }

  int state(int button) const { return m_input->getControllerProxy()->getGamePadButtonStatus(0, button); }

  Recorder m_recorder;
  std::unique_ptr<Gamepads> m_pads;
  std::unique_ptr<Vesk::IPInputMgr> m_input;
};

}  // namespace

TEST_F(KeyboardPadTest, theKeyboardBecomesTheFirstControllerAtItsFirstMappedKey) {
  key(SDLK_F5, true);
  key(SDLK_F5, false);
  frame();
  EXPECT_FALSE(m_input->isControllerConnected()) << "a key that plays nothing plugs nothing in";
  EXPECT_TRUE(m_recorder.connected.empty());

  key(SDLK_SPACE, true);
  frame();
  EXPECT_TRUE(m_input->isControllerConnected());
  EXPECT_EQ(m_recorder.connected, (std::vector<std::string>{"Keyboard"}));
  EXPECT_EQ(m_pads->getName(0), "Keyboard");
  // The key that plugs the keyboard in also counts as a press in that same frame.
  EXPECT_TRUE(m_input->isGamePadButtonPressed(0, kPadButtonA));
}

TEST_F(KeyboardPadTest, eachKeyPlaysItsPadButtons) {
  struct Case {
    const char* name;
    SDL_Keycode key;
    std::vector<int> buttons;
  } cases[] = {
      {"left arrow", SDLK_LEFT, {kPadButtonLeft}},
      {"right arrow", SDLK_RIGHT, {kPadButtonRight}},
      {"up arrow", SDLK_UP, {kPadButtonUp}},
      {"down arrow", SDLK_DOWN, {kPadButtonDown}},
      {"space jumps", SDLK_SPACE, {kPadButtonA}},
      {"Z jumps", SDLK_z, {kPadButtonA}},
      {"Enter confirms", SDLK_RETURN, {kPadButtonA}},
      {"keypad Enter confirms", SDLK_KP_ENTER, {kPadButtonA}},
      {"X punches", SDLK_x, {kPadButtonX}},
      {"Escape is the back key", SDLK_ESCAPE, {kPadButtonBackKey}},
      {"R is the restart key", SDLK_r, {kPadButtonRestartKey}},
      {"Page Up", SDLK_PAGEUP, {kPadButtonLeftShoulder}},
      {"Page Down", SDLK_PAGEDOWN, {kPadButtonRightShoulder}},
  };
  const int polled[] = {kPadButtonA,
                        kPadButtonB,
                        kPadButtonX,
                        kPadButtonY,
                        kPadButtonLeft,
                        kPadButtonRight,
                        kPadButtonUp,
                        kPadButtonDown,
                        kPadButtonLeftShoulder,
                        kPadButtonRightShoulder,
                        kPadButtonRestartKey,
                        kPadButtonBackKey};
  // Each case runs a full press over four frames. On the first, all twelve polled buttons are
  // read, so a key that also moved a second button would fail. The last frame takes the button
  // back to up before the next case, as Space, Z, Enter and keypad Enter follow one another on A.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    key(c.key, true);
    frame();
    for (int button : polled) {
      const bool mapped = std::find(c.buttons.begin(), c.buttons.end(), button) != c.buttons.end();
      EXPECT_EQ(state(button), mapped ? kPressed : kUp) << "button " << button;
    }
    frame();
    for (int button : c.buttons) EXPECT_EQ(state(button), kHeld) << "button " << button;
    key(c.key, false);
    frame();
    for (int button : c.buttons) EXPECT_EQ(state(button), kReleased) << "button " << button;
    frame();
  }
  // Left and up together give (-1, 1): up is positive here, while in StickDpad's input up is a
  // negative y.
  float axes[2] = {};
  key(SDLK_LEFT, true);
  key(SDLK_UP, true);
  frame();
  m_input->getGamePadPos(0, axes, 2);
  EXPECT_EQ(axes[0], -1.0f);
  EXPECT_EQ(axes[1], 1.0f);
}

// One key, one button: Escape presses the back key once a press, and never the pause
// button or B beside it (the front end says what going back means where).
TEST_F(KeyboardPadTest, escapePressesTheBackKeyAloneOncePerPress) {
  key(SDLK_ESCAPE, true);
  frame();
  key(SDLK_ESCAPE, true, true);  // auto-repeat while held
  frame();
  frame();
  EXPECT_EQ(m_recorder.presses, (std::vector<int>{kPadButtonBackKey}));
  key(SDLK_ESCAPE, false);
  frame();
  key(SDLK_ESCAPE, true);
  frame();
  EXPECT_EQ(m_recorder.presses, (std::vector<int>{kPadButtonBackKey, kPadButtonBackKey}));
}

// Both events arrive before a single update, yet they must not cancel out: the press is shown for
// one frame and the release is put off to the next, so the button reads pressed, released, up and
// is never held.
TEST_F(KeyboardPadTest, aTapShorterThanAFrameIsPressedForOneFrame) {
  key(SDLK_SPACE, true);
  key(SDLK_SPACE, false);
  frame();
  EXPECT_EQ(state(kPadButtonA), kPressed);
  frame();
  EXPECT_EQ(state(kPadButtonA), kReleased);
  frame();
  EXPECT_EQ(state(kPadButtonA), kUp);
}

// Space and Z share button A. Letting one go must not release it; the release comes with the last
// key.
TEST_F(KeyboardPadTest, aButtonStaysDownWhileAnyOfItsKeysIsHeld) {
  key(SDLK_SPACE, true);
  key(SDLK_z, true);
  frame();
  key(SDLK_SPACE, false);
  frame();
  EXPECT_EQ(state(kPadButtonA), kHeld) << "Z still holds the jump";
  key(SDLK_z, false);
  frame();
  EXPECT_EQ(state(kPadButtonA), kReleased);
}

TEST_F(KeyboardPadTest, losingTheFocusReleasesEveryKey) {
  key(SDLK_x, true);
  frame();
  // No key-up is queued for X: a window without the focus does not receive it, so the focus event
  // alone has to let the key go.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  frame();
  EXPECT_EQ(state(kPadButtonX), kReleased);
}

TEST_F(KeyboardPadTest, theLastDeviceIsTheOneThatPressedLast) {
  EXPECT_EQ(m_input->getLastDevice(), Vesk::InputDevice::None);
  key(SDLK_SPACE, true);
  frame();
  EXPECT_EQ(m_input->getLastDevice(), Vesk::InputDevice::Keyboard);
  frame();
  EXPECT_EQ(m_input->getLastDevice(), Vesk::InputDevice::Keyboard) << "a key held is still the keyboard";

  // Slot 0 already belongs to the keyboard, so the pad is plugged into slot 1.
  m_pads->injectConnected(1, true);
  m_pads->injectButton(1, kPadButtonA, true);
  frame();
  EXPECT_EQ(m_input->getLastDevice(), Vesk::InputDevice::Pad);

  key(SDLK_SPACE, false);
  frame();
  EXPECT_EQ(m_input->getLastDevice(), Vesk::InputDevice::Pad) << "a key let go is no press";
  m_pads->injectKey(Platform::KeyboardPad::keyCodeOf("x"), true);
  frame();
  EXPECT_EQ(m_input->getLastDevice(), Vesk::InputDevice::Keyboard) << "a typed key counts as the keyboard";
}

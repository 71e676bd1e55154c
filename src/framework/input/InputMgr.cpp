/*
 * Turns touches that arrive between frames into a per-frame input state, and passes controller
 * queries on to the proxy. The touch entry points convert a point, store it in the m_entered
 * fields and tell the listener at once; update() later moves the current touch to the previous one
 * and copies those fields in. Touch queries read the copied state, not the m_entered fields. The
 * hold decides which touches the listener hears, yet the ones it blocks are still recorded for
 * polling.
 */
#include "framework/input/InputMgr.h"

#include <limits>
#include <utility>

#include "framework/Assert.h"
#include "framework/device/DeviceMgr.h"
#include "framework/device/LogicalScreen.h"
#include "framework/input/GameControllerProxy.h"
#include "framework/input/TouchScreenListener.h"
#include "framework/time/TimeMgr.h"
#include "platform/Log.h"

namespace Vesk {
namespace {

InputMgr* s_singleton = nullptr;

// A first release has nothing to pair with, whatever the clock says.
constexpr int64_t kNoRelease = std::numeric_limits<int64_t>::min();
constexpr int64_t kDoubleTapMs = 500;

}  // namespace

InputMgr::InputMgr() : m_lastReleaseTime(kNoRelease) { s_singleton = this; }

InputMgr::~InputMgr() {
  m_controllerProxy.reset();
  // A manager created later has taken the slot; destroying this one must not empty it.
  if (s_singleton == this) s_singleton = nullptr;
}

InputMgr* InputMgr::getSingleton() {
  VESK_ASSERT_TEXT(s_singleton, "singleton");
  return s_singleton;
}

InputMgr* InputMgr::findSingleton() { return s_singleton; }

void InputMgr::setControllerProxy(std::unique_ptr<GameControllerProxy> proxy) {
  m_controllerProxy = std::move(proxy);
}

// ---- touches ------------------------------------------------------------------

void InputMgr::convert(int x, int y, int32_t* outX, int32_t* outY) const {
  // Takes off the viewport's origin, then scales to logical units: with scale 1, origin 100,
  // viewport width 1000 and logical width 500, x 300 gives (300 - 100) * 0.5 = 100. The viewport
  // must not be 0 wide or high, as both are divisors.
  DeviceMgr* device = DeviceMgr::getSingleton();
  const float vx = static_cast<float>(device->getViewportX());
  const float vy = static_cast<float>(device->getViewportY());
  const float vw = static_cast<float>(device->getViewportWidth());
  const float vh = static_cast<float>(device->getViewportHeight());
  const float s = device->getContentScale();
  const float width = static_cast<float>(getLogicalScreenWidth());
  const float height = static_cast<float>(getLogicalScreenHeight());
  // The globals hold the short side first once the shell set the swap flag.
  const float kx = s * (m_axisSwap ? height : width) / vw;
  const float ky = s * (m_axisSwap ? width : height) / vh;
  *outX = static_cast<int32_t>((static_cast<float>(x) - vx) * kx);
  *outY = static_cast<int32_t>((static_cast<float>(y) - vy) * ky);
}

void InputMgr::touchBegan(int x, int y) {
  convert(x, y, &m_enteredTouchX, &m_enteredTouchY);
  m_enteredTouching = true;
  m_lastDevice = InputDevice::Touch;
  // a box over the game takes the touch: the game hears neither its start nor its end (a touch
  // that answered one has ended: this one is new); a box that went since the last update was
  // still on screen when this touch began
  m_touchBeganUnderAlert = m_hold.isHeldThisFrame();
  if (m_touchListener && !m_touchBeganUnderAlert)
    m_touchListener->touchBegan(static_cast<int16_t>(m_enteredTouchX), static_cast<int16_t>(m_enteredTouchY));
}

void InputMgr::touchMoved(int previousX, int previousY, int x, int y) {
  convert(x, y, &m_enteredTouchX, &m_enteredTouchY);
  int32_t px = 0;
  int32_t py = 0;
  convert(previousX, previousY, &px, &py);
  m_enteredTouching = true;
  // A box that opens in mid-touch silences the moves, but the end is still delivered, so the
  // listener can finish the touch it heard begin.
  if (m_touchListener && !m_hold.isHeld() && !m_touchBeganUnderAlert) {
    m_touchListener->touchMoved(static_cast<int16_t>(px), static_cast<int16_t>(py),
                                static_cast<int16_t>(m_enteredTouchX), static_cast<int16_t>(m_enteredTouchY));
  }
}

void InputMgr::touchEnded(int x, int y) {
  // When a touch begins and ends between two updates, update() finds this false both times, so
  // polling code misses a touch the listener may have heard.
  m_enteredTouching = false;
  const bool underAlert = std::exchange(m_touchBeganUnderAlert, false);
  if (!m_touchListener || underAlert) return;
  convert(x, y, &m_enteredTouchX, &m_enteredTouchY);
  m_touchListener->touchEnded(static_cast<int16_t>(m_enteredTouchX), static_cast<int16_t>(m_enteredTouchY));
}

void InputMgr::touchCancelled(int x, int y) {
  m_enteredTouching = false;
  const bool underAlert = std::exchange(m_touchBeganUnderAlert, false);
  if (!m_touchListener || underAlert) return;
  int32_t cx = 0;
  int32_t cy = 0;
  convert(x, y, &cx, &cy);
  m_touchListener->touchEnded(static_cast<int16_t>(cx), static_cast<int16_t>(cy));
}

// ---- frame ----------------------------------------------------------------------

void InputMgr::init() {
  // The m_entered fields are left alone, so a finger still down shows up as a new touch at the
  // next update.
  m_touchX = m_touchY = 0;
  m_touching = false;
  m_previousTouchX = m_previousTouchY = 0;
  m_previousTouching = false;
  m_doubleTap = false;
  m_countdown = 0;
  if (m_controllerProxy) m_controllerProxy->start();
}

int InputMgr::update(int64_t stepMs) {
  --m_countdown;
  for (int i = 0; i < 3; ++i) {
    if (m_previousButtons[i] != m_buttons[i]) {
      Platform::logLine("INPUT", "Changed from %0xd -> %0xd", m_previousButtons[i], m_buttons[i]);
    }
    m_previousButtons[i] = m_buttons[i];
  }
  m_previousKeys = m_keys;

  m_previousTouchX = m_touchX;
  m_previousTouchY = m_touchY;
  m_previousTouching = m_touching;
  m_touchX = static_cast<int16_t>(m_enteredTouchX);
  m_touchY = static_cast<int16_t>(m_enteredTouchY);
  m_touching = m_enteredTouching;

  m_doubleTap = false;
  if (m_previousTouching && !m_touching) {
    const int64_t t = TimeMgr::getSingleton()->getTimeMs();
    // kNoRelease is tested before the subtraction, which would overflow with it. Releases at 1000
    // and 1500 ms make a double tap, at 1000 and 1501 not; a third at 1900 pairs with the one
    // before it, as each release becomes the next one's partner.
    if (t >= 1 && m_lastReleaseTime != kNoRelease && t - m_lastReleaseTime <= kDoubleTapMs)
      m_doubleTap = true;
    m_lastReleaseTime = t;
  }

  if (m_controllerProxy) {
    m_controllerProxy->pollConnections();
    if (m_controllerConnected && m_controllersEnabled) m_controllerProxy->updateInputState();
  }

  m_inputClock += stepMs;
  // Press and release are stamped with the summed steps, not with TimeMgr's time. The hold
  // duration is 0 in the first frame, grows by stepMs after that and keeps its last value once the
  // touch ends.
  if (m_touching && !m_previousTouching) m_touchStartTime = m_inputClock;
  if (!m_touching && m_previousTouching) m_touchReleaseTime = m_inputClock;
  if (m_touching) m_touchHoldDuration = m_inputClock - m_touchStartTime;
  // Last, because the hold reads this frame's touch and button states to see which presses have
  // ended.
  m_hold.update();
  return -1;
}

// ---- queries ----------------------------------------------------------------------

void InputMgr::clearTouch() {
  // A finger still down counts as a new touch at the next update, and its hold time starts again;
  // if it lifts before then, no release is seen.
  m_touching = false;
  m_previousTouching = false;
}

bool InputMgr::getTouch(int16_t* x, int16_t* y) const {
  *x = m_touchX;
  *y = m_touchY;
  return m_touching;
}

bool InputMgr::getPreviousTouch(int16_t* x, int16_t* y) const {
  *x = m_previousTouchX;
  *y = m_previousTouchY;
  return m_previousTouching;
}

bool InputMgr::isButtonDown(int index) const {
  if (index < 0 || index >= 96) return false;
  // Index 70 is bit 6 of word 2.
  return ((m_buttons[index / 32] >> (index % 32)) & 1u) != 0;
}

bool InputMgr::wasButtonDown(int index) const {
  if (index < 0 || index >= 96) return false;
  return ((m_previousButtons[index / 32] >> (index % 32)) & 1u) != 0;
}

// ---- game controllers ------------------------------------------------------------

void InputMgr::getGamePadPos(int controller, float* values, int count) const {
  if (m_controllerProxy) {
    m_controllerProxy->getGamePadPos(controller, values, count);
  } else {
    for (int i = 0; i < count && i < 2; ++i) values[i] = 0.0f;
  }
}

void InputMgr::getGamePadButtons(int controller, int* values, int count) const {
  if (m_controllerProxy) {
    m_controllerProxy->getGamePadButtons(controller, values, count);
  } else {
    for (int i = 0; i < count && i < JOY::kButtonCount; ++i) values[i] = 0;
  }
}

int InputMgr::gamePadButtonStatus(int controller, int button) const {
  return m_controllerProxy ? m_controllerProxy->getGamePadButtonStatus(controller, button) : 0;
}

// State 3 does not count as held: a button reads pressed for its first frame and held after that.
bool InputMgr::isGamePadButtonHeld(int controller, int button) const {
  return gamePadButtonStatus(controller, button) == 1;
}
bool InputMgr::isGamePadButtonUp(int controller, int button) const {
  return gamePadButtonStatus(controller, button) == 0;
}
bool InputMgr::isGamePadButtonPressed(int controller, int button) const {
  return gamePadButtonStatus(controller, button) == 3;
}
bool InputMgr::isGamePadButtonReleased(int controller, int button) const {
  return gamePadButtonStatus(controller, button) == 4;
}

void InputMgr::disableControllers() {
  // No member sets this back to true. The states are zeroed because updateInputState no longer
  // runs, and a button at 1 would stay held.
  m_controllersEnabled = false;
  if (m_controllerConnected && m_controllerProxy) m_controllerProxy->resetButtonsStatus();
}

}  // namespace Vesk

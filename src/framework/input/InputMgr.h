#pragma once
// InputMgr: the framework's single point of contact for player input. It keeps
// one touch pointer (this frame's and the previous frame's position and touching
// flag, hold duration, double tap), a 16-bit key mask and a 96-bit button set
// with their previous values, and the game controllers reached through the
// controller proxy.
//
// The shell hands every touch to the touch entry points at once, in view
// coordinates; they convert the point to logical coordinates (the device
// manager's letterboxed viewport and the logical-screen globals), record it in
// process-wide touch globals and call the touch listener at once. Once per
// frame update() turns the recorded touch into the frame's state.
//
// It owns the input's hold (InputHold): while a box over the game holds the input, or a press
// that answered one is still down, the menus and the input listeners leave the input alone.
//
// One per process (getSingleton asserts "singleton" when none exists).

#include <cstdint>
#include <memory>

#include "framework/input/InputHold.h"

namespace Vesk {

class TouchScreenListener;
class ControllerListener;
class GameControllerProxy;

/// The kind of device a player used last: hints on screen name its buttons or keys.
enum class InputDevice { None, Touch, Keyboard, Pad };

class InputMgr {
 public:
  /// Registers the new manager as the singleton.
  InputMgr();
  /// Clears the singleton slot and drops the controller proxy.
  virtual ~InputMgr();
  InputMgr(const InputMgr&) = delete;
  InputMgr& operator=(const InputMgr&) = delete;

  /// The manager; stops with the assertion "singleton" when there is none.
  static InputMgr* getSingleton();
  /// The manager, or null when there is none (for services that may run without input).
  static InputMgr* findSingleton();

  // ---- touch entry points (view coordinates, truncated to integers) -------------
  void touchBegan(int x, int y);
  void touchMoved(int previousX, int previousY, int x, int y);
  /// Clears the touching flag; with a listener also records the point and tells it.
  void touchEnded(int x, int y);
  /// Clears the touching flag; with a listener tells it touchEnded, the recorded point unchanged.
  void touchCancelled(int x, int y);

  // ---- frame ---------------------------------------------------------------------
  /// Clears both frames' touch, the double tap and the countdown; starts controller support.
  virtual void init();
  virtual void terminate() {}
  /// Once per frame, after the state executed and painted: the recorded touch becomes this
  /// frame's, double taps are detected, the controllers polled and the hold updated. stepMs
  /// advances the input clock. Returns -1.
  virtual int update(int64_t stepMs);

  // ---- touch queries -------------------------------------------------------------
  virtual void clearTouch();
  virtual int64_t getTouchDuration() const { return m_touchHoldDuration; }
  virtual int64_t getTouchReleaseTime() const { return m_touchReleaseTime; }
  /// This frame's position; returns touching.
  virtual bool getTouch(int16_t* x, int16_t* y) const;
  virtual bool isTouching() const { return m_touching; }
  /// The previous frame's position; returns previous touching.
  virtual bool getPreviousTouch(int16_t* x, int16_t* y) const;
  virtual bool wasTouching() const { return m_previousTouching; }
  virtual bool wasNotTouching() const { return !m_previousTouching; }
  /// True for the one frame in which a second release came within 500 ms of the first.
  virtual bool isDoubleTap() const { return m_doubleTap; }

  // ---- keys and buttons (no producer on this platform: they stay 0) -------------
  virtual bool isKeyDown(uint16_t mask) const { return (mask & m_keys) != 0; }
  virtual uint16_t getKeys() const { return m_keys; }
  virtual bool wasKeyDown(uint16_t mask) const { return (mask & m_previousKeys) != 0; }
  virtual uint16_t getPreviousKeys() const { return m_previousKeys; }
  virtual uint16_t getPreviousKeysUp() const { return static_cast<uint16_t>(~m_previousKeys); }
  virtual uint16_t getPressedKeys() const { return static_cast<uint16_t>(m_keys & ~m_previousKeys); }
  virtual uint16_t getReleasedKeys() const { return static_cast<uint16_t>(m_previousKeys & ~m_keys); }
  /// Bit index 0..95 of the button set.
  virtual bool isButtonDown(int index) const;
  virtual bool wasButtonDown(int index) const;
  virtual float getButtonValue(int index) const { return isButtonDown(index) ? 1.0f : 0.0f; }
  virtual float getPreviousButtonValue(int index) const { return wasButtonDown(index) ? 1.0f : 0.0f; }
  virtual bool isCountdownRunning() const { return m_countdown > 0; }

  // ---- game controllers --------------------------------------------------------
  virtual bool isControllerConnected() const { return m_controllerConnected; }
  virtual void getGamePadPos(int controller, float* values, int count) const;
  virtual void getGamePadButtons(int controller, int* values, int count) const;
  virtual bool isGamePadButtonHeld(int controller, int button) const;
  virtual bool isGamePadButtonUp(int controller, int button) const;
  virtual bool isGamePadButtonPressed(int controller, int button) const;
  virtual bool isGamePadButtonReleased(int controller, int button) const;
  /// Stops controller polling; the states of connected controllers become 0.
  virtual void disableControllers();

  // ---- listeners and shared flags (not owned) -------------------------------------
  void setTouchListener(TouchScreenListener* listener) { m_touchListener = listener; }
  TouchScreenListener* getTouchListener() const { return m_touchListener; }
  void setControllerListener(ControllerListener* listener) { m_controllerListener = listener; }
  ControllerListener* getControllerListener() const { return m_controllerListener; }
  /// Set by the shell when the logical-size globals hold the short side first.
  void setAxisSwap(bool swap) { m_axisSwap = swap; }
  bool getAxisSwap() const { return m_axisSwap; }
  bool areControllersEnabled() const { return m_controllersEnabled; }
  /// Who holds the input: the alert box, the notices, the prompts ask it for a hold by name.
  InputHold& getHold() { return m_hold; }
  const InputHold& getHold() const { return m_hold; }
  /// The input is held (InputHold::isHolding): the menus' buttons, the cursor and whatever polls
  /// the input leave it alone; the touch listener hears no touch begun while a box holds (nor in
  /// the frame it went), and the controller listener no press nor held button (the ends of those
  /// they heard still come).
  bool isModalAlertShowing() const { return m_hold.isHolding(); }
  /// The front end's controller cursor location; the input manager only holds it.
  void setCursor(void* cursor) { m_cursor = cursor; }
  void* getCursor() const { return m_cursor; }
  void setCountdown(int32_t countdown) { m_countdown = countdown; }
  int32_t getCountdown() const { return m_countdown; }
  /// Written by the controller proxy.
  void setControllerConnected(bool connected) { m_controllerConnected = connected; }
  /// The device of the last press: a touch or a click, a key, a controller's button (None before any).
  InputDevice getLastDevice() const { return m_lastDevice; }
  /// The device used last is one of keys (the keyboard or a pad): the boxes show their
  /// highlight and the names of their keys.
  bool isKeyDeviceLast() const {
    return m_lastDevice == InputDevice::Keyboard || m_lastDevice == InputDevice::Pad;
  }
  /// Written by the touch entry points and the controller proxy.
  void setLastDevice(InputDevice device) { m_lastDevice = device; }
  GameControllerProxy* getControllerProxy() const { return m_controllerProxy.get(); }

 protected:
  /// The platform class gives the manager its controller proxy.
  void setControllerProxy(std::unique_ptr<GameControllerProxy> proxy);

 private:
  void convert(int x, int y, int32_t* outX, int32_t* outY) const;
  int gamePadButtonStatus(int controller, int button) const;

  TouchScreenListener* m_touchListener = nullptr;
  ControllerListener* m_controllerListener = nullptr;
  int64_t m_touchHoldDuration = 0;
  int64_t m_touchStartTime = 0;
  int64_t m_touchReleaseTime = 0;
  int64_t m_inputClock = 0;
  bool m_axisSwap = false;
  bool m_controllersEnabled = true;
  InputHold m_hold{*this};
  /// The current touch began while a box held the input: the listener hears none of it.
  bool m_touchBeganUnderAlert = false;
  void* m_cursor = nullptr;
  uint32_t m_buttons[3] = {0, 0, 0};
  uint32_t m_previousButtons[3] = {0, 0, 0};
  int32_t m_countdown = 0;
  uint16_t m_keys = 0;
  uint16_t m_previousKeys = 0;
  // the touch as the entry points last left it, taken over by the next update
  int32_t m_enteredTouchX = 0;
  int32_t m_enteredTouchY = 0;
  bool m_enteredTouching = false;
  int16_t m_touchX = 0;
  int16_t m_touchY = 0;
  bool m_touching = false;
  int16_t m_previousTouchX = 0;
  int16_t m_previousTouchY = 0;
  bool m_previousTouching = false;
  /// Time-manager milliseconds of the last release; kNoRelease before the first one.
  int64_t m_lastReleaseTime;
  bool m_doubleTap = false;
  bool m_controllerConnected = false;
  InputDevice m_lastDevice = InputDevice::None;
  std::unique_ptr<GameControllerProxy> m_controllerProxy;
};

}  // namespace Vesk

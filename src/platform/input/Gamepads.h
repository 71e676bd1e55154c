#pragma once
// Gamepads: up to four game controllers in player slots 0..3.
//
// Supports: SDL game controllers (anything SDL maps to the standard layout),
// opened into the first free slot and polled once per frame by poll(); the
// d-pad, A, B, X, Y, both shoulders and Start (the pause button), and the left
// stick, which plays the d-pad (see StickDpad: a dead zone, one press per push).
// Connection and disconnection are found by polling, so they do not depend on
// who runs the window's event loop. Not supported: the right stick, triggers,
// rumble, more than four controllers (a fifth is left closed).
//
// The keyboard plays a controller in slot 0 (see KeyboardPad): the slot counts
// as connected from the first mapped key pressed on, and its buttons are down
// when a key or a controller in that slot holds them down. Only the System
// source reads the real keyboard; injectKey types on it whatever the source.
//
// Scripted replays drive a virtual pad per slot through injectConnected,
// injectButton and injectStick; a slot is connected while it holds a controller or its virtual
// pad is plugged in, and a button is down when either holds it down.
//
// Button numbers are the framework's: A 0, B 1, X 2, Y 3, pause 7, d-pad left 8,
// right 9, up 10, down 11, left shoulder 16, right shoulder 17; 18 and 19 are the keyboard's
// restart and back keys, which no controller has (see KeyboardPad).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/StickDpad.h"

namespace Platform {

class KeyboardPad;

inline constexpr int kPadButtonA = 0;
inline constexpr int kPadButtonB = 1;
inline constexpr int kPadButtonX = 2;
inline constexpr int kPadButtonY = 3;
inline constexpr int kPadButtonPause = 7;
inline constexpr int kPadButtonLeft = 8;
inline constexpr int kPadButtonRight = 9;
inline constexpr int kPadButtonUp = 10;
inline constexpr int kPadButtonDown = 11;
inline constexpr int kPadButtonLeftShoulder = 16;
inline constexpr int kPadButtonRightShoulder = 17;
inline constexpr int kPadButtonRestartKey = 18;
inline constexpr int kPadButtonBackKey = 19;

/// What made the latest new press of a button.
enum class PressSource { None, Keyboard, Controller };

/// A slot gained or lost its controller.
struct GamepadEvent {
  enum class Kind { Connected, Disconnected };
  Kind kind = Kind::Connected;
  int slot = 0;
  /// The controller's vendor or product name ("Virtual pad" for an injected one).
  std::string name;
};

class Gamepads final {
 public:
  static constexpr int kSlots = 4;

  enum class Source {
    /// SDL game controllers and the keyboard, plus the virtual pads.
    System,
    /// Only the virtual pads (tests, headless replays without controller support).
    VirtualOnly,
  };

  explicit Gamepads(Source source = Source::System);
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  /// Once per frame: reads every open controller and the keyboard, and notices controllers
  /// plugged in or out.
  void poll();
  /// Connection changes since the last call, in the order they happened.
  std::vector<GamepadEvent> takeEvents();

  bool isConnected(int slot) const;
  /// Raw state of a button (framework numbers; pause included).
  bool isButtonDown(int slot, int button) const;
  /// D-pad as axes: x -1 (left) .. 1 (right), y -1 (down) .. 1 (up).
  float getDpadX(int slot) const;
  float getDpadY(int slot) const;
  /// Pause presses since the last call for that slot.
  int takePausePresses(int slot);
  /// What made the latest new press since the last call (None: no new press); the virtual
  /// pads count as controllers.
  PressSource takePressSource();
  std::string getName(int slot) const;

  /// Plugs the slot's virtual pad in or out.
  void injectConnected(int slot, bool connected);
  /// Presses or releases a button of the slot's virtual pad (ignored while it is unplugged).
  void injectButton(int slot, int button, bool pressed);
  /// Leans the left stick of the slot's virtual pad (SDL's axes: x -1 left .. 1 right,
  /// y -1 up .. 1 down; ignored while it is unplugged). It plays the d-pad.
  void injectStick(int slot, float x, float y);

  /// Presses or releases a key (an SDL key code) as if typed on the keyboard; for
  /// scripted replays, whatever the source.
  void injectKey(int32_t keyCode, bool pressed);

  /// The keyboard's pad (the System source reads the real keyboard into it).
  KeyboardPad* getKeyboard() { return m_keyboard.get(); }

 private:
  struct Slot {
    void* controller = nullptr;  // SDL_GameController*
    int32_t instanceId = -1;
    std::string name;
    uint32_t realButtons = 0;
    StickDpad realStick;
    bool virtualConnected = false;
    uint32_t virtualButtons = 0;
    StickDpad virtualStick;
    bool keyboardConnected = false;
    uint32_t keyboardButtons = 0;
    int pausePresses = 0;
  };

  bool isValidSlot(int slot) const { return slot >= 0 && slot < kSlots; }
  uint32_t buttonsOf(const Slot& slot) const {
    return slot.realButtons | slot.virtualButtons | slot.virtualStick.held() | slot.keyboardButtons;
  }
  bool slotConnected(const Slot& slot) const {
    return slot.controller != nullptr || slot.virtualConnected || slot.keyboardConnected;
  }
  void setButtons(Slot& slot, uint32_t real, uint32_t virtualPad);
  void setKeyboardButtons(Slot& slot, uint32_t keyboard);
  void pollKeyboard();
  void openNewControllers();
  void closeSlot(int index);

  bool m_useSystem = false;
  std::unique_ptr<KeyboardPad> m_keyboard;
  bool m_watchingEvents = false;
  std::array<Slot, kSlots> m_slots;
  std::vector<GamepadEvent> m_events;
  PressSource m_pressSource = PressSource::None;
};

}  // namespace Platform

#pragma once
// Game-controller support of the input manager: assigns up to four controllers
// of Platform::Gamepads to four player slots (JOY) and, once per frame, turns
// their raw button flags into per-button states reported to the input manager's
// controller listener.
//
// Button states: 0 up, 3 just pressed, 1 held, 4 just released. Button numbers:
// A 0, B 1, X 2, Y 3, pause 7 (reported as a press only), d-pad left 8, right 9,
// up 10, down 11, left shoulder 16, right shoulder 17, the keyboard's restart key
// 18 and back key 19 (PadButton names them); others stay 0.
//
// A controller is identified by its Platform::Gamepads slot, which is also its
// preset player index.

#include <array>
#include <memory>
#include <string>

namespace Platform {
class Gamepads;
}

namespace Vesk {

class InputMgr;

/// One player slot.
class JOY final {
 public:
  static constexpr int kButtonCount = 32;

  /// The state of a button (0 for numbers outside 0..31).
  int getButton(int button) const { return (button >= 0 && button < kButtonCount) ? buttons[button] : 0; }
  bool hasController() const { return controller >= 0; }

  std::array<int, kButtonCount> buttons{};
  /// 0: d-pad x, 1: d-pad y (each -1..1).
  std::array<float, 2> axes{};
  /// The assigned controller (a Gamepads slot), -1 for none.
  int controller = -1;
};

class GameControllerProxy final {
 public:
  static constexpr int kSlots = 4;
  static constexpr int kPauseButton = 7;

  GameControllerProxy(InputMgr& inputMgr, Platform::Gamepads& pads);
  GameControllerProxy(const GameControllerProxy&) = delete;
  GameControllerProxy& operator=(const GameControllerProxy&) = delete;

  /// Assigns the controllers already connected: those with a player index first.
  void start();
  /// Once per frame: polls the pads, handles connections and disconnections and
  /// delivers pause presses. Runs whether or not a controller is connected.
  void pollConnections();
  /// Once per frame while a controller is connected and controllers are enabled.
  void updateInputState();
  /// Every slot with a controller: all states := 0.
  void resetButtonsStatus();

  void gameControllerDidConnect(int controller, const std::string& vendorName);
  void gameControllerDidDisconnect(int controller, const std::string& vendorName);
  void assignUnknownController(int controller);
  void assignPresetController(int controller, int index);

  /// Copies the first count axes of that slot (count at most 2).
  void getGamePadPos(int player, float* values, int count) const;
  /// Copies the first count button states of that slot (count at most 32).
  void getGamePadButtons(int player, int* values, int count) const;
  /// The state of that button; 0 for button -1, an empty slot or numbers out of range.
  int getGamePadButtonStatus(int player, int button) const;

  /// True when any slot holds a controller.
  bool anySlotHoldsController() const;
  /// The slot, or null while it is an empty marker.
  const JOY* getJoy(int player) const;

 private:
  JOY& joyAt(int index);
  void takeController(int slot, int controller);

  InputMgr& m_inputMgr;
  Platform::Gamepads& m_pads;
  std::array<std::unique_ptr<JOY>, kSlots> m_joys;
  JOY* m_defaultJoy = nullptr;
};

}  // namespace Vesk

#pragma once
// Told of game-controller events: every button of every assigned controller is
// reported once per frame in its state (up, just pressed, held, just released);
// the pause button (7) arrives as a press only, each time it is pushed.

#include <string>

namespace Vesk {

class ControllerListener {
 public:
  virtual ~ControllerListener() = default;
  /// Two notifications the controller proxy never sends.
  virtual void onControllerReserved1() {}
  virtual void onControllerReserved2() {}
  virtual void onButtonHeld(int player, int button) = 0;
  virtual void onButtonUp(int player, int button) = 0;
  virtual void onButtonPressed(int player, int button) = 0;
  virtual void onButtonReleased(int player, int button) = 0;
  /// A controller was connected; vendorName is UTF-8.
  virtual void onControllerConnected(const std::string& vendorName) = 0;
};

}  // namespace Vesk

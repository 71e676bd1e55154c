#pragma once
// PadButton: the numbers of a game controller's buttons as the input manager and
// its controller listener report them. The keyboard plays them too (the platform's
// keyboard pad), so a keyboard player's keys arrive under these numbers.

#include "platform/input/Gamepads.h"

namespace Vesk {

struct PadButton {
  static constexpr int kA = Platform::kPadButtonA;
  static constexpr int kB = Platform::kPadButtonB;
  static constexpr int kX = Platform::kPadButtonX;
  static constexpr int kY = Platform::kPadButtonY;
  /// Reported as a press only, each time it is pushed.
  static constexpr int kPause = Platform::kPadButtonPause;
  static constexpr int kLeft = Platform::kPadButtonLeft;
  static constexpr int kRight = Platform::kPadButtonRight;
  static constexpr int kUp = Platform::kPadButtonUp;
  static constexpr int kDown = Platform::kPadButtonDown;
  static constexpr int kLeftShoulder = Platform::kPadButtonLeftShoulder;
  static constexpr int kRightShoulder = Platform::kPadButtonRightShoulder;
  /// The keyboard's restart key: no controller has it; it restarts when held for a moment.
  static constexpr int kRestartKey = Platform::kPadButtonRestartKey;
  /// The keyboard's back key (Escape): no controller has it; it pauses or resumes in a
  /// level and goes back in the menus, where it answers for the buttons hinted with B.
  static constexpr int kBack = Platform::kPadButtonBackKey;
};

}  // namespace Vesk

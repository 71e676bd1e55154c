#pragma once
// The state the game lives in after the splash: one colour, for ever. It is the
// input manager's touch and controller listener while it exists and logs what
// reaches it ("INPUT: touch began 512 384", "INPUT: player 0 pressed button 0"),
// which is how a replayed script is checked from outside the process.

#include "framework/input/ControllerListener.h"
#include "framework/input/TouchScreenListener.h"
#include "frontend/states/PlainColourState.h"

class IdleState final : public PlainColourState,
                        public Vesk::TouchScreenListener,
                        public Vesk::ControllerListener {
 public:
  /// Near black.
  static constexpr Colour kColour{8, 8, 8};
  static constexpr int16_t kId = 0;

  /// Becomes the input manager's touch and controller listener.
  IdleState();
  /// Stops listening (when still the listener).
  ~IdleState() override;

  void touchBegan(int16_t x, int16_t y) override;
  void touchMoved(int16_t previousX, int16_t previousY, int16_t x, int16_t y) override;
  void touchEnded(int16_t x, int16_t y) override;

  /// Held and up arrive for every button every frame: only changes are logged.
  void onButtonHeld(int player, int button) override {}
  void onButtonUp(int player, int button) override {}
  void onButtonPressed(int player, int button) override;
  void onButtonReleased(int player, int button) override;
  void onControllerConnected(const std::string& vendorName) override;
};

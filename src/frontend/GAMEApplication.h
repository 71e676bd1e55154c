#pragma once
// GAMEApplication: the game's application object. It supplies the game states by
// id (1: the first state, 0: the state the game then lives in), clamps the frame
// step to 16..100 ms and forwards pause and resume to the current state.

#include <memory>
#include <string>

#include "framework/app/Application.h"

class GAMEApplication final : public Vesk::Application {
 public:
  static constexpr int32_t kMinimumStepMs = 16;
  static constexpr int32_t kMaximumStepMs = 100;

  /// Drives the given managers (not owned; they outlive the application), takes the
  /// current Graphic (may be none yet), copies the device manager's logical size into
  /// the logical-screen globals and sets the step clamp.
  explicit GAMEApplication(Vesk::ApplicationServices& services);
  /// Deletes the current state (the base destructor does).
  ~GAMEApplication() override = default;

  /// Application::init, then: frames do not clear the screen; first state id 1.
  void init() override;
  /// State 1: SplashState; state 0: IdleState; any other id: none.
  std::unique_ptr<Vesk::GameState> createGameState(int16_t stateId) override;
  std::string getName() const override { return "TQ1"; }
};

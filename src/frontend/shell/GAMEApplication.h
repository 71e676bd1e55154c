#pragma once
// GAMEApplication: the game's application object. It supplies the game states by
// id (1: the first state, 0: the state the game then lives in), clamps the frame
// step to 16..100 ms, and drives the score, cross-promotion and save-slot
// services with the application's pause and resume: the first resume starts the
// score and cross-promotion services, every later one also looks for save slots
// changed elsewhere.
//
// Its alert box wears the menus' look (AlertPlate).
//
// The score manager must exist when the application is made; the cross-promotion
// manager may not (small devices have none).

#include <memory>
#include <string>

#include "frontend/menus/AlertPlate.h"
#include "frontend/shell/IPApplication.h"
#include "frontend/states/PlayOptions.h"

class GAMEApplication final : public Vesk::IPApplication {
 public:
  static constexpr int32_t kMinimumStepMs = 16;
  static constexpr int32_t kMaximumStepMs = 100;

  /// Drives the given managers (not owned; they outlive the application); gives the
  /// score manager the game's achievements table; takes the current Graphic (may be
  /// none yet); copies the device manager's logical size into the logical-screen
  /// globals and sets the step clamp. The main game state is made with the play options.
  explicit GAMEApplication(Vesk::ApplicationServices& services, PlayOptions playOptions = {});
  /// The alert box takes back its look first.
  ~GAMEApplication() override;

  /// Application::init, then: frames do not clear the screen; first state id 1.
  void init() override;
  /// State 1: GameStateLaunch; state 0: MainGameState; any other id: none.
  std::unique_ptr<Vesk::GameState> createGameState(int16_t stateId) override;
  /// The logical-screen globals follow the device manager again.
  void onScreenChanged() override;
  /// Application::pause, then the score and cross-promotion services.
  void pause() override;
  /// Application::resume; the save slots are refreshed from the second resume on; the
  /// first resume starts the score and cross-promotion services; every resume resumes them.
  void resume() override;
  std::string getName() const override { return "TQ1"; }

  bool isFirstResume() const { return m_firstResume; }

 private:
  const PlayOptions m_playOptions;
  std::unique_ptr<AlertPlate> m_alertPlate;
  bool m_firstResume = true;
};

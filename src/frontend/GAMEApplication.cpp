/*
 * Wires the services and step limits, then hands out the two front-end states by id, with the
 * splash chosen as the first.
 */
#include "frontend/GAMEApplication.h"

#include "framework/graphics/Graphic.h"
#include "frontend/IdleState.h"
#include "frontend/ScreenMetrics.h"
#include "frontend/SplashState.h"

GAMEApplication::GAMEApplication(Vesk::ApplicationServices& services) {
  setServices(services);
  // Without a current Graphic none is set here, so init checks again before it changes the clear
  // flag.
  if (Vesk::Graphic* graphic = Vesk::Graphic::getCurrentGraphic()) setGraphic(graphic);
  refreshLogicalScreenSize();
  setStepClamp(kMinimumStepMs, kMaximumStepMs);
}

void GAMEApplication::init() {
  Vesk::Application::init();
  if (Vesk::Graphic* graphic = getGraphic()) graphic->setClearOnBeginFrame(false);
  setFirstStateId(SplashState::kId);
}

std::unique_ptr<Vesk::GameState> GAMEApplication::createGameState(int16_t stateId) {
  switch (stateId) {
    case SplashState::kId:
      return std::make_unique<SplashState>();
    case IdleState::kId:
      return std::make_unique<IdleState>();
    default:
      return nullptr;
  }
}

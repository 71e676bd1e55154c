/*
 * Connects the game to the application framework: it creates the two game states by id and passes
 * pause, resume and screen changes on to the services and the main state. The score manager is
 * used unchecked and must exist throughout, while the cross-promotion and slot managers are
 * checked for null at each use.
 */
#include "frontend/shell/GAMEApplication.h"

#include <utility>

#include "framework/graphics/Graphic.h"
#include "frontend/shell/ScreenMetrics.h"
#include "frontend/states/GameStateLaunch.h"
#include "frontend/states/MainGameState.h"
#include "services/CrossPromotionManager.h"
#include "services/DataSlotMgr.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/ScoreManager.h"

GAMEApplication::GAMEApplication(Vesk::ApplicationServices& services, PlayOptions playOptions)
    : IPApplication(false), m_playOptions(std::move(playOptions)) {
  setServices(services);
  Vesk::ScoreManager::getSingleton()->setTable(std::make_unique<TavrinAchievementsAndLeaderboards>());
  if (Vesk::Graphic* graphic = Vesk::Graphic::getCurrentGraphic()) setGraphic(graphic);
  refreshLogicalScreenSize();
  setStepClamp(kMinimumStepMs, kMaximumStepMs);
  m_alertPlate = std::make_unique<AlertPlate>();
  getAlertBox().setLook(m_alertPlate.get());
}

// The alert box holds a raw pointer to the plate. It is taken back here because m_alertPlate is
// destroyed before the base destructor runs, and that one still uses the alert box.
GAMEApplication::~GAMEApplication() { getAlertBox().setLook(nullptr); }

void GAMEApplication::init() {
  Vesk::Application::init();
  if (Vesk::Graphic* graphic = getGraphic()) graphic->setClearOnBeginFrame(false);
  setFirstStateId(GameStateLaunch::kId);
}

std::unique_ptr<Vesk::GameState> GAMEApplication::createGameState(int16_t stateId) {
  switch (stateId) {
    case GameStateLaunch::kId:
      return std::make_unique<GameStateLaunch>();
    case MainGameState::kId:
      return std::make_unique<MainGameState>(m_playOptions);
    default:
      return nullptr;
  }
}

void GAMEApplication::onScreenChanged() {
  refreshLogicalScreenSize();
  // The cast gives null while the launch state is current or there is no state. The globals are
  // refreshed first so that the main state sees the new size.
  if (auto* state = dynamic_cast<MainGameState*>(getCurrentState())) state->onScreenChanged();
}

void GAMEApplication::pause() {
  IPApplication::pause();
  Vesk::ScoreManager::getSingleton()->pause();
  if (CrossPromotionManager* promotion = CrossPromotionManager::getSingleton()) promotion->pause();
}

void GAMEApplication::resume() {
  IPApplication::resume();
  // The first resume is the launch: nothing can have changed the slots yet.
  if (!m_firstResume) {
    if (Vesk::DataSlotMgr* slots = Vesk::DataSlotMgr::getSingleton()) slots->refresh();
  }
  Vesk::ScoreManager* scores = Vesk::ScoreManager::getSingleton();
  CrossPromotionManager* promotion = CrossPromotionManager::getSingleton();
  // The flag is cleared only here, after the slot check above has read it. The first call
  // therefore runs start then resume on the services, and a second one refreshes the slots and
  // then resumes them.
  if (m_firstResume) {
    m_firstResume = false;
    scores->start();
    if (promotion) promotion->start();
  }
  scores->resume();
  if (promotion) promotion->resume();
}

// MainGameState: the frame, touches and controller buttons to hero actions.
#include "engine/actors/Actor.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "framework/input/InputMgr.h"
#include "framework/ui/Cursor.h"
#include "framework/views/View.h"
#include "frontend/ArcadeMainMenu.h"
#include "frontend/EngineHost.h"
#include "frontend/IntroScreen.h"
#include "frontend/MainGameState.h"
#include "frontend/MusicMgr.h"
#include "frontend/ResultsMenu.h"
#include "frontend/TavrinAnimPlayer.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "platform/Log.h"
#include "services/AchievementPopupMgr.h"
#include "services/GameAchievementsAndLeaderboards.h"
#include "services/PlayerData.h"

namespace {
// In microseconds, because it is compared with nowUs(); the other time constants here are in
// milliseconds.
constexpr int64_t kDeathRestartUs = 1000000;
constexpr int64_t kHeldPressMs = 400;
// 10,000,000 ms is about 2 h 46 min, so in a hold level a direction of kind 1 or 2 in effect lasts
// until another replaces it.
constexpr int64_t kHoldLevelDurationMs = 10000000;
// The level time counts updates, not stepMs: 60 updates with the chrono running add 960 ms.
constexpr int32_t kChronoStepMs = 16;
using Hero = ORV::Tav_PlayerControllerComponent;
using Table = TavrinAchievementsAndLeaderboards;
}  // namespace

void MainGameState::sendAction(int32_t code) {
  if (m_heroController != nullptr) m_heroController->onInputAction(code);
}

void MainGameState::sendAction(int32_t code, float value) {
  if (m_heroController != nullptr) m_heroController->onInputActionValue(code, value);
}

// A hero without character physics counts as grounded.
bool MainGameState::heroIsAirborne() const { return m_heroPhysics != nullptr && !m_heroPhysics->isStuck(); }

bool MainGameState::heroIsDead() const {
  return m_heroController != nullptr && m_heroController->isDeadOrDisabled();
}

bool MainGameState::isInPauseZone(int x, int y) const {
  // On a logical width of 1024 the zone starts at x = 925, or at 850 on the wide phone.
  const int limit = logicalWidth() - (isWidePhone() ? 175 : 100);
  return x > limit && y < 100;
}

bool MainGameState::isInRestartZone(int x, int y) const {
  if (isWidePhone()) return x <= 174 && y < 100;
  return x < 100 && y < 100;
}

bool MainGameState::isInAttackZone(int x, int y) const {
  return m_attackZoneEnabled && x > logicalWidth() - 200 && y > logicalHeight() - 300;
}

// Runs one frame and returns -1 on every path. The loading, skip-frame and dead-hero branches
// leave early, so the order of the blocks decides what still runs in those frames. The hero
// actions go out before the engine update so that the engine works with this frame's input.
int32_t MainGameState::update(int64_t stepMs) {
  GameState::update(stepMs);
  // a score page over the game holds the menus' buttons and the cursor like an alert
  if (Vesk::InputMgr* input = Vesk::InputMgr::getSingleton()) {
    const bool overlay = isScoreOverlayShown();
    // Written while a score page is up and once more, with false, in the frame after it closes. In
    // other frames the flag is left alone, so a modal alert set elsewhere is not cleared from
    // here.
    if (overlay || m_scoreOverlayModal) input->setModalAlertShowing(overlay);
    m_scoreOverlayModal = overlay;
  }
  m_popups->execute(stepMs);
  // behind the main menu the hub's hero keeps facing the menus
  if (!m_inGame && m_viewMgr && m_mainMenu && m_viewMgr->getView() == m_mainMenu.get()) faceHeroToTheMenus();
  // the hero's lasting horizontal direction follows its speed while it is airborne or on a wall
  if (m_heroController != nullptr && m_heroPhysics != nullptr &&
      (m_heroController->getStateFlags() & (Hero::kFlagSlide | Hero::kFlagPowerRun)) != 0) {
    // A horizontal speed of exactly 0 counts as left (4).
    m_lastingHorizontal = m_heroPhysics->getSpeed().x > 0.0f ? 2 : 4;
  }
  if (m_chronoRunning) m_progress.levelResults().levelTimeMs += kChronoStepMs;
  m_music->update(stepMs);
  m_heroAnimations->update(stepMs);
  for (Vesk::View* view : m_hudViews) {
    if (view != nullptr) view->execute(stepMs);
  }
  updateHudLabels(stepMs);

  if (m_introScreen) {
    m_introScreen->execute(stepMs);
    if (!m_introScreen->isActive()) m_introScreen.reset();
  }
  // While a level loads, the frame ends here: no hero action, zone check or death check runs,
  // since loading replaces the level that the hero pointers belong to.
  if (m_loadingScreen.isRunning()) {
    if (m_viewMgr) m_viewMgr->execute(stepMs);
    m_loadingScreen.execute(stepMs);
    if (m_engineEnabled) m_engine.updateEngine();
    return -1;
  }
  // hints stay fully visible until the level's first press
  if (m_lastPressTime < m_titleStartTime) m_hintFadeBase = nowMs();
  m_cursor->execute(stepMs);
  if (m_viewMgr) m_viewMgr->execute(stepMs);
  // the pause and restart zones act with or without a hero: a level without one can still be left
  const bool hasHero = m_heroController != nullptr;
  bool dead = false;
  if (hasHero && m_inGame) {
    // Death takes two stages. The frame that finds the hero dead records the time and still runs
    // to the end of update; later frames set dead, update the engine here and stop at the dead
    // check below. Either way the engine is updated at most once a frame. A hero found dead at
    // 5,000,000 us restarts in the first update after 6,000,000 us.
    if (m_deathTime != 0) {
      dead = true;
      if (nowUs() - m_deathTime > kDeathRestartUs) {
        notifyScoreEvent(Table::kEventRunBroken);
        m_chronoRunning = true;
        // The loading screen starts the progress model's next level, so making the current level
        // the next one replays it.
        m_progress.setNextLevelIdx(m_progress.getCurrentLevelIdx());
        m_deathTime = 0;
        m_loadingScreen.start();
      }
      if (m_engineEnabled && !m_pauseMenu.isRunning()) m_engine.updateEngine();
    } else if (heroIsDead()) {
      m_deathTime = nowUs();
      ++m_deathCount;
      addToAchievement(Table::kDeaths20, 1);
    }
  }

  if (m_pauseMenu.isRunning()) {
    // its buttons report to onButtonReleased
    m_pauseMenu.execute(stepMs);
  } else if (m_inGame) {
    // May open the pause menu, which is why the engine updates below test isRunning() again.
    checkControllerAndZones();
  }
  if (!hasHero) {
    if (m_engineEnabled && !m_pauseMenu.isRunning()) m_engine.updateEngine();
    return -1;
  }

  // Drops one frame of hero actions, together with its engine update.
  if (m_skipFrame) {
    m_skipFrame = false;
    return -1;
  }
  if (dead) return -1;

  // onTouchDown and onControllerButton send kAttack and set the burst to 2, so kAttackHeld follows
  // in the next two updates that get this far.
  if (m_attackBurst > 0) {
    --m_attackBurst;
    sendAction(Hero::kAttackHeld);
  }
  if (m_touchHeld) sendAction(Hero::kHold);
  if (m_jumpHold) sendAction(Hero::kHeld);
  if (m_autoRun && m_runDirection != 16) {
    m_directionValue = 1.0f;
    sendAction(Hero::kAutoRun);
  }

  // A direction holds for its duration, then the lasting one returns. With setRunDirection(4, 500,
  // 1) at 10,000 ms, code is 4 up to 10,499 ms and m_lastingDirection from 10,500 ms, as kind 1
  // leaves that field alone.
  const int32_t code = nowMs() < m_directionTime + m_directionDuration ? m_runDirection : m_lastingDirection;
  // Axis codes differ from direction codes: direction 4 becomes axis 1 (left), 2 becomes axis 3
  // (right) and 16 becomes axis 0. Other codes keep the default axis.
  int32_t axis = m_defaultAxisCode;
  if (code == 16) {
    axis = 0;
  } else if (code == 4) {
    axis = 1;
  } else if (code == 2) {
    axis = 3;
  }
  // Tests m_runDirection rather than code, so kDown does not depend on the duration: it goes on
  // until another direction replaces 16.
  if (m_runDirection == 16) sendAction(Hero::kDown, m_directionValue);
  if (axis == 3) {
    sendAction(Hero::kRight, m_directionValue);
  } else if (axis == 1) {
    sendAction(Hero::kLeft, m_directionValue);
  } else if (axis == 0 && m_firstDirection) {
    // With no axis chosen, the hero gets a single push in the level's own direction: left for
    // kinds 1 and 7, right for 3 and 9. The flag is used up even when the kind has no direction.
    m_firstDirection = false;
    const int32_t kind = currentLevel().levelKind;
    if (kind == 1 || kind == 7) sendAction(Hero::kLeft, m_directionValue);
    if (kind == 3 || kind == 9) sendAction(Hero::kRight, m_directionValue);
  }

  if (m_engineEnabled && !m_pauseMenu.isRunning()) m_engine.updateEngine();
  if (m_levelEnd) updateLevelEnd();
  return -1;
}

// Kind 0 also changes the lasting direction, kind 1 is temporary, and kind 2 acts like kind 1 but
// is ignored outside hold levels (kinds 7 and 9). Other kinds do nothing.
void MainGameState::setRunDirection(int32_t code, int64_t durationMs, int32_t kind) {
  const int64_t now = nowMs();
  // Code 20 means the last horizontal direction again, and is forced to kind 0 so that it becomes
  // the lasting one.
  if (code == 20) {
    code = m_lastingHorizontal;
    kind = 0;
  }
  const int32_t levelKind = currentLevel().levelKind;
  const bool holdLevel = levelKind == 7 || levelKind == 9;
  if (kind == 0) {
    m_runDirection = code;
    if (code == 2 || code == 4) {
      m_lastingDirection = code;
      m_lastingHorizontal = code;
    }
    m_directionTime = now;
    m_directionDuration = durationMs;
  } else if (kind == 1 || (kind == 2 && holdLevel)) {
    m_runDirection = code;
    if (code == 2 || code == 4) m_lastingHorizontal = code;
    m_directionTime = now;
    m_directionDuration = holdLevel ? kHoldLevelDurationMs : durationMs;
  }
}

void MainGameState::setHoldState(int32_t axisCode, bool airborne, bool held) {
  if (axisCode == m_defaultAxisCode && airborne == m_airborne && held == m_touchHeld) return;
  // In auto-run an axis already chosen is kept: onTouchUp passes 0, which ends the hold without
  // stopping the run. Outside auto-run the passed axis is taken as it is.
  if (!m_autoRun || (axisCode == currentLevel().levelKind && m_defaultAxisCode == 0))
    m_defaultAxisCode = axisCode;
  if (held != m_touchHeld) m_holdStartTime = nowMs();
  m_touchHeld = held;
  m_airborne = airborne;
}

// Sets the axis directly because setHoldState would refuse it in an auto-run level of kind 7 or 9,
// where the axis (1 or 3) differs from the level kind.
void MainGameState::resetRunDirection() {
  const int32_t kind = currentLevel().levelKind;
  if (kind == 1 || kind == 7) m_defaultAxisCode = 1;
  if (kind == 3 || kind == 9) m_defaultAxisCode = 3;
  setHoldState(m_defaultAxisCode, false, false);
  m_firstRunStartTime = nowMs();
}

void MainGameState::onTouchDown(int x, int y) {
  // Touches in the pause and restart zones are left to checkControllerAndZones, which polls them
  // during update.
  if (m_pauseMenu.isRunning() || isInPauseZone(x, y) || m_loadingScreen.isRunning()) return;
  if (isInRestartZone(x, y)) return;
  m_lastPressTime = nowMs();
  if (!m_inGame) return;
  const bool airborne = heroIsAirborne();
  const bool attack = isInAttackZone(x, y);
  if (!m_levelEnd) m_chronoRunning = true;
  if (m_autoRun) {
    if (m_defaultAxisCode != 0 && !attack) {
      setHoldState(m_defaultAxisCode, airborne, true);
      m_jumpHold = true;
      sendAction(Hero::kPress);
      sendAction(Hero::kJump);
    }
    if (m_attackZoneEnabled && m_attackBurst < 1 && attack) {
      m_attackTouch = true;
      m_attackBurst = 2;
      sendAction(Hero::kAttack);
    }
    // Comes after the jump test, so the touch that starts the run does not also send a jump.
    if (m_defaultAxisCode == 0) resetRunDirection();
  } else {
    // Passing m_touchHeld back unchanged keeps the hold start time as it was.
    setHoldState(m_defaultAxisCode, true, m_touchHeld);
  }
  if (attack) {
    m_attackTouch = true;
  } else {
    m_jumpHold = true;
  }
}

void MainGameState::onTouchUp(int x, int y) {
  if (!m_inGame || m_pauseMenu.isRunning() || isInPauseZone(x, y) || m_loadingScreen.isRunning()) return;
  // Lifting a finger here leaves m_jumpHold alone, so a jump held by another finger goes on.
  if (isInAttackZone(x, y)) {
    if (!m_autoRun) setHoldState(0, false, false);
    m_attackTouch = false;
    return;
  }
  setHoldState(0, false, false);
  m_jumpHold = false;
  // Must follow setHoldState, which may stamp the current time. The far-future value makes the
  // elapsed time negative, so the held-press test cannot pass.
  m_holdStartTime = kFarFuture;
}

void MainGameState::startPauseMenu() {
  m_pauseMenu.setContinueVisible(true);
  m_pauseMenu.start();
  // Saved before it is cleared; stopping the chrono keeps paused time out of the level time.
  m_savedChrono = m_chronoRunning;
  m_chronoRunning = false;
}

void MainGameState::pauseForInterruption() {
  // Without a hero heroIsDead() is false, so such a level can still be paused.
  if (!m_inGame || heroIsDead() || m_pauseMenu.isRunning()) return;
  startPauseMenu();
}

void MainGameState::onResume() { pauseForInterruption(); }

void MainGameState::onScreenChanged() {
  centerMenus();
  pauseForInterruption();
}

void MainGameState::checkControllerAndZones() {
  if (!m_inGame || m_pauseMenu.isRunning()) return;
  Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
  int16_t x = 0;
  int16_t y = 0;
  if (input != nullptr && input->getTouch(&x, &y) && input->wasNotTouching() && !isScoreOverlayShown()) {
    // A dead hero blocks pausing but not the restart zone below, which can cut the one-second wait
    // short.
    if (isInPauseZone(x, y) && !heroIsDead()) {
      startPauseMenu();
      return;
    }
    if (isInRestartZone(x, y)) {
      restartLevel();
      return;
    }
  }
  // After more than 400 ms the touch hold ends while m_jumpHold stays set: kHold stops and kHeld
  // goes on.
  if (m_jumpHold && nowMs() - m_holdStartTime > kHeldPressMs) {
    setHoldState(m_defaultAxisCode, heroIsAirborne(), false);
    sendAction(Hero::kPress);
  }
}

bool MainGameState::acceptsInput() const {
  const Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
  return input != nullptr && !input->isCountdownRunning() && !input->isModalAlertShowing() &&
         !isScoreOverlayShown();
}

bool MainGameState::isResultsMenuRunning() const { return m_resultsMenu && m_resultsMenu->isActive(); }

bool MainGameState::isHudViewVisible(int index) const {
  // a picture that could not be made holds no button back
  const Vesk::View* view = m_hudViews[index];
  return view == nullptr || view->isVisible();
}

void MainGameState::onControllerButton(int button) {
  // the hub's own level takes no controller buttons; the menus have the cursor
  if (!m_inGame || m_progress.getCurrentLevelIdx() == PlayerData::kHubLevel) return;
  // A button press proves that a controller is there, even if no connection was reported.
  m_controllerAttached = true;
  const bool accepted = acceptsInput();
  const bool results = isResultsMenuRunning();
  if (button == 7 || button == 17) {
    // beside the pause button the controller's hint shows while the HUD does
    if (!isHudViewVisible(1) || !accepted || results) return;
    if (m_pauseMenu.isRunning()) {
      m_pauseMenu.stop();
      m_chronoRunning = true;
    } else {
      startPauseMenu();
      // startPauseMenu leaves the jump hold alone, so it is dropped here; otherwise kHeld would go
      // on being sent.
      m_jumpHold = false;
    }
    return;
  }
  if (button == 16) {
    // Over the results, restart works only once the next button is visible.
    const bool nextShown = results && m_resultsMenu->getNextButton()->isVisible();
    if (isHudViewVisible(0) && accepted && (!results || nextShown)) restartLevel();
    return;
  }
  if (m_defaultAxisCode != 0 && m_autoRun) {
    if (button == 0) {
      if (!m_pauseMenu.isRunning() && accepted) {
        m_jumpHold = true;
        sendAction(Hero::kPress);
        sendAction(Hero::kJump);
      }
    } else if ((button == 1 || button == 2) && m_attackZoneEnabled && isHudViewVisible(4) && accepted &&
               m_attackBurst < 1) {
      m_attackTouch = true;
      m_attackBurst = 2;
      sendAction(Hero::kAttack);
    }
    m_lastPressTime = nowMs();
  } else if (button == 0 && !results) {
    // Outside auto-run, or before the run has started, the button acts as a full tap. On a
    // 1024-wide screen x = 500 lies clear of the pause zone (x > 924) and the attack zone (x >
    // 824).
    onTouchDown(500, 500);
    onTouchUp(500, 500);
  }
}

void MainGameState::onControllerChanged(bool connected) {
  m_controllerAttached = connected;
  // A lost controller can send no further input, so its jump hold is ended here.
  if (!connected && m_autoRun) {
    m_jumpHold = false;
    m_holdStartTime = kFarFuture;
  }
}

void MainGameState::touchBegan(int16_t x, int16_t y) {
  Platform::logLine("INPUT", "touch began %d %d", x, y);
  if (isScoreOverlayShown()) return;
  onTouchDown(x, y);
}

void MainGameState::touchMoved(int16_t previousX, int16_t previousY, int16_t x, int16_t y) {
  Platform::logLine("INPUT", "touch moved %d %d -> %d %d", previousX, previousY, x, y);
}

void MainGameState::touchEnded(int16_t x, int16_t y) {
  Platform::logLine("INPUT", "touch ended %d %d", x, y);
  if (isScoreOverlayShown()) return;
  onTouchUp(x, y);
}

void MainGameState::onButtonPressed(int player, int button) {
  Platform::logLine("INPUT", "player %d pressed button %d", player, button);
  onControllerButton(button);
}

void MainGameState::onButtonReleased(int player, int button) {
  Platform::logLine("INPUT", "player %d released button %d", player, button);
}

void MainGameState::onControllerConnected(const std::string& vendorName) {
  Platform::logLine("INPUT", "controller connected: %s", vendorName.c_str());
  onControllerChanged(true);
}

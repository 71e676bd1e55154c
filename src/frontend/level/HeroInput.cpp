/*
 * Turns touches, controller buttons and keyboard keys into hero actions and into pause and restart
 * requests to the level session. Touch and button events meet in beginPress and endPress, which
 * send the one-off actions and record what is held; sendHeroActions then repeats the held actions
 * and the direction from that record. Touches on the pause and restart zones take another path:
 * the event handlers leave them alone and checkControllerAndZones polls for them. In a level that
 * runs by itself the first press only starts the run, and later ones jump or attack. resetForLevel
 * puts the shared state back before a level is played.
 */
#include "frontend/level/HeroInput.h"

#include <algorithm>

#include "engine/physics/StickToPolylinePhysComponent.h"
#include "framework/Assert.h"
#include "framework/device/DeviceMgr.h"
#include "framework/input/InputMgr.h"
#include "framework/input/PadButton.h"
#include "frontend/hud/Hud.h"
#include "frontend/level/LevelSession.h"
#include "frontend/menus/MenuRouter.h"
#include "frontend/menus/MenuSupport.h"
#include "frontend/menus/ResultsMenu.h"
#include "frontend/menus/ScoreFeed.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "platform/Log.h"
#include "services/PlayerData.h"

namespace {
// A jump press held longer than this is let go by checkControllerAndZones and turned into a fresh
// hover press.
constexpr int64_t kHeldPressMs = 400;
// 10,000,000 ms is about 2.8 hours, so in a level that holds its hints a direction lasts until
// another replaces it.
constexpr int64_t kHoldLevelDurationMs = 10000000;
using Hero = ORV::Tav_PlayerControllerComponent;
using Pad = Vesk::PadButton;
using FlowHost = ORV::Tav_GameFlowHost;

int logicalWidth() { return Vesk::DeviceMgr::getSingleton()->getLogicalWidth(); }
int logicalHeight() { return Vesk::DeviceMgr::getSingleton()->getLogicalHeight(); }
// A level that runs by itself is played on a landscape screen and the others on a portrait one:
// a press on the other screen plays no hero action (a desktop's screen is always landscape).
bool screenSuitsLevel(const PlayerData& progress) {
  const int32_t mode = progress.currentLevelInfo().m_iControlMode;
  const bool runsByItself = LevelInfo::runsLeft(mode) || LevelInfo::runsRight(mode);
  return runsByItself == Vesk::DeviceMgr::getSingleton()->isLandscape();
}
}  // namespace

// Registers this object for both touches and controller events, so the device and input managers
// must exist first. The session, menus, HUD and progress are kept as references and must outlive
// it.
HeroInput::HeroInput(const PlayerData& progress, LevelSession& session, const MenuRouter& menus, Hud& hud)
    : m_progress(progress), m_session(session), m_menus(menus), m_hud(hud) {
  VESK_ASSERT_TEXT(Vesk::DeviceMgr::getSingleton() != nullptr, "singleton");
  Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
  VESK_ASSERT_TEXT(input != nullptr, "singleton");
  input->setTouchListener(this);
  input->setControllerListener(this);
}

HeroInput::~HeroInput() {
  if (Vesk::InputMgr* input = Vesk::InputMgr::getSingleton()) {
    // Each listener is cleared only while it is still this object, so one that has registered
    // since stays connected.
    if (input->getTouchListener() == this) input->setTouchListener(nullptr);
    if (input->getControllerListener() == this) input->setControllerListener(nullptr);
  }
}

void HeroInput::sendAction(int32_t code) {
  // Without a hero controller the action is dropped, not kept for later.
  if (Hero* hero = m_session.getHeroController()) hero->onInputAction(code);
}

void HeroInput::sendAction(int32_t code, float value) {
  if (Hero* hero = m_session.getHeroController()) hero->onInputActionValue(code, value);
}

// ---- zones --------------------------------------------------------------------------------

bool HeroInput::isWidePhone() const {
  // A positive override replaces the device's pixel width, and with it moves the touch zones.
  const int width =
      m_pixelWidthOverride > 0 ? m_pixelWidthOverride : Vesk::DeviceMgr::getSingleton()->getPixelWidth();
  return width == 2436;
}

bool HeroInput::isInPauseZone(int x, int y) const {
  // On a logical width of 640 the zone begins at x = 541, or at 466 on the wide phone, which
  // allows for the button's shift of 50 there.
  const int limit = logicalWidth() - (isWidePhone() ? 175 : 100);
  return x > limit && y < 100;
}

bool HeroInput::isInRestartZone(int x, int y) const {
  if (isWidePhone()) return x <= 174 && y < 100;
  return x < 100 && y < 100;
}

bool HeroInput::isInAttackZone(int x, int y) const {
  // The bottom right corner, 200 wide and 300 high: on a 640 x 960 screen, x above 440 and y above
  // 660. It exists only when the level grants punching.
  return m_attackZoneEnabled && x > logicalWidth() - 200 && y > logicalHeight() - 300;
}

// ---- the frame --------------------------------------------------------------------------

void HeroInput::followHeroSpeed() {
  const Hero* hero = m_session.getHeroController();
  const ORV::StickToPolylinePhysComponent* physics = m_session.getHeroPhysics();
  // the hero's lasting horizontal direction follows its speed while it is airborne or on a wall
  if (hero != nullptr && physics != nullptr &&
      (hero->getStateFlags() & (Hero::kFlagSlide | Hero::kFlagPowerRun)) != 0) {
    // A speed of exactly 0 counts as left. setRunDirection reads this value when it is asked for
    // kRunLastHorizontal.
    m_lastingHorizontal = physics->getSpeed().x > 0.0f ? FlowHost::kRunRight : FlowHost::kRunLeft;
  }
}

void HeroInput::sendHeroActions() {
  // A press sets the burst to 2, so kAttackHeld goes out on the next two calls; until the count is
  // back at 0 no new attack is accepted.
  if (m_attackBurst > 0) {
    --m_attackBurst;
    sendAction(Hero::kAttackHeld);
  }
  if (m_touchHeld) sendAction(Hero::kJumpHeld);
  if (m_jumpHold) sendAction(Hero::kHoverHeld);
  if (m_autoRun && m_runDirection != FlowHost::kRunDown) {
    m_directionValue = 1.0f;
    sendAction(Hero::kSprintHeld);
  }

  // The timed direction rules until its window closes, then the lasting one takes over. Set at
  // 5000 ms for 300 ms, it holds through 5299 and has ended at 5300.
  const int32_t code =
      MenuSupport::nowMs() < m_directionTime + m_directionDuration ? m_runDirection : m_lastingDirection;
  int32_t axis = m_defaultAxisCode;
  // Down clears the default axis for as long as it rules, so the hero is not pushed sideways as
  // well. A code that is none of the three leaves the default axis in force.
  if (code == FlowHost::kRunDown) {
    axis = kAxisNone;
  } else if (code == FlowHost::kRunLeft) {
    axis = kAxisLeft;
  } else if (code == FlowHost::kRunRight) {
    axis = kAxisRight;
  }
  if (m_runDirection == FlowHost::kRunDown) sendAction(Hero::kDown, m_directionValue);
  if (axis == kAxisRight) {
    sendAction(Hero::kRight, m_directionValue);
  } else if (axis == kAxisLeft) {
    sendAction(Hero::kLeft, m_directionValue);
  } else if (axis == kAxisNone && m_firstDirection) {
    // Before any axis is set, a level that runs by itself gets a single push in its own direction.
    // The flag is cleared first, so this happens at most once after each resetForLevel.
    m_firstDirection = false;
    const int32_t mode = m_progress.currentLevelInfo().m_iControlMode;
    if (LevelInfo::runsLeft(mode)) sendAction(Hero::kLeft, m_directionValue);
    if (LevelInfo::runsRight(mode)) sendAction(Hero::kRight, m_directionValue);
  }
}

void HeroInput::checkControllerAndZones() {
  if (!m_menus.isInGame() || m_session.isPaused()) return;
  Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
  int16_t x = 0;
  int16_t y = 0;
  // a touch under a box over the game (or the one that answered it) is the box's
  if (input != nullptr && input->getTouch(&x, &y) && input->wasNotTouching() &&
      !ScoreFeed::isOverlayShown() && !input->isModalAlertShowing()) {
    // While the hero is dead the pause zone does nothing, but the restart zone below still works.
    if (isInPauseZone(x, y) && !m_session.isHeroDead()) {
      m_session.openPauseMenu();
      return;
    }
    if (isInRestartZone(x, y)) {
      m_session.restartLevel();
      return;
    }
  }
  // A hold begun at 1000 ms passes this test from 1401 on. Letting it go through setHoldState
  // stamps a new start time, so the next hover press is at least another 400 ms away. With no hold
  // timed, m_holdStartTime is kFarFuture and the difference stays below the limit.
  if (screenSuitsLevel(m_progress) && m_jumpHold && MenuSupport::nowMs() - m_holdStartTime > kHeldPressMs) {
    setHoldState(m_defaultAxisCode, m_session.isHeroAirborne(), false);
    sendAction(Hero::kHoverPressed);
  }
}

// ---- the level ----------------------------------------------------------------------------

void HeroInput::resetForLevel(const LevelInfo& level) {
  m_firstDirection = true;
  m_autoRun = LevelInfo::runsLeft(level.m_iControlMode) || LevelInfo::runsRight(level.m_iControlMode);
  m_attackZoneEnabled = (level.m_iPowers & LevelInfo::kPunch) != 0;
  // With no axis the hero waits: the first press finds kAxisNone and starts the run through
  // resetRunDirection.
  m_defaultAxisCode = kAxisNone;
  m_touchHeld = false;
  m_airborne = false;
  m_attackBurst = 0;
  m_directionTime = 0;
  m_directionDuration = 0;
  m_lastingDirection = 0;
  m_runDirection = 1;
  m_jumpHold = false;
  m_attackTouch = false;
  // Keeps the held-press check from firing before a press has been timed.
  m_holdStartTime = kFarFuture;
  m_restartHeldFrames = kRestartNotHeld;
}

void HeroInput::stopRunning() {
  // Clearing m_autoRun as well as the axis matters: a later press then takes the other branch of
  // beginPress and does not start the run again. A timed direction still open runs out by itself.
  m_autoRun = false;
  m_defaultAxisCode = kAxisNone;
  m_lastingDirection = 0;
}

// ---- directions and holds -------------------------------------------------------------------

void HeroInput::setRunDirection(int32_t code, int64_t durationMs, int32_t source) {
  const int64_t now = MenuSupport::nowMs();
  // Resolved before the source is looked at, because the replaced source sends the call down the
  // level trigger branch, where the direction also becomes the lasting one.
  if (code == FlowHost::kRunLastHorizontal) {
    code = m_lastingHorizontal;
    source = FlowHost::kFromLevelTrigger;
  }
  const bool holdLevel = LevelInfo::holdsHints(m_progress.currentLevelInfo().m_iControlMode);
  const bool horizontal = code == FlowHost::kRunRight || code == FlowHost::kRunLeft;
  // A horizontal direction from a level trigger outlives its duration through m_lastingDirection.
  // One from a move does not: after a trigger to the right, a move to the left for 500 ms gives
  // way to right again. Hints count only in levels that hold them.
  if (source == FlowHost::kFromLevelTrigger) {
    m_runDirection = code;
    if (horizontal) {
      m_lastingDirection = code;
      m_lastingHorizontal = code;
    }
    m_directionTime = now;
    m_directionDuration = durationMs;
  } else if (source == FlowHost::kFromMove || (source == FlowHost::kFromHint && holdLevel)) {
    m_runDirection = code;
    if (horizontal) m_lastingHorizontal = code;
    m_directionTime = now;
    m_directionDuration = holdLevel ? kHoldLevelDurationMs : durationMs;
  }
}

void HeroInput::setHoldState(int32_t axisCode, bool airborne, bool held) {
  // An unchanged state returns early, so repeated calls do not restart the hold's timer.
  if (axisCode == m_defaultAxisCode && airborne == m_airborne && held == m_touchHeld) return;
  // in a level that runs by itself only the first axis is taken, and only the one its
  // plain mode names (kRunsLeft is kAxisLeft, kRunsRight kAxisRight)
  if (!m_autoRun ||
      (axisCode == m_progress.currentLevelInfo().m_iControlMode && m_defaultAxisCode == kAxisNone))
    m_defaultAxisCode = axisCode;
  // Only a change between held and released restarts the timer; a change of axis or of airborne
  // alone leaves it running.
  if (held != m_touchHeld) m_holdStartTime = MenuSupport::nowMs();
  m_touchHeld = held;
  m_airborne = airborne;
}

void HeroInput::resetRunDirection() {
  const int32_t mode = m_progress.currentLevelInfo().m_iControlMode;
  // Writes the axis directly, because in a running level setHoldState would take it only if it
  // equalled the mode's own code. The hold is then passed as released, so the press that starts
  // the run does not count as a held jump.
  if (LevelInfo::runsLeft(mode)) m_defaultAxisCode = kAxisLeft;
  if (LevelInfo::runsRight(mode)) m_defaultAxisCode = kAxisRight;
  setHoldState(m_defaultAxisCode, false, false);
  m_hud.onFirstRun(MenuSupport::nowMs());
}

// ---- touches and buttons --------------------------------------------------------------------

void HeroInput::onTouchDown(int x, int y) {
  // Touches on the pause and restart zones are left to checkControllerAndZones, so they neither
  // jump nor start the chrono.
  if (m_session.isPaused() || isInPauseZone(x, y) || m_session.isLoading()) return;
  if (isInRestartZone(x, y)) return;
  beginPress(isInAttackZone(x, y));
}

void HeroInput::beginPress(bool attack) {
  // Stamped before the checks, so a press that plays no action, such as one on the wrong screen
  // orientation, still counts as the last press.
  m_lastPressTime = MenuSupport::nowMs();
  if (!m_menus.isInGame() || !screenSuitsLevel(m_progress)) return;
  const bool airborne = m_session.isHeroAirborne();
  // The chrono starts with the press, but a press after the level's end must not set it going
  // again.
  if (!m_session.isLevelEnded()) m_session.setChronoRunning(true);
  if (m_autoRun) {
    // The axis is tested here before resetRunDirection can set it below. The first press therefore
    // skips the jump and only starts the run; with the two steps swapped it would do both.
    if (m_defaultAxisCode != kAxisNone && !attack) {
      setHoldState(m_defaultAxisCode, airborne, true);
      m_jumpHold = true;
      sendAction(Hero::kHoverPressed);
      sendAction(Hero::kJump);
    }
    if (m_attackZoneEnabled && m_attackBurst < 1 && attack) {
      m_attackTouch = true;
      m_attackBurst = 2;
      sendAction(Hero::kAttack);
    }
    if (m_defaultAxisCode == kAxisNone) resetRunDirection();
  } else {
    // The held flag is passed on unchanged, so no hold is timed and the 400 ms check stays idle in
    // these levels.
    setHoldState(m_defaultAxisCode, true, m_touchHeld);
  }
  if (attack) {
    m_attackTouch = true;
  } else {
    m_jumpHold = true;
  }
}

void HeroInput::onTouchUp(int x, int y) {
  if (isInPauseZone(x, y)) return;
  endPress(isInAttackZone(x, y));
}

void HeroInput::endPress(bool attack) {
  if (!m_menus.isInGame() || m_session.isPaused() || m_session.isLoading() || !screenSuitsLevel(m_progress))
    return;
  // Lifting an attack leaves the jump's hold and timer alone in a running level, so a second
  // finger can go on holding the jump.
  if (attack) {
    if (!m_autoRun) setHoldState(kAxisNone, false, false);
    m_attackTouch = false;
    return;
  }
  // In a running level setHoldState refuses kAxisNone and keeps the axis, so lifting the finger
  // does not stop the run; elsewhere the axis is cleared.
  setHoldState(kAxisNone, false, false);
  m_jumpHold = false;
  // Must follow setHoldState, which stamps the current time when the hold ends and would overwrite
  // this.
  m_holdStartTime = kFarFuture;
}

bool HeroInput::acceptsInput() const {
  const Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
  // A missing input manager, a running countdown, an alert or the score overlay each refuse the
  // input.
  return input != nullptr && !input->isCountdownRunning() && !input->isModalAlertShowing() &&
         !ScoreFeed::isOverlayShown();
}

bool HeroInput::canRestart() const {
  // on the results the left shoulder is their Retry button's, which plays the level again
  return m_hud.isHudViewVisible(Hud::kRestart) && acceptsInput() && !m_menus.isResultsMenuRunning();
}

void HeroInput::onControllerButton(int button) {
  // the hub's own level takes no controller buttons; the menus have the cursor
  if (!m_menus.isInGame() || m_progress.getCurrentLevelIdx() == PlayerData::kHubLevel) return;
  // A button that gets this far marks a controller as attached without waiting for a connection
  // event.
  m_controllerAttached = true;
  const bool accepted = acceptsInput();
  const bool results = m_menus.isResultsMenuRunning();
  if (button == Pad::kPause || button == Pad::kRightShoulder || button == Pad::kBack) {
    // beside the pause button the controller's hint shows while the HUD does
    if (!m_hud.isHudViewVisible(Hud::kPause) || !accepted || results) return;
    if (m_session.isPaused()) {
      m_session.closePauseMenu();
      // Closing the menu this way also starts the chrono again.
      m_session.setChronoRunning(true);
    } else {
      m_session.openPauseMenu();
      // endPress ignores releases while the game is paused, so a jump hold kept here could outlast
      // the button and go on hovering after the pause.
      m_jumpHold = false;
    }
    return;
  }
  if (button == Pad::kLeftShoulder) {
    // the keyboard's Page Up plays the shoulder for the menus' pages: in a level the
    // keyboard restarts only by holding its restart key
    const Vesk::InputMgr* input = Vesk::InputMgr::getSingleton();
    const bool fromKeyboard = input != nullptr && input->getLastDevice() == Vesk::InputDevice::Keyboard;
    if (canRestart() && !fromKeyboard) m_session.restartLevel();
    return;
  }
  if (button == Pad::kRestartKey) {
    // acts once held (onButtonHeld)
    m_restartHeldFrames = 0;
    return;
  }
  // This branch needs a run already under way. Before that, and in levels that do not run by
  // themselves, A falls to the last branch as a tap, pressed and released at once.
  if (m_defaultAxisCode != kAxisNone && m_autoRun) {
    if (button == Pad::kA) {
      // A is a finger on the screen away from every zone: held, it holds the jump and
      // the hover; its release (onButtonReleased) lifts it
      if (!m_session.isPaused() && accepted && !m_session.isLoading()) beginPress(false);
    } else if ((button == Pad::kB || button == Pad::kX) && m_attackZoneEnabled && !m_session.isPaused() &&
               m_hud.isHudViewVisible(Hud::kAttackHint) && accepted && m_attackBurst < 1) {
      m_attackTouch = true;
      m_attackBurst = 2;
      sendAction(Hero::kAttack);
    }
    // Other buttons that reach this point count as a press too, even when they play no action.
    m_lastPressTime = MenuSupport::nowMs();
  } else if (button == Pad::kA && !results) {
    if (!m_session.isPaused() && !m_session.isLoading()) beginPress(false);
    endPress(false);
  }
}

void HeroInput::onButtonHeld(int, int button) {
  // Ignores holds whose press was not taken by onControllerButton, and the rest of a hold that has
  // already acted.
  if (button != Pad::kRestartKey || m_restartHeldFrames == kRestartNotHeld) return;
  if (!m_menus.isInGame() || m_progress.getCurrentLevelIdx() == PlayerData::kHubLevel) return;
  // the input manager reports a held key once a frame
  if (++m_restartHeldFrames < kRestartHoldFrames) return;
  // one restart a hold: the key is let go before the next
  m_restartHeldFrames = kRestartNotHeld;
  // The hold is used up even when a restart is refused here, so the key must be pressed again.
  if (canRestart() && !m_session.isPaused()) m_session.restartLevel();
}

float HeroInput::getRestartHoldFraction() const {
  // Reads 0 again as soon as the hold has acted or the key is let go; halfway through the required
  // frames it gives 0.5.
  if (m_restartHeldFrames == kRestartNotHeld) return 0.0f;
  return std::clamp(static_cast<float>(m_restartHeldFrames) / static_cast<float>(kRestartHoldFrames), 0.0f,
                    1.0f);
}

void HeroInput::onControllerChanged(bool connected) {
  m_controllerAttached = connected;
  // Ends the jump hold and its timer here instead of relying on a release event for a button that
  // was down when the controller went away.
  if (!connected && screenSuitsLevel(m_progress)) {
    m_jumpHold = false;
    m_holdStartTime = kFarFuture;
  }
}

void HeroInput::touchBegan(int16_t x, int16_t y) {
  Platform::logLine("INPUT", "touch began %d %d", x, y);
  if (ScoreFeed::isOverlayShown()) return;
  onTouchDown(x, y);
}

void HeroInput::touchMoved(int16_t previousX, int16_t previousY, int16_t x, int16_t y) {
  // A move is only logged; it neither starts nor ends a press.
  Platform::logLine("INPUT", "touch moved %d %d -> %d %d", previousX, previousY, x, y);
}

void HeroInput::touchEnded(int16_t x, int16_t y) {
  Platform::logLine("INPUT", "touch ended %d %d", x, y);
  if (ScoreFeed::isOverlayShown()) return;
  onTouchUp(x, y);
}

void HeroInput::onButtonPressed(int player, int button) {
  Platform::logLine("INPUT", "player %d pressed button %d", player, button);
  onControllerButton(button);
}

void HeroInput::onButtonReleased(int player, int button) {
  Platform::logLine("INPUT", "player %d released button %d", player, button);
  // Cleared before any check of menu or level, so letting the key go cancels the count wherever
  // the player is.
  if (button == Pad::kRestartKey) m_restartHeldFrames = kRestartNotHeld;
  // Only running levels need this release: elsewhere onControllerButton has already ended the
  // press of A.
  if (button == Pad::kA && m_menus.isInGame() && m_autoRun &&
      m_progress.getCurrentLevelIdx() != PlayerData::kHubLevel)
    endPress(false);
}

void HeroInput::onControllerConnected(const std::string& vendorName) {
  Platform::logLine("INPUT", "controller connected: %s", vendorName.c_str());
  onControllerChanged(true);
}

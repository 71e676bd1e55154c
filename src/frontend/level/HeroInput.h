#pragma once
// HeroInput: touches and controller buttons turned into hero actions. It is the
// input manager's touch and controller listener while it lives. The hero
// controller never reads input: it receives action codes (4 jump, 5 hold, 6 press,
// 7 jump held, 8 auto-run, 9 attack, 10 attack held; 1 down, 2 left, 3 right with
// an amount), and level mechanics report direction changes back through
// setRunDirection.
//
// Each frame (sendHeroActions): 10 on the two frames after an attack, 5 while a
// press is held, 7 while the jump is held, 8 in levels that run by themselves, then
// the running direction: the code set last while its duration lasts, else the
// lasting one (16 down, 4 left, 2 right), else the default axis; the first frame of
// a level with no direction sends the level's own.
//
// Touch zones in logical coordinates (W x H): pause x > W - 100 (W - 175 on a
// device 2436 pixels wide) and y < 100; restart x < 100 (x <= 174 there) and
// y < 100; attack, in levels that grant punching, x > W - 200 and y > H - 300. The
// pause and restart zones act on a new press (checkControllerAndZones), with or
// without a hero. Touches and buttons are not the game's while a score page covers it.
//
// A controller's A is the finger held on the screen away from every zone (a press
// of the jump), its X and B the punch, its pause button pause, its left shoulder
// restart. The keyboard's back key pauses and resumes (it is no B: it never punches);
// its restart key restarts only once held kRestartHoldFrames, so one stray press never
// throws a run away. The hold is counted in frames, not read off a clock, so a replayed
// hold restarts on the same frame however fast the run goes.

#include <cstdint>
#include <string>

#include "framework/input/ControllerListener.h"
#include "framework/input/TouchScreenListener.h"
#include "frontend/level/LevelInput.h"

class Hud;
class LevelSession;
class MenuRouter;
class PlayerData;

class HeroInput final : public Vesk::TouchScreenListener, public Vesk::ControllerListener, public LevelInput {
 public:
  /// The hold start time while nothing is held (ms).
  static constexpr int64_t kFarFuture = 10000000000000000LL;
  /// How many frames the keyboard's restart key is held past its press before the level
  /// restarts: half a second at the 60 Hz frame.
  static constexpr int32_t kRestartHoldFrames = 30;
  static constexpr int32_t kRestartNotHeld = -1;
  /// The hero's default axis (setHoldState): none yet, running left, running right.
  static constexpr int32_t kAxisNone = 0;
  static constexpr int32_t kAxisLeft = 1;
  static constexpr int32_t kAxisRight = 3;

  /// Listens to the input manager's touches and controllers (it must exist).
  HeroInput(const PlayerData& progress, LevelSession& session, const MenuRouter& menus, Hud& hud);
  /// Listens no more.
  ~HeroInput() override;
  HeroInput(const HeroInput&) = delete;
  HeroInput& operator=(const HeroInput&) = delete;

  // ---- the frame --------------------------------------------------------------------------
  /// The lasting horizontal direction follows the hero's speed while he slides or power-runs.
  void followHeroSpeed();
  /// In game with the pause menu hidden: a new press in the pause zone pauses (hero
  /// alive), one in the restart zone restarts; a jump held 400 ms ends with one more press.
  void checkControllerAndZones();
  /// This frame's held actions, then the running direction.
  void sendHeroActions();

  // ---- the level (LevelInput) ------------------------------------------------------------
  void resetForLevel(const LevelInfo& level) override;
  void stopRunning() override;
  void stopAutoRun() override { m_autoRun = false; }
  void setRunDirection(int32_t code, int64_t durationMs, int32_t source) override;
  void setHoldState(int32_t axisCode, bool airborne, bool held) override;
  /// A pause from the controller drops the jump hold.
  void releaseJump() { m_jumpHold = false; }
  void resetRunDirection();

  // ---- touches and buttons --------------------------------------------------------------------
  void onTouchDown(int x, int y);
  void onTouchUp(int x, int y);
  void onControllerButton(int button);
  void onControllerChanged(bool connected);
  /// Whether the input manager takes input now (no countdown running, no modal alert, no score page).
  bool acceptsInput() const;

  // TouchScreenListener / ControllerListener
  // (each also logged, "INPUT: touch began 512 384", so a replayed script can be checked from outside)
  void touchBegan(int16_t x, int16_t y) override;
  void touchMoved(int16_t previousX, int16_t previousY, int16_t x, int16_t y) override;
  void touchEnded(int16_t x, int16_t y) override;
  /// Counts the frames the keyboard's restart key is held; enough restart the level.
  void onButtonHeld(int player, int button) override;
  void onButtonUp(int, int) override {}
  void onButtonPressed(int player, int button) override;
  void onButtonReleased(int player, int button) override;
  void onControllerConnected(const std::string& vendorName) override;

  // ---- zones (logical coordinates) --------------------------------------------------
  bool isInPauseZone(int x, int y) const;
  bool isInRestartZone(int x, int y) const;
  bool isInAttackZone(int x, int y) const;
  /// The device is the phone 2436 pixels wide (wider zones and HUD margins).
  bool isWidePhone() const;
  /// Pixel width of the device (tests set it; default, 0: the device's).
  void setPixelWidthOverride(int width) { m_pixelWidthOverride = width; }

  // ---- state for the HUD and tests ------------------------------------------------------
  bool isAutoRun() const { return m_autoRun; }
  /// Whether the level grants punching (the attack zone acts).
  bool isAttackZoneEnabled() const { return m_attackZoneEnabled; }
  bool isJumpHeld() const { return m_jumpHold; }
  /// The current press started in the attack zone.
  bool isAttackTouchHeld() const { return m_attackTouch; }
  int32_t getDefaultAxisCode() const { return m_defaultAxisCode; }
  /// When the last press of a touch or a controller button came (ms).
  int64_t getLastPressTime() const { return m_lastPressTime; }
  /// How far the keyboard's restart key is held towards a restart, 0 to 1.
  float getRestartHoldFraction() const;

 private:
  void sendAction(int32_t code);
  void sendAction(int32_t code, float value);
  /// A press of the jump (attack false) or in the attack zone, wherever it came from.
  void beginPress(bool attack);
  void endPress(bool attack);
  /// Whether the HUD shows its restart button and a restart is not kept for the results.
  bool canRestart() const;

  const PlayerData& m_progress;
  LevelSession& m_session;
  const MenuRouter& m_menus;
  Hud& m_hud;
  // the input state (reset by level start)
  int32_t m_runDirection = 1;
  int32_t m_lastingHorizontal = 2;
  int32_t m_lastingDirection = 0;
  int64_t m_directionTime = 0;
  int64_t m_directionDuration = 0;
  int32_t m_defaultAxisCode = 0;
  bool m_autoRun = false;
  bool m_firstDirection = false;
  float m_directionValue = 1.0f;
  bool m_touchHeld = false;
  bool m_jumpHold = false;
  bool m_attackTouch = false;
  int32_t m_attackBurst = 0;
  bool m_attackZoneEnabled = false;
  bool m_airborne = false;
  int64_t m_holdStartTime = kFarFuture;
  int64_t m_lastPressTime = 0;
  bool m_controllerAttached = false;
  /// Frames the keyboard's restart key has been held since its press; kRestartNotHeld
  /// while it is up or has acted.
  int32_t m_restartHeldFrames = kRestartNotHeld;
  int m_pixelWidthOverride = 0;
};

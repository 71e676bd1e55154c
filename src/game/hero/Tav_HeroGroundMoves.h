#pragma once
// Tav_HeroGroundMoves: the hero on the ground. It keeps his facing request and
// his U-turns (flipped by his animation's markers, or by the turn's time when
// it carries none), the run push along his edge with its speed factors and the
// blend that eases it, the skid, the sprint and its clock, the slide, power run
// and compact shape that exclude one another with the speed multiplier they
// set on his physics, the step over a low bump and the slide down a slippery
// slope, and what the last frame left: a push against something movable,
// whether he stood and whether he had nearly stopped.
//
// His controller owns it and runs its steps every frame; these moves set bits
// of his body's flags word and move him only through his physics. It stands on
// the ground floor (Tav_HeroRig.h), on the base and his effects; what it reads
// of his moves in the air (a wall run) or in water (the swim boost) its callers
// hand it.

#include <cstdint>

#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"

namespace ORV {

class Tav_HeroBody;
class Tav_HeroEffects;
class Tav_HeroGravity;
class Tav_HeroInputRoad;
class Tav_HeroModes;
class Tav_HeroRig;
struct Tav_HeroStep;

class Tav_HeroGroundMoves final {
 public:
  /// The U-turns, by the numbers his animation tree reads: none, on the ground, in the air, on a rope.
  enum UTurnKind : std::int32_t { kUTurnNone = 0, kUTurnGround = 1, kUTurnAir = 2, kUTurnRope = 5 };
  /// The speed-multiplier modes, one at a time setting the physics' speed multiplier: none, the
  /// slide, the power run, a hit's knock-back or push, the ground dash, the shrunk hero's dash, the
  /// down punch, the slope slide and the wall slide.
  enum SpeedMultiplierMode : std::int32_t {
    kSpeedNone = 0,
    kSpeedSlide = 1,
    kSpeedPowerRun = 2,
    kSpeedHit = 3,
    kSpeedGroundDash = 4,
    kSpeedShrunkDash = 5,
    kSpeedDownPunch = 6,
    kSpeedSlopeSlide = 7,
    kSpeedWallSlide = 8,
  };

  Tav_HeroGroundMoves(Tav_HeroRig& rig, Tav_HeroInputRoad& input, const Tav_HeroGravity& gravity,
                      const Tav_HeroModes& modes, Tav_HeroBody& body, Tav_HeroEffects& effects)
      : m_rig(rig), m_input(input), m_gravity(gravity), m_modes(modes), m_body(body), m_effects(effects) {}
  Tav_HeroGroundMoves(const Tav_HeroGroundMoves&) = delete;
  Tav_HeroGroundMoves& operator=(const Tav_HeroGroundMoves&) = delete;

  // ---- facing and U-turns
  /// 3 face left, 4 face right, 0 none.
  std::int32_t getFacingRequest() const { return m_facingRequest; }
  void setFacingRequest(std::int32_t request) { m_facingRequest = request; }
  /// The facing request follows the stick's side (not while hanging, wall sliding, turning or
  /// wallRunning: his wall run holds him to a wall).
  void updateFacingRequest(const Tav_HeroStep& step, bool wallRunning);
  /// A facing request against the way he faces starts a U-turn (2 in the air, 1 on the ground); none
  /// while wallRunning.
  void applyFacingRequest(bool wallRunning);
  /// The facing request from the way he faces now.
  void resetFacingRequest();
  /// Turns the hero to face a side direction class (3 left, 4 right).
  void faceDirection(std::int32_t direction);
  /// He was just turned upright off the ground: the fall keeps that facing.
  bool isFacingFresh() const { return m_facingFresh; }
  void setFacingFresh(bool on) { m_facingFresh = on; }
  /// 3 or 4: the side the stick (or, compact, the stick across gravity) points, else the way he faces.
  std::int32_t getFacingDirectionCode() const;
  /// A U-turn of a kind (UTurnKind): ignored while one runs; he flips when it completes.
  void startUTurn(std::int32_t kind);
  void endUTurn();
  std::int32_t getUTurnKind() const { return m_uTurnKind; }
  bool isUTurning() const { return m_uTurnKind != kUTurnNone; }
  bool isUTurnCompleted() const { return m_uTurnCompleted; }
  float getUTurnElapsed() const { return m_uTurnElapsed; }
  /// His animation's turn markers: the flip (0x0de8bc77) and the end (0xaf4900bc).
  void onTurnMarker(NameId event);
  /// The pending flip and end of the U-turn (the animation inputs' pass runs them too).
  void applyUTurnRequests();

  // ---- sprint, slide, power run, compact shape
  bool isSprinting() const;
  float getSprintClock() const { return m_sprintClock; }
  /// Sprint held and the hero alive.
  bool canSprint() const;
  void setSprinting(bool on);
  /// A change of movement mode: a mode other than normal drops the compact and slide bits, and
  /// one off the ground and out of water the sprint.
  void onModeChanged(std::int32_t previous, std::int32_t mode);
  /// Sprinting stays off for the template's block time (after landing without input).
  void blockSprint();
  /// Moves that exclude each other: the power run, the slide, the compact shape.
  void setPowerRun(bool on);
  void setSlide(bool on);
  void setCompactShape(bool on);
  /// The ground speed a down input must reach to start the power run on an edge of that material factor.
  float powerRunSpeedFor(float edgeFactor) const;
  /// The speed-multiplier mode (SpeedMultiplierMode) and the physics' speed multiplier it sets.
  void setSpeedMultiplierMode(std::int32_t mode, float value);
  void clearSpeedMultiplierMode(std::int32_t mode);
  std::int32_t getSpeedMultiplierMode() const { return m_speedMultiplierMode; }

  // ---- the run
  /// The run push along the current edge (every frame of the ground state); wallRunning, he keeps
  /// running the way he goes.
  void updateGroundMovement(float dt, bool wallRunning);
  float getRunSpeedFactor() const { return m_runSpeedFactor; }
  void setRunSpeedFactor(float factor) { m_runSpeedFactor = factor; }
  float getGroundSpeedFactor() const { return m_groundSpeedFactor; }
  Vector2 getRunPush() const { return m_runPush; }
  void setRunPush(Vector2 push) { m_runPush = push; }
  /// The ground speed blend back to its start.
  void resetRunBlend();
  float getRunBlend() const { return m_runBlend; }
  bool isSkidding() const { return m_skidding; }
  /// A slanted face low before his feet: a push up steps him over it (the idle state, turning on the spot).
  bool tryStepOverBump();
  /// On a slippery edge a run against the way he slides brakes harder (the speed-multiplier mode 7).
  void updateSlopeSlide(const Tav_HeroStep& step);

  // ---- what the last frame left
  /// He leans on something movable this frame (the idle state's push).
  bool isPushing() const { return m_pushing; }
  void setPushing(bool pushing) { m_pushing = pushing; }
  /// He stood on an edge at the end of the last update.
  bool wasOnGroundLastFrame() const { return m_onGroundLastFrame; }
  void setOnGroundLastFrame(bool on) { m_onGroundLastFrame = on; }
  /// Standing on, his speed along the edge was within the template's nearly-stopped speed.
  bool isNearlyStopped() const { return m_nearlyStopped; }
  void setNearlyStopped(bool on) { m_nearlyStopped = on; }

  // ---- the controller's frame
  /// The run's speed factor and the sprint clock over the step's time; wallRunJump: he jumped from a
  /// wall run (its turn does not hold the run back).
  void updateRunSpeedFactor(const Tav_HeroStep& step, bool wallRunJump);
  /// Sprinting as the sprint button says; in water while swimBoost (seconds) runs.
  void updateSprint(const Tav_HeroStep& step, float swimBoost);
  void updateCompactShape(const Tav_HeroStep& step);
  /// The U-turn's time and the sprint block run down; off the ground the skid ends.
  void updateTimers(const Tav_HeroStep& step);

 private:
  void updateUTurnTimer(float dt);
  void computeGroundSpeedFactor();
  void updateRunBlendTarget(float dt);
  void updateSkid();

  Tav_HeroRig& m_rig;
  Tav_HeroInputRoad& m_input;
  const Tav_HeroGravity& m_gravity;
  const Tav_HeroModes& m_modes;
  Tav_HeroBody& m_body;
  Tav_HeroEffects& m_effects;
  std::int32_t m_facingRequest = 0;
  bool m_facingFresh = false;
  std::int32_t m_uTurnKind = kUTurnNone;
  float m_uTurnTimer = 0.0f;
  float m_uTurnElapsed = 0.0f;
  bool m_uTurnCompleted = false;
  bool m_uTurnEndRequest = false;
  bool m_uTurnFlipRequest = false;
  float m_runSpeedFactor = 1.0f;
  float m_groundSpeedFactor = 1.0f;
  float m_runRampTime = 0.0f;
  Vector2 m_runPush;
  float m_sprintClock = 0.0f;
  float m_sprintBlockTime = 0.0f;
  bool m_sprintingWithDirection = false;
  std::int32_t m_speedMultiplierMode = kSpeedNone;
  float m_compactClock = 0.0f;
  float m_runBlend = 0.75f;
  float m_runBlendTarget = 0.75f;
  float m_runBlendVelocity = 0.0f;
  float m_runBlendDelay = 0.5f;
  bool m_skidding = false;
  float m_skidSpeed = 0.0f;
  float m_skidSign = 1.0f;
  bool m_pushing = false;
  bool m_onGroundLastFrame = false;
  bool m_nearlyStopped = false;
};

}  // namespace ORV

#pragma once
// Tav_HeroAirMoves: the hero in the air and on walls. It keeps the jump's
// profile and the jump gravity, the air-control lock and the side push air
// control gives, the hover (its cooldown, its lift, the fall delay after it,
// the wind on it), the stomp on what he falls onto, the wall run that sticks
// him to walls while he sprints (and tells the front end which way he runs),
// the wall jump, the search for a wall to slide down, the bouncy edges he
// touches, which wait as an impulse for the next update, the grace after he
// leaves the ground, a fall's landing and the window of acrobatic moves.
//
// His controller owns it, runs its timers every frame and hands it the
// physics' polyline events; it moves him only through his physics. It stands
// on the air floor (Tav_HeroRig.h), on the base, his effects, the regions he
// is in, the carrier under him and his ground moves. What it reads of the parts above
// (a pending impulse, the magnet's pull, whether he may stomp and where he
// stood) its callers hand it; the impulses it throws him with and the hang's
// say in a jump are handed on by its callers, the states and the controller.

#include <cstdint>

#include "engine/core/NameId.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/PhysContact.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "game/events/Tav_HeroImpulseKind.h"

namespace ORV {

class Actor;
class EventBlockedByPolyline;
class EventStickOnPolylineUpdate;
class PolyLine;
class Tav_HeroBody;
class Tav_HeroCarrier;
class Tav_HeroEffects;
class Tav_HeroGravity;
class Tav_HeroGroundMoves;
class Tav_HeroInputRoad;
class Tav_HeroModes;
class Tav_HeroRegions;
class Tav_HeroRig;
struct Tav_HeroStep;

class Tav_HeroAirMoves final {
 public:
  /// The phantoms a stomp lands on.
  static constexpr std::uint32_t kStompPhantomMask = 4;

  /// The magnet that pulls him in the air: its target actor (unset: none) and its strength.
  struct MagnetPull {
    ObjectHandle target{0u};
    float strength = 0.0f;
  };

  Tav_HeroAirMoves(Tav_HeroRig& rig, Tav_HeroInputRoad& input, Tav_HeroGravity& gravity,
                   const Tav_HeroModes& modes, Tav_HeroBody& body, Tav_HeroEffects& effects,
                   const Tav_HeroRegions& regions, const Tav_HeroCarrier& carrier,
                   Tav_HeroGroundMoves& ground)
      : m_rig(rig),
        m_input(input),
        m_gravity(gravity),
        m_modes(modes),
        m_body(body),
        m_effects(effects),
        m_regions(regions),
        m_carrier(carrier),
        m_ground(ground) {}
  Tav_HeroAirMoves(const Tav_HeroAirMoves&) = delete;
  Tav_HeroAirMoves& operator=(const Tav_HeroAirMoves&) = delete;

  // ---- the jump
  /// A jump as it is made: the speed kept, the impulse and rise, the air-control lock, the side axis
  /// and whether it leaves a wall run.
  struct Jump {
    Vector2 kept;
    Vector2 impulse;
    float up = 0.0f;
    float lock = 0.0f;
    Vector2 side;
    bool fromWallMode = false;
  };
  /// A jump (on entering the jump state) in three steps his caller takes in turn: beginJump makes
  /// the impulse by movement mode, the speed kept along the side axis and the air-control lock
  /// (false without a body, and there is no jump); a jump from a hang is shaped by the ledge, any
  /// other by the jump profile (scaleJumpByProfile); launchJump throws him.
  bool beginJump(Jump& jump);
  void scaleJumpByProfile(Jump& jump) const;
  void launchJump(const Jump& jump);
  /// The jump profile the next jump scales its impulse by (x, y) and adds its extra time.
  void setJumpProfile(float scaleX, float scaleY, float extra);
  Vector2 getJumpProfile() const { return m_jumpProfile; }
  float getJumpProfileExtra() const { return m_jumpProfileExtra; }
  /// The jump gravity (a light gravity for a moment, once per landing).
  void allowJumpGravityMode() { m_allowJumpGravity = true; }
  /// A change of movement mode: the hover's light, braked fall while it lasts, the jump's gravity
  /// ended on the ground, and a wall run's fresh motion history.
  void onModeChanged(std::int32_t previous, std::int32_t mode);
  bool isJumpGravityAllowed() const { return m_allowJumpGravity; }
  void clearJumpGravityAllowance() { m_allowJumpGravity = false; }
  void startJumpGravityMode();
  void endJumpGravityMode();
  /// Lightens gravity while the hero rises slowly.
  void dampJumpRise();
  /// The soft speed limits of the air (on) or none.
  void setAirSpeedLimits(bool on);

  // ---- air control
  /// The side push of a hero in the air, plus the magnet's pull (none unless its target is set).
  void applyAirControl(MagnetPull magnet);
  void applyAirControl();
  /// The side push air control gave this frame (cleared at the start of every update).
  Vector2 getAirControlPush() const { return m_airControlPush; }
  void clearAirControlPush() { m_airControlPush = Vector2(); }
  /// The air-control lock (seconds): its duration, what is left of it and whether it lets part of the
  /// control through. An impulse sets it too; the controller's timers run it down.
  void setAirControlLock(float duration, bool partial);
  /// The lock an impulse sets: the whole control is locked for that long.
  void lockAirControl(float duration) {
    m_airControlLockDuration = duration;
    m_airControlLockRemaining = duration;
  }
  void runDownAirControlLock(float dt);
  float getAirControlLock() const { return m_airControlLockRemaining; }
  float getAirControlLockDuration() const { return m_airControlLockDuration; }
  float getAirControlLockRemaining() const { return m_airControlLockRemaining; }
  bool isAirControlLockPartial() const { return m_airControlLockPartial; }

  // ---- the hover, its wind, and the stomp
  /// The hover: its start and hold tests, the fall delay after it, and its movement.
  bool canStartHover() const;
  bool canHoverHold() const;
  void startFallDelay();
  void updateHoverMovement(float dt);
  void setHoverCooldown(float seconds) { m_hoverCooldown = seconds; }
  float getHoverCooldown() const { return m_hoverCooldown; }
  /// The lift that holds his fall back as the hover starts.
  void startHoverLift();
  /// Up winds lift the hovering hero (not past his largest rise speed), side winds carry him.
  void applyHoverWind();
  /// A stomp under way: what he touched below him, the actors asked so far, and the one crushed
  /// last with the bounce it gives him.
  struct Stomp {
    PhysContactList contacts;
    std::uint32_t next = 0;
    std::uint32_t asked[PhysContactList::kCapacity] = {};
    std::uint32_t askedCount = 0;
    Vector3 at;
    Actor* target = nullptr;
    Vector2 bounceDirection;
    Vector2 bounceSpeed;
    Vector2 point;
  };
  /// A stomp crushes what answers a crush below him as he falls fast enough (swept from where he
  /// stood last update); nothing while held (disabled, or walking to a point). False when he cannot
  /// stomp now; else stomp (a fresh one) holds what he touched. His caller crushes them one by one
  /// (crushNext), bounces him up off each (the impulses take the bounce), then ends each bounce
  /// (endStompBounce).
  bool beginStomp(bool held, Vector2 from, Stomp& stomp) const;
  /// Crushes the next actor the stomp touched that answers a crush, once however many of its shapes
  /// he touches; the bounce up off it is in stomp. False when none is left.
  bool crushNext(Stomp& stomp) const;
  /// After the bounce off the actor crushed last: his fall holds a while and he asks whether it died.
  void endStompBounce(const Stomp& stomp);

  // ---- walls
  /// Runs his wall run for the frame: sticking to walls while he sprints, the report to the front
  /// end; true when he falls on the wall fast enough to slide down it (its edge is kept for the
  /// wall slide, which his caller enters).
  bool updateWallRun(const Tav_HeroStep& step);
  /// The wall-run jump (a jump from a run up a wall): the flag, and the running-direction report.
  bool isWallRunJump() const { return m_wallRunJump; }
  void clearWallRunJump() { m_wallRunJump = false; }
  float getWallRunTime() const { return m_wallRunTime; }
  bool isWallRunning() const { return m_wallRunFlag; }
  /// Real ground under him: the wall run may be given again.
  void allowWallRun() { m_wallRunUsed = false; }
  /// What a wall jump comes to: none (no wall), a plain jump near the ground, or a jump off the
  /// wall run, for which his caller forces the wall run mode, then pushes him off (pushOffTheWall).
  enum class WallJump { None, Plain, OffTheWallRun };
  /// A jump from the wall he is on (onWall) or from one beside him, made ready. Any but None: he
  /// jumps (the state that asked enters the jump).
  WallJump tryWallJump(bool onWall);
  /// In the wall run mode, the jump off the wall run starts from a fresh motion history.
  void pushOffTheWall();
  /// The wall beside him he may slide down (stored for the wall slide).
  bool findWallForSlide();
  /// The wall edge the slide follows, and the search for it around him.
  void setWallSlideEdge(ObjectHandle polyline, std::int32_t edge);
  ObjectHandle getWallSlidePolyline() const { return m_wallSlidePolyline; }
  std::int32_t getWallSlideEdge() const { return m_wallSlideEdgeIndex; }
  bool searchSlideWall(ObjectHandle storedPolyline, std::int32_t storedEdge, bool skipLowGroundTest,
                       bool approachTest, ObjectHandle& wallPolyline, std::int32_t& wallEdge,
                       bool& groundContact) const;
  /// A wall edge he may slide on: a wall of a material that does not hurt, without ground close by.
  bool isWallEdgeUsable(ObjectHandle polyline, std::int32_t edge, bool skipLowGroundTest) const;
  float getWallKickTimer() const { return m_wallKickTimer; }
  void setWallLeaveLock(float seconds) { m_wallLeaveLock = seconds; }
  Vector2 getWallNormal() const { return m_wallNormal; }
  void setWallNormal(Vector2 normal) { m_wallNormal = normal; }
  /// Whether the geyser he is in holds him off walls.
  bool isGeyserBlocking() const;
  /// The running direction the front end is told (2 right, 4 left) from his horizontal speed.
  void reportRunDirection(float speedX);

  // ---- bouncy edges
  /// A bouncy edge he touched or was blocked by waits as a polyline bounce for the next update, which
  /// turns it into an impulse; a plain edge that blocks his jump or fall keeps the speed it stopped.
  /// While impulsePending (an impulse already waits) no edge he is blocked by waits, and the waiting
  /// bounce is dropped.
  void onStickOnPolylineUpdate(const EventStickOnPolylineUpdate& event);
  void onBlockedByPolyline(const EventBlockedByPolyline& event, bool impulsePending);
  /// The impulse the waiting bounce throws him with, as the impulses take it; asked is false while
  /// impulsePending (an impulse already waits), and the bounce is then only dropped.
  struct PolylineBounceImpulse {
    bool asked = false;
    ObjectHandle polyline{0u};
    std::uint32_t hitLevel = 0;
    Tav_HeroImpulseKind kind = Tav_HeroImpulseKind::PolylineBounce;
    NameId material;
    Vector2 direction;
    Vector2 speed;
  };
  PolylineBounceImpulse pendingPolylineBounceImpulse(bool impulsePending) const;
  /// The waiting bounce ends: an asked one's edge is not bounced on again until he meets another,
  /// and its owner hears of the bounce when the impulses took it.
  void endPolylineBounce(const PolylineBounceImpulse& impulse, bool took);
  /// A bouncy edge (polyline handle, edge index) met at speed waits as the bounce; a plain one is ignored.
  void storePolylineBounce(std::uint32_t polyline, std::int32_t edge, Vector2 speed);
  bool hasPendingPolylineBounce() const { return m_polylineBounce.hitLevel >= 0; }
  /// The bouncy edge he touched is forgotten.
  void forgetPolylineBounce() { m_polylineBounce = PolylineBounce(); }
  /// A new update: the edge he bounced off may bounce him again.
  void forgetLastBouncedPolyline() { m_lastBouncedPolyline = ObjectHandle(0u); }
  Vector2 getBlockedSpeed() const { return m_blockedSpeed; }
  void clearBlockedSpeed() { m_blockedSpeed = Vector2(); }

  // ---- the fall's grace, the landing and the acrobatic window
  /// A jump may still start while the fall grace runs (seconds) after he left the ground.
  float getFallGraceTime() const { return m_fallGraceTime; }
  void setFallGraceTime(float seconds) { m_fallGraceTime = seconds; }
  void runDownFallGrace(float dt);
  /// The landing timer runs from a fall's landing; the fall-landing flag holds until it ends or his
  /// animation says the landing is over.
  void startFallLanding();
  bool isFallLanding() const { return m_fallLanding; }
  void endFallLanding() { m_fallLanding = false; }
  void runDownLanding(float dt);
  /// An acrobatic move opens the window: the counter grows and the window starts again.
  void startAcrobaticWindow();
  std::uint32_t getAcrobaticCounter() const { return m_acrobaticCounter; }
  /// A jump that is no acrobatic move starts the count again.
  void resetAcrobaticCounter() { m_acrobaticCounter = 0; }
  float getAcrobaticWindow() const { return m_acrobaticWindow; }
  /// The window stays open through a jump, a slide, a power run and a U-turn; closed, the counter is 0.
  void updateAcrobaticWindow(float dt);

  /// The wall timers, the jump gravity's, the fall delay's, the hover's and the lock's last frame,
  /// over the step's time.
  void updateTimers(const Tav_HeroStep& step);

 private:
  /// A bouncy edge touched (hit level -1: none).
  struct PolylineBounce {
    Vector2 edgeDirection;
    std::int32_t hitLevel = -1;
    ObjectHandle polyline{0u};
    std::int32_t edge = -1;
    NameId material;
    Vector2 speed;
  };

  bool isWallJumpEdge(const PolyLine& polyline, std::int32_t edge, bool& lowWall) const;

  Tav_HeroRig& m_rig;
  Tav_HeroInputRoad& m_input;
  Tav_HeroGravity& m_gravity;
  const Tav_HeroModes& m_modes;
  Tav_HeroBody& m_body;
  Tav_HeroEffects& m_effects;
  const Tav_HeroRegions& m_regions;
  const Tav_HeroCarrier& m_carrier;
  Tav_HeroGroundMoves& m_ground;
  PolylineBounce m_polylineBounce;
  ObjectHandle m_lastBouncedPolyline{0u};
  Vector2 m_blockedSpeed;
  Vector2 m_airControlPush;
  Vector2 m_jumpProfile{1.0f, 1.0f};
  float m_jumpProfileExtra = 0.0f;
  bool m_allowJumpGravity = true;
  float m_jumpGravityTimer = 0.0f;
  float m_airControlLockDuration = 0.0f;
  float m_airControlLockRemaining = 0.0f;
  /// What the lock had left last frame: the frame it runs out is told apart.
  float m_airControlLockLast = 0.0f;
  bool m_airControlLockPartial = false;
  float m_airControlLockFloor = 0.0f;
  bool m_airControlLockEnded = false;
  bool m_weakAirControl = true;
  bool m_wallRunJump = false;
  Vector2 m_wallDirection{1.0f, 0.0f};
  float m_wallRunTime = 0.0f;
  bool m_wallRunFlag = false;
  bool m_wallRunUsed = false;
  float m_wallKickTimer = 0.0f;
  float m_wallLeaveLock = 0.0f;
  Vector2 m_wallNormal;
  ObjectHandle m_wallSlidePolyline{0u};
  std::int32_t m_wallSlideEdgeIndex = -1;
  float m_hoverCooldown = 0.0f;
  bool m_hoverCooldownEnded = false;
  float m_hoverLiftTimer = 0.0f;
  float m_hoverFallTimer = 0.0f;
  float m_fallDelay = 0.0f;
  float m_fallGraceTime = 0.0f;
  float m_landingTime = 0.0f;
  bool m_fallLanding = false;
  std::uint32_t m_acrobaticCounter = 0;
  float m_acrobaticWindow = 0.0f;
};

}  // namespace ORV

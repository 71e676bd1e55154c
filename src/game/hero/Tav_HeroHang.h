#pragma once
// Tav_HeroHang: the hero's hold on ledges, ropes and swings. It searches for a
// grip (a ledge corner, a rope or an actor that lets him hang on it) with its
// three query boxes, attaches him and lets him go (the owner of what he holds
// hears both), keeps him at the hang point, climbs him along a rope and pushes
// the rope with his swing, and jumps him off. It keeps what he holds (the hang,
// the rope, the swing he latched onto, a partner hanging on him) and the
// timers that stop him from grabbing the same thing again at once.
//
// His controller owns it and runs its timers every frame; the hang, climb and
// swing states drive it. It stands on the hold floor (Tav_HeroRig.h), on the
// base, his effects, his ground moves and his air moves, and enters the hang,
// climb and jump states by their names; whether he is outside the camera's
// limits (where he catches nothing) its callers hand it.

#include <cstdint>

#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/physics/PhysShape.h"
#include "game/hero/Tav_HeroCarrier.h"
#include "game/hero/Tav_HeroEffects.h"
#include "game/hero/Tav_HeroModeChangesListener.h"
#include "game/hero/Tav_HeroRig.h"

namespace ORV {

class Actor;
class Tav_EventHangOnCharacter;
class Tav_EventSwingLatch;
class PolyLine;
class PolyLineEdge;
class Tav_HeroAirMoves;
class Tav_HeroBody;
class Tav_HeroGravity;
class Tav_HeroGroundMoves;
class Tav_HeroInputRoad;
class Tav_HeroModes;
class Tav_PlayerControllerComponent_Template;
struct Tav_HeroStep;

class Tav_HeroHang final {
 public:
  /// What he holds by a hang, by the numbers his animation tree reads: a ledge or an actor, or a rope.
  enum HangKind : std::int32_t { kHangLedge = 0, kHangRope = 1 };
  /// Who hangs on whom, by the numbers his animation tree reads: nobody, a partner on him, he on
  /// another character, or he on another character with a partner on him.
  enum CoopHang : std::int32_t { kCoopNone = 0, kCoopPartnerOnHim = 1, kCoopOnCharacter = 2, kCoopBoth = 3 };

  /// Where a hang search found a grip.
  struct HangRecord {
    Vector2 point;
    ObjectHandle polyline{0u};
    std::int32_t edge = -1;
    ObjectHandle actor{0u};
    /// The edge's start corner (he faces right to hold it).
    bool startCorner = false;
    std::int32_t kind = kHangLedge;
    /// The coop hang the grip starts (he on a character for an actor's grip).
    std::int32_t characterHang = kCoopNone;
  };
  /// The settle marker of the hang animations.
  static constexpr std::uint32_t kHangSettleMarker = 0xba493671u;
  /// The climb animation's markers: a turn round on the rope, and his body's swing.
  static constexpr std::uint32_t kRopeTurnMarker = 0x2b5986fcu;
  static constexpr std::uint32_t kRopeSwingMarker = 0x9a3163d8u;
  /// The corner he hangs from, as it is now: still a ledge over a wall (holds), turned into ground he
  /// can step onto (standable), or neither (lost).
  enum CornerOutcome : std::int32_t { kCornerHolds = 0, kCornerStandable = 1, kCornerLost = 2 };

  /// A jump away from a hang waits for the jump state (it shapes the jump's push).
  struct HangJump {
    /// The next jump leaves a hang.
    bool pending = false;
    /// The side away from the wall (3 left, 4 right): the only side input the jump takes.
    std::int32_t awaySide = 0;
  };

  Tav_HeroHang(Tav_HeroRig& rig, Tav_HeroInputRoad& input, const Tav_HeroGravity& gravity,
               const Tav_HeroModes& modes, Tav_HeroModeChangesListener& modeChanges, Tav_HeroBody& body,
               Tav_HeroEffects& effects, Tav_HeroGroundMoves& ground, Tav_HeroAirMoves& air)
      : m_rig(rig),
        m_input(input),
        m_gravity(gravity),
        m_modes(modes),
        m_modeChanges(modeChanges),
        m_body(body),
        m_effects(effects),
        m_ground(ground),
        m_air(air) {}
  Tav_HeroHang(const Tav_HeroHang&) = delete;
  Tav_HeroHang& operator=(const Tav_HeroHang&) = delete;

  ObjectHandle getSwingActor() const { return m_swingActor; }
  float getSwingHeightOffset() const { return m_swingHeightOffset; }
  ObjectHandle getHangActor() const { return m_hangActor; }
  ObjectHandle getHangPolyline() const { return m_hangPolyline; }
  std::int32_t getHangEdge() const { return m_hangEdge; }
  ObjectHandle getRopePolyline() const { return m_ropePolyline; }
  /// The coop hang state (CoopHang).
  std::int32_t getCoopHangState() const { return m_coopHangState; }
  /// He hangs on another character (with or without a partner on him).
  bool isOnCharacter() const { return m_coopHangState == kCoopOnCharacter || m_coopHangState == kCoopBoth; }
  /// What he holds, for the carrier under him and for the surface loop of his effects.
  Tav_HeroCarrier::Hold carrierHold() const;
  Tav_HeroEffects::Held heldForEffects() const;
  /// Releases the hang, the rope and the swing.
  void releaseAllAttachments();
  /// Turns him toward the gravity angle at the template's climb rotate rate (the rope climb's step).
  void rotateToGravity(float dt);
  /// The ledge corner or rope a probe above his head reaches (fall, jump, hover and wall-slide states);
  /// none while offCamera (he is outside the camera's limits).
  bool findHangSpot(bool offCamera, HangRecord& out);
  /// The corner at one end of an edge he stands on (hanging from standing); none while offCamera.
  bool testHangEdgeCandidate(ObjectHandle polyline, std::int32_t edge, bool useEnd, bool offCamera,
                             HangRecord& out);
  /// Stores the record; the state that goes with it (the hang for kind 0, the climb for kind 1), which
  /// the state that found it enters.
  Tav_HeroStateId startHang(const HangRecord& record);
  const HangRecord& getHangRecord() const { return m_hangRecord; }
  void setHangRecord(const HangRecord& record) { m_hangRecord = record; }
  void attachHang(const HangRecord& record);
  void attachRope(const HangRecord& record);
  void releaseHang();
  void releaseRope();
  /// A change of movement mode: leaving a hang or a rope lets go of it.
  void onModeChanged(std::int32_t previous, std::int32_t mode);
  void detachFromSwing();
  /// A swing latched onto him: its actor, rope length, largest angle and speed scale.
  void latchSwing(const Tav_EventSwingLatch& latch);
  /// A character took hold of him (1 on a ledge, 3 on an actor) or let go (2 and 0).
  void onHangOnCharacter(const Tav_EventHangOnCharacter& event);
  /// 0 on a vertical rope, else 1 (the stance query and the animation read it).
  std::uint32_t getHangStance() const { return m_hangStance; }
  /// The hang's polyline or actor is still there and the space at the hang is free.
  bool isHangValid() const;
  /// Something solid above the corner: he cannot climb up.
  bool isHangTopBlocked() const;
  /// The hang's corner and the angle he hangs at.
  bool getHangPointAndAngle(Vector2& point, float& angle) const;
  /// How far above his actor's position his raised hands hold: the hang probe's height less his radius.
  float handsHeight() const;
  /// Where his actor stands while his hands hold point, at angle.
  Vector2 hangActorPosition(Vector2 point, float angle) const;
  /// Moves his actor toward where the hang holds him, reaching it over blend seconds.
  void followHangPoint(float dt, float blend, float angle);
  /// Leaves a hang or a rope by a jump; the state that follows (the jump, or the turn from a hang
  /// into it), which the state that let go enters.
  Tav_HeroStateId startHangJump();
  /// The waiting hang jump, taken (none waits after it).
  HangJump takeHangJump();
  void forgetHangJump() { m_hangJump = HangJump(); }
  void updateRopeClimbing(float dt);
  /// The rope's polyline and edge (false when either is gone).
  bool getRopeEdge(const PolyLine*& polyline, const PolyLineEdge*& edge) const;
  /// A blocking edge (one without a game material, or whose material is not marked passable) of
  /// another polyline than skipPolyline touches shape swept from from to to, turned by angle.
  bool isShapeBlocked(PhysShape& shape, Vector2 from, Vector2 to, float angle,
                      ObjectHandle skipPolyline) const;
  /// Something solid at the rope point: he cannot hold on there.
  bool isRopeGrabBlocked(Vector2 point, float angle) const;
  float getRopePosition() const { return m_ropePosition; }
  std::int32_t getRopeEdgeIndex() const { return m_ropeEdge; }
  bool isRopeVertical() const { return m_ropeVertical; }
  bool isRopeSlide() const { return m_ropeSlide; }
  bool isRopeAtEnd() const { return m_ropeAtEnd; }
  bool isRopeDropAllowed() const { return m_ropeDropAllowed; }
  bool isRopeDownReleased() const { return m_ropeDownReleased; }
  bool isRopeJustAttached() const { return m_ropeJustAttached; }
  void clearRopeJustAttached() { m_ropeJustAttached = false; }
  float getRopeClimbSpeed() const { return m_ropeClimbSpeed; }
  float getHangLeaveLockTime() const { return m_hangLeaveLockTime; }
  void startHangLeaveLock();
  float getHangRegrabTime() const { return m_hangRegrabTime; }
  float getRopeRegrabTime() const { return m_ropeRegrabTime; }
  /// The swing he latched onto: rope length, largest angle, speed scale, and the side he jumps off to.
  float getSwingRopeLength() const { return m_swingHeightOffset; }
  float getSwingMaxAngle() const { return m_swingValue; }
  float getSwingSpeedScale() const { return m_swingSpeedScale; }
  float getSwingJumpOffSide() const { return m_swingJumpOffSide; }
  void setSwingJumpOffSide(float side) { m_swingJumpOffSide = side; }
  /// Where the rope's owner holds him: the edge (-1: nowhere) and the place along it.
  std::int32_t getRopeConstraintEdge() const { return m_ropeConstraintEdge; }
  float getRopeConstraintPosition() const { return m_ropeConstraintPosition; }
  /// The rope below his hands is short enough for someone to reach its end (any other rope: always).
  bool isRopeLowEndReached() const { return m_ropeLowEndReached; }
  /// Who hangs on him (0: nobody).
  ObjectHandle getCoopPartner() const { return m_coopPartner; }
  /// His body's swing on the rope (the climb animation's swing marker) pushes it.
  void sendRopeSwingImpulse();
  std::int32_t hangCornerOutcome() const;
  /// A wall he may slide down just beside him, on the side he faces (stored as the wall slide's edge).
  bool findWallBelow();
  void updateHangTimers(const Tav_HeroStep& step);
  /// The hang's owner hears a grab (1) or a release (0).
  void sendHanging(ObjectHandle polyline, std::int32_t edge, bool grab) const;
  /// The same with the speed he came with (a grab before his physics was stopped).
  void sendHanging(ObjectHandle polyline, std::int32_t edge, bool grab, Vector2 speed) const;

 private:
  /// Stops his physics and rests it while his hands hold him (until he lets go); the speed
  /// he came with.
  Vector2 restPhysics();
  /// The rope's owner's answer, its push on the rope, and the rope left below his hands.
  void queryRopeConstraint(const PolyLine& polyline);
  void pushRope(const PolyLine& polyline);
  void updateRopeReach(const PolyLine& polyline);
  bool testHangCornerCandidate(const PolyLine& polyline, std::int32_t edge, Vector2 probe,
                               HangRecord& out) const;
  bool testRopeCandidate(const PolyLine& polyline, std::int32_t edge, Vector2 probe, HangRecord& out) const;
  /// An actor that lets him hang on it (it answers the interaction query with 4) and whose snap point
  /// lies within reach of the probe, with room below it for his body.
  bool testHangActorCandidate(Actor& actor, Vector2 probe, HangRecord& out) const;
  /// The snap point of the actor he hangs on and the angle of its frame's x axis.
  bool actorSnapPointAndAngle(Actor& actor, Vector2& point, float& angle, bool& absolute) const;
  /// The corner's neighbour is a wall, the edge level enough and the clearance free: he can hang there.
  bool isCornerHangable(const PolyLine& polyline, std::int32_t edge, bool atEnd, Vector2& hangPoint) const;
  /// The clearance box at the place he would hang from that corner touches something solid (true
  /// without a wall beyond the corner); hangPoint is that place.
  bool isHangClearanceBlocked(const PolyLine& polyline, std::int32_t edge, bool atEnd,
                              Vector2& hangPoint) const;
  void climbStep(const PolyLine& polyline, float dt);

  Tav_HeroRig& m_rig;
  Tav_HeroInputRoad& m_input;
  const Tav_HeroGravity& m_gravity;
  const Tav_HeroModes& m_modes;
  Tav_HeroModeChangesListener& m_modeChanges;
  Tav_HeroBody& m_body;
  Tav_HeroEffects& m_effects;
  Tav_HeroGroundMoves& m_ground;
  Tav_HeroAirMoves& m_air;
  HangJump m_hangJump;
  ObjectHandle m_hangPolyline{0u};
  ObjectHandle m_hangActor{0u};
  std::int32_t m_hangEdge = -1;
  std::uint32_t m_hangStance = 1;
  ObjectHandle m_ropePolyline{0u};
  std::int32_t m_ropeEdge = -1;
  float m_ropePosition = 0.0f;
  ObjectHandle m_swingActor{0u};
  float m_swingHeightOffset = 0.0f;
  float m_swingValue = 0.0f;
  std::int32_t m_coopHangState = kCoopNone;
  ObjectHandle m_coopPartner{0u};
  std::int32_t m_ropeConstraintEdge = -1;
  float m_ropeConstraintPosition = 0.0f;
  bool m_ropeLowEndReached = false;
  HangRecord m_hangRecord;
  ObjectHandle m_previousHangPolyline{0u};
  ObjectHandle m_previousHangActor{0u};
  float m_hangRegrabTime = 0.0f;
  float m_hangLeaveLockTime = 0.0f;
  float m_hangBlendRemaining = 0.0f;
  ObjectHandle m_previousRope{0u};
  float m_ropeRegrabTime = 0.0f;
  bool m_ropeVertical = false;
  bool m_ropeSlide = false;
  bool m_ropeThirdFlag = false;
  float m_ropeClimbSpeed = 0.0f;
  float m_lastRopeDirection = 0.0f;
  bool m_ropeJustAttached = false;
  bool m_ropeAtEnd = false;
  bool m_ropeDropAllowed = false;
  bool m_ropeDownReleased = false;
  float m_swingSpeedScale = 1.0f;
  float m_swingJumpOffSide = 0.0f;
};

}  // namespace ORV

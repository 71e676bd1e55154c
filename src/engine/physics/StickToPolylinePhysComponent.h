#pragma once
// StickToPolylinePhysComponent: the character physics of every walking actor.
// At any moment the actor is either stuck to one edge of one PolyLine (ground,
// wall or ceiling) or airborne. While stuck it is a circle of radius R rolling
// along the edge: its centre is derived from a distance along the edge, it
// walks across to neighbouring edges and linked polylines, rolls around
// convex corners and follows moving polylines. While airborne it integrates
// gravity and forces and sweeps its circle through the physics world, then
// sticks to an edge it touches, is blocked by it or passes through it.
//
// One class in four source files: the component, its events and the update
// (StickToPolylinePhysComponent.cpp), life on and between edges
// (StickToPolylineEdges.cpp), forces and integration (StickToPolylineForces.cpp),
// and the move against the world (StickToPolylineCollision.cpp).
//
// Template stream (big-endian): the physics base's nine f32, then 30 values of
// four bytes each: f32 entries, angle entries (the bytes of an f32 in
// radians) and two i32 entries; see StickToPolylinePhysComponent_Template.

#include <cstdint>
#include <vector>

#include "engine/actors/PhysComponent.h"
#include "engine/core/PhysContact.h"
#include "engine/core/Vector2.h"
#include "engine/events/Event.h"

namespace ORV {

class GameMaterial;
class PolyLine;
class PolyLineEdge;
struct EdgeCorner;

class StickToPolylinePhysComponent_Template : public PhysComponent_Template {
  ORV_DECLARE_CLASS_WITH_ID(StickToPolylinePhysComponent_Template, 0xe85b6a29u, PhysComponent_Template)
  ORV_DECLARE_CREATABLE(StickToPolylinePhysComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  float m_friction = 2.0f;
  float m_airFriction = 1.0f;
  float m_leaveCornerMinAngle = 0.0f;
  float m_leaveCornerMaxAngle = 0.78f;
  float m_leaveCornerMinAngleSpeed = 3.0f;
  float m_leaveCornerMaxAngleSpeed = 1.0f;
  float m_unstickPullForce = -1.0f;
  float m_unstickForceFieldPull = 50.0f;
  float m_rotationMinSpeed = 1.0f;
  float m_rotationMaxSpeed = 10.0f;
  float m_rotationMinAngularSpeed = 2.61f;
  float m_rotationMaxAngularSpeed = 4.36f;
  float m_rotationAirMultiplier = 2.0f;
  float m_rotationGapMin = 0.0f;
  float m_rotationGapMax = 1.0f;
  float m_rotationGapMinMultiplier = 1.0f;
  float m_rotationGapMaxMultiplier = 5.0f;
  float m_cornerLossMinAngle = 0.1f;
  float m_cornerLossMaxAngle = 0.8f;
  float m_cornerLossMin = 0.0f;
  float m_cornerLossMax = 0.1f;
  float m_landLossMinSlope = 0.7853982f;
  float m_landLossMaxSlope = 1.2566371f;
  float m_landLossMin = 0.5f;
  float m_landLossMax = 1.0f;
  float m_ceilingLeaveRotationMultiplier = 0.2f;
  float m_minWallSpeed = 0.0f;
  std::int32_t m_ledgeAssist = 1;
  float m_ledgeAssistDelay = 0.3f;
  std::int32_t m_sweepMovingPolylines = 0;
};

class StickToPolylinePhysComponent : public PhysComponent {
  ORV_DECLARE_CLASS_WITH_ID(StickToPolylinePhysComponent, 0xb820d559u, PhysComponent)
  ORV_DECLARE_CREATABLE(StickToPolylinePhysComponent)

 public:
  static constexpr std::uint32_t kVisitedCapacity = 10;
  /// How near a touch point must be to a joint to be at it.
  static constexpr float kJointTouch = 1e-4f;
  static constexpr std::uint32_t kHistorySize = 15;
  /// Seconds an edge just left stays out of reach.
  static constexpr float kIgnoreTime = 0.1f;
  /// Below this speed a stuck actor with no force comes to rest.
  static constexpr float kRestSpeed = 0.04f;

  struct EdgeRef {
    std::uint32_t m_polyline = 0;
    std::int32_t m_edge = -1;
  };
  struct IgnoredEdge {
    std::uint32_t m_polyline = 0;
    std::int32_t m_edge = -1;
    float m_timeLeft = 0.0f;
  };

  StickToPolylinePhysComponent();
  ~StickToPolylinePhysComponent() override = default;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;
  void onTeleport() override;
  void onOwnerLoaded(LoadMode mode) override;
  void onCheckpointLoaded() override;
  void onTransformSetExternally() override;
  void onEvent(Event* event) override;
  void setDisabled(bool disabled) override { setDisabled(disabled, true, true); }
  void fillPhysicsData(EventQueryPhysicsData& query) const override;

  // ---- operations other subsystems call ----
  void setSpeedLimits(float stuckLimit, float airLimitAcross, float airLimitAlong);
  void clearSpeedLimits() { m_speedLimitsOn = 0; }
  float getGroundAngleLimit() const { return 1.1070623f; }
  void setDisabled(bool disabled, bool unstickNow, bool clearLists);
  void snapToGround();
  const PolyLineEdge* getCurrentEdge() const;
  PolyLine* getCurrentPolyline() const;
  void unstickFromEdge(bool force);
  void stickToEdge(PolyLine* polyline, std::int32_t edgeIndex);
  float getEdgeAngle(float fallbackAngle) const;
  std::uint32_t getEdgeOrientation(Vector2 edgeDirection) const;
  float getDistanceAlongEdge() const;
  Vector2 getSmoothedEdgeDirection() const;
  void moveAlongEdge(float distance);
  void resetMotionHistory();
  void resetAngleSmoothing();

  // ---- read-outs ----
  std::uint32_t getPolylineHandle() const { return m_polyline; }
  std::int32_t getEdgeIndex() const { return m_edgeIndex; }
  bool isStuck() const { return getCurrentPolyline() != nullptr; }
  Vector2 getEdgeDirection() const { return m_edgeDir; }
  float getDistance() const { return m_distance; }
  float getEdgeFraction() const { return m_edgeFraction; }
  float getCornerFraction() const { return m_cornerFraction; }
  float getRelativeAngle() const { return m_relativeAngle; }
  float getTargetRelativeAngle() const { return m_targetRelativeAngle; }
  float getNormalForce() const { return m_normalForce; }
  float getFrictionDecel() const { return m_frictionDecel; }
  Vector2 getAverageSpeed() const { return m_averageSpeed; }
  float getAverageAngleRate() const { return m_averageAngleRate; }
  Vector2 getPreviousPos() const { return m_previousPos; }
  Vector2 getMeasuredSpeed() const { return m_measuredSpeed; }
  Vector2 getGravityDirection() const { return m_gravityDir; }
  Vector2 getRawGravity() const { return m_rawGravity; }
  Vector2 getTotalForce() const { return m_totalForce; }
  const PhysContactList& getContacts() const { return m_contacts; }
  const std::vector<IgnoredEdge>& getIgnoredEdges() const { return m_ignoredEdges; }
  const std::vector<EdgeRef>& getPassThroughEdges() const { return m_passThroughEdges; }
  std::uint32_t getVisitedCount() const { return m_visitedCount; }
  bool hasJustLanded() const { return m_justLanded != 0; }
  bool hasLeftCeiling() const { return m_leftCeiling != 0; }
  float getCeilingLeaveSide() const { return m_ceilingLeaveSide; }
  float getLedgeAssistTimer() const { return m_ledgeAssistTimer; }
  float getRotationSpeed() const { return m_rotationSpeed; }
  bool isDisabled() const { return m_disabled != 0; }
  bool isInForceField() const { return m_inForceField != 0; }
  Vector2 getLastMove() const { return m_lastMove; }
  const StickToPolylinePhysComponent_Template* getStickTemplate() const;

  // ---- settings controllers write ----
  float m_unstickForceScale = 1.0f;
  float m_speedTransferScale = 1.0f;
  Vector2 m_speedScale{1.0f, 1.0f};
  float m_frictionScale = 1.0f;
  float m_airFrictionScale = 0.0f;
  std::uint32_t m_orientActor = 1;
  std::uint32_t m_collide = 1;
  std::uint32_t m_noStick = 0;
  std::uint32_t m_ignoreForceFields = 0;
  std::uint32_t m_wallRun = 0;
  std::uint32_t m_wallRunLeaveOnConvexDown = 1;
  std::uint32_t m_wallRunGravity = 1;
  Vector2 m_wallRunDirection;
  /// Settings the hero writes; the physics itself leaves them alone.
  std::uint32_t m_inWater = 0;
  std::uint32_t m_groundProbe = 0;
  std::uint32_t m_fallHold = 0;
  /// 0: no limit.
  float m_speedLimitFactor = 0.0f;
  float m_externalForceMultiplier = 1.0f;
  float m_traction = 0.0f;
  float m_angularSpeedScale = 1.0f;

 private:
  friend class StickToPolylinePhysTestAccess;

  // ---- edges (StickToPolylineEdges.cpp) ----
  bool resolveCurrent(PolyLine*& polyline, const PolyLineEdge*& edge) const;
  void setCurrentEdge(PolyLine* polyline, std::int32_t edgeIndex);
  void computeStickPlacement(PolyLine* polyline, std::int32_t edgeIndex, Vector2& position, float angle,
                             float t);
  void placeOnEdge(PolyLine* polyline, const PolyLineEdge& edge, std::uint32_t edgeIndex, Vector2& out,
                   float t) const;
  void distanceFromPosition(Vector2 position, float& outDistance, float& outAngle, float t) const;
  void updateEdgeFractions(float t);
  bool followMovingPolyline(Vector2& speed, float t);
  void findEdgeAtDistance(float overshoot, PolyLine* polyline, std::uint32_t edgeIndex,
                          PolyLine*& outPolyline, std::int32_t& outEdge, float& outDistance, float t);
  void stepAlongEdge(Vector2& speed, Vector2& position, float t);
  bool shouldLeaveEdge(Vector2 speed, float sign, float t) const;
  void transferSpeedToEdge(Vector2 oldDirection, Vector2 newDirection, bool reversed, Vector2& speed) const;
  void landingSpeed(Vector2 direction, Vector2& speed, const PolyLine& polyline) const;
  void updateActorAngle(float t, float& angle);
  void updateRotationSpeed(float relative, float target);
  float angularSpeedFor(bool afterCeiling) const;
  void updateIgnoredEdges(float dt);
  bool isEdgeIgnored(std::uint32_t handle, std::int32_t edgeIndex) const;
  void describeCorner(PolyLine* polyline, const PolyLineEdge& edge, std::uint32_t edgeIndex, bool atStart,
                      EdgeCorner& corner, float t) const;
  bool isVisited(std::uint32_t handle, std::int32_t edgeIndex) const;
  /// True when edgeIndex of polyline joins an edge walked this update at point (within kJointTouch).
  bool joinsVisitedEdgeAt(PolyLine* polyline, std::int32_t edgeIndex, Vector2 point) const;
  void sendEdgeBlocked(PolyLine* polyline, std::int32_t edgeIndex, Vector2 speed, Vector2 point);

  // ---- forces (StickToPolylineForces.cpp) ----
  void applyForces(float dt);
  void updateFriction();
  void applySpeedLimits(Vector2& speed) const;

  // ---- collision (StickToPolylineCollision.cpp) ----
  void moveWithCollision(Vector2& position, float dt);
  void moveLoop(Vector2& speed, Vector2 start, Vector2& position, bool& blocked, float& travelled, float dt);
  void probeGround(Vector2 from, Vector2& to, bool& blocked, Vector2& speed, float angle, float extraRadius,
                   float t);
  void contactProbe(Vector2 from, Vector2& to, bool& blocked, Vector2& speed, float angle, float t,
                    bool sweep, float extraRadius);
  void movingPolylineProbe(Vector2 from, Vector2& to, bool& blocked, Vector2& speed, float angle, float t,
                           float extraRadius);
  void sweep(Vector2 from, Vector2 to, float radius, float angle);
  void updatePassThrough(Vector2 speed);
  bool ledgeAssist(PolyLine* polyline, std::int32_t edgeIndex, Vector2 speed, std::int32_t& kind, float c);
  bool canStickToContact(const PhysContact& contact, Vector2 centre, Vector2 speed, float t);
  bool isBlockingContact(const PhysContact& contact, Vector2 direction);
  /// The edge block test: whether the contact with that edge blocks a move along move.
  bool edgeBlocks(PolyLine& polyline, const PhysContact& contact, Vector2 start, Vector2 d, float length,
                  const GameMaterial* material, Vector2 move) const;
  void blockResponse(const PhysContact& contact, Vector2& to, Vector2& speed, bool& blocked);
  bool reprojectAfterBlock(Vector2& position);
  bool askOwner(const PolyLine& polyline, bool stick) const;
  void sendStickEvent(PolyLine* polyline, std::int32_t edgeIndex, bool stuck);

  // ---- update helpers ----
  void applyActorTransform(Vector2 position, float angle);
  void updateHistories(float dt);
  void resetForTeleport();

  PhysContactList m_contacts;
  EdgeRef m_visitedEdges[kVisitedCapacity];
  std::uint32_t m_visitedCount = 0;
  std::vector<IgnoredEdge> m_ignoredEdges;
  std::vector<EdgeRef> m_passThroughEdges;
  std::uint32_t m_polyline = 0;
  std::int32_t m_edgeIndex = -1;
  Vector2 m_edgeDir;
  float m_angleGapRangeEnd = 1.0f;
  float m_rotationSpeed = 6.2831855f;
  Vector2 m_forceFieldForce;
  Vector2 m_forceFieldSpeedScale{1.0f, 1.0f};
  float m_distance = 0.0f;
  float m_edgeFraction = 0.0f;
  float m_cornerFraction = 0.0f;
  float m_relativeAngle = 0.0f;
  float m_targetRelativeAngle = 0.0f;
  float m_normalForce = 0.0f;
  float m_frictionDecel = 0.0f;
  float m_speedHistoryAcross[kHistorySize] = {};
  float m_speedHistoryAlong[kHistorySize] = {};
  Vector2 m_averageSpeed;
  Vector2 m_previousPos;
  Vector2 m_measuredSpeed;
  float m_angleRateHistory[kHistorySize] = {};
  float m_averageAngleRate = 0.0f;
  float m_previousActorAngle = 0.0f;
  float m_previousEdgeAngle = 0.0f;
  float m_ceilingLeaveSide = 0.0f;
  std::uint32_t m_leftCeiling = 0;
  std::uint32_t m_justLanded = 0;
  std::uint32_t m_inForceField = 0;
  std::uint32_t m_speedLimitsOn = 0;
  float m_airLimitAcross = 0.0f;
  float m_airLimitAlong = 0.0f;
  float m_stuckLimit = 0.0f;
  float m_ledgeAssistTimer = 0.0f;
  Vector2 m_totalForce;
  Vector2 m_rawGravity;
  Vector2 m_gravityDir;
  Vector2 m_lastMove;
  /// Time step of the update in progress (the probes of snapToGround use the engine step).
  float m_dt = 0.0f;
};

}  // namespace ORV

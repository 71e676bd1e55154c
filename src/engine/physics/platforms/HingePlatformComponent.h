#pragma once
// HingePlatformComponent: a polyline component whose animation bones act as
// hinges. Every hinge turns its bone by an angle of its own, added to the
// animation's local angle, pulled by a spring toward a target that the load of
// the actors standing and hanging on the pieces gives against gravity; hits,
// pushes, force fields and sensors add torques, links shorten a bone under
// weight and tilt another, and the hinge and link polylines (with phantoms)
// follow the pose. The angles and scales reach the pose between blending and
// the world bones.
//
// Template stream (big-endian): the polyline component template's fields, then
// hinges, links and sensors, each a u32 count and one group per element.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/AnimMeshInstance.h"
#include "engine/physics/platforms/PolylineComponent.h"

namespace ORV {

class PhysShapePolyline;
struct AnimBoneState;

struct HingeParameters {
  NameId m_bone;
  NameId m_bone2;
  float m_minAngle = 0.0f;
  float m_maxAngle = 0.0f;
  float m_weight = 0.0f;
  float m_resistance = 0.0f;
  float m_hitFactor = 5.0f;
  float m_forceFieldFactor = 1.0f;
  float m_float9 = 1.0f;
  float m_stiffness = 5.0f;
  float m_damping = 0.2f;
  float m_motionFactor = 20.0f;
  std::int32_t m_keepBoneScale = 0;
  std::int32_t m_noPolyline = 0;
  std::int32_t m_clampTarget = 0;
  std::int32_t m_rampOn = 0;
  float m_rampStart = 0.0f;
  float m_rampEnd = 0.0f;
  float m_rampFactor = 1.0f;
  std::int32_t m_rampOnlyWhenReturning = 0;

  void serialize(CSerializerObject& serializer, std::uint32_t flags);
};

struct HingeLinkParameters {
  NameId m_polylineId;
  NameId m_boneA;
  NameId m_boneB;
  float m_maxAngle = 0.0f;
  float m_shrinkAtLowWeight = 0.5f;
  float m_lowWeight = 1.0f;
  float m_shrinkAtHighWeight = 0.5f;
  float m_highWeight = 10.0f;
  float m_minLength = 0.1f;
  float m_stiffness = 5.0f;
  float m_damping = 0.2f;
  float m_tiltWeight = 0.0f;
  std::int32_t m_noPolyline = 1;
  float m_hitImpulse = 1.0f;
  std::int32_t m_downHitsOnly = 0;

  void serialize(CSerializerObject& serializer, std::uint32_t flags);
  /// How much a rider of weight shortens the link.
  float shrinkFor(float weight) const;
};

struct HingeSensorParameters {
  NameId m_polylineId;
  float m_resistance = 0.0f;
  float m_factor = 100.0f;

  void serialize(CSerializerObject& serializer, std::uint32_t flags);
};

class HingePlatformComponent_Template : public PolylineComponent_Template {
  ORV_DECLARE_CLASS_WITH_ID(HingePlatformComponent_Template, 0x0b2ff7dbu, PolylineComponent_Template)
  ORV_DECLARE_CREATABLE(HingePlatformComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::vector<HingeParameters> m_hinges;
  std::vector<HingeLinkParameters> m_links;
  std::vector<HingeSensorParameters> m_sensors;
};

/// A polyline with its own shape and phantom (no body), following a bone or an animation polyline.
struct HingePiece {
  HingePiece();
  ~HingePiece();
  HingePiece(HingePiece&&) noexcept;
  HingePiece& operator=(HingePiece&&) noexcept;
  std::unique_ptr<PolyLine> m_polyline;
  std::unique_ptr<PhysShapePolyline> m_shape;
  PhysPhantom* m_phantom = nullptr;
};

struct HingeState {
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::uint32_t m_boneIndex = kNone;
  std::uint32_t m_chainIndex = kNone;
  std::uint32_t m_parentBone = kNone;
  std::uint32_t m_parentHinge = kNone;
  float m_target = 0.0f;
  float m_angle = 0.0f;
  float m_speed = 0.0f;
  Vector2 m_scale;
  Vector2 m_downDir;
  Vector2 m_prevEnd;
  std::vector<std::uint32_t> m_children;
  HingePiece m_piece;

  bool hasBone() const { return m_boneIndex != kNone; }
};

struct HingeLinkState {
  std::uint32_t m_boneA = HingeState::kNone;
  std::uint32_t m_hingeA = HingeState::kNone;
  std::uint32_t m_boneB = HingeState::kNone;
  std::uint32_t m_hingeB = HingeState::kNone;
  float m_speed = 0.0f;
  float m_lengthTarget = 1.0f;
  HingePiece m_piece;
};

struct HingeChain {
  std::uint32_t m_leafHinge = HingeState::kNone;
  /// The leaf bone's local angle, then each ancestor's up to the root.
  std::vector<float> m_angles;
};

class HingePlatformComponent : public PolylineComponent, private IAnimPoseModifier {
  ORV_DECLARE_CLASS_WITH_ID(HingePlatformComponent, 0xeaabba84u, PolylineComponent)
  ORV_DECLARE_CREATABLE(HingePlatformComponent)

 public:
  /// Load to torque factor of the target angle.
  static constexpr float kLoadFactor = 0.05f;
  /// The smallest scale a link leaves its bone.
  static constexpr float kMinLinkScale = 0.1f;

  HingePlatformComponent();
  ~HingePlatformComponent() override;

  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onActivated() override;
  void onDeactivated() override;
  void validate(bool& ok) override { ok = true; }
  /// Leaves the pose before the actor deletes its components (the animation may go first).
  void onActorClearComponents() override;

  void initFromAnimation() override;
  void onStickOnPolyline(EventStickOnPolyline& event) override;
  void onHanging(EventHanging& event) override;
  void onHit(HitStim& stim) override;
  void onAnimUpdated(EventAnimUpdated& event) override;
  void onForceTransfer(EventForceTransfer& event) override;
  void onQueryBlocksHits(EventQueryBlocksHits& event) override;

  /// Pushes link's hinge B by force applied at point.
  void applyPush(Vector2 point, Vector2 force, std::uint32_t link, float maxAngle);

  const std::vector<HingeState>& getHinges() const { return m_hinges; }
  std::vector<HingeState>& hinges() { return m_hinges; }
  const std::vector<HingeLinkState>& getLinks() const { return m_links; }
  const std::vector<HingeChain>& getChains() const { return m_chains; }
  const std::vector<float>& getWeights() const { return m_weights; }
  const std::vector<float>& getTorques() const { return m_torques; }
  std::vector<float>& torques() { return m_torques; }
  const std::vector<std::uint32_t>& getOrder() const { return m_order; }
  Vector2 getGravityDir() const { return m_gravityDir; }

 private:
  const HingePlatformComponent_Template* hingeTemplate() const;
  void beforeWorldBones(std::vector<AnimBoneState>& bones) override;
  void build();
  void releaseStructure();
  bool makePiece(HingePiece& piece, const Vector2* points, std::uint32_t count);
  void destroyPiece(HingePiece& piece);
  void insertPieces();
  void removePieces();
  /// The posed bone record of a bone index, or null.
  const AnimBoneState* boneState(std::uint32_t boneIndex) const;
  bool isPosed() const;
  std::uint32_t hingeOfBone(std::uint32_t boneIndex) const;
  std::int32_t linkOfPolyline(NameId polylineId) const;
  Vector2 toActor(Vector2 v) const;
  Vector2 toChain(std::uint32_t chain, Vector2 v) const;
  void refreshChains();
  void computeLoads();
  void computeTargets();
  void applySensors();
  void applyForceFields();
  void propagateTorques(float dt);
  void stepLinks(float dt);
  void integrate(float dt);
  void refreshAfterPose();

  std::vector<HingeState> m_hinges;
  std::vector<HingeLinkState> m_links;
  std::vector<HingeChain> m_chains;
  std::vector<float> m_weights;
  std::vector<float> m_torques;
  std::vector<std::uint32_t> m_order;
  Vector2 m_gravityDir{0.0f, -1.0f};
  float m_stepDt = 0.0f;
  std::uint32_t m_inWorld = 0;
  /// Angles and scales are given to the pose only after a build.
  std::uint32_t m_built = 0;
};

}  // namespace ORV

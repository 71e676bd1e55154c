#pragma once
// Tav_BossCameraComponent: the fixed camera of a boss fight. It looks at its
// actor (or one bone of the actor's animation) from a depth the level can
// change, with an offset the level can move; it does not follow the hero. The
// level drives it with Tav_EventNodeReached sent to its actor (the boss's path
// nodes send it): the event makes it the main camera or releases it, and
// starts a change of depth and of offset, each along a logistic curve (soft at
// both ends) over the event's duration (0: at once). While it is the main
// camera, the director's limiter query goes to its actor, so that a
// Tav_CameraLimiterComponent there sets the hero's limits for the fight.
//
// A checkpoint keeps the view: the depth and offset the camera had (or was
// moving to) and whether it was the main camera. A checkpoint reload ends both
// moves and puts that view back, so a boss fight brought back to a checkpoint
// is seen as it was there; a reload with no checkpoint state read restores
// depth 10 and offset (0, 0).
//
// Template stream: the base camera's fields, then boneName (NameId; invalid:
// the actor's position).

#include <cstdint>

#include "engine/camera/BaseCameraComponent.h"
#include "engine/camera/BaseCurveParams.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"

namespace ORV {

class AnimLightComponent;
class Tav_EventNodeReached;

class Tav_BossCameraComponent_Template final : public BaseCameraComponent_Template {
  ORV_DECLARE_CLASS(Tav_BossCameraComponent_Template, BaseCameraComponent_Template)
  ORV_DECLARE_CREATABLE(Tav_BossCameraComponent_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  /// The bone of the actor's animation to look at; invalid: the actor's position.
  NameId m_boneName;
};

class Tav_BossCameraComponent final : public BaseCameraComponent {
  ORV_DECLARE_CLASS(Tav_BossCameraComponent, BaseCameraComponent)
  ORV_DECLARE_CREATABLE(Tav_BossCameraComponent)

 public:
  static constexpr float kInitialDepth = 10.0f;
  /// The curves' output clamp: wide enough for any depth or offset of a level.
  static constexpr float kCurveClamp = 100000.0f;

  Tav_BossCameraComponent();

  bool needsUpdate() const override { return true; }
  /// Registers with the director (the base), listens for Tav_EventNodeReached; no move runs.
  void onOwnerLoaded(LoadMode mode) override;
  /// The bone's index once the animation is there.
  void onPostResourcesReady() override;
  /// The checkpoint passes keep the view's depth, offset and main-camera role.
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  /// Both moves end; the view the checkpoint kept, else depth 10 and offset (0, 0).
  void onCheckpointLoaded() override;
  void onEvent(Event* event) override;
  /// Advances the running moves.
  void update(float dt) override;

  // ICameraController
  /// The bone's posed position (or the actor's) plus the offset, and the depth in front of it.
  Vector3 getCameraPosition() override;
  float getCameraDepth() override { return m_depth; }
  /// The director's limiter query goes to the actor (a limiter there answers).
  void processQuery(Event* query) override;

  float getDepth() const { return m_depth; }
  const Vector2& getOffset() const { return m_offset; }
  bool isDepthMoving() const { return m_depthTime < m_depthDuration; }
  bool isOffsetMoving() const { return m_offsetTime < m_offsetDuration; }
  /// Whether this camera is on top of the director's main-camera stack.
  bool isMainCamera() const;

 private:
  void onNodeReached(const Tav_EventNodeReached& event);
  void finishMoves();
  /// Where the running moves end (the current values when none runs).
  float depthTarget() const;
  Vector2 offsetTarget() const;

  AnimLightComponent* m_anim = nullptr;
  NameId m_boneName;
  std::int32_t m_boneIndex = -1;
  LogisticParams m_depthCurve;
  float m_depthTime = 0.0f;
  float m_depthDuration = 0.0f;
  float m_depth = kInitialDepth;
  LogisticParams m_offsetCurve;
  float m_offsetTime = 0.0f;
  float m_offsetDuration = 0.0f;
  Vector2 m_offsetStart;
  /// Unit direction of the offset move.
  Vector2 m_offsetDir;
  Vector2 m_offset;
  // the view a checkpoint load read back, put back by onCheckpointLoaded
  bool m_hasCheckpointView = false;
  float m_checkpointDepth = kInitialDepth;
  Vector2 m_checkpointOffset;
  std::int32_t m_checkpointMain = 0;
};

}  // namespace ORV

#pragma once
// SoftPlatformComponent: turns an animated actor into a soft platform. The
// actor's skeleton names the particles (a bone's start, or its tip when the
// point name ends in "*"); the body starts at those bones, its springs keep
// the lengths they start with (those between two pinned points follow the
// lengths the pose gives), fixed particles are pinned to their bones, and
// every frame the skeleton is re-posed from the particles (the animation is
// flagged as externally posed) so that the drawn mesh bends with the body.
//
// Template stream (big-endian): the point list (bone name, fixed i32, gravity
// and force-field multipliers f32, angle-from-bone i32, angle offset as the
// bits of an f32), the link list (two point names, the two angle limits as
// float bits, lengthMin, lengthMax, stiffness, damping f32, angleLimited and
// lengthLimited i32), the five body factors f32, the game material path and
// the make-polyline flag i32. The component has no data of its own.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"

namespace ORV {

class AnimLightComponent;
class AnimPose;
class SoftPlatform;

class SoftPlatformComponent_Template : public TemplateActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(SoftPlatformComponent_Template, 0x44047c07u, TemplateActorComponent)
  ORV_DECLARE_CREATABLE(SoftPlatformComponent_Template)

 public:
  struct SoftPlatformPointDesc {
    std::string m_boneName;
    float m_gravityMultiplier = 1.0f;
    float m_forceFieldMultiplier = 1.0f;
    float m_angleOffset = 0.0f;
    std::int32_t m_fixed = 0;
    std::int32_t m_angleFromBone = 0;
    void serialize(CSerializerObject& serializer, std::uint32_t flags);
  };
  struct SoftPlatformLinkDesc {
    std::string m_first;
    std::string m_second;
    float m_angleMin = 0.0f;
    float m_angleMax = 0.0f;
    float m_lengthMin = 0.0f;
    float m_lengthMax = 0.0f;
    float m_stiffness = 0.0f;
    float m_damping = 0.0f;
    std::int32_t m_angleLimited = 0;
    std::int32_t m_lengthLimited = 0;
    void serialize(CSerializerObject& serializer, std::uint32_t flags);
  };

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::vector<SoftPlatformPointDesc> m_points;
  std::vector<SoftPlatformLinkDesc> m_links;
  float m_weightFactor = 1.0f;
  float m_landingFactor = 1.0f;
  float m_hitFactor = 1.0f;
  float m_impulseFactor = 1.0f;
  float m_phantomPushFactor = 0.0f;
  FilePath m_gameMaterial;
  std::int32_t m_makePolyline = 0;
};

class SoftPlatformComponent : public ActorComponent {
  ORV_DECLARE_CLASS_WITH_ID(SoftPlatformComponent, 0xc60f0fafu, ActorComponent)
  ORV_DECLARE_CREATABLE(SoftPlatformComponent)

 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  struct SoftPointBone {
    NameId m_name;
    std::uint32_t m_bone = kNone;
    std::uint32_t m_end = 0;
  };
  /// One skeleton bone in parent-first order; x, y and angle are its tip and
  /// angle in the actor's local frame, recomputed every frame.
  struct SoftBoneEntry {
    std::uint32_t m_point = kNone;
    std::uint32_t m_bone = 0;
    std::uint32_t m_parent = kNone;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_angle = 0.0f;
  };

  SoftPlatformComponent();
  ~SoftPlatformComponent() override;

  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return false; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;
  void onOwnerLoaded(LoadMode mode) override;
  void onActivated() override;
  void onDeactivated() override;
  void onEvent(Event* event) override;
  void onPostResourcesReady() override;
  void onActorClearComponents() override;
  void validate(bool& ok) override { ok = true; }

  /// Builds the body from the template and the current pose.
  virtual void buildSoftPlatform();
  /// Allocates the body (a plain soft platform here).
  virtual std::unique_ptr<SoftPlatform> createSoftPlatform();
  /// Sets the particle angles from the pose.
  virtual void onAnimUpdated();

  SoftPlatform* getSoftPlatform() const { return m_softPlatform.get(); }
  const std::vector<SoftPointBone>& getPointBones() const { return m_pointBones; }
  const std::vector<SoftBoneEntry>& getBoneChain() const { return m_boneChain; }
  bool isBuilt() const { return m_built != 0; }

 private:
  const SoftPlatformComponent_Template* softTemplate() const;
  /// The animation's pose once it holds posed bones, else null.
  AnimPose* posedPose() const;
  /// The start (or tip) of point's bone in the current pose.
  bool pointBonePosition(std::uint32_t point, Vector2& out) const;
  void buildBoneChain(AnimPose& pose);
  void followAnimatedLengths();
  void pinFixedParticles();
  void reposeFromParticles(AnimPose& pose);
  void placeOnBones();

  AnimLightComponent* m_animComponent = nullptr;
  std::unique_ptr<SoftPlatform> m_softPlatform;
  std::vector<SoftPointBone> m_pointBones;
  std::vector<SoftBoneEntry> m_boneChain;
  std::uint32_t m_built = 0;
  std::uint32_t m_teleported = 0;
  std::uint32_t m_registered = 0;
  /// Resources are ready but the animation had no pose yet.
  std::uint32_t m_buildPending = 0;
};

}  // namespace ORV

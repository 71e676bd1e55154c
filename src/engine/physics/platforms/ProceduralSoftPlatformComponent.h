#pragma once
// ProceduralSoftPlatformComponent: a rope or sagging bridge without animation
// data. From the actor to an end point given as an offset it lays a chain of
// equally spaced particles, builds a soft platform body from them, optionally
// lets it settle before play, pins the first particle to the actor and (unless
// the end is loose) the last to the end point, and draws the chain every frame
// as a Bezier strip through the particles.
//
// Template stream (big-endian; the graphic template's own fields are not in
// it): swing rope i32, material path, loose end i32, the five factors f32,
// makePolyline i32, the particle multipliers f32 x2, the link values
// (angles as the bits of an f32, lengths, stiffness, damping, two i32), length
// factor, segment length, the chain parameters group, the two cap paths and
// the samples per segment u32. Component: the graphic fields, then under
// data, snapshot and live-edit passes the end offset, the two cap switches
// and settleOnBuild.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/actors/GraphicComponent.h"
#include "engine/core/FilePath.h"
#include "engine/core/Vector3.h"
#include "engine/render/BezierCurve.h"
#include "engine/render/BezierPatch.h"
#include "engine/render/SpriteParams.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

class SoftPlatform;

class ProceduralSoftPlatformComponent_Template : public GraphicComponent_Template {
  ORV_DECLARE_CLASS_WITH_ID(ProceduralSoftPlatformComponent_Template, 0x90f63027u, GraphicComponent_Template)
  ORV_DECLARE_CREATABLE(ProceduralSoftPlatformComponent_Template)

 public:
  ProceduralSoftPlatformComponent_Template();
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  ActorComponent* createComponent() const override;
  ClassId getComponentClassId() const override;

  std::int32_t m_swingRope = 0;
  FilePath m_gameMaterial;
  std::int32_t m_looseEnd = 0;
  float m_phantomPushFactor = 0.0f;
  float m_weightFactor = 1.0f;
  float m_landingFactor = 1.0f;
  float m_hitFactor = 1.0f;
  float m_impulseFactor = 1.0f;
  std::int32_t m_makePolyline = 1;
  float m_forceFieldMultiplier = 1.0f;
  float m_gravityMultiplier = 1.0f;
  float m_angleMin = 0.0f;
  float m_angleMax = 6.2831855f;
  float m_lengthMin = 0.0f;
  float m_lengthMax = 1.0f;
  float m_stiffness = 0.0f;
  float m_damping = 0.0f;
  std::int32_t m_angleLimited = 0;
  std::int32_t m_lengthLimited = 0;
  float m_lengthFactor = 1.0f;
  float m_segmentLength = 1.0f;
  BezierChainParams m_chain;
  FilePath m_startCapTexture;
  FilePath m_endCapTexture;
  std::uint32_t m_samplesPerSegment = 1;
};

class ProceduralSoftPlatformComponent : public GraphicComponent {
  ORV_DECLARE_CLASS_WITH_ID(ProceduralSoftPlatformComponent, 0x9986e181u, GraphicComponent)
  ORV_DECLARE_CREATABLE(ProceduralSoftPlatformComponent)

 public:
  ProceduralSoftPlatformComponent();
  ~ProceduralSoftPlatformComponent() override;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  bool needsUpdate() const override { return true; }
  bool needsDraw() const override { return true; }
  bool needsDraw2D() const override { return false; }
  void update(float dt) override;
  void draw() override;
  void onOwnerLoaded(LoadMode mode) override;
  void onActivated() override;
  void onDeactivated() override;
  void onEvent(Event* event) override;

  /// Lays out the chain and builds the body (replacing an earlier one).
  void build();
  /// Stores the offset and moves the last particle to the end point.
  void setEndOffset(const Vector3& offset);

  SoftPlatform* getSoftPlatform() const { return m_softPlatform.get(); }
  const BezierCurve& getCurve() const { return m_curve; }
  const SpriteParams& getStartCapSprite() const { return m_startCapSprite; }
  const SpriteParams& getEndCapSprite() const { return m_endCapSprite; }
  Vector3 getEndOffset() const { return m_endOffset; }

  Vector3 m_endOffset{0.0f, 0.0f, 0.0f};
  std::int32_t m_drawStartCap = 1;
  std::int32_t m_drawEndCap = 1;
  std::int32_t m_settleOnBuild = 0;

 private:
  const ProceduralSoftPlatformComponent_Template* proceduralTemplate() const;
  void rebuildCurve();
  /// True when the start (or end) cap is switched on and its texture is known.
  bool capDrawn(bool start) const;
  /// Fills sprite at the curve point local and queues it with texture.
  void drawCap(SpriteParams& sprite, const ResourceHandle& texture, const Vector3& local, float c, float s);

  std::unique_ptr<SoftPlatform> m_softPlatform;
  BezierCurve m_curve;
  BezierPatchChain m_patchChain;
  ResourceHandle m_startCapTexture;
  ResourceHandle m_endCapTexture;
  /// The actor's resource entries of the cap textures (0: none).
  std::uint32_t m_startCapEntry = 0;
  std::uint32_t m_endCapEntry = 0;
  SpriteParams m_startCapSprite;
  SpriteParams m_endCapSprite;
};

}  // namespace ORV

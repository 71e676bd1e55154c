#pragma once
// The description of one particle effect.
//
//   ParticlePhase                   one step of a particle's life: duration, colour range, size range,
//                                   optional texture frame range
//   ParticleGeneratorParameters     the parameter block shared by templates and running generators
//   ORV_ParticleGenerator_Template  the template object embedded in the data of the objects that own
//                                   effects (FX bank descriptors, particle generator components)
//
// A generator works on its own copy of the parameter block (see ParticleGenerator::setTemplate), so
// what an owner changes per instance never reaches the shared template. Besides its cooked fields the
// block holds five run-time fields that the data never carries and a copy leaves untouched: the
// computed bounding box, m_durationScale, the texture, m_mirrorBoundingBox and m_flipState.

#include <cstdint>
#include <vector>

#include "engine/core/BoundingBox2.h"
#include "engine/core/ColorRGBA.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/templates/TemplateObj.h"

namespace ORV {

class CSerializerObject;

struct ParticlePhase {
  float m_duration = 1.0f;
  ColorRGBA m_colorMin = ColorRGBA::white();
  ColorRGBA m_colorMax = ColorRGBA::white();
  Vector2 m_sizeMin{1.0f, 1.0f};
  Vector2 m_sizeMax{1.0f, 1.0f};
  /// First and last texture frame of the phase; a negative start keeps the particle's range.
  std::int32_t m_animStart = -1;
  std::int32_t m_animEnd = -1;
  /// Random deviation of the duration (plus or minus).
  float m_durationVariation = 0.0f;
  /// The frame range is spread over the phase instead of played at the frame rate.
  std::int32_t m_animOverPhase = 0;
  /// Colour and size move toward the next phase's values during the phase.
  std::int32_t m_blendToNext = 1;

  /// The fields in cooked order (72 bytes), inside a group of their own.
  void serialize(CSerializerObject& serializer);
};

/// Spawn shapes (m_spawnShape); any other value counts as kPointRandom.
namespace ParticleSpawnShape {
inline constexpr std::int32_t kPointRandom = 0;
inline constexpr std::int32_t kBox = 1;
inline constexpr std::int32_t kCircle = 2;
inline constexpr std::int32_t kPoint = 3;
inline constexpr std::int32_t kSphere = 4;
}  // namespace ParticleSpawnShape

/// Update modes (m_updateMode); any value other than 0 and 2 counts as kBallistic.
namespace ParticleUpdateMode {
inline constexpr std::int32_t kWander = 0;
inline constexpr std::int32_t kBallistic = 1;
inline constexpr std::int32_t kHandPlaced = 2;
}  // namespace ParticleUpdateMode

/// m_emitCount of a generator that never stops emitting.
inline constexpr std::uint32_t kUnlimitedParticles = 0xFFFFFFFFu;

struct ParticleGeneratorParameters {
  // ---- cooked fields, in stream order (344 bytes plus the phases) ----
  std::uint32_t m_maxParticles = 0;
  ColorRGBA m_defaultColor = ColorRGBA::white();
  std::uint32_t m_emitCount = 1;
  Vector3 m_pos;
  Vector2 m_pivot;
  float m_speed = 1.0f;
  Vector3 m_direction;
  Vector3 m_gravity;
  Vector3 m_acceleration;
  float m_fixedDepth = 0.0f;
  std::int32_t m_useEmitterDepth = 1;
  float m_speedVariation = 1.0f;
  /// Velocity factor applied on every update (per update, not per second).
  float m_friction = 1.0f;
  float m_emitPeriod = 0.05f;
  float m_unusedFloat1 = 1.0f;
  float m_initAngle = 0.0f;
  float m_angleVariation = 0.0f;
  float m_angularSpeed = 0.0f;
  float m_angularSpeedVariation = 0.0f;
  float m_wanderTime = 0.0f;
  std::uint32_t m_phaseCount = 1;
  float m_depthOffset = 0.0f;
  float m_radiusMax = 1.0f;
  float m_radiusMin = 0.0f;
  Vector3 m_shapeScale{1.0f, 1.0f, 1.0f};
  Vector3 m_shapeRotation;
  std::int32_t m_radialVelocity = 1;
  BoundingBox2 m_spawnBox{{0.0f, 0.0f}, {0.0f, 0.0f}};
  BoundingBox2 m_boundingBox{{0.0f, 0.0f}, {0.0f, 0.0f}};
  /// 0 free rotation, 1 angle follows the velocity, 2 velocity-aligned quads.
  std::uint32_t m_orientation = 0;
  std::int32_t m_flipMode = 0;
  std::int32_t m_uniformSize = 0;
  std::int32_t m_depthSpread = 0;
  std::int32_t m_hidden = 0;
  std::int32_t m_unusedInt1 = 0;
  std::uint32_t m_unusedU32a = 128;
  std::uint32_t m_unusedU32b = 128;
  float m_unusedFloat2 = 0.09f;
  std::uint32_t m_depthSpreadSteps = 5;
  std::int32_t m_mirrorU = 0;
  std::int32_t m_mirrorV = 0;
  float m_emitAngleMin = -6.2831855f;
  float m_emitAngleMax = 6.2831855f;
  std::int32_t m_flipBoneAngle = 1;
  std::int32_t m_flipInitAngle = 1;
  std::int32_t m_flipAngularSpeed = 1;
  std::int32_t m_flipPivot = 1;
  std::int32_t m_flipFlipMode = 1;
  std::int32_t m_flipEmitAngles = 1;
  std::int32_t m_unusedInt2 = 1;
  std::int32_t m_flipAcceleration = 1;
  std::int32_t m_reverseOnFlip = 0;
  std::uint32_t m_ringDirections = 0;
  float m_ringSpread = 0.0f;
  std::int32_t m_useTransform = 0;
  std::int32_t m_phasesDriveLook = 1;
  std::int32_t m_localSpace = 0;
  Vector2 m_localOffset;
  std::int32_t m_ignoreColorZones = 0;
  std::vector<ParticlePhase> m_phases = std::vector<ParticlePhase>(1);
  std::int32_t m_blendMode = 2;
  std::int32_t m_spawnShape = ParticleSpawnShape::kPointRandom;
  std::int32_t m_updateMode = ParticleUpdateMode::kBallistic;

  // ---- run-time fields (never serialized, kept by a copy) ----
  /// The particles' box worked out by the last update.
  BoundingBox2 m_computedBox{{0.0f, 0.0f}, {0.0f, 0.0f}};
  /// Multiplies every phase duration.
  float m_durationScale = 1.0f;
  /// The texture drawn with (set by the generator's owner).
  ResourceHandle m_texture;
  std::int32_t m_mirrorBoundingBox = 1;
  /// The flip value last applied by mirror.
  std::int32_t m_flipState = 0;

  /// The cooked fields in stream order (the caller opens the group).
  void serialize(CSerializerObject& serializer);
  /// Mirrors the block in x once per change of flipped (see the .cpp).
  void mirror(bool flipped);
  /// The cooked fields of other; the run-time fields stay.
  void copySerializedFrom(const ParticleGeneratorParameters& other);
};

/// Sum of m_duration over the whole phase list (no variation, no duration scale).
float sumParticlePhaseDurations(const ParticleGeneratorParameters& parameters);

class ORV_ParticleGenerator_Template final : public TemplateObj {
  ORV_DECLARE_CLASS(ORV_ParticleGenerator_Template, TemplateObj)
  ORV_DECLARE_CREATABLE(ORV_ParticleGenerator_Template)

 public:
  ORV_ParticleGenerator_Template() = default;

  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  /// Field by field, phases included.
  void copyFrom(const ORV_ParticleGenerator_Template& other);

  std::uint32_t m_computeBoundingBox = 0;
  /// Copied into generators; nothing reads it.
  std::uint32_t m_animatedTexture = 0;
  std::uint32_t m_loopPhases = 0;
  std::uint32_t m_randomStartFrame = 0;
  std::int32_t m_firstFrame = -1;
  std::int32_t m_lastFrame = -1;
  float m_frameRate = 1.0f;
  ParticleGeneratorParameters m_parameters;
  std::int32_t m_screenSpace = 0;
};

}  // namespace ORV

/*
 * Reads and writes the particle effect description and provides the operations generators need on
 * their own copy of it. The template serializes its few playback fields around a nested parameter
 * group, which in turn holds the phase list. The order of the serializer calls is the data layout,
 * so fields that nothing uses still keep their place. Copying comes in two forms, one that
 * preserves the run-time fields and one that takes the whole block, and mirror flips a block in x
 * while remembering the state it last applied.
 */
#include "engine/fx/ParticleGeneratorTemplate.h"

#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"

namespace ORV {

namespace {

// When the group cannot be opened the box keeps its present values, and closeGroup is skipped
// because it belongs only to a successful openGroup.
void serializeBox(CSerializerObject& serializer, const char* name, BoundingBox2& box) {
  if (!serializer.openGroup(name)) return;
  serializer.serializeVector2("MIN", box.min);
  serializer.serializeVector2("MAX", box.max);
  serializer.closeGroup();
}

void serializeEnumValue(CSerializerObject& serializer, const char* name, std::int32_t& value) {
  serializer.serializeEnumBegin(name, value);
  serializer.serializeEnumEnd();
}

/// A box mirrored in x: the minimum becomes minus the old maximum and the other way round.
void mirrorBoxX(BoundingBox2& box) {
  // The new minimum is worked out before max.x is overwritten, since both results need the old
  // values. A range of -1 to 3 becomes -3 to 1, so the minimum stays the smaller one.
  const float minX = -box.max.x;
  box.max.x = -box.min.x;
  box.min.x = minX;
}

}  // namespace

// One float, two colours, two size vectors and five more 4-byte values make 4 + 32 + 16 + 20 = 72
// bytes, the element size given to serializeContainer below. Adding a field here means changing
// that number too.
void ParticlePhase::serialize(CSerializerObject& serializer) {
  serializer.serializeF32("duration", m_duration);
  serializer.serializeColor("colorMin", m_colorMin);
  serializer.serializeColor("colorMax", m_colorMax);
  serializer.serializeVector2("sizeMin", m_sizeMin);
  serializer.serializeVector2("sizeMax", m_sizeMax);
  serializer.serializeI32("animStart", m_animStart);
  serializer.serializeI32("animEnd", m_animEnd);
  serializer.serializeF32("durationVariation", m_durationVariation);
  serializer.serializeI32("animOverPhase", m_animOverPhase);
  serializer.serializeI32("blendToNext", m_blendToNext);
}

void ParticleGeneratorParameters::serialize(CSerializerObject& serializer) {
  serializer.serializeU32("maxParticles", m_maxParticles);
  serializer.serializeColor("defaultColor", m_defaultColor);
  serializer.serializeU32("emitCount", m_emitCount);
  serializer.serializeVector3("pos", m_pos);
  serializer.serializeVector2("pivot", m_pivot);
  serializer.serializeF32("speed", m_speed);
  serializer.serializeVector3("direction", m_direction);
  serializer.serializeVector3("gravity", m_gravity);
  serializer.serializeVector3("acceleration", m_acceleration);
  serializer.serializeF32("fixedDepth", m_fixedDepth);
  serializer.serializeI32("useEmitterDepth", m_useEmitterDepth);
  serializer.serializeF32("speedVariation", m_speedVariation);
  serializer.serializeF32("friction", m_friction);
  serializer.serializeF32("emitPeriod", m_emitPeriod);
  serializer.serializeF32("unused1", m_unusedFloat1);
  serializer.serializeAngle("initAngle", m_initAngle);
  serializer.serializeAngle("angleVariation", m_angleVariation);
  serializer.serializeAngle("angularSpeed", m_angularSpeed);
  serializer.serializeAngle("angularSpeedVariation", m_angularSpeedVariation);
  serializer.serializeF32("wanderTime", m_wanderTime);
  // Carried as a value of its own; nothing in this function ties it to the length of m_phases,
  // which is serialized further down.
  serializer.serializeU32("phaseCount", m_phaseCount);
  serializer.serializeF32("depthOffset", m_depthOffset);
  serializer.serializeF32("radiusMax", m_radiusMax);
  serializer.serializeF32("radiusMin", m_radiusMin);
  serializer.serializeVector3("shapeScale", m_shapeScale);
  serializer.serializeVector3("shapeRotation", m_shapeRotation);
  serializer.serializeI32("radialVelocity", m_radialVelocity);
  serializeBox(serializer, "spawnBox", m_spawnBox);
  serializeBox(serializer, "boundingBox", m_boundingBox);
  serializer.serializeU32("orientation", m_orientation);
  serializeEnumValue(serializer, "flipMode", m_flipMode);
  serializer.serializeI32("uniformSize", m_uniformSize);
  serializer.serializeI32("depthSpread", m_depthSpread);
  serializer.serializeI32("hidden", m_hidden);
  serializer.serializeI32("unused2", m_unusedInt1);
  serializer.serializeU32("unused3", m_unusedU32a);
  serializer.serializeU32("unused4", m_unusedU32b);
  serializer.serializeF32("unused5", m_unusedFloat2);
  serializer.serializeU32("depthSpreadSteps", m_depthSpreadSteps);
  serializer.serializeI32("mirrorU", m_mirrorU);
  serializer.serializeI32("mirrorV", m_mirrorV);
  serializer.serializeAngle("emitAngleMin", m_emitAngleMin);
  serializer.serializeAngle("emitAngleMax", m_emitAngleMax);
  serializer.serializeI32("flipBoneAngle", m_flipBoneAngle);
  serializer.serializeI32("flipInitAngle", m_flipInitAngle);
  serializer.serializeI32("flipAngularSpeed", m_flipAngularSpeed);
  serializer.serializeI32("flipPivot", m_flipPivot);
  serializer.serializeI32("flipFlipMode", m_flipFlipMode);
  serializer.serializeI32("flipEmitAngles", m_flipEmitAngles);
  serializer.serializeI32("unused6", m_unusedInt2);
  serializer.serializeI32("flipAcceleration", m_flipAcceleration);
  serializer.serializeI32("reverseOnFlip", m_reverseOnFlip);
  serializer.serializeU32("ringDirections", m_ringDirections);
  serializer.serializeAngle("ringSpread", m_ringSpread);
  serializer.serializeI32("useTransform", m_useTransform);
  serializer.serializeI32("phasesDriveLook", m_phasesDriveLook);
  serializer.serializeI32("localSpace", m_localSpace);
  serializer.serializeVector2("localOffset", m_localOffset);
  serializer.serializeI32("ignoreColorZones", m_ignoreColorZones);
  // The phases have a variable length and sit before the last three values, so the position of
  // those in the data depends on the number of phases.
  serializeContainer(
      serializer, "phases", m_phases, [](CSerializerObject& s, ParticlePhase& phase) { phase.serialize(s); },
      72);
  serializeEnumValue(serializer, "blendMode", m_blendMode);
  serializeEnumValue(serializer, "spawnShape", m_spawnShape);
  serializeEnumValue(serializer, "updateMode", m_updateMode);
}

// Saves the five run-time fields, assigns the whole block, then puts them back. A new cooked field
// is therefore copied without further work, but a new run-time field has to be added to both the
// saving and the restoring half, or other's value replaces it.
void ParticleGeneratorParameters::copySerializedFrom(const ParticleGeneratorParameters& other) {
  if (this == &other) return;
  const BoundingBox2 computedBox = m_computedBox;
  const float durationScale = m_durationScale;
  const ResourceHandle texture = m_texture;
  const std::int32_t mirrorBoundingBox = m_mirrorBoundingBox;
  const std::int32_t flipState = m_flipState;
  *this = other;
  m_computedBox = computedBox;
  m_durationScale = durationScale;
  m_texture = texture;
  m_mirrorBoundingBox = mirrorBoundingBox;
  m_flipState = flipState;
}

void ParticleGeneratorParameters::mirror(bool flipped) {
  const std::int32_t state = flipped ? 1 : 0;
  // Each step below is its own inverse, so applying it twice for the same state would undo the
  // mirroring. The first mirror(true) flips the block, a repeated one does nothing, and
  // mirror(false) flips it back.
  if (state == m_flipState) return;
  m_flipState = state;
  if (m_flipAcceleration != 0) m_acceleration.x = -m_acceleration.x;
  if (m_flipAngularSpeed != 0) m_angularSpeed = -m_angularSpeed;
  if (m_flipInitAngle != 0) m_initAngle = -m_initAngle;
  if (m_flipPivot != 0) m_pivot.x = -m_pivot.x;
  // The spawn box has no flag of its own and follows every flip, while the bounding box can be
  // kept fixed through m_mirrorBoundingBox.
  mirrorBoxX(m_spawnBox);
  if (m_mirrorBoundingBox != 0) mirrorBoxX(m_boundingBox);
  if (m_flipEmitAngles != 0) {
    // through degrees and back, as the emission range has always been mirrored
    const float minimum = m_emitAngleMax * 57.295776f * -0.017453292f;
    // Both limits are computed before either is stored, because each comes from the other's old
    // value. A range of 0.5 to 1 radian becomes about -1 to -0.5, which keeps the minimum below
    // the maximum.
    const float maximum = m_emitAngleMin * 57.295776f * -0.017453292f;
    m_emitAngleMin = minimum;
    m_emitAngleMax = maximum;
  }
  // Toggling the lowest bit swaps 0 with 1 and 2 with 3, so a second flip restores the mode.
  // Values outside 0 to 3 stay as they are.
  if (m_flipFlipMode != 0 && m_flipMode >= 0 && m_flipMode <= 3) m_flipMode ^= 1;
}

float sumParticlePhaseDurations(const ParticleGeneratorParameters& parameters) {
  float sum = 0.0f;
  // Goes by the list itself and not by m_phaseCount, so the two can cover different numbers of
  // phases; an empty list gives 0.
  for (const ParticlePhase& phase : parameters.m_phases) sum += phase.m_duration;
  return sum;
}

void ORV_ParticleGenerator_Template::serializeFields(CSerializerObject& serializer, std::uint32_t /*flags*/) {
  serializer.serializeU32("computeBoundingBox", m_computeBoundingBox);
  serializer.serializeU32("animatedTexture", m_animatedTexture);
  serializer.serializeU32("loopPhases", m_loopPhases);
  serializer.serializeU32("randomStartFrame", m_randomStartFrame);
  serializer.serializeI32("firstFrame", m_firstFrame);
  serializer.serializeI32("lastFrame", m_lastFrame);
  serializer.serializeF32("frameRate", m_frameRate);
  // If the group is absent the parameters keep their current values, and screenSpace, which lies
  // outside the group, is still serialized.
  if (serializer.openGroup("parameters")) {
    m_parameters.serialize(serializer);
    serializer.closeGroup();
  }
  serializer.serializeI32("screenSpace", m_screenSpace);
}

// The fields are listed by hand, so one added to the class must be added here as well or the copy
// silently keeps its old value.
void ORV_ParticleGenerator_Template::copyFrom(const ORV_ParticleGenerator_Template& other) {
  if (this == &other) return;
  m_computeBoundingBox = other.m_computeBoundingBox;
  m_animatedTexture = other.m_animatedTexture;
  m_loopPhases = other.m_loopPhases;
  m_randomStartFrame = other.m_randomStartFrame;
  m_firstFrame = other.m_firstFrame;
  m_lastFrame = other.m_lastFrame;
  m_frameRate = other.m_frameRate;
  // A plain assignment that also takes over the run-time fields, such as the texture and the flip
  // state, unlike copySerializedFrom.
  m_parameters = other.m_parameters;
  m_screenSpace = other.m_screenSpace;
}

}  // namespace ORV

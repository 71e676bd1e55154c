/*
 * Moves the camera tuning blocks and zone parameters through a serializer and turns them into the
 * settings records used at run time. A record is first built by init; applyOverrides then writes a
 * zone's record over a camera's, and springTo or mix eases one record towards another. Both easing
 * functions switch the discrete values at once through copyDiscrete and change only the offset,
 * depth limits and side offset gradually. init leaves the two override list pointers alone, so
 * they must be set separately before applyOverrides has any operation to run.
 */
#include "engine/camera/CameraParams.h"

#include "engine/core/CSerializerObject.h"

namespace ORV {

namespace {

// The sine of 45 degrees: a unit direction counts as up or down only when it is closer to the
// vertical than to the horizontal.
constexpr float kDiagonal = 0.70710677f;

// The velocity is updated first and the new one moves the value in the same frame. From 0 towards
// 10 with stiffness 0.1 and damping 0.5, the first call gives velocity 1 and value 1, the second
// velocity 0.9 + 0.5 = 1.4 and value 2.4. There is no time step, so the result depends on how
// often it is called.
void spring(float& value, float& velocity, float target, float stiffness, float damping) {
  velocity = (target - value) * stiffness + velocity * damping;
  value += velocity;
}

void spring(Vector3& value, Vector3& velocity, const Vector3& target, float stiffness, float damping) {
  spring(value.x, velocity.x, target.x, stiffness, damping);
  spring(value.y, velocity.y, target.y, stiffness, damping);
  spring(value.z, velocity.z, target.z, stiffness, damping);
}

}  // namespace

// ---- data -----------------------------------------------------------------------------------

void CameraParams::serialize(CSerializerObject& s, std::uint32_t flags) {
  // When the group does not open, the fields keep the values they had and closeGroup must not be
  // called.
  if (!s.openGroup("cameraParams")) return;
  s.serializeF32("settingsStiffness", settingsStiffness);
  s.serializeF32("settingsDamping", settingsDamping);
  s.serializeVector3("constraintBlendIn", constraintBlendInSec);
  s.serializeVector3("constraintRelease", constraintReleaseSec);
  s.serializeF32("upSideOffset", upSideOffset);
  s.serializeF32("downSideOffset", downSideOffset);
  s.serializeVector3("offset", offset);
  s.serializeVector3("depthLimits", depthLimits);
  s.serializeF32("fov", fovRad);
  s.serializeI32("fixedPlaneDepth", fixedPlaneDepth);
  s.serializeF32("deadZoneNearDepth", deadZoneNearDepth);
  s.serializeF32("deadZoneFarDepth", deadZoneFarDepth);
  s.serializeVector2("deadZoneNearSize", deadZoneNearSize);
  s.serializeVector2("deadZoneFarSize", deadZoneFarSize);
  s.serializeF32("deadZoneSmoothing", deadZoneSmoothing);
  s.serializeVector2("lookAheadLow", lookAheadLow);
  s.serializeVector2("lookAheadHigh", lookAheadHigh);
  s.serializeVector2("lowSpeed", lowSpeed);
  s.serializeVector2("highSpeed", highSpeed);
  s.serializeVector2("lookAheadStiffnessLow", lookAheadStiffnessLow);
  s.serializeVector2("lookAheadStiffnessHigh", lookAheadStiffnessHigh);
  s.serializeVector2("reserved", reservedPair);
  s.serializeVector2("lookAheadDampingLow", lookAheadDampingLow);
  s.serializeVector2("lookAheadDampingHigh", lookAheadDampingHigh);
  s.serializeVector2("speedSmoothing", speedSmoothing);
  s.serializeVector2("facingWeight", facingWeight);
  s.serializeF32("lookAheadFadeStartDepth", lookAheadFadeStartDepth);
  s.serializeF32("lookAheadFadeEndDepth", lookAheadFadeEndDepth);
  s.serializeVector2("followLowThreshold", followLowThreshold);
  s.serializeVector2("followHighThreshold", followHighThreshold);
  s.serializeVector2("followRateLow", followRateLow);
  s.serializeVector2("followRateHigh", followRateHigh);
  s.serializeVector2("followSpeedSmoothing", followSpeedSmoothing);
  s.serializeF32("verticalCatchUpGrowth", verticalCatchUpGrowth);
  s.serializeF32("groundProbeLength", groundProbeLength);
  s.serializeF32("forcedBlendIn", forcedBlendIn);
  s.serializeF32("forcedBlendOut", forcedBlendOut);
  s.serializeF32("lowLinePush", lowLinePush);
  s.serializeF32("lowLineHeight", lowLineHeight);
  s.serializeF32("subjectBlendOut", subjectBlendOutSec);
  s.serializeF32("subjectBlendIn", subjectBlendInSec);
  s.serializeVector2("horizontalZoneExtra", horizontalZoneExtra);
  s.serializeVector2("verticalZoneExtra", verticalZoneExtra);
  s.serializeF32("eventSubjectSmoothingFactor", eventSubjectSmoothingFactor);
  s.serializeF32("framingAreaBlendRate", framingAreaBlendRate);
  s.serializeF32("depthClosingStiffness", depthClosingStiffness);
  s.serializeF32("depthClosingDamping", depthClosingDamping);
  s.serializeF32("depthHold", depthHoldSec);
  s.serializeF32("depthOpeningStiffness", depthOpeningStiffness);
  s.serializeF32("depthOpeningDamping", depthOpeningDamping);
  s.serializeF32("drift", driftSec);
  s.serializeF32("leavingMotion", leavingMotionSec);
  s.serializeI32("screenConstraint", screenConstraint);
  s.closeGroup();
}

void CameraModifierSide::serialize(CSerializerObject& s, const char* name) {
  if (!s.openGroup(name)) return;
  s.serializeF32("distance", distance);
  s.serializeF32("blendIn", blendInSec);
  // Hold goes before blend-out here, although the struct declares them the other way round; the
  // order of these calls is the one the data follows.
  s.serializeF32("hold", holdSec);
  s.serializeF32("blendOut", blendOutSec);
  s.closeGroup();
}

// Opens no group of its own, so the plain fields land in whatever group the caller has open, while
// each side gets a named group.
void CameraZoneParams::serialize(CSerializerObject& s) {
  s.serializeI32("priority", priority);
  s.serializeI32("limitLeft", limitLeft);
  s.serializeI32("limitRight", limitRight);
  s.serializeI32("limitTop", limitTop);
  s.serializeI32("limitBottom", limitBottom);
  s.serializeI32("fifthFlag", fifthFlag);
  left.serialize(s, "left");
  right.serialize(s, "right");
  top.serialize(s, "top");
  bottom.serialize(s, "bottom");
  s.serializeF32("entryBand", entryBandLength);
  s.serializeF32("exitBand", exitBandLength);
  s.serializeVector2("cameraPairOverride", cameraPairOverride);
  s.serializeI32("lookAheadAllowed", lookAheadAllowed);
}

// ---- settings -------------------------------------------------------------------------------

void CameraSettings::init(const CameraZoneParams* instanceParams, const CameraParams* params) {
  // Only the pointers are stored and applyOverrides dereferences them later, so both objects must
  // outlive this record.
  instance = instanceParams;
  block = params;
  direction = Vector2(1.0f, 0.0f);
  // Without a block, these fields and the spring velocities keep what the record held before.
  if (params != nullptr) {
    fovRad = params->fovRad;
    upSideOffset = params->upSideOffset;
    downSideOffset = params->downSideOffset;
    offset = params->offset;
    depthLimits = params->depthLimits;
    constraintBlendInSec = params->constraintBlendInSec;
    constraintReleaseSec = params->constraintReleaseSec;
    // Clearing the velocities keeps a record that is set up again from carrying on with its
    // earlier motion.
    offsetVelocity = Vector3();
    depthLimitsVelocity = Vector3();
    damping = params->settingsDamping;
    stiffness = params->settingsStiffness;
    fixedPlaneDepth = params->fixedPlaneDepth;
    sideOffsetVelocity = 0.0f;
    screenConstraint = params->screenConstraint;
  }
  if (instanceParams != nullptr) {
    // Any non-zero limit becomes exactly 1, so a stored 2 and a stored 1 give the same flag.
    sideFlags[0] = instanceParams->limitLeft != 0 ? 1u : 0u;
    sideFlags[1] = instanceParams->limitRight != 0 ? 1u : 0u;
    sideFlags[2] = instanceParams->limitTop != 0 ? 1u : 0u;
    sideFlags[3] = instanceParams->limitBottom != 0 ? 1u : 0u;
    fifthFlag = instanceParams->fifthFlag != 0 ? 1u : 0u;
  } else {
    for (std::uint32_t& flag : sideFlags) flag = 0;
    fifthFlag = 0;
  }
  // The direction was just set to (1, 0), so this yields 0. Whoever changes the direction
  // afterwards has to call chooseSideOffset again to get the up or down offset.
  chooseSideOffset();
}

void CameraSettings::applyOverrides(const CameraSettings& zone, CameraSettings& camera) {
  // These three are taken from the zone whether or not it overrides anything, and before the
  // operations run, so an operation already sees the zone's direction in camera.
  camera.direction = zone.direction;
  camera.screenConstraint = zone.screenConstraint;
  camera.fixedPlaneDepth = zone.fixedPlaneDepth;
  // An operation list is run only together with the block it reads from; if either is null, that
  // stage is skipped.
  if (zone.templateOverrides != nullptr && zone.block != nullptr) {
    for (CameraTemplateOverride apply : *zone.templateOverrides) apply(*zone.block, camera);
  }
  if (zone.zoneOverrides != nullptr && zone.instance != nullptr) {
    // Runs after the template's operations, so where both write the same field the zone's own
    // value wins.
    for (CameraZoneOverride apply : *zone.zoneOverrides) apply(*zone.instance, camera);
  }
}

// The field of view, fixed plane depth, up and down side offsets, velocities and pointers are not
// copied; a caller that needs them in the target record must set them itself.
void CameraSettings::copyDiscrete(CameraSettings& to, const CameraSettings& from) {
  for (int i = 0; i < 4; ++i) to.sideFlags[i] = from.sideFlags[i];
  to.fifthFlag = from.fifthFlag;
  to.screenConstraint = from.screenConstraint;
  to.direction = from.direction;
  to.constraintBlendInSec = from.constraintBlendInSec;
  to.constraintReleaseSec = from.constraintReleaseSec;
  to.damping = from.damping;
  to.stiffness = from.stiffness;
}

// The factors come from the arguments, not from either record's own stiffness and damping. The
// velocities live in current and must persist between calls; those of target are ignored. When the
// direction flips, it changes at once while the side offset glides to its new value.
void CameraSettings::springTo(CameraSettings& current, const CameraSettings& target, float stiffness,
                              float damping) {
  copyDiscrete(current, target);
  spring(current.offset, current.offsetVelocity, target.offset, stiffness, damping);
  spring(current.depthLimits, current.depthLimitsVelocity, target.depthLimits, stiffness, damping);
  spring(current.sideOffset, current.sideOffsetVelocity, target.sideOffset, stiffness, damping);
}

// Weight 1 gives a and 0 gives b, but the discrete values come from a even at 0. With 4 in a, 2 in
// b and weight 0.25 the result is 2 + 2 x 0.25 = 2.5. The weight is not clamped, so values outside
// 0 to 1 extrapolate.
void CameraSettings::mix(CameraSettings& out, const CameraSettings& a, const CameraSettings& b,
                         float weight) {
  copyDiscrete(out, a);
  out.offset = b.offset + (a.offset - b.offset) * weight;
  out.depthLimits = b.depthLimits + (a.depthLimits - b.depthLimits) * weight;
  out.sideOffset = b.sideOffset + (a.sideOffset - b.sideOffset) * weight;
}

void CameraSettings::chooseSideOffset() {
  // Expects a direction of unit length. (0.6, 0.8) picks the up offset since 0.8 exceeds 0.707,
  // while (0.8, 0.6) gives 0; the comparisons are strict, so a value equal to the limit also gives
  // 0.
  if (direction.y > kDiagonal) {
    sideOffset = upSideOffset;
  } else if (direction.y < -kDiagonal) {
    sideOffset = downSideOffset;
  } else {
    sideOffset = 0.0f;
  }
}

}  // namespace ORV

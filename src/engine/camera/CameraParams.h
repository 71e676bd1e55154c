#pragma once
// CameraParams: the in-game camera's tuning block, authored in the camera's
// template (the level's default) and in every camera modifier zone's template
// (the values that hold inside the zone). CameraSettings: what the camera works
// on at run time, built from a block (and, for a zone, the zone's own side
// flags), overridden field by field by a zone's override operations, eased
// towards another record with a per-frame spring or mixed with a weight.
//
// Smoothing factors here are per frame, not per second; times are seconds.
// CameraZoneParams are the per-instance flags of a modifier zone that a
// settings record copies (its side flags and fifth flag).

#include <cstdint>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace ORV {

class CSerializerObject;

struct CameraParams {
  /// One group with the 53 fields in their file order.
  void serialize(CSerializerObject& serializer, std::uint32_t flags);

  float settingsStiffness = 0.0f;
  float settingsDamping = 0.0f;
  /// Seconds for a zone's horizontal (x), vertical (y) and depth (z) constraint to take full effect.
  Vector3 constraintBlendInSec;
  /// Seconds for the free corrections to fade, per axis.
  Vector3 constraintReleaseSec;
  float upSideOffset = 0.0f;
  float downSideOffset = 0.0f;
  /// x, y added to the framed point; z the depth in front of the subjects' plane.
  Vector3 offset;
  /// z: the maximum depth.
  Vector3 depthLimits;
  float fovRad = 0.7853982f;
  std::int32_t fixedPlaneDepth = 0;
  float deadZoneNearDepth = 8.0f;
  float deadZoneFarDepth = 22.0f;
  Vector2 deadZoneNearSize{0.1f, 0.1f};
  Vector2 deadZoneFarSize{2.0f, 2.0f};
  float deadZoneSmoothing = 0.01f;
  Vector2 lookAheadLow{0.1f, 0.1f};
  Vector2 lookAheadHigh{0.1f, 0.1f};
  Vector2 lowSpeed;
  Vector2 highSpeed;
  Vector2 lookAheadStiffnessLow;
  Vector2 lookAheadStiffnessHigh;
  Vector2 reservedPair;
  Vector2 lookAheadDampingLow;
  Vector2 lookAheadDampingHigh;
  Vector2 speedSmoothing;
  Vector2 facingWeight;
  float lookAheadFadeStartDepth = 0.0f;
  float lookAheadFadeEndDepth = 0.0f;
  Vector2 followLowThreshold;
  Vector2 followHighThreshold;
  Vector2 followRateLow;
  Vector2 followRateHigh;
  Vector2 followSpeedSmoothing;
  float verticalCatchUpGrowth = 0.0f;
  /// In view heights; 0 disables the probe.
  float groundProbeLength = 0.0f;
  float forcedBlendIn = 0.01f;
  float forcedBlendOut = 0.1f;
  float lowLinePush = 0.0f;
  float lowLineHeight = 0.0f;
  float subjectBlendOutSec = 0.0f;
  float subjectBlendInSec = 0.0f;
  Vector2 horizontalZoneExtra{1.0f, 1.0f};
  Vector2 verticalZoneExtra{1.0f, 1.0f};
  float eventSubjectSmoothingFactor = 0.5f;
  float framingAreaBlendRate = 0.0f;
  float depthClosingStiffness = 0.0f;
  float depthClosingDamping = 0.0f;
  float depthHoldSec = 0.0f;
  float depthOpeningStiffness = 0.0f;
  float depthOpeningDamping = 0.0f;
  float driftSec = 0.0f;
  float leavingMotionSec = 0.0f;
  std::int32_t screenConstraint = 1;
};

/// Extension of a zone beyond one of its sides. Serialized: distance,
/// blend-in, hold, blend-out.
struct CameraModifierSide {
  void serialize(CSerializerObject& serializer, const char* name);

  float distance = 0.0f;
  float blendInSec = 1.0f;
  float blendOutSec = 2.0f;
  float holdSec = 5.0f;
};

/// A camera modifier zone's per-instance parameters.
struct CameraZoneParams {
  void serialize(CSerializerObject& serializer);

  std::int32_t priority = 0;
  std::int32_t limitLeft = 1;
  std::int32_t limitRight = 1;
  std::int32_t limitTop = 1;
  std::int32_t limitBottom = 1;
  std::int32_t fifthFlag = 0;
  CameraModifierSide left;
  CameraModifierSide right;
  CameraModifierSide top;
  CameraModifierSide bottom;
  float entryBandLength = 0.0f;
  float exitBandLength = 0.0f;
  /// Each non-zero component replaces the in-game camera's matching framing size.
  Vector2 cameraPairOverride;
  std::int32_t lookAheadAllowed = 1;
};

struct CameraSettings;
using CameraTemplateOverride = void (*)(const CameraParams&, CameraSettings&);
using CameraZoneOverride = void (*)(const CameraZoneParams&, CameraSettings&);

struct CameraSettings {
  /// Both pointers kept; direction (1, 0); the block's fields copied when
  /// given, the zone's side flags and fifth flag when given (else 0).
  void init(const CameraZoneParams* instance, const CameraParams* block);
  /// Copies the zone's direction, screen constraint and fixed plane depth into
  /// camera, then runs the zone's template and instance override operations.
  static void applyOverrides(const CameraSettings& zone, CameraSettings& camera);
  /// Side flags, fifth flag, screen constraint, direction, blend-in and release times, damping, stiffness.
  static void copyDiscrete(CameraSettings& to, const CameraSettings& from);
  /// Per frame: the discrete values copied, the offset, depth limits and side
  /// offset moved by a spring (velocity = delta x stiffness + velocity x damping).
  static void springTo(CameraSettings& current, const CameraSettings& target, float stiffness, float damping);
  /// Discrete values of a; offset, depth limits and side offset b + (a - b) x weight.
  static void mix(CameraSettings& out, const CameraSettings& a, const CameraSettings& b, float weight);
  /// The up side offset when the direction points up, the down one when it points down, else 0.
  void chooseSideOffset();

  const CameraZoneParams* instance = nullptr;
  const CameraParams* block = nullptr;
  float fovRad = 0.7853982f;
  float upSideOffset = 0.0f;
  float downSideOffset = 0.0f;
  Vector3 offset;
  Vector3 depthLimits;
  Vector3 constraintBlendInSec;
  Vector3 constraintReleaseSec;
  Vector2 direction{1.0f, 0.0f};
  Vector3 offsetVelocity;
  Vector3 depthLimitsVelocity;
  float damping = 0.0f;
  float stiffness = 0.0f;
  std::int32_t fixedPlaneDepth = 0;
  /// left, right, top, bottom
  std::uint32_t sideFlags[4] = {0, 0, 0, 0};
  std::uint32_t fifthFlag = 0;
  float sideOffset = 0.0f;
  float sideOffsetVelocity = 0.0f;
  std::int32_t screenConstraint = 1;
  const std::vector<CameraTemplateOverride>* templateOverrides = nullptr;
  const std::vector<CameraZoneOverride>* zoneOverrides = nullptr;
};

}  // namespace ORV

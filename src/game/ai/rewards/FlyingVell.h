#pragma once
// FlyingVell: the flight of one collected Vell to the score counter, as a
// plain value record. A collected Vell's behaviour builds one, follows it with
// its own hidden actor, and copies it, once per Vell counted, into the
// score-Vell component, which evaluates and draws every copy each frame.
//
// The flight has up to two phases: an optional orbit in the world round a
// centre, then a direct flight on screen along a curve that leaves the Vell's
// screen point towards the picker (led by his speed) or towards the counter,
// and ends exactly at the counter after 0.75 s (plus the record's delay).

#include <cstdint>

#include "engine/core/BoundingBox2.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace ORV {

struct FlyingVell {
  /// Seconds of the direct flight from its start (after the delay) to the target.
  static constexpr float kFlightTime = 0.75f;

  /// The orbit phase's data, given to init for an orbit pick-up.
  struct Orbit {
    Vector3 centre{0.0f, 0.0f, 0.0f};
    float duration = 0.0f;
    float angularSpeed = 0.0f;
    float radius = 0.0f;
    std::uint32_t count = 1;
    std::uint32_t index = 0;
  };

  /// What evaluate answers for one frame.
  struct Sample {
    /// Screen pixels (y down) and depth.
    Vector3 screen{0.0f, 0.0f, 0.0f};
    /// Look-ahead along the curve (z 0; 0 during the orbit).
    Vector3 direction{0.0f, 0.0f, 0.0f};
    float alpha = 1.0f;
    float size = 1.0f;
    /// The alpha fell below the arrival alpha this frame (the owner then sets `arrived`).
    bool arrived = false;
  };

  /// Fills the record for a new flight; orbit null: no orbit phase.
  void init(Vector2 targetPoint, ObjectHandle pickerHandle, float leadX, float leadY, bool aim,
            const Vector3& pickerPosition, const BoundingBox2& box, std::uint32_t count, std::uint32_t word,
            float arrivalAlphaValue, float endSize, float fade, const Orbit* orbit, const Vector3& legStart);
  /// Prepares the direct flight from the current camera. With reset the leg
  /// starts at worldPoint, its timers restart and the aim point is taken
  /// again from the picker; without, only the screen values are refreshed.
  void startLeg(bool reset, const Vector3& worldPoint);
  /// This frame's point, alpha and size; the progress t of the direct flight
  /// (0 during the orbit). Leaving the orbit restarts the leg from its last point.
  float evaluate(Sample& out);

  Vector2 target{0.0f, 0.0f};
  ObjectHandle picker{ObjectHandle::kNone};
  Vector3 leadTime{0.0f, 0.0f, 0.0f};
  std::uint32_t aimAtPicker = 0;
  Vector3 pickerStartPos{0.0f, 0.0f, 0.0f};
  float fadeStart = 0.5f;
  std::uint32_t reachCount = 0;
  std::uint32_t playerWord = 0;
  float arrivalAlpha = 0.2f;
  Vector3 orbitCentre{0.0f, 0.0f, 0.0f};
  float orbitDuration = 0.0f;
  float orbitAngularSpeed = 0.0f;
  float orbitRadius = 0.0f;
  std::uint32_t orbitCount = 1;
  std::uint32_t orbitIndex = 0;
  /// Orbiting round the centre first, or on the straight leg.
  enum class Phase : std::uint32_t { Leg = 0, Orbit = 1 };
  Phase phase = Phase::Leg;
  float elapsed = 0.0f;
  float delay = 0.0f;
  float endSizeFactor = 0.5f;
  float sizeRampStart = 0.5f;
  Vector3 legStartWorld{0.0f, 0.0f, 0.0f};
  Vector3 aimPoint{0.0f, 0.0f, 0.0f};
  Vector2 startVelocity{0.0f, 0.0f};
  Vector2 startScreen{0.0f, 0.0f};
  float startDepth = 0.0f;
  Vector2 legTarget{0.0f, 0.0f};
  float frameTime = 0.0f;
  BoundingBox2 spriteBox{{-0.25f, 0.0f}, {0.25f, 0.345f}};
  std::uint32_t arrived = 0;
  std::uint32_t reported = 0;
};

}  // namespace ORV

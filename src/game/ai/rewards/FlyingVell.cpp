/*
 * Moves a sprite along an optional orbit in the world and then along a curve on the screen to a
 * target point, fading and resizing it near the end. init() stores the parameters, startLeg()
 * fixes the curve in screen coordinates, and evaluate() gives the sample for the current elapsed
 * time, going from orbit to leg by itself. None of them advances elapsed. Without an orbit,
 * startLeg() has to run before evaluate(), because init() does not build the curve.
 */
#include "game/ai/rewards/FlyingVell.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actors/Actor.h"
#include "engine/actors/PhysComponent.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/render/GFXAdapter.h"

namespace ORV {

namespace {

Vector3 project(const Vector3& world) {
  Vector3 out(0.0f, 0.0f, 0.0f);
  if (const GFXAdapter* gfx = GFXAdapter::instance()) gfx->projectToScreen(world, out);
  return out;
}

// Blends a start along the tangent d into a line that ends at p0 + d + e, with the squared weight
// as the share of the line. In one dimension with p0 0, d 10 and e 90, t and weight 0.5 give 55 *
// 0.25 + 10 * 0.75 = 21.25, and 1 gives exactly 100.
Vector2 curvePoint(Vector2 p0, Vector2 d, Vector2 e, float t, float weight) {
  const float w = weight * weight;
  return (p0 + d + e * t) * w + (p0 + d * (2.0f * t)) * (1.0f - w);
}

}  // namespace

void FlyingVell::init(Vector2 targetPoint, ObjectHandle pickerHandle, float leadX, float leadY, bool aim,
                      const Vector3& pickerPosition, const BoundingBox2& box, std::uint32_t count,
                      std::uint32_t word, float arrivalAlphaValue, float endSize, float fade,
                      const Orbit* orbit, const Vector3& legStart) {
  target = targetPoint;
  picker = pickerHandle;
  leadTime = Vector3(leadX, leadY, 0.0f);
  aimAtPicker = aim ? 1u : 0u;
  pickerStartPos = pickerPosition;
  spriteBox = box;
  reachCount = count;
  playerWord = word;
  arrivalAlpha = arrivalAlphaValue;
  endSizeFactor = endSize;
  fadeStart = fade;
  legStartWorld = legStart;
  frameTime = elapsed = delay = 0.0f;
  orbitIndex = 0;
  orbitDuration = 0.0f;
  arrived = reported = 0;
  if (orbit != nullptr) {
    orbitCentre = orbit->centre;
    orbitDuration = orbit->duration;
    orbitAngularSpeed = orbit->angularSpeed;
    orbitRadius = orbit->radius;
    orbitCount = orbit->count;
    orbitIndex = orbit->index;
    phase = Phase::Orbit;
  } else {
    phase = Phase::Leg;
  }
}

// With reset the leg begins anew at worldPoint and the aim point is chosen again. Without it the
// stored world points are just projected again, so the curve can follow a moved camera while the
// flight time runs on.
void FlyingVell::startLeg(bool reset, const Vector3& worldPoint) {
  if (reset) {
    legStartWorld = worldPoint;
    frameTime = elapsed = 0.0f;
    arrived = 0;
  }
  const Vector3 s = project(legStartWorld);
  const Actor* pickerActor = picker.isValid() ? resolveActorHandle(picker) : nullptr;
  if (reset) {
    aimPoint = pickerActor != nullptr ? pickerActor->getPos() : pickerStartPos;
    if (pickerActor != nullptr) {
      if (const auto* phys =
              dynamic_cast<const PhysComponent*>(pickerActor->getStickToPolylinePhysComponent())) {
        const Vector3 at = pickerActor->getPos();
        const Vector2 speed = phys->getSpeed();
        // Leads a moving picker: at speed 4 with a lead time of 0.5 the aim point lies 2 units
        // ahead.
        aimPoint = Vector3(at.x + speed.x * leadTime.x, at.y + speed.y * leadTime.y, at.z);
      }
    }
  }
  const Vector3 p = project(aimPoint);
  // Without aiming, the tangent is a fifth of the way: from (100, 100) to (600, 300) it is (100,
  // 40).
  Vector2 d = aimAtPicker != 0 ? Vector2(p.x - s.x, p.y - s.y) : (target - Vector2(s.x, s.y)) * 0.2f;
  if (d.x * d.x + d.y * d.y < 1.0f) {
    // a tangent shorter than a pixel would make the curve a straight line through the target
    const GFXAdapter* gfx = GFXAdapter::instance();
    const float w = gfx != nullptr ? static_cast<float>(gfx->getScreenWidth()) : 0.0f;
    const float h = gfx != nullptr ? static_cast<float>(gfx->getScreenHeight()) : 0.0f;
    d = Vector2(w * 0.02f, h * 0.02f);
  }
  startVelocity = d;
  startScreen = Vector2(s.x, s.y);
  startDepth = s.z;
  // evaluate() reads this copy, so a change to target bends the curve only at the next startLeg().
  legTarget = target;
}

float FlyingVell::evaluate(Sample& out) {
  out = Sample();
  if (phase == Phase::Orbit) {
    // Capped so that the leg starts exactly at the orbit's end, even after a long frame.
    const float a = std::min(elapsed, orbitDuration);
    // Spreads the sprites evenly: index 1 of 4 starts a quarter turn behind index 0.
    const float angle =
        a * orbitAngularSpeed - 2.0f * std::numbers::pi_v<float> * static_cast<float>(orbitIndex) /
                                    static_cast<float>(std::max<std::uint32_t>(orbitCount, 1));
    const Vector3 w(orbitCentre.x + std::cos(angle) * orbitRadius,
                    orbitCentre.y + std::sin(angle) * orbitRadius, orbitCentre.z);
    out.screen = project(w);
    if (elapsed >= orbitDuration) {
      phase = Phase::Leg;
      elapsed = 0.0f;
      startLeg(true, w);
    }
    return 0.0f;
  }
  const float t = std::clamp((elapsed - delay) / kFlightTime, 0.0f, 1.0f);
  const Vector2 e = legTarget - (startScreen + startVelocity);
  const Vector2 point = curvePoint(startScreen, startVelocity, e, t, t);
  // Stepping t but not the weight keeps a usable direction at the end, where it is a tenth of e.
  const Vector2 ahead = curvePoint(startScreen, startVelocity, e, t + 0.1f, t) - point;
  out.screen = Vector3(point.x, point.y, startDepth);
  out.direction = Vector3(ahead.x, ahead.y, 0.0f);
  // With fadeStart 0.8, t 0.9 gives alpha 0.5. A fadeStart of 1 is never exceeded, so the division
  // by zero cannot occur.
  if (t > fadeStart) out.alpha = (1.0f - t) / (1.0f - fadeStart);
  // Arrival depends on the fade, not on t reaching 1, and is repeated on later calls until the
  // arrived field is set elsewhere.
  out.arrived = out.alpha < arrivalAlpha && arrived == 0;
  float u = 0.0f;
  if (fadeStart < 1.0f) u = std::clamp((t - sizeRampStart) / (1.0f - sizeRampStart), 0.0f, 1.0f);
  out.size = (endSizeFactor - 1.0f) * u + 1.0f;
  return t;
}

}  // namespace ORV

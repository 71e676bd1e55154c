// The hero swimming: the stick steers him through his water, he floats up to
// its surface when left alone, and he rests there with his head out.

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"

namespace ORV {

namespace {

/// How far under the surface his middle rests, and the band around it that counts as the surface.
constexpr float kFloatDepth = 0.45f;
constexpr float kSurfaceBand = 0.15f;
/// How fast he floats up when left alone (units a second), and how quickly his speed follows the stick
/// (a second's share).
constexpr float kFloatSpeed = 2.0f;
constexpr float kFloatSpring = 3.0f;
constexpr float kSwimResponse = 6.0f;
/// A stick part below this does not steer.
constexpr float kDeadZone = 0.2f;

}  // namespace

float Tav_PlayerControllerComponent::getSwimDepth() const {
  if (m_actor == nullptr || !isSet(m_waterRegion)) return 0.0f;
  const PolyLine* water = resolvePolylineHandle(m_waterRegion);
  if (water == nullptr) return 0.0f;
  // the surface's highest point: where he swims it sinks under him, so the surface straight above him
  // would follow him down
  return std::max(water->getAbsoluteBoundsMax().y - m_actor->getPos().y, 0.0f);
}

bool Tav_PlayerControllerComponent::isAtSwimSurface() const {
  return m_movementMode == kModeSwim && getSwimDepth() <= kFloatDepth + kSurfaceBand;
}

void Tav_PlayerControllerComponent::updateSwimMovement(float /*dt*/) {
  if (m_stickToPolyline == nullptr || m_actor == nullptr) return;
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  const Vector2 up = -m_gravityDir;
  const Vector2 side = getSideAxis();
  // the stick turns with gravity: its right along his side axis, its up toward the surface
  Vector2 stick = m_gravityInput.raw;
  if (stick.length() > 1.0f) stick = stick * (1.0f / stick.length());
  const float across = stick.dot(side);
  const float along = stick.dot(up);
  // the water's material scales his speed
  const float top = data->m_swimDashSpeed * (m_waterDensity > 0.0f ? m_waterDensity : 1.0f);
  const float depth = getSwimDepth();
  float sideSpeed = std::fabs(across) >= kDeadZone ? across * top * m_ground.getRunSpeedFactor() : 0.0f;
  float upSpeed = 0.0f;
  // left alone he floats up to the surface and rests there; he leaves the water by a jump, not by
  // swimming up out of it
  const float toSurface = std::clamp((depth - kFloatDepth) * kFloatSpring, -kFloatSpeed, kFloatSpeed);
  if (along <= -kDeadZone) {
    upSpeed = along * top;
  } else if (along >= kDeadZone) {
    upSpeed = std::min(along * top, toSurface);
  } else {
    upSpeed = toSurface;
  }
  const Vector2 target = side * sideSpeed + up * upSpeed;
  addForce((target - m_stickToPolyline->getSpeed()) * kSwimResponse);
  steerSwimDirection();
  m_moveInput = Vector2(std::fabs(across), along);
}

void Tav_PlayerControllerComponent::steerSwimDirection() {
  Vector2 stick = m_gravityInput.raw;
  if (stick.length() > 1.0f) stick = stick * (1.0f / stick.length());
  const float across = stick.dot(getSideAxis());
  const float along = stick.dot(-m_gravityDir);
  if (std::fabs(across) >= kDeadZone || std::fabs(along) >= kDeadZone) m_swimDirection = stick;
  if (std::fabs(across) >= kDeadZone) m_ground.faceDirection(across >= 0.0f ? kDirRight : kDirLeft);
}

}  // namespace ORV

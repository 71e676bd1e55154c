// The hero controller's reading of the stick and his flags word: the stick's
// direction classes and its copy turned with gravity, whether he has a move
// input, the bits of the flags word that change his shape or lock his input,
// and his animation's markers.

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"

namespace ORV {

namespace {

constexpr float kTiny = 1e-5f;
/// A held stick keeps its class while it stays this close to the direction it was classed with.
constexpr float kUnchangedDot = 0.98f;

/// The direction class of a unit stick input (0 none, 1 up, 2 down, 3 left, 4 right). The sectors
/// overlap a little at their borders: the right sector is tested first, then up, then left.
std::int32_t classifyDirection(Vector2 unit) {
  if (unit.x == 0.0f && unit.y == 0.0f) return Tav_PlayerControllerComponent::kDirNone;
  float t = std::acos(std::clamp(unit.x, -1.0f, 1.0f));
  if (unit.y <= 0.0f) t = -t;
  if (t < 0.0f) t += 6.2831853f;
  if (t <= 0.7854982f || t >= 5.497687f) return Tav_PlayerControllerComponent::kDirRight;
  if (t > 0.7853982f && t < 2.3561945f) return Tav_PlayerControllerComponent::kDirUp;
  if (t >= 2.3560946f && t <= 3.9270906f) return Tav_PlayerControllerComponent::kDirLeft;
  return Tav_PlayerControllerComponent::kDirDown;
}

bool isSide(std::int32_t direction) {
  return direction == Tav_PlayerControllerComponent::kDirLeft ||
         direction == Tav_PlayerControllerComponent::kDirRight;
}

}  // namespace

// ---- the stick -----------------------------------------------------------------------

void Tav_PlayerControllerComponent::updateInputFilters() {
  const Vector2 raw(m_input.stickX, m_input.stickY);
  const float length = raw.length();
  const Vector2 unit = length <= kTiny ? Vector2() : raw * (1.0f / length);
  m_inputRaw = raw;
  if (unit.x == 0.0f && unit.y == 0.0f) {
    m_inputUnchanged = false;
    m_inputReference = raw;
    m_inputDirection = kDirNone;
  } else {
    m_inputUnchanged = raw.dot(m_inputReference) > kUnchangedDot;
    if (!m_inputUnchanged) {
      m_inputReference = raw;
      m_inputDirection = classifyDirection(unit);
    }
  }
  m_moveInput = Vector2(m_actor != nullptr && m_actor->isFlipped() ? -raw.x : raw.x, raw.y);
  turnInputWithGravity();
}

float Tav_PlayerControllerComponent::getGravityAngle() const {
  // without a direction there is nothing to stand against: upright
  if (m_gravityDir.x == 0.0f && m_gravityDir.y == 0.0f) return 0.0f;
  const float angle = std::acos(std::clamp(-m_gravityDir.y, -1.0f, 1.0f));
  return m_gravityDir.x > 0.0f ? angle : -angle;
}

void Tav_PlayerControllerComponent::turnInputWithGravity() {
  const float angle = getGravityAngle();
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const auto turn = [c, s](Vector2 v) { return Vector2(v.x * c - v.y * s, v.x * s + v.y * c); };
  const float length = m_inputRaw.length();
  m_gravityInput.raw = turn(m_inputRaw);
  m_gravityInput.unit = length <= kTiny ? Vector2() : turn(m_inputRaw * (1.0f / length));
  m_gravityInput.reference = turn(m_inputReference);
  m_gravityInput.unchanged = m_inputUnchanged;
  // the class of the direction the stick was last classed with, turned
  const float referenceLength = m_inputReference.length();
  m_gravityInput.direction = referenceLength <= kTiny
                                 ? kDirNone
                                 : classifyDirection(m_gravityInput.reference * (1.0f / referenceLength));
}

bool Tav_PlayerControllerComponent::hasMoveInput() const {
  switch (m_movementMode) {
    case kModeNormal:
      return isOnEdge() ? m_inputRaw.x != 0.0f : (m_inputRaw.x != 0.0f || m_inputRaw.y != 0.0f);
    case kModeSwim:
      return isSide(m_inputDirection);
    case kModeHanging:
      return m_currentState == m_stateHanging && isSide(m_inputDirection);
    default:
      return m_inputRaw.x != 0.0f || m_inputRaw.y != 0.0f;
  }
}

// ---- the flags word and his shape ----------------------------------------------------

namespace {

std::uint16_t withBit(std::uint16_t flags, std::uint16_t bit, bool on) {
  return static_cast<std::uint16_t>(on ? (flags | bit) : (flags & ~bit));
}

}  // namespace

void Tav_PlayerControllerComponent::setAltShapeBit(bool on) {
  if (on == ((m_stateFlags & kFlagAltShape) != 0)) return;
  m_stateFlags = withBit(m_stateFlags, kFlagAltShape, on);
  refreshPhantomShape();
}

void Tav_PlayerControllerComponent::setInputLock(bool on) {
  if (on == ((m_stateFlags & kFlagInputLock) != 0)) return;
  m_stateFlags = withBit(m_stateFlags, kFlagInputLock, on);
  if (on) m_moveInput = Vector2();
}

void Tav_PlayerControllerComponent::setAnimVariantBit(bool on) {
  m_stateFlags = withBit(m_stateFlags, kFlagAnimVariant, on);
}

void Tav_PlayerControllerComponent::refreshPhantomShape() {
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  const PhysShape* shape = data->m_phantomShape;
  if (m_movementMode == kModeSwim && data->m_swimPhantomShape != nullptr) {
    shape = data->m_swimPhantomShape;
  } else if ((m_stateFlags & (kFlagCompact | kFlagAltShape)) != 0 && data->m_compactPhantomShape != nullptr) {
    shape = data->m_compactPhantomShape;
  }
  if (shape != nullptr && m_actor != nullptr) setPhantomShape(shape);
}

void Tav_PlayerControllerComponent::onAnimGameplayEvent(NameId event) {
  if (event == NameId(kLandingOverMarker)) {
    m_fallLanding = false;
    m_ground.resetFacingRequest();
  } else {
    m_ground.onTurnMarker(event);
  }
}

}  // namespace ORV

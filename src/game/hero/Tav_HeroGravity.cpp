// The hero's gravity: the world's at his place, and the modes that set his
// physics' gravity multiplier.

#include "game/hero/Tav_HeroGravity.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/PhysWorld.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroNumbers.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_HeroStep.h"
#include "game/hero/Tav_PlayerControllerComponent_Template.h"

namespace ORV {

namespace {

// Vectors shorter than this count as having no direction, so unitOrZero does not divide by a
// length near zero.
constexpr float kTiny = 1e-5f;

Vector2 unitOrZero(Vector2 v) {
  const float length = v.length();
  return length <= kTiny ? Vector2() : v * (1.0f / length);
}

float decrease(float timer, float dt) { return std::max(0.0f, timer - dt); }

}  // namespace

// ---- his gravity this frame ----------------------------------------------------------

void Tav_HeroGravity::update() {
  const Actor& actor = *m_rig.actor();
  CharacterPhysics* physics = m_rig.physics();
  Vector2 world;
  // The multiplier goes into m_gravity alone. The fallback takes the raw gravity for both values,
  // and with neither a world nor physics m_gravity keeps its last value while m_dir becomes zero.
  if (PhysWorld* physWorld = PhysWorld::instance()) {
    world = physWorld->getGravityAt(Vector2(actor.getPos().x, actor.getPos().y), actor.getPos().z);
    m_gravity = world;
    if (physics != nullptr) m_gravity = m_gravity * physics->getGravityMultiplier();
  } else if (physics != nullptr) {
    m_gravity = physics->getRawGravity();
    world = m_gravity;
  }
  // his down is the world's, even while water switches his gravity off
  m_dir = unitOrZero(world);
}

float Tav_HeroGravity::getAngle() const {
  // without a direction there is nothing to stand against: upright
  if (m_dir.x == 0.0f && m_dir.y == 0.0f) return 0.0f;
  // The clamp keeps a rounding error past 1 from turning acos into NaN. A pull toward +x gives
  // acos(0), about +1.57, and a pull toward -x gives -1.57.
  const float angle = std::acos(std::clamp(-m_dir.y, -1.0f, 1.0f));
  return m_dir.x > 0.0f ? angle : -angle;
}

// ---- the modes -----------------------------------------------------------------------

void Tav_HeroGravity::setMode(std::int32_t mode, float value) {
  // Clearing comes first because it writes a multiplier of its own, which the new value must
  // overwrite.
  clearMode(m_mode);
  m_mode = mode;
  m_modeValue = value;
  if (mode == kTimed) {
    m_modeDuration = m_rig.tuning().m_timedGravityDuration;
    m_modeRemaining = m_modeDuration;
  }
  if (m_rig.physics() != nullptr) m_rig.physics()->setGravityMultiplier(value);
}

void Tav_HeroGravity::clearMode(std::int32_t mode) {
  // A state can end its own mode late without disturbing one that has replaced it.
  if (mode != m_mode || mode == kNone) return;
  const bool swimming = m_modes.get() == Tav_HeroNumbers::kModeSwim;
  m_mode = swimming ? kSwim : kNone;
  m_modeValue = swimming ? 0.0f : 1.0f;
  m_modeDuration = 0.0f;
  m_modeRemaining = 0.0f;
  if (m_rig.physics() != nullptr) m_rig.physics()->setGravityMultiplier(m_modeValue);
}

void Tav_HeroGravity::updateBlend(const Tav_HeroStep& step) {
  if (m_mode != kTimed) return;
  m_modeRemaining = decrease(m_modeRemaining, step.dt);
  if (m_modeRemaining == 0.0f) {
    clearMode(kTimed);
    return;
  }
  // The share of the time already spent, from 0 to 1. With a value of 0.2, a duration of 2 and 1.5
  // remaining it is 0.25, so the multiplier becomes 0.2 + 0.8 * 0.25 = 0.4. m_modeValue stays the
  // starting point throughout.
  const float elapsed =
      m_modeDuration > 0.0f ? std::min(1.0f - m_modeRemaining / m_modeDuration, 1.0f) : 1.0f;
  if (step.motion != nullptr) step.motion->setGravityMultiplier(m_modeValue + (1.0f - m_modeValue) * elapsed);
}

}  // namespace ORV

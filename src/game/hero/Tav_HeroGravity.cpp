// The hero's gravity: the world's at his place, and the modes that set his
// physics' gravity multiplier.

#include "game/hero/Tav_HeroGravity.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/PhysWorld.h"
#include "game/hero/Tav_PlayerControllerComponent.h"

namespace ORV {

namespace {

constexpr float kTiny = 1e-5f;

Vector2 unitOrZero(Vector2 v) {
  const float length = v.length();
  return length <= kTiny ? Vector2() : v * (1.0f / length);
}

float decrease(float timer, float dt) { return std::max(0.0f, timer - dt); }

}  // namespace

// ---- his gravity this frame ----------------------------------------------------------

void Tav_HeroGravity::update() {
  const Actor& actor = *m_hero.getActor();
  CharacterPhysics* physics = m_hero.physics();
  Vector2 world;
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
  const float angle = std::acos(std::clamp(-m_dir.y, -1.0f, 1.0f));
  return m_dir.x > 0.0f ? angle : -angle;
}

// ---- the modes -----------------------------------------------------------------------

void Tav_HeroGravity::setMode(std::int32_t mode, float value) {
  clearMode(m_mode);
  m_mode = mode;
  m_modeValue = value;
  if (mode == kTimed) {
    m_modeDuration = m_hero.heroTemplate()->m_timedGravityDuration;
    m_modeRemaining = m_modeDuration;
  }
  if (m_hero.physics() != nullptr) m_hero.physics()->setGravityMultiplier(value);
}

void Tav_HeroGravity::clearMode(std::int32_t mode) {
  if (mode != m_mode || mode == kNone) return;
  const bool swimming = m_hero.modes().get() == Tav_PlayerControllerComponent::kModeSwim;
  m_mode = swimming ? kSwim : kNone;
  m_modeValue = swimming ? 0.0f : 1.0f;
  m_modeDuration = 0.0f;
  m_modeRemaining = 0.0f;
  if (m_hero.physics() != nullptr) m_hero.physics()->setGravityMultiplier(m_modeValue);
}

void Tav_HeroGravity::updateBlend(float dt) {
  if (m_mode != kTimed) return;
  m_modeRemaining = decrease(m_modeRemaining, dt);
  if (m_modeRemaining == 0.0f) {
    clearMode(kTimed);
    return;
  }
  const float elapsed =
      m_modeDuration > 0.0f ? std::min(1.0f - m_modeRemaining / m_modeDuration, 1.0f) : 1.0f;
  if (m_hero.physics() != nullptr)
    m_hero.physics()->setGravityMultiplier(m_modeValue + (1.0f - m_modeValue) * elapsed);
}

}  // namespace ORV

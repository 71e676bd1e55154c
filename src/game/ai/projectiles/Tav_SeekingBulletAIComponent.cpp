/*
 * Steers a bullet towards a target by replacing the plain bullet's steer(). Each step turns the
 * actor to its motion, may search for a target, bends the heading by a limited angle and passes it
 * to driveTowards(), which applies the force. The target and aim height come from EventSetTarget,
 * and a periodic search can replace the target.
 */
#include "game/ai/projectiles/Tav_SeekingBulletAIComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorBinding.h"
#include "engine/actors/PhysComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/GameplayHelpers.h"

namespace ORV {

void Tav_SeekingBulletAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_BulletAIComponent_Template::serializeFields(s, flags);
  s.serializeAngle("maxTurnSpeed", m_maxTurnSpeed);
  s.serializeF32("closeDistance", m_closeDistance);
  s.serializeI32("autoRetarget", m_autoRetarget);
  s.serializeF32("retargetPeriod", m_retargetPeriod);
  serializeBoundingBox2(s, "targetBox", m_targetBox);
}

ActorComponent* Tav_SeekingBulletAIComponent_Template::createComponent() const {
  return new Tav_SeekingBulletAIComponent();
}

ClassId Tav_SeekingBulletAIComponent_Template::getComponentClassId() const {
  return Tav_SeekingBulletAIComponent::kClassId;
}

const Tav_SeekingBulletAIComponent_Template& Tav_SeekingBulletAIComponent::seekingTemplate() const {
  static const Tav_SeekingBulletAIComponent_Template kDefaults;
  // A plain bullet template fails this cast too and gives the defaults: 10 degrees per second and
  // no search.
  const auto* t = dynamic_cast<const Tav_SeekingBulletAIComponent_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_SeekingBulletAIComponent::onOwnerLoaded(LoadMode mode) {
  Tav_BulletAIComponent::onOwnerLoaded(mode);
  if (m_actor != nullptr) m_actor->registerEventListener(EventSetTarget::kClassId, this);
}

void Tav_SeekingBulletAIComponent::onEvent(Event* event) {
  Tav_BulletAIComponent::onEvent(event);
  if (auto* target = dynamic_cast<EventSetTarget*>(event)) {
    m_target = target->m_target;
    // Just the length counts, not the direction: an offset of (3, 4) aims 5 units above the
    // target.
    m_aimHeight = target->m_offset.length();
  }
}

void Tav_SeekingBulletAIComponent::steer(float dt) {
  // While held, the bullet's angle is left to whoever holds it.
  if (dt <= 0.0f || m_actor == nullptr || (m_heldBehavior != nullptr && m_currentBehavior == m_heldBehavior))
    return;
  const Tav_SeekingBulletAIComponent_Template& t = seekingTemplate();
  const Vector2 v = m_physComponent != nullptr ? m_physComponent->getSpeed() : Vector2();
  const float speed = v.length();
  // A bullet at rest gets a zero vector instead of a division by zero.
  const Vector2 u = speed > 0.00001f ? v / speed : Vector2();
  // the actor faces its motion
  float angle = signedAngleBetween(u, Vector2(1.0f, 0.0f));
  // For a flipped bullet moving left, pi plus pi is a full turn, so it is drawn unrotated.
  if (m_actor->isFlipped()) angle += kPi;
  // Must precede turnTowardsTarget(), which reads the current heading back from this angle and the
  // flip.
  m_actor->setAngle(normalizeAngle(angle));

  // Runs before the handle is resolved, so a new target already counts in this step.
  if (t.m_autoRetarget != 0) retarget(dt);
  Vector2 heading = u;
  if (const Actor* target = m_target.value() != 0 ? resolveActorHandle(m_target) : nullptr) {
    const Vector3 at = target->getPos();
    const Vector3 pos = m_actor->getPos();
    const float dx = at.x - pos.x;
    const float dy = at.y - pos.y;
    // Measured to the target's own position, without the aim height. The default distance of 0
    // never passes the strict comparison.
    if (dx * dx + dy * dy < t.m_closeDistance * t.m_closeDistance) m_aimHeight = 0.0f;
    heading = turnTowardsTarget(*target, dt);
  }
  driveTowards(heading, dt);
  // m_direction is not changed by steering, so turning past vertical does not flip the actor.
  m_actor->setFlipped(m_direction.x < 0.0f);
}

Vector2 Tav_SeekingBulletAIComponent::turnTowardsTarget(const Actor& target, float dt) const {
  const Vector3 at = target.getPos();
  const Vector3 pos = m_actor->getPos();
  Vector2 n(at.x - pos.x, at.y + m_aimHeight - pos.y);
  const float length = n.length();
  n = length > 0.00001f ? n / length : Vector2();
  float a = m_actor->getAngle();
  if (m_actor->isFlipped()) a += kPi;
  const float wanted = signedAngleBetween(n, Vector2(1.0f, 0.0f));
  float turn = angleDelta(a, wanted);
  const float limit = seekingTemplate().m_maxTurnSpeed * dt;
  // At 10 degrees per second and 60 steps per second the limit is a sixth of a degree per step. A
  // smaller difference is taken whole, so the heading does not overshoot.
  if (std::fabs(turn) > limit) turn = turn < 0.0f ? -limit : limit;
  return Vector2(std::cos(a + turn), std::sin(a + turn));
}

void Tav_SeekingBulletAIComponent::retarget(float dt) {
  // The time left starts at 0, so the first call searches at once.
  m_retargetTimeLeft = std::max(m_retargetTimeLeft - dt, 0.0f);
  if (m_retargetTimeLeft > 0.0f) return;
  const Tav_SeekingBulletAIComponent_Template& t = seekingTemplate();
  const Actor* found = findNearestTargetInBox(*m_actor, m_actor->isFlipped(), t.m_targetBox, nullptr);
  // An empty search clears the target, even one set by an event, and the bullet flies straight
  // until a later search finds another.
  m_target = found != nullptr ? found->getHandle() : ObjectHandle(0u);
  m_retargetTimeLeft = t.m_retargetPeriod;
}

}  // namespace ORV

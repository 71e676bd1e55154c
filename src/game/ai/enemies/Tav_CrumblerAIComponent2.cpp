/*
 * Gives a ground enemy a shield on its upper side and makes a level-2 punch cost it its template's
 * full health. A punch reaches receivePunch first: one the shield takes is only remembered, as
 * attacker handle and position, and update sends the answer through hitBack after the base update,
 * while others go on to the base reaction. Interaction queries from above are answered at once
 * through the same hitBack. Without a template of the right class the shield stays off.
 */
#include "game/ai/enemies/Tav_CrumblerAIComponent2.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "game/events/PunchStim.h"

namespace ORV {

void Tav_CrumblerAIComponent2_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_GroundEnemyAIComponent_Template::serializeFields(s, flags);
  s.serializeI32("shielded", m_shielded);
  s.serializeF32("shieldHeight", m_shieldHeight);
}

ActorComponent* Tav_CrumblerAIComponent2_Template::createComponent() const {
  return new Tav_CrumblerAIComponent2();
}

ClassId Tav_CrumblerAIComponent2_Template::getComponentClassId() const {
  return Tav_CrumblerAIComponent2::kClassId;
}

// The static default stands in when the template is null or of another class, so callers can read
// fields without a check.
const Tav_CrumblerAIComponent2_Template& Tav_CrumblerAIComponent2::crumblerTemplate() const {
  static const Tav_CrumblerAIComponent2_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_CrumblerAIComponent2_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

Vector2 Tav_CrumblerAIComponent2::upDirection() const {
  const float a = m_actor != nullptr ? m_actor->getAngle() : 0.0f;
  return Vector2(-std::sin(a), std::cos(a));
}

void Tav_CrumblerAIComponent2::receiveHitStim(const HitStim& stim, std::uint32_t useTable,
                                              std::int32_t damage) {
  // a level-2 punch breaks the Crumbler whatever its health
  if (dynamic_cast<const PunchStim*>(&stim) != nullptr && stim.m_level == 2) {
    // The damage comes from the template's health, not from what is left, so an already hurt
    // Crumbler gets the full amount too. The caller's useTable and damage are ignored on both
    // paths.
    const AIComponent_Template* t = getAITemplate();
    Tav_AIComponent::receiveHitStim(stim, 0, t != nullptr ? t->m_health : m_health);
    return;
  }
  Tav_AIComponent::receiveHitStim(stim, 1, 0);
}

void Tav_CrumblerAIComponent2::receivePunch(const PunchStim& stim) {
  if (crumblerTemplate().m_shielded != 0 && m_actor != nullptr) {
    const Vector2 up = upDirection();
    const Vector2 g = stim.getDirection();
    const Vector3 pos = m_actor->getPos();
    const Vector2 from(stim.m_position.x - pos.x, stim.m_position.y - pos.y);
    Actor* sender = resolveActorHandle(stim.getSender());
    // With angle 0, up is (0, 1): a punch along (0, -1) gives -1 and can be absorbed, one along
    // (1, 0) gives 0 and goes to the base reaction. The second test also wants the punch to start
    // above the Crumbler's own position.
    if (up.x * g.x + up.y * g.y <= -0.5f && up.x * from.x + up.y * from.y > 0.0f && sender != nullptr) {
      if (!queryFactionHitBits(static_cast<std::int32_t>(m_faction), lookupActorFaction(*sender), nullptr))
        return;
      // absorbed: answered at the next update
      m_counterTarget = sender->getHandle();
      m_counterPosition = stim.m_position;
      // Listed as already touching, the puncher gets no free first touch if the next contact test
      // still finds it there.
      m_contactActors.push_back(sender->getHandle().value());
      return;
    }
  }
  Tav_GroundEnemyAIComponent::receivePunch(stim);
}

void Tav_CrumblerAIComponent2::hitBack(Actor& target, Vector2 from) {
  // m_actor is used unchecked here, so callers must test it first.
  PunchStim stim;
  stim.setSender(m_actor->getHandle());
  stim.m_position = from;
  stim.m_previousPosition = from;
  stim.m_angleRad = m_actor->getAngle();
  stim.m_depth = m_actor->getPos().z;
  stim.m_level = 0;
  stim.m_direction = upDirection();
  stim.m_hitPosition = target.getPos();
  stim.m_faction = static_cast<std::int32_t>(m_faction);
  stim.m_hitType = static_cast<std::int32_t>(PunchHitType::Push);
  stim.m_radialDirection = 0;
  target.onEvent(&stim);
}

void Tav_CrumblerAIComponent2::update(float dt) {
  Tav_GroundEnemyAIComponent::update(dt);
  if (m_counterTarget.value() == 0 || m_actor == nullptr) return;
  if (Actor* target = resolveActorHandle(m_counterTarget)) hitBack(*target, m_counterPosition);
  // Cleared even when the handle no longer resolves, so a vanished attacker is dropped. Only one
  // attacker is held: a second absorbed punch before this update replaces the first.
  m_counterTarget = ObjectHandle(0u);
}

void Tav_CrumblerAIComponent2::onInteractionQuery(EventInteractionQuery& query) {
  if (crumblerTemplate().m_shielded == 0 ||
      (m_deathBehavior != nullptr && m_currentBehavior == m_deathBehavior)) {
    Tav_GroundEnemyAIComponent::onInteractionQuery(query);
    return;
  }
  Actor* sender = resolveActorHandle(query.getSender());
  if (sender == nullptr || m_actor == nullptr) return;
  // With the Crumbler at y 3 and a shieldHeight of 2, a sender at 4.9 leaves the query unanswered
  // and one at 5 is hit back.
  if (sender->getPos().y < m_actor->getPos().y + crumblerTemplate().m_shieldHeight) return;
  // the point where the sender touches the Crumbler from above
  const Vector3 contact = sender->getBottomPoint();
  hitBack(*sender, Vector2(contact.x, contact.y));
  query.m_answer = kShieldAnswer;
}

}  // namespace ORV

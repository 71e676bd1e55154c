/*
 * Turns catches into a swing of the owning actor. Loading records the actor's angle as the rest
 * angle and subscribes to three events; a catch stores the holder and adds swing speed, and update
 * integrates that speed and writes rest angle plus swing back to the actor. The hold point is
 * worked out from the actor's current angle, so snap answers follow the swing. A holder handle of
 * 0 means the ring is free.
 */
#include "game/level/Tav_HangRingComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "game/events/Tav_HangEvents.h"

namespace ORV {

void Tav_HangRingComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t /*flags*/) {
  s.serializeVector2("holdOffset", m_holdOffset);
  s.serializeF32("stiffness", m_stiffness);
  s.serializeF32("damping", m_damping);
  s.serializeF32("catchKick", m_catchKick);
  s.serializeF32("maxAngle", m_maxAngle);
}

ActorComponent* Tav_HangRingComponent_Template::createComponent() const {
  return new Tav_HangRingComponent();
}

ClassId Tav_HangRingComponent_Template::getComponentClassId() const {
  return Tav_HangRingComponent::kClassId;
}

const Tav_HangRingComponent_Template& Tav_HangRingComponent::ringTemplate() const {
  // Shared defaults stand in when the template is absent or of another class, so callers need no
  // null test.
  static const Tav_HangRingComponent_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_HangRingComponent_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_HangRingComponent::onOwnerLoaded(LoadMode mode) {
  ActorComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  // Taken before any swing is applied; update adds the swing to this fixed angle, so errors do not
  // build up in the actor's own.
  m_restAngle = m_actor->getAngle();
  m_actor->registerEventListener(EventInteractionQuery::kClassId, this);
  m_actor->registerEventListener(EventQuerySnapData::kClassId, this);
  m_actor->registerEventListener(Tav_EventHangOnCharacter::kClassId, this);
}

void Tav_HangRingComponent::onCheckpointLoaded() {
  m_holder = ObjectHandle(0u);
  m_swing = 0.0f;
  m_swingSpeed = 0.0f;
  if (m_actor != nullptr) m_actor->setAngle(m_restAngle);
}

Vector2 Tav_HangRingComponent::holdPoint() const {
  if (m_actor == nullptr) return {};
  const Vector2 offset = ringTemplate().m_holdOffset;
  const float angle = m_actor->getAngle();
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const Vector3 pos = m_actor->getPos();
  // Rotates the offset by the actor's angle: (0, -2) turned by a quarter turn becomes (2, 0).
  return {pos.x + offset.x * c - offset.y * s, pos.y + offset.x * s + offset.y * c};
}

void Tav_HangRingComponent::update(float dt) {
  if (m_actor == nullptr || dt <= 0.0f) return;
  // a holder that is gone lets go
  if (m_holder.value() != 0 && resolveActorHandle(m_holder) == nullptr) m_holder = ObjectHandle(0u);
  const Tav_HangRingComponent_Template& t = ringTemplate();
  if (m_swing == 0.0f && m_swingSpeed == 0.0f) return;
  // Speed is updated before the angle, which then uses the new speed; this keeps the oscillation
  // stable. From rest with speed 0.6, damping 0.8 and dt 0.1, speed becomes 0.552 and swing
  // 0.0552.
  m_swingSpeed += (-t.m_stiffness * std::sin(m_swing) - t.m_damping * m_swingSpeed) * dt;
  m_swing = std::clamp(m_swing + m_swingSpeed * dt, -t.m_maxAngle, t.m_maxAngle);
  // settled: it hangs straight again
  if (std::fabs(m_swing) < 1e-3f && std::fabs(m_swingSpeed) < 1e-3f) m_swing = m_swingSpeed = 0.0f;
  // Also reached on the update that settles, so the actor ends exactly at its rest angle before
  // the early return takes over.
  m_actor->setAngle(m_restAngle + m_swing);
}

void Tav_HangRingComponent::onEvent(Event* event) {
  if (m_actor == nullptr) return;
  if (auto* query = dynamic_cast<EventInteractionQuery*>(event)) {
    // When someone else holds the ring, the query's answer is left as it came.
    if (m_holder.value() == 0 || query->getSender() == m_holder) query->m_answer = 4;
  } else if (auto* snap = dynamic_cast<EventQuerySnapData*>(event)) {
    snap->setPlace(holdPoint(), m_actor->getPos().z, m_actor->getAngle());
    snap->setNotFlipped(true);
  } else if (auto* hang = dynamic_cast<Tav_EventHangOnCharacter*>(event)) {
    if (hang->m_hanging != 0) {
      m_holder = hang->getSender();
      ++m_catchCount;
      // the catch swings it on the way he came
      const Actor* hero = resolveActorHandle(m_holder);
      m_swingSpeed +=
          hero != nullptr && hero->isFlipped() ? -ringTemplate().m_catchKick : ringTemplate().m_catchKick;
    } else if (hang->getSender() == m_holder) {
      // A release from anyone but the current holder is ignored.
      m_holder = ObjectHandle(0u);
    }
  }
}

}  // namespace ORV

/*
 * Drives an actor along the edge it is stuck to by setting its speed anew on each update. Ground
 * friction is muted from the first stuck update until deactivate(), which puts the saved scale
 * back, so the two must stay paired.
 */
#include "engine/ai/AIMoveAction.h"

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/physics/StickToPolylinePhysComponent.h"

namespace ORV {

AIMoveAction_Template::AIMoveAction_Template() { m_animation = NameId::fromCString("walk"); }

void AIMoveAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void AIMoveAction_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  AIAction_Template::serializeFields(s, flags);
  s.serializeF32("speed", m_speed);
  s.serializeI32("backward", m_backward);
}

AIAction* AIMoveAction_Template::createAction() const { return new AIMoveAction(); }

void AIMoveAction::finishSetup() {
  AIAction::finishSetup();
  if (const auto* t = dynamic_cast<const AIMoveAction_Template*>(m_template))
    m_backward = t->m_backward != 0 ? 1u : 0u;
}

void AIMoveAction::update(float dt) {
  AIAction::update(dt);
  const auto* t = dynamic_cast<const AIMoveAction_Template*>(m_template);
  if (t == nullptr || m_stickPhys == nullptr || m_actor == nullptr) return;
  // Off the ground the speed and friction are left alone; muting waits for the first update that
  // finds the actor stuck.
  if (m_stickPhys->isDisabled() || !m_stickPhys->isStuck()) return;
  // the walk holds its speed: no ground friction eats into it meanwhile
  if (m_frictionMuted == 0) {
    // Saved once per run, since a second save would store the 0 written below and lose the real
    // scale.
    m_savedFrictionScale = m_stickPhys->m_frictionScale;
    m_stickPhys->m_frictionScale = 0.0f;
    m_frictionMuted = 1;
  }
  // With edge direction (1, 0), speed 3 and backward set, the speed becomes (-3, 0) and the actor
  // is flipped. A vertical edge keeps the current facing.
  const float sign = m_backward != 0 ? -1.0f : 1.0f;
  const Vector2 direction = m_stickPhys->getEdgeDirection() * sign;
  m_stickPhys->setSpeed(direction * t->m_speed);
  if (direction.x != 0.0f) m_actor->setFlipped(direction.x < 0.0f);
}

void AIMoveAction::deactivate() {
  AIAction::deactivate();
  if (m_stickPhys == nullptr) return;
  // The saved scale is valid only while the flag is set; clearing it lets the next run save
  // afresh.
  if (m_frictionMuted != 0) {
    m_stickPhys->m_frictionScale = m_savedFrictionScale;
    m_frictionMuted = 0;
  }
  if (m_stickPhys->isStuck()) m_stickPhys->setSpeed(Vector2());
}

}  // namespace ORV

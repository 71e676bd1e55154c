/*
 * Copies the state of the actor's physics into public fields on every update and builds a trail of
 * past positions from it. The template reads the settings and creates the component; update then
 * pulls values through a const pointer, so the physics itself is not changed. Without an actor or
 * a StickToPolylinePhysComponent it returns before writing, and the fields keep their last values.
 */
#include "engine/physics/CharacterDebuggerComponent.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/physics/StickToPolylinePhysComponent.h"

namespace ORV {

void CharacterDebuggerComponent_Template::serializeFields(CSerializerObject& serializer,
                                                          std::uint32_t flags) {
  TemplateActorComponent::serializeFields(serializer, flags);
  // The order of these calls is the field order of the stream, so option7 has to stay after
  // trailLength.
  serializer.serializeI32("option1", m_option1);
  serializer.serializeI32("option2", m_option2);
  serializer.serializeI32("option3", m_option3);
  serializer.serializeI32("option4", m_option4);
  serializer.serializeI32("option5", m_option5);
  serializer.serializeI32("option6", m_option6);
  serializer.serializeU32("trailLength", m_trailLength);
  serializer.serializeI32("option7", m_option7);
}

ActorComponent* CharacterDebuggerComponent_Template::createComponent() const {
  return new CharacterDebuggerComponent();
}

ClassId CharacterDebuggerComponent_Template::getComponentClassId() const {
  return CharacterDebuggerComponent::kClassId;
}

void CharacterDebuggerComponent::update(float /*dt*/) {
  if (m_actor == nullptr) return;
  const auto* physics =
      dynamic_cast<const StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  if (physics == nullptr) return;
  const Vector3 pos = m_actor->getPos();
  const bool stuck = physics->isStuck();
  m_polylineHandle = physics->getPolylineHandle();
  m_edgeIndex = physics->getEdgeIndex();
  m_force = physics->getForce();
  // Zeroed in the air, so that the direction of an edge already left is not shown.
  m_edgeDirection = stuck ? physics->getEdgeDirection() : Vector2();
  m_speed = physics->getSpeed();
  m_position = pos;
  // The physics keeps its previous position in two dimensions; z is filled in from the current
  // one.
  m_previousPosition = Vector3(physics->getPreviousPos().x, physics->getPreviousPos().y, pos.z);
  m_averageSpeedPair[0] = physics->getAverageSpeed().x;
  m_averageSpeedPair[1] = physics->getAverageSpeed().y;
  m_angularSpeed = physics->getAverageAngleRate();
  m_gravityDirection = physics->getGravityDirection();
  m_frictionDeceleration = physics->getFrictionDecel();
  m_radius = physics->getScaledRadius();

  m_contactPoints.clear();
  const PhysContactList& contacts = physics->getContacts();
  for (std::uint32_t i = 0; i < contacts.m_count; ++i)
    m_contactPoints.push_back(contacts.m_contacts[i].m_point);

  // An actor at rest adds no samples, so the trail counts moves, not updates. The empty test comes
  // first because front() needs an element.
  const bool moved = m_trail.empty() || std::fabs(m_trail.front().m_position.x - pos.x) > 1e-5f ||
                     std::fabs(m_trail.front().m_position.y - pos.y) > 1e-5f ||
                     std::fabs(m_trail.front().m_position.z - pos.z) > 1e-5f;
  if (moved) {
    // A quarter turn on from the actor's angle: angle 0 gives (0, 1).
    const float up = m_actor->getAngle() + 1.5707964f;
    m_trail.push_front(TrailSample{stuck ? 1u : 0u, pos, Vector2(std::cos(up), std::sin(up))});
    const auto* debuggerTemplate = dynamic_cast<const CharacterDebuggerComponent_Template*>(m_template);
    const std::uint32_t length = debuggerTemplate != nullptr ? debuggerTemplate->m_trailLength : 64u;
    // One push and at most one pop an update hold the trail at the limit.
    if (m_trail.size() > length) m_trail.pop_back();
  }
}

}  // namespace ORV

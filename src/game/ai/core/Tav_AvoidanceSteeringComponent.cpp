/*
 * Turns the overlap between an actor's avoidance record and the other active ones into a force on
 * its physics. The sibling component found at load supplies the actor's own record, and the
 * manager supplies the list. The record is asked for anew at each update, because the sibling
 * drops it when it is deactivated.
 */
#include "game/ai/core/Tav_AvoidanceSteeringComponent.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/PhysComponent.h"
#include "game/ai/core/Tav_AvoidanceComponent.h"
#include "game/rules/AvoidanceManager.h"

namespace ORV {

ActorComponent* Tav_AvoidanceSteeringComponent_Template::createComponent() const {
  return new Tav_AvoidanceSteeringComponent();
}

ClassId Tav_AvoidanceSteeringComponent_Template::getComponentClassId() const {
  return Tav_AvoidanceSteeringComponent::kClassId;
}

void Tav_AvoidanceSteeringComponent::onOwnerLoaded(LoadMode /*mode*/) {
  m_avoidance = nullptr;
  if (m_actor == nullptr) return;
  for (ActorComponent* component : m_actor->getComponents()) {
    if (auto* avoidance = dynamic_cast<Tav_AvoidanceComponent*>(component)) {
      m_avoidance = avoidance;
      break;
    }
  }
}

// Sums one push per overlapping neighbour. With value1 of 1.0 on both sides, a distance of 1.5 and
// an own value2 of 0.1, the overlap is 0.5 and the push 0.05.
Vector2 Tav_AvoidanceSteeringComponent::pushAwayFrom(const AvoidanceRecord& own,
                                                     const std::vector<AvoidanceRecord*>& others) {
  Vector2 push;
  for (const AvoidanceRecord* other : others) {
    // the active list is rebuilt only on creates and removes: a record may have gone inactive since
    if (other == nullptr || other == &own || other->active == 0) continue;
    const Vector2 away = own.position - other->position;
    const float distance = away.length();
    const float room = own.value1 + other->value1;
    if (distance >= room) continue;
    // Dividing by a distance near zero would give no usable direction. Comparing keys sends the
    // two opposite ways: of keys 3 and 7, 3 goes to -x and 7 to +x.
    const Vector2 direction =
        distance > 1e-4f ? away / distance : Vector2(own.key < other->key ? -1.0f : 1.0f, 0.0f);
    push += direction * ((room - distance) * own.value2);
  }
  return push;
}

void Tav_AvoidanceSteeringComponent::update(float /*dt*/) {
  // Reset before the early return, so getLastPush never reports an older frame's push.
  m_lastPush = Vector2();
  const AvoidanceRecord* own = m_avoidance != nullptr ? m_avoidance->getRecord() : nullptr;
  const AvoidanceManager* registry = AvoidanceManager::instance();
  PhysComponent* phys = m_actor != nullptr ? m_actor->getPhysComponent() : nullptr;
  if (own == nullptr || own->active == 0 || registry == nullptr || phys == nullptr) return;
  m_lastPush = pushAwayFrom(*own, registry->getActiveRecords());
  // Added to the present force, which keeps what others have already applied this frame.
  phys->setForce(phys->getForce() + m_lastPush);
}

}  // namespace ORV

/*
 * Adds physics changes and a shutdown step to a played list of actions, steered by flags read from
 * the template. Both overrides call the base class first and act on the state it leaves.
 * Activation therefore alters the physics after the base has activated, and the shutdown runs only
 * in the call that turns the behaviour finished.
 */
#include "engine/ai/AIDeathBehavior.h"

#include "engine/actors/Actor.h"
#include "engine/ai/AIComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/physics/StickToPolylinePhysComponent.h"

namespace ORV {

void AIDeathBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void AIDeathBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  AIPlayActionsBehavior_Template::serializeFields(s, flags);
  s.serializeI32("pauseAIComponent", m_pauseAIComponent);
  s.serializeI32("pauseActor", m_pauseActor);
  s.serializeI32("removeActor", m_removeActor);
  s.serializeI32("stopPhysics", m_stopPhysics);
  s.serializeI32("noPhysicsRadius", m_noPhysicsRadius);
}

AIBehavior* AIDeathBehavior_Template::createBehavior() const { return new AIDeathBehavior(); }

void AIDeathBehavior::activate() {
  AIPlayActionsBehavior::activate();
  const auto* t = dynamic_cast<const AIDeathBehavior_Template*>(m_template);
  if (t == nullptr || m_actor == nullptr) return;
  auto* physics = dynamic_cast<StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  if (physics == nullptr) return;
  if (t->m_stopPhysics != 0) {
    physics->m_collide = 0;
    physics->setDisabled(true, true, true);
  }
  if (t->m_noPhysicsRadius != 0) physics->setRadiusFactor(0.0f);
}

void AIDeathBehavior::onActionDone() {
  // Sampled before the base call, which may finish the behaviour. Calls that leave it unfinished
  // return below, and so does a call arriving after the end, so the shutdown runs once per finish.
  const bool wasRunning = !isFinished();
  AIPlayActionsBehavior::onActionDone();
  if (!wasRunning || !isFinished()) return;
  const auto* t = dynamic_cast<const AIDeathBehavior_Template*>(m_template);
  if (t == nullptr) return;
  Actor* actor = m_actor;
  if (t->m_pauseAIComponent != 0 && m_aiComponent != nullptr) m_aiComponent->pause();
  if (actor == nullptr) return;
  if (t->m_pauseActor != 0) actor->pause();
  // With the defaults (m_pauseActor 1, m_removeActor 0) the actor is only paused. With both set, a
  // spawned actor is paused and then asked to be destroyed.
  if (t->m_removeActor != 0) {
    if (actor->isSpawned())
      actor->requestDestroy();
    else
      actor->pause();
  }
}

}  // namespace ORV

/*
 * Keeps an actor's entry in the AI manager under a rounded depth that add stores, and hands that
 * stored depth back in moveDepth and remove, so the manager is told where the entry was put even
 * if the actor's z has changed since.
 */
#include "game/level/Tav_AIDataRegistration.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/gameplay/AIManager.h"

namespace ORV {

namespace {

// Halves round up: 2.5 gives 3 and -2.5 gives -2.
float roundedDepth(float z) { return std::floor(z + 0.5f); }

}  // namespace

void Tav_AIDataRegistration::add(const Actor& actor, std::int32_t faction) {
  if (m_registered) return;
  AIManager* ai = AIManager::instance();
  if (ai == nullptr) return;
  m_depth = roundedDepth(actor.getPos().z);
  if (AIData* data = ai->acquireActorData(actor.getHandle().value(), m_depth)) data->faction = faction;
  m_registered = true;
}

void Tav_AIDataRegistration::remove(const Actor& actor) {
  if (!m_registered) return;
  m_registered = false;
  if (AIManager* ai = AIManager::instance()) ai->removeActorData(actor.getHandle().value(), m_depth);
}

void Tav_AIDataRegistration::moveDepth(const Actor& actor, float oldZ, float newZ) {
  if (!m_registered) return;
  AIManager* ai = AIManager::instance();
  const float to = roundedDepth(newZ);
  if (ai != nullptr) ai->moveActorToDepth(actor.getHandle().value(), m_depth, to);
  m_depth = to;
  (void)oldZ;
}

}  // namespace ORV

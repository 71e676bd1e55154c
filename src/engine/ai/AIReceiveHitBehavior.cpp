/*
 * Passes a hit to the AI component and ends the behaviour at the following update. activate clears
 * m_endPending, so receiveHit has to come after it or the end is never reported.
 */
#include "engine/ai/AIReceiveHitBehavior.h"

#include "engine/ai/AIComponent.h"
#include "engine/core/CSerializerObject.h"

namespace ORV {

void AIReceiveHitBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

AIBehavior* AIReceiveHitBehavior_Template::createBehavior() const { return new AIReceiveHitBehavior(); }

void AIReceiveHitBehavior::receiveHit(const HitStim& stim) {
  if (m_aiComponent != nullptr) m_aiComponent->receiveHitStim(stim, 1, 0);
  m_endPending = 1;
}

void AIReceiveHitBehavior::update(float dt) {
  AIBehavior::update(dt);
  if (m_endPending == 0) return;
  // Cleared before the report, because the component may change behaviours inside that call.
  m_endPending = 0;
  if (m_aiComponent != nullptr) m_aiComponent->onCurrentBehaviorEnded();
}

}  // namespace ORV

// The hero's soft-collision presence: cleared while he moves, restored once
// he stands still, its weight blending back in.

#include "game/hero/Tav_HeroPresence.h"

#include <algorithm>

#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_HeroStep.h"
#include "game/hero/Tav_PlayerControllerComponent_Template.h"

namespace ORV {

void Tav_HeroPresence::restoreSoftCollisionPresence() {
  const Tav_PlayerControllerComponent_Template* data = &m_rig.tuning();
  m_softCollisionRadiusFactor = data->m_softCollisionRadiusFactor;
  m_softCollisionDelay = data->m_softCollisionDelay + data->m_softCollisionBlendTime;
  m_softCollisionWeight = m_softCollisionDelay > 0.0f ? 0.0f : 1.0f;
  m_softCollisionCleared = false;
}

void Tav_HeroPresence::clearSoftCollisionPresence() {
  m_softCollisionRadiusFactor = 0.0f;
  m_softCollisionCleared = true;
}

void Tav_HeroPresence::updateSoftCollisionPresence(const Tav_HeroStep& step, bool heldAtEdgeEnd) {
  if (m_rig.isDeadOrDisabled()) return;
  // others pass through him while he moves and push him again once he has stood still a while
  const Vector2 move = step.input.getMoveInput();
  if (move.x != 0.0f || move.y != 0.0f) {
    if (!m_softCollisionCleared) {
      m_softCollisionRadiusFactor = 0.0f;
      m_softCollisionCleared = true;
    }
    return;
  }
  if (!m_softCollisionCleared) return;
  // standing at an edge end (hanging from standing) they keep passing through him
  if (heldAtEdgeEnd) return;
  restoreSoftCollisionPresence();
}

void Tav_HeroPresence::updateSoftCollisionWeight(const Tav_HeroStep& step) {
  const float dt = step.dt;
  // the soft-collision presence comes back over its blend time once its delay is over
  const float blendTime = m_rig.tuning().m_softCollisionBlendTime;
  m_softCollisionWeight = 1.0f;
  if (m_softCollisionDelay > 0.0f) {
    m_softCollisionWeight = m_softCollisionDelay < blendTime ? 1.0f - m_softCollisionDelay / blendTime : 0.0f;
    m_softCollisionDelay = std::max(0.0f, m_softCollisionDelay - dt);
  }
}

}  // namespace ORV

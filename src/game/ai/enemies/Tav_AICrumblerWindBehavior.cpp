/*
 * Keeps an enemy walking on the ground for as long as wind events reach it. An event raises a flag
 * and refills a timer; update clears the flag and runs the timer down, and reports the end once
 * both are spent or the ground is lost. The overrides call the base class first, because bounces
 * and the turn itself are handled there.
 */
#include "game/ai/enemies/Tav_AICrumblerWindBehavior.h"

#include <algorithm>

#include "engine/actors/Actor.h"
#include "engine/ai/AIComponent.h"
#include "engine/ai/AIMoveAction.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/FilePath.h"
#include "engine/events/EventStim.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "platform/Log.h"

namespace ORV {

void Tav_AICrumblerWindBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

AIBehavior* Tav_AICrumblerWindBehavior_Template::createBehavior() const {
  return new Tav_AICrumblerWindBehavior();
}

void Tav_AICrumblerWindBehavior::finishSetup() {
  Tav_AIGroundBaseMovementBehavior::finishSetup();
  if (m_actor != nullptr && m_aiComponent != nullptr)
    m_actor->registerEventListener(WindStim::kClassId, m_aiComponent);
}

void Tav_AICrumblerWindBehavior::onEvent(Event* event) {
  Tav_AIGroundBaseMovementBehavior::onEvent(event);
  // each gust holds the walk for the hold time after it
  if (dynamic_cast<WindStim*>(event) == nullptr) return;
  m_windThisFrame = 1;
  m_windTimer = m_windHoldTime;
}

void Tav_AICrumblerWindBehavior::end() {
  if (m_aiComponent != nullptr) m_aiComponent->onCurrentBehaviorEnded();
}

void Tav_AICrumblerWindBehavior::walkAhead() {
  auto* move = dynamic_cast<AIMoveAction*>(m_moveAction);
  if (move == nullptr) return;
  move->setBackward(m_actor != nullptr && m_actor->isFlipped() ? 1u : 0u);
  switchAction(move, 0);
}

void Tav_AICrumblerWindBehavior::activate() {
  Tav_AIGroundBaseMovementBehavior::activate();
  m_windTimer = m_windHoldTime;
  if (m_moveAction == nullptr) {
    if (m_missingMoveLogged == 0) {
      m_missingMoveLogged = 1;
      char path[FilePath::kTextBufferSize] = "?";
      if (m_actor != nullptr) m_actor->getTemplatePath().toCString(path);
      Platform::logLine("AI", "%s: a Crumbler wind behaviour without a move action ends at once", path);
    }
    end();
    return;
  }
  walkAhead();
}

void Tav_AICrumblerWindBehavior::update(float dt) {
  Tav_AIGroundBaseMovementBehavior::update(dt);
  // The component may have left this behaviour already, as when activate ended it at once; a
  // second end would be reported for whichever behaviour is current.
  if (m_aiComponent == nullptr || m_aiComponent->getCurrentBehavior() != this) return;
  const bool airborne = m_physComponent == nullptr || !m_physComponent->isStuck();
  // The clamp below makes the comparison with exactly 0 work. With a hold time of 0.2 and a dt of
  // 0.1, the first update after a gust leaves 0.1, the second 0, and the third ends the walk.
  if (airborne || (m_windThisFrame == 0 && m_windTimer == 0.0f)) {
    end();
  } else {
    m_windThisFrame = 0;
    m_windTimer = std::max(m_windTimer - dt, 0.0f);
  }
}

void Tav_AICrumblerWindBehavior::onActionDone() {
  // Read before the base call, so the tests below see the action that finished. The base call
  // flips the actor after a U-turn, which walkAhead needs to pick the new direction.
  AIAction* done = m_currentAction;
  Tav_AIGroundBaseMovementBehavior::onActionDone();
  if (done == nullptr) return;
  if (done == m_uturnAction) {
    walkAhead();
  } else if (done == m_moveAction) {
    end();
  }
}

}  // namespace ORV

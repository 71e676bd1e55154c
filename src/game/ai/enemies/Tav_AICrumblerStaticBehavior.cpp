/*
 * Drives a stationary enemy that reacts to the nearby player through four actions: idle, alert,
 * u-turn and attack. Each update measures the offset to the player once, then decides by the
 * current action. Idle can lead to alert, and alert to an attack, a u-turn or back to idle. Attack
 * and u-turn are left alone by update until onActionDone sends them back to alert. Every entry
 * into alert goes through startAlert, which refills the timer that later lets it fall back to
 * idle.
 */
#include "game/ai/enemies/Tav_AICrumblerStaticBehavior.h"

#include <algorithm>
#include <utility>

#include "engine/actors/Actor.h"
#include "engine/ai/AIAction.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/gameplay/ActorQueries.h"
#include "engine/gameplay/GameplayHelpers.h"

namespace ORV {

Tav_AICrumblerStaticBehavior_Template::~Tav_AICrumblerStaticBehavior_Template() {
  delete m_idleAction;
  delete m_uturnAction;
  delete m_alertAction;
  delete m_attackAction;
}

void Tav_AICrumblerStaticBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void Tav_AICrumblerStaticBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  TemplateAIBehavior::serializeFields(s, flags);
  const ClassFactoryMap* actions = aiActionTemplateFactory();
  serializePolymorphicActionTemplate(s, "idleAction", m_idleAction, actions, flags);
  serializePolymorphicActionTemplate(s, "uturnAction", m_uturnAction, actions, flags);
  serializePolymorphicActionTemplate(s, "alertAction", m_alertAction, actions, flags);
  serializePolymorphicActionTemplate(s, "attackAction", m_attackAction, actions, flags);
  s.serializeF32("alertRadius", m_alertRadius);
  s.serializeF32("alertTime", m_alertTime);
  serializeBoundingBox2(s, "attackBox", m_attackBox);
}

AIBehavior* Tav_AICrumblerStaticBehavior_Template::createBehavior() const {
  return new Tav_AICrumblerStaticBehavior();
}

// A null or differently typed m_template yields a shared default template, so the caller can use
// the result unchecked. Its action templates are null.
const Tav_AICrumblerStaticBehavior_Template& Tav_AICrumblerStaticBehavior::tpl() const {
  static const Tav_AICrumblerStaticBehavior_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_AICrumblerStaticBehavior_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_AICrumblerStaticBehavior::finishSetup() {
  Tav_AIGroundBaseBehavior::finishSetup();
  const Tav_AICrumblerStaticBehavior_Template& t = tpl();
  m_idleAction = createActionFromTemplate(t.m_idleAction);
  m_uturnAction = createActionFromTemplate(t.m_uturnAction);
  m_alertAction = createActionFromTemplate(t.m_alertAction);
  m_attackAction = createActionFromTemplate(t.m_attackAction);
}

void Tav_AICrumblerStaticBehavior::activate() { switchAction(m_idleAction, 0); }

BoundingBox2 Tav_AICrumblerStaticBehavior::effectiveAttackBox() const {
  const BoundingBox2& source = tpl().m_attackBox;
  const Vector2 scale = m_actor != nullptr ? m_actor->getScale() : Vector2(1.0f, 1.0f);
  BoundingBox2 box({source.min.x * scale.x, source.min.y * scale.y},
                   {source.max.x * scale.x, source.max.y * scale.y});
  // A negative scale reverses an axis, and the containment test in update needs min below max. The
  // ordering also has to come before the mirroring, which assumes it.
  if (box.min.x > box.max.x) std::swap(box.min.x, box.max.x);
  if (box.min.y > box.max.y) std::swap(box.min.y, box.max.y);
  if (m_actor != nullptr && m_actor->isFlipped()) {
    // Mirroring negates and exchanges the x bounds, so the new minimum is kept aside until the old
    // one has been read. A box from (1, 0) to (3, 2) at scale (2, 1) becomes x 2 to 6, and flipped
    // x -6 to -2.
    const float minX = -box.max.x;
    box.max.x = -box.min.x;
    box.min.x = minX;
  }
  return box;
}

void Tav_AICrumblerStaticBehavior::turnAround() {
  if (m_actor != nullptr) m_actor->setFlipped(!m_actor->isFlipped());
}

void Tav_AICrumblerStaticBehavior::startAlert() {
  m_alertTimer = tpl().m_alertTime;
  switchAction(m_alertAction, 0);
}

void Tav_AICrumblerStaticBehavior::startAttack() {
  // Without an attack action, a player in the box only renews the alert and its full timer.
  if (m_attackAction == nullptr) {
    startAlert();
    return;
  }
  if (m_animLight != nullptr) m_animLight->restart();
  switchAction(m_attackAction, 1);
}

void Tav_AICrumblerStaticBehavior::update(float dt) {
  AIBehavior::update(dt);
  if (m_actor == nullptr) return;
  const Tav_AICrumblerStaticBehavior_Template& t = tpl();
  const Actor* hero = findPlayerNearActor(*m_actor);
  Vector2 d;
  bool behind = false;
  float distance2 = 0.0f;
  if (hero != nullptr) {
    const Vector3 at = hero->getPos();
    const Vector3 pos = m_actor->getPos();
    d = Vector2(at.x - pos.x, at.y - pos.y);
    const Vector2 look = lookDirectionFromAngle(m_actor->isFlipped(), m_actor->getAngle());
    // The dot product is negative only for a player behind. One level with the actor gives 0 and
    // causes no turn.
    behind = d.x * look.x + d.y * look.y < 0.0f;
    distance2 = d.x * d.x + d.y * d.y;
  }
  // Squared distances are compared, which spares a square root. With a radius of 5 the limit is
  // 25, and an offset of (3, 4) gives exactly 25, which already counts as away.
  const float radius2 = t.m_alertRadius * t.m_alertRadius;
  if (m_currentAction != nullptr && m_currentAction == m_alertAction) {
    // With no player, distance2 is still 0 and would pass for one standing on the spot. Returning
    // here keeps the alert going with its timer stopped.
    if (hero == nullptr) return;
    const BoundingBox2 box = effectiveAttackBox();
    // The box is tested before the radius, so a player inside it is attacked even where the box
    // reaches beyond alertRadius.
    if (d.x >= box.min.x && d.x <= box.max.x && d.y >= box.min.y && d.y <= box.max.y) {
      startAttack();
    } else if (distance2 >= radius2) {
      // Only time spent outside the radius counts. With 0.5 seconds and a dt of 0.2 the timer goes
      // 0.3, 0.1, 0, and the third update returns to idle; coming back inside before that refills
      // it.
      m_alertTimer = std::max(m_alertTimer - dt, 0.0f);
      if (m_alertTimer == 0.0f) switchAction(m_idleAction, 0);
    } else {
      m_alertTimer = t.m_alertTime;
      if (behind) {
        // With a u-turn action the flip waits for its end in onActionDone; flipping here as well
        // would turn the actor twice. Without one it flips at once and stays alert.
        if (m_uturnAction != nullptr) {
          switchAction(m_uturnAction, 0);
        } else {
          turnAround();
        }
      }
    }
    return;
  }
  // Attack and u-turn must play out, otherwise a player within the radius would pull them back to
  // alert in the next update.
  if (m_currentAction != nullptr && m_currentAction == m_attackAction) return;
  if (m_currentAction != nullptr && m_currentAction == m_uturnAction) return;
  if (hero != nullptr && distance2 < radius2) {
    // Coming out of idle, the actor flips at once, without the u-turn action, so that the alert
    // starts facing the player.
    if (behind) turnAround();
    startAlert();
  }
}

void Tav_AICrumblerStaticBehavior::onActionDone() {
  AIAction* done = m_currentAction;
  if (done == nullptr) return;
  if (done == m_uturnAction) {
    // The flip comes before the alert, so the next update judges front and behind by the new
    // facing.
    turnAround();
    startAlert();
  } else if (done == m_attackAction) {
    startAlert();
  }
}

}  // namespace ORV

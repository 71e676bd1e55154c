/*
 * Steers an enemy by which behaviour is running: the main one, the receive-hit reaction, the
 * crushed one or death. Events pass through the base class first, and what it leaves unhandled
 * becomes a punch, an interaction answer or a crush. update checks for fluid and for ground
 * pressing in ahead of the base update, while onCurrentBehaviorEnded links the behaviours, from
 * crushed to death and from a reaction back to the main one or to death. The deaths decided here
 * go through dieNow. The receive-hit, crushed and death behaviours may be null, so comparisons
 * with the running one test for that first.
 */
#include "game/ai/enemies/Tav_ZibberAIComponent.h"

#include <bit>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/ai/AIBehavior.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/RegionsManager.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/ai/core/Tav_AIReceiveHitBehavior.h"
#include "game/ai/core/Tav_AIUtils.h"
#include "game/events/PunchStim.h"

namespace ORV {

Tav_ZibberAIComponent* getTav_ZibberAIComponent(const Actor& actor) {
  // Scans the components in order and returns the first match. dynamic_cast gives null for other
  // classes, so they are passed over.
  for (ActorComponent* component : actor.getComponents()) {
    if (auto* zibber = dynamic_cast<Tav_ZibberAIComponent*>(component)) return zibber;
  }
  return nullptr;
}

// ============================================================================
// [SECTION] template
// ============================================================================

Tav_ZibberAIComponent_Template::~Tav_ZibberAIComponent_Template() {
  delete m_receiveHitBehavior;
  delete m_deathBehavior;
  delete m_crushedBehavior;
}

void Tav_ZibberAIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_FixedAIComponent_Template::serializeFields(s, flags);
  // The receive-hit entry accepts one template class, since the component later casts the
  // behaviour to Tav_AIReceiveHitBehavior. The other two are only used as plain AIBehavior, so
  // data may pick their class from the factory.
  serializeBehaviorTemplateOfKind(s, "receiveHitBehavior", m_receiveHitBehavior,
                                  Tav_AIReceiveHitBehavior_Template::kClassId,
                                  "Tav_AIReceiveHitBehavior_Template", flags);
  const ClassFactoryMap* behaviors = aiBehaviorTemplateFactory();
  serializePolymorphicBehaviorTemplate(s, "deathBehavior", m_deathBehavior, behaviors, flags);
  serializePolymorphicBehaviorTemplate(s, "crushedBehavior", m_crushedBehavior, behaviors, flags);
  s.serializeF32("crushProbeFactor", m_crushProbeFactor);
  s.serializeI32("restartHitOnPunch", m_restartHitOnPunch);
}

ActorComponent* Tav_ZibberAIComponent_Template::createComponent() const {
  return new Tav_ZibberAIComponent();
}

ClassId Tav_ZibberAIComponent_Template::getComponentClassId() const {
  return Tav_ZibberAIComponent::kClassId;
}

// ============================================================================
// [SECTION] set-up
// ============================================================================

const Tav_ZibberAIComponent_Template& Tav_ZibberAIComponent::zibberTemplate() const {
  // Stands in when m_template is null or of another class, so callers get a usable reference
  // without a null check: probe factor 0.6 and no extra behaviours.
  static const Tav_ZibberAIComponent_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_ZibberAIComponent_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_ZibberAIComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_FixedAIComponent::serializeFields(s, flags);
  // The four scene fields are read or written only if flags shares a bit with 0xc3. For example,
  // 0x04 skips them and 0x42 does not.
  if ((flags & 0xc3u) == 0) return;
  s.serializeI32("startDelayed", m_startDelayed);
  s.serializeF32("startDelay", m_startDelay);
  s.serializeI32("startIdle", m_startIdle);
  s.serializeI32("homeXOnly", m_homeXOnly);
}

void Tav_ZibberAIComponent::onOwnerLoaded(LoadMode mode) {
  const Tav_ZibberAIComponent_Template& t = zibberTemplate();
  // The extra behaviours are added before the base set-up, so they already exist when it runs. If
  // the cast fails the pointer stays null, and receiveZibberPunch then ignores punches.
  m_receiveHitBehavior =
      dynamic_cast<Tav_AIReceiveHitBehavior*>(addBehaviorFromTemplate(t.m_receiveHitBehavior));
  m_deathBehavior = addBehaviorFromTemplate(t.m_deathBehavior);
  m_crushedBehavior = addBehaviorFromTemplate(t.m_crushedBehavior);
  Tav_FixedAIComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  if (auto* stick = dynamic_cast<StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent()))
    stick->m_ignoreForceFields = 1;
  for (ClassId id : {PunchStim::kClassId, EventInteractionQuery::kClassId, EventCrushed::kClassId})
    m_actor->registerEventListener(id, this);
}

// ============================================================================
// [SECTION] update
// ============================================================================

void Tav_ZibberAIComponent::dieNow() {
  // Health drops to 0 ahead of the switch, so code run by the switch already sees a Zibber without
  // health.
  m_health = 0;
  switchBehavior(m_deathBehavior, 0);
}

void Tav_ZibberAIComponent::update(float dt) {
  // Counts in every state, dying included. It starts at the largest float, where adding a frame's
  // dt changes nothing, so canAttack is true until the first crush.
  m_timeSinceCrushed += dt;
  // Once the death behaviour runs, the checks are skipped; otherwise a Zibber lying in fluid would
  // splash and restart its death on every update.
  if (m_actor != nullptr && (m_deathBehavior == nullptr || m_currentBehavior != m_deathBehavior)) {
    const Vector3 pos = m_actor->getPos();
    auto* stick = dynamic_cast<StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
    if (PolyLine* region = findRegionOfType(roundToNearest(pos.z), kFluidRegion, Vector2(pos.x, pos.y))) {
      if (stick != nullptr && region->getOwner() != nullptr) {
        const PhysComponent_Template* physics = stick->getPhysTemplate();
        const float s = physics != nullptr ? physics->m_factors[2] : 1.0f;
        EventSwimingPlouf splash;
        splash.m_position = Vector2(pos.x, pos.y);
        // The strength grows with speed: a factor of 0.5 and a speed of 3 give 0.5 * 3 * 10 = 15.
        // The factor is 1 without a physics template.
        splash.m_value0 = s * stick->getSpeed().length() * 10.0f;
        splash.m_value1 = 1.0f;
        region->getOwner()->onEvent(&splash);
      }
      dieNow();
      return;
    }
    if (stick != nullptr) {
      // The probe is a share of the scaled radius: 0.6 of a radius of 0.5 reaches 0.3, so ground
      // may come within the body's radius before it counts as crushing.
      const float radius = zibberTemplate().m_crushProbeFactor * stick->getScaledRadius();
      if (findGroundEdgeAround(*m_actor, ObjectHandle(stick->getPolylineHandle()), stick->getCurrentEdge(),
                               radius) != nullptr) {
        dieNow();
        return;
      }
    }
  }
  // Skipped in the update that kills the Zibber. The qualified call runs the Tav_AIComponent
  // version directly, past any override between the two classes.
  Tav_AIComponent::update(dt);
}

// ============================================================================
// [SECTION] events
// ============================================================================

void Tav_ZibberAIComponent::onEvent(Event* event) {
  // Remembered to detect a switch made inside the base call. Without it, a punch that has just
  // started the reaction would be handed to that reaction a second time.
  const AIBehavior* before = m_currentBehavior;
  Tav_AIComponent::onEvent(event);
  // a behaviour that switched on this event (the tweened one hands punches over itself) has handled it
  if (m_actor == nullptr || m_currentBehavior == nullptr || m_currentBehavior != before) return;
  if (m_currentBehavior == m_fixedBehavior) {
    // While the main behaviour's attack state has touch enabled, punches, queries and crushes get
    // no further handling here.
    if (m_touchEnabled != 0) return;
    if (auto* punch = dynamic_cast<PunchStim*>(event)) {
      receiveZibberPunch(*punch);
    } else if (auto* query = dynamic_cast<EventInteractionQuery*>(event)) {
      if (const Actor* sender = resolveActorHandle(query->getSender())) {
        // Only a sender strictly higher than the Zibber gets a yes: at heights 3 and 2 the answer
        // becomes 1, at equal heights it is left as it was.
        if (sender->getPos().y > m_actor->getPos().y) query->m_answer = 1;
      }
    } else if (auto* crushed = dynamic_cast<EventCrushed*>(event)) {
      m_timeSinceCrushed = 0.0f;
      onCrushedEvent(*crushed);
    }
    return;
  }
  const bool reacting = m_receiveHitBehavior != nullptr && m_currentBehavior == m_receiveHitBehavior;
  const bool dying = m_deathBehavior != nullptr && m_currentBehavior == m_deathBehavior;
  const bool crushedNow = m_crushedBehavior != nullptr && m_currentBehavior == m_crushedBehavior;
  // Any other behaviour gets no special handling. Of the three left, only the reaction takes
  // punches, and the interaction answer is yes at any sender height unless the Zibber is dying.
  if (!reacting && !dying && !crushedNow) return;
  if (auto* punch = dynamic_cast<PunchStim*>(event)) {
    if (reacting) receiveZibberPunch(*punch);
  } else if (auto* query = dynamic_cast<EventInteractionQuery*>(event)) {
    if (!dying) query->m_answer = 1;
  } else if (auto* crushed = dynamic_cast<EventCrushed*>(event)) {
    // Same payload layout as in onCrushedEvent, but m_timeSinceCrushed is not reset and no switch
    // to the crushed behaviour follows.
    const bool hurt = crushed->m_words[0] != 0;
    const Vector2 direction(std::bit_cast<float>(crushed->m_words[1]),
                            std::bit_cast<float>(crushed->m_words[2]));
    const Vector3 position(std::bit_cast<float>(crushed->m_words[3]),
                           std::bit_cast<float>(crushed->m_words[4]),
                           std::bit_cast<float>(crushed->m_words[5]));
    onCrushed(crushed->getSender(), hurt, direction, position);
    playHitFx();
  }
}

void Tav_ZibberAIComponent::onCrushedEvent(const EventCrushed& event) {
  // The payload is raw 32-bit words: word 0 is the hurt flag, words 1 and 2 the direction, words 3
  // to 5 the position. bit_cast reinterprets the bits as floats; a plain conversion would turn
  // them into huge numbers.
  const bool hurt = event.m_words[0] != 0;
  const Vector2 direction(std::bit_cast<float>(event.m_words[1]), std::bit_cast<float>(event.m_words[2]));
  const Vector3 position(std::bit_cast<float>(event.m_words[3]), std::bit_cast<float>(event.m_words[4]),
                         std::bit_cast<float>(event.m_words[5]));
  onCrushed(event.getSender(), hurt, direction, position);
  playHitFx();
  // Tested after onCrushed, against the behaviour running by then, so a death or reaction already
  // under way is not replaced by the crushed behaviour.
  const auto is = [this](const AIBehavior* b) { return b != nullptr && m_currentBehavior == b; };
  if (m_crushedBehavior == nullptr || !hurt || is(m_deathBehavior) || is(m_crushedBehavior) ||
      is(m_receiveHitBehavior))
    return;
  if (PhysComponent* physics = m_actor->getPhysComponent()) physics->setSpeed(Vector2());
  switchBehavior(m_crushedBehavior, 0);
}

void Tav_ZibberAIComponent::receiveZibberPunch(const PunchStim& stim) {
  if (m_receiveHitBehavior == nullptr) return;
  bool accepted = false;
  if (m_currentBehavior == m_receiveHitBehavior) {
    if (!m_receiveHitBehavior->canReceiveHit(stim)) {
      // A refused punch kills, but a refused RehitStim is dropped. Neither reaches the success
      // reply below.
      if (dynamic_cast<const RehitStim*>(&stim) == nullptr) dieNow();
      return;
    }
    // Without the restart option the running reaction carries on unchanged, yet the punch still
    // counts as accepted and the sender is told so.
    if (zibberTemplate().m_restartHitOnPunch != 0) {
      switchBehavior(m_receiveHitBehavior, 0);
      m_receiveHitBehavior->chooseReceiveHitAction(stim);
    }
    accepted = true;
  } else {
    // The switch comes first, so the action is chosen on a reaction that is already the running
    // behaviour.
    switchBehavior(m_receiveHitBehavior, 0);
    m_receiveHitBehavior->chooseReceiveHitAction(stim);
    accepted = true;
  }
  if (!accepted || m_actor == nullptr) return;
  if (Actor* sender = resolveActorHandle(stim.getSender())) {
    EventHitSuccessful success;
    success.setSender(m_actor->getHandle());
    success.m_word0 = 0;
    success.m_word1 = 1;
    sender->onEvent(&success);
  }
}

void Tav_ZibberAIComponent::onCurrentBehaviorEnded() {
  AIComponent::onCurrentBehaviorEnded();
  AIBehavior* ended = m_currentBehavior;
  if (ended == nullptr) return;
  if (m_crushedBehavior != nullptr && ended == m_crushedBehavior) {
    dieNow();
  } else if (m_receiveHitBehavior != nullptr && ended == m_receiveHitBehavior) {
    // A reaction returns to the main behaviour only with health left. The crushed branch above
    // does not look at health: it ends in death even if some remains.
    if (m_health > 0) {
      switchBehavior(m_fixedBehavior, 0);
    } else {
      dieNow();
    }
  }
}

}  // namespace ORV

/*
 * Drives an actor's AI from the component side: it owns the behaviours, keeps one current, and
 * passes frames, events and input requests down to it. Behaviours are added first and attached in
 * onOwnerLoaded, which also registers the event listeners; an extern behaviour added later is
 * attached at once. Health, faction and the last hit are kept here so that they outlive a change
 * of behaviour. The actor's entry in the AIManager is keyed by handle and rounded depth, and
 * m_registered tells whether this component has joined.
 */
#include "engine/ai/AIComponent.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/ai/AIBehavior.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/EngineRandom.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventStim.h"
#include "engine/events/GameFlowEvents.h"
#include "engine/gameplay/AIManager.h"
#include "engine/physics/PhysWorld.h"

namespace ORV {

namespace {

/// The AI manager's depth layers are whole numbers.
float roundDepth(float z) { return std::floor(z + 0.5f); }

const NameId kInputRandom{0x0d051e3du};
const NameId kInputFaction{0x7aeee50cu};
const NameId kInputHealth{0xd89dd821u};

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

AIComponent_Template::AIComponent_Template() : m_damagePerLevel{5, 25, 50, 100} {}

void AIComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t /*flags*/) {
  s.serializeI32("registerInAIManager", m_registerInAIManager);
  s.serializeU32("faction", m_faction);
  s.serializeI32("health", m_health);
  serializeContainer(
      s, "damagePerLevel", m_damagePerLevel,
      [](CSerializerObject& c, std::uint32_t& value) { c.serializeU32("VAL", value); }, 4);
  s.serializeF32("randomScale", m_randomScale);
  s.serializeI32("listenToActivate", m_listenToActivate);
}

ActorComponent* AIComponent_Template::createComponent() const { return new AIComponent(); }

ClassId AIComponent_Template::getComponentClassId() const { return AIComponent::kClassId; }

// ============================================================================
// [SECTION] component
// ============================================================================

AIComponent::AIComponent() = default;

AIComponent::~AIComponent() { clear(); }

// Gives null when the template is missing or of another class, which is why the callers test the
// result.
const AIComponent_Template* AIComponent::getAITemplate() const {
  return dynamic_cast<const AIComponent_Template*>(m_template);
}

void AIComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  ActorComponent::serializeFields(s, flags);
  // Health is stored in checkpoints only; otherwise it starts from the template in resetAIState.
  if ((flags & SerializeFlags::kCheckpoint) != 0) s.serializeI32("health", m_health);
}

void AIComponent::clear() {
  // Cleared first so that resetAIState finds no current behaviour and calls no deactivate during
  // teardown. The manager entry is given up before the behaviours are deleted.
  m_currentBehavior = nullptr;
  m_previousBehavior = nullptr;
  resetAIState();
  leaveAIManager();
  for (AIBehavior* behavior : m_behaviors) delete behavior;
  m_behaviors.clear();
  m_currentBehavior = nullptr;
  m_previousBehavior = nullptr;
}

void AIComponent::resetAIState() {
  if (const AIComponent_Template* t = getAITemplate()) {
    // Goes through setFaction rather than the field so that an existing manager entry is updated
    // as well.
    setFaction(t->m_faction);
    m_health = t->m_health;
  }
  AIBehavior* old = m_currentBehavior;
  // The behaviour is still current while it deactivates, and the pointer is dropped only
  // afterwards. It is then remembered as the previous one.
  if (old != nullptr) old->deactivate();
  m_previousBehavior = old;
  m_currentBehavior = nullptr;
}

void AIComponent::onOwnerLoaded(LoadMode /*mode*/) {
  resetAIState();
  const AIComponent_Template* t = getAITemplate();
  if (m_actor == nullptr) return;
  if (t != nullptr && t->m_randomScale != 0.0f) {
    const float r = nextEngineRandomFloat();
    // The random number is spread around 1: with a scale of 0.2, r = 0 gives 0.8, r = 0.5 gives 1
    // and r = 0.75 gives 1.1. Both axes share the factor, so the proportions stay the same.
    const float factor = 1.0f + t->m_randomScale * (2.0f * r - 1.0f);
    const Vector2 scale = m_actor->getScale();
    m_actor->setScale(Vector2{scale.x * factor, scale.y * factor});
  }
  joinAIManager();
  m_animLight = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
  m_animated = dynamic_cast<AnimatedComponent*>(m_actor->getAnimatedComponent());
  m_phantom = m_actor->findPhantomComponent();
  m_fxController = m_actor->findFXControllerComponent();
  m_sound = m_actor->getSoundComponent();
  m_fxBank = m_actor->findFxBankComponent();
  // The component offers itself as the source of animation, sound and effect inputs, so those
  // components can ask it for values when they need them.
  if (m_animated != nullptr) m_animated->setInputCriteriaHook(this);
  if (auto* sound = dynamic_cast<SoundComponent*>(m_sound)) sound->setSoundInputUpdater(this);
  if (auto* bank = dynamic_cast<FxBankComponent*>(m_fxBank)) bank->setInputProvider(this);
  // The component pointers above are filled in before this loop, because attach runs each
  // behaviour's finishSetup, which may look at them.
  for (AIBehavior* behavior : m_behaviors) behavior->attach(m_actor, this);
  // From now on addExternBehavior attaches new behaviours itself; earlier ones were left to the
  // loop above.
  m_loaded = 1;
  m_actor->registerEventListener(EventQueryIsDead::kClassId, this);
  m_actor->registerEventListener(EventSequenceActorActivate::kClassId, this);
  m_actor->registerEventListener(EventChangeBehaviourQuery::kClassId, this);
  if (t != nullptr && t->m_listenToActivate != 0)
    m_actor->registerEventListener(EventActivate::kClassId, this);
}

void AIComponent::onPostResourcesReady() {
  for (AIBehavior* behavior : m_behaviors) behavior->onPostResourcesReady();
}

void AIComponent::update(float dt) {
  if (m_actor != nullptr) {
    const Vector3 pos = m_actor->getPos();
    // Without a physics world the last known gravity is kept. It is refreshed before the
    // behaviour's update so that the behaviour sees this frame's value.
    if (PhysWorld* world = PhysWorld::instance())
      m_gravity = world->getGravityAt(Vector2{pos.x, pos.y}, pos.z);
    const float length = std::sqrt(m_gravity.x * m_gravity.x + m_gravity.y * m_gravity.y);
    // Near-zero gravity gives a zero direction instead of a division by almost nothing.
    m_gravityDir =
        length <= 1e-5f ? Vector2{0.0f, 0.0f} : Vector2{m_gravity.x / length, m_gravity.y / length};
  }
  if (m_currentBehavior != nullptr) m_currentBehavior->update(dt);
}

void AIComponent::onTeleport() {
  if (m_currentBehavior != nullptr) m_currentBehavior->onTeleport();
}

void AIComponent::onActivated() {
  if (m_currentBehavior != nullptr) m_currentBehavior->onActivated();
  joinAIManager();
}

void AIComponent::onDeactivated() {
  if (m_currentBehavior != nullptr) m_currentBehavior->onDeactivated();
  leaveAIManager();
}

void AIComponent::onDepthChanged(float oldZ, float newZ) {
  // The manager files entries by depth, so the entry has to move with the actor or later lookups
  // would miss it. Depths round half up: 1.4 becomes 1 and 1.5 becomes 2.
  if (m_registered == 0 || m_actor == nullptr) return;
  if (AIManager* manager = AIManager::instance())
    manager->moveActorToDepth(m_actor->getHandle().value(), roundDepth(oldZ), roundDepth(newZ));
}

void AIComponent::joinAIManager() {
  const AIComponent_Template* t = getAITemplate();
  // Called on load and on each activation. m_registered makes a second call do nothing, while a
  // call that returns early leaves it at 0 so that a later one can try again.
  if (m_actor == nullptr || t == nullptr || m_registered != 0 || t->m_registerInAIManager == 0) return;
  if (!m_actor->isActive() || !m_actor->isRunning()) return;
  AIManager* manager = AIManager::instance();
  if (manager == nullptr) return;
  // The faction is copied now because setFaction does not touch the manager while the component is
  // unregistered.
  if (AIData* data = manager->acquireActorData(m_actor->getHandle().value(), roundDepth(m_actor->getPos().z)))
    data->faction = static_cast<std::int32_t>(m_faction);
  m_registered = 1;
}

void AIComponent::leaveAIManager() {
  const AIComponent_Template* t = getAITemplate();
  if (m_actor == nullptr || t == nullptr || m_registered == 0 || t->m_registerInAIManager == 0) return;
  if (AIManager* manager = AIManager::instance())
    manager->removeActorData(m_actor->getHandle().value(), roundDepth(m_actor->getPos().z));
  // Cleared even when the manager is gone, so that the next activation can join again.
  m_registered = 0;
}

void AIComponent::setFaction(std::uint32_t faction) {
  m_faction = faction;
  if (m_registered == 0 || m_actor == nullptr) return;
  if (AIManager* manager = AIManager::instance()) {
    if (AIData* data = manager->findActorData(m_actor->getHandle().value(), roundDepth(m_actor->getPos().z)))
      data->faction = static_cast<std::int32_t>(faction);
  }
}

void AIComponent::drawRandomValue() { m_randomValue = nextEngineRandomFloat(); }

// ---- behaviours ------------------------------------------------------------------------------

AIBehavior* AIComponent::findBehaviorByName(NameId name) const {
  // A behaviour without a template reports the invalid name, so without this test an invalid name
  // could match it.
  if (!name.isValid()) return nullptr;
  for (AIBehavior* behavior : m_behaviors) {
    if (behavior->getName() == name) return behavior;
  }
  return nullptr;
}

AIBehavior* AIComponent::addBehaviorFromTemplate(const TemplateAIBehavior* behaviorTemplate) {
  if (behaviorTemplate == nullptr) return nullptr;
  AIBehavior* behavior = behaviorTemplate->createBehavior();
  if (behavior == nullptr) return nullptr;
  // The list owns the behaviour from here on, but attaching it is left to onOwnerLoaded or
  // addExternBehavior.
  m_behaviors.push_back(behavior);
  behavior->setTemplate(behaviorTemplate);
  return behavior;
}

AIBehavior* AIComponent::addExternBehavior(const TemplateAIBehavior* behaviorTemplate) {
  AIBehavior* behavior = addBehaviorFromTemplate(behaviorTemplate);
  if (behavior == nullptr) return nullptr;
  behavior->setExtern(1);
  if (m_loaded != 0) behavior->attach(m_actor, this);
  return behavior;
}

void AIComponent::appendBehavior(AIBehavior* behavior) {
  if (behavior != nullptr) m_behaviors.push_back(behavior);
}

bool AIComponent::ownsBehavior(const AIBehavior* behavior) const {
  if (behavior == nullptr) return false;
  // Only addresses are compared, so a pointer that came with an event is not read before it is
  // known to belong here.
  for (const AIBehavior* owned : m_behaviors) {
    if (owned == behavior) return true;
  }
  return false;
}

void AIComponent::switchBehavior(AIBehavior* behavior, std::uint32_t restart) {
  if (behavior == nullptr) return;
  if (behavior == m_currentBehavior && restart == 0) return;
  AIBehavior* old = m_currentBehavior;
  if (old != nullptr) {
    // Leaving an extern behaviour needs consent: the query goes through the actor's listeners, and
    // one that sets m_allowed to 0 stops the switch before any state has changed. Other behaviours
    // are left without asking.
    if (old->isExtern() != 0 && m_actor != nullptr) {
      EventChangeExternBhvValidationQuery query;
      query.setSender(ObjectHandle(0u));
      query.m_name = behavior->getName();
      query.m_allowed = 1;
      query.m_word = 0;
      query.m_argument = 0;
      m_actor->onEvent(&query);
      if (query.m_allowed == 0) return;
    }
    old->deactivate();
  }
  m_previousBehavior = old;
  // Set before activate so that a switch made from inside it deactivates the new behaviour, not
  // the old one again.
  m_currentBehavior = behavior;
  behavior->activate();
}

void AIComponent::switchBehaviorByName(NameId name, std::uint32_t restart) {
  if (AIBehavior* behavior = findBehaviorByName(name)) switchBehavior(behavior, restart);
}

void AIComponent::restorePreviousBehavior(std::uint32_t argument) {
  if (m_currentBehavior == nullptr) return;
  AIBehavior* previous = m_previousBehavior;
  EventChangeExternBhvValidationQuery query;
  query.setSender(ObjectHandle(0u));
  query.m_name = previous != nullptr ? previous->getName() : NameId();
  query.m_allowed = 1;
  // The word is 1 exactly when the argument is 0, as it is when onCurrentBehaviorEnded calls.
  query.m_word = argument == 0 ? 1u : 0u;
  query.m_argument = argument;
  if (m_actor != nullptr) m_actor->onEvent(&query);
  // The query is sent even when there is no previous behaviour, with the invalid name, but then
  // nothing is switched. Only the value 1 counts as consent here. If the current behaviour is
  // extern, switchBehavior asks once more with its own query.
  if (query.m_allowed == 1 && previous != nullptr) switchBehavior(previous, 0);
}

void AIComponent::onCurrentBehaviorEnded() {
  // Only extern behaviours hand control back to their predecessor; for the others the end has no
  // effect here.
  if (m_currentBehavior != nullptr && m_currentBehavior->isExtern() != 0) restorePreviousBehavior(0);
}

// ---- hits ------------------------------------------------------------------------------------

void AIComponent::receiveHitStim(const HitStim& stim, std::uint32_t useTable, std::int32_t damage) {
  applyHitDamage(stim.getSender(), stim.m_level, stim.getDirection(), stim.m_hitPosition, useTable, damage);
}

void AIComponent::applyHitDamage(ObjectHandle sender, std::uint32_t level, Vector2 direction,
                                 Vector3 hitPosition, std::uint32_t useTable, std::int32_t damage) {
  const AIComponent_Template* t = getAITemplate();
  const std::size_t count = t != nullptr ? t->m_damagePerLevel.size() : 0;
  // level -1 and every level beyond the list select the last entry
  if (count > 0 && level > count - 1) level = static_cast<std::uint32_t>(count - 1);
  m_lastHitSender = sender;
  // The level is stored after clamping, so with a damage list it is a valid index into it; without
  // a list it stays as passed.
  m_lastHitLevel = level;
  m_lastHitDirection = direction;
  m_lastHitPosition = hitPosition;
  std::int64_t amount = damage;
  // In table mode the damage argument is ignored, and an empty table means no damage.
  if (useTable != 0) amount = count > 0 ? static_cast<std::int64_t>(t->m_damagePerLevel[level]) : 0;
  // The sum is done in 64 bits so that large damage or negative damage, which heals, cannot
  // overflow. With health 30 and the default table, level 1 leaves 30 - 25 = 5 and level 2 gives
  // -20, stored as 0.
  const std::int64_t left = static_cast<std::int64_t>(m_health) - amount;
  m_health = left < 0 ? 0 : static_cast<std::int32_t>(left > INT32_MAX ? INT32_MAX : left);
}

// ---- events and inputs -----------------------------------------------------------------------

void AIComponent::applyActivateEvent(const EventActivate& event) {
  const AIComponent_Template* t = getAITemplate();
  // The template setting is tested again here, so an event that reaches the component by another
  // route does not pause an actor that did not ask for it.
  if (t == nullptr || t->m_listenToActivate == 0 || m_actor == nullptr) return;
  if (event.m_activate != 0)
    m_actor->unpause();
  else
    m_actor->pause();
}

void AIComponent::onEvent(Event* event) {
  if (auto* dead = dynamic_cast<EventQueryIsDead*>(event)) {
    dead->m_dead = m_health < 1 ? 1u : 0u;
  } else if (auto* sequence = dynamic_cast<EventSequenceActorActivate*>(event)) {
    // Here a nonzero value pauses, and it pauses this component; EventActivate works the other way
    // round and acts on the whole actor.
    if (sequence->m_activate != 0)
      pause();
    else
      unpause();
  } else if (auto* query = dynamic_cast<EventChangeBehaviourQuery*>(event)) {
    auto* behavior = static_cast<AIBehavior*>(query->m_behaviour);
    // The pointer in the query has priority and the name is only a fallback. If neither yields a
    // behaviour of this component, the query is left unchanged.
    if (behavior == nullptr) behavior = findBehaviorByName(query->m_name);
    if (ownsBehavior(behavior)) {
      switchBehavior(behavior, query->m_restart);
      // Reports the outcome, not the attempt: a refused switch gives 0, and a behaviour that was
      // already current gives 1.
      query->m_changed = m_currentBehavior == behavior ? 1u : 0u;
    }
  } else if (auto* activate = dynamic_cast<EventActivate*>(event)) {
    applyActivateEvent(*activate);
  } else if (dynamic_cast<EventSetOriginalSender*>(event) != nullptr) {
    for (AIBehavior* behavior : m_behaviors) behavior->onEvent(event);
  }
  // Runs after the branches above, so when a query has just changed the behaviour, the new one
  // receives that query.
  if (m_currentBehavior != nullptr) m_currentBehavior->onEvent(event);
}

void AIComponent::writeAnimInputs() {
  if (m_animated != nullptr) {
    AnimInputVector& inputs = m_animated->getInputs();
    const std::int32_t random = m_animated->findInputIndex(kInputRandom);
    // Inputs the animation does not have are skipped one by one. The behaviour writes after the
    // component, so it can replace a value set here.
    if (random >= 0) inputs[static_cast<std::size_t>(random)].setFloat(m_randomValue);
    const std::int32_t faction = m_animated->findInputIndex(kInputFaction);
    if (faction >= 0) inputs[static_cast<std::size_t>(faction)].setU32(m_faction);
    const std::int32_t health = m_animated->findInputIndex(kInputHealth);
    if (health >= 0) inputs[static_cast<std::size_t>(health)].setU32(static_cast<std::uint32_t>(m_health));
  }
  if (m_currentBehavior != nullptr) m_currentBehavior->writeAnimInputs();
}

void AIComponent::writeSoundInputs() {
  if (m_currentBehavior != nullptr) m_currentBehavior->writeSoundInputs();
}

}  // namespace ORV

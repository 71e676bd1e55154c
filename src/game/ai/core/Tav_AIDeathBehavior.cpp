/*
 * Carries out an enemy's death on top of the engine's death behaviour. finishSetup prepares what
 * the death will need, a spawn pool entry and a private copy of the reward event, and activate
 * then clears the once-only latch and switches the physics off. Depending on the template, either
 * activate itself or a later animation marker in onEvent calls spawnAndReward. That method places
 * the spawned actor first and then fills in and sends the reward from the last hit stored in the
 * AI component.
 */
#include "game/ai/core/Tav_AIDeathBehavior.h"

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/ai/AIComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/scene/Scene.h"
#include "engine/spawn/SpawnPool.h"
#include "game/ai/core/Tav_AIComponent.h"
#include "game/events/Tav_EventSpawnReward.h"

namespace ORV {

namespace {

constexpr NameId kRewardMarker{0x3d7efb87u};

}  // namespace

// The index is the level of the last hit: level 3 gives 4, while level 4 lies past the end and
// gives no reward.
Tav_AIDeathBehavior_Template::Tav_AIDeathBehavior_Template() : m_rewardCountByLevel{0, 1, 2, 4} {}

Tav_AIDeathBehavior_Template::~Tav_AIDeathBehavior_Template() { delete m_rewardEvent; }

void Tav_AIDeathBehavior_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void Tav_AIDeathBehavior_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  AIDeathBehavior_Template::serializeFields(s, flags);
  serializeSpawnRewardEventPtr(s, "rewardEvent", m_rewardEvent, actorServices().eventFactory, flags);
  s.serializeFilePath("spawnPath", m_spawnPath);
  serializePlainList(s, "rewardCountByLevel", m_rewardCountByLevel);
  s.serializeI32("rewardAtMarker", m_rewardAtMarker);
}

// The new behaviour has no pool entry and no reward event until finishSetup runs.
AIBehavior* Tav_AIDeathBehavior_Template::createBehavior() const { return new Tav_AIDeathBehavior(); }

Tav_AIDeathBehavior::~Tav_AIDeathBehavior() {
  delete m_rewardEvent;
  if (m_spawnEntry != SpawnPool::kNoEntry && SpawnPool::instance() != nullptr)
    SpawnPool::releaseHandle(m_spawnEntry);
}

void Tav_AIDeathBehavior::finishSetup() {
  AIPlayActionsBehavior::finishSetup();
  const auto* t = dynamic_cast<const Tav_AIDeathBehavior_Template*>(m_template);
  if (m_actor == nullptr || t == nullptr) return;
  m_physComponent = dynamic_cast<StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  // With an empty path or no pool the entry keeps its initial value, and the death then skips the
  // spawn but can still reward.
  if (!t->m_spawnPath.isEmpty() && SpawnPool::instance() != nullptr)
    SpawnPool::registerForActor(m_actor, m_spawnEntry, t->m_spawnPath);
  // A copy of its own, because spawnAndReward overwrites the count, receiver and direction. The
  // null test keeps a repeated setup from leaking the first copy.
  if (m_rewardEvent == nullptr) m_rewardEvent = cloneSpawnRewardEvent(t->m_rewardEvent);
  m_actor->registerEventListener(AnimGameplayEvent::kClassId, m_aiComponent);
}

void Tav_AIDeathBehavior::activate() {
  AIDeathBehavior::activate();
  // Must be cleared before the immediate call below, which the latch of an earlier death would
  // otherwise block.
  m_spawned = 0;
  if (m_physComponent != nullptr) m_physComponent->setDisabled(true, true, true);
  const auto* t = dynamic_cast<const Tav_AIDeathBehavior_Template*>(m_template);
  if (t != nullptr && t->m_rewardAtMarker == 0) spawnAndReward();
}

void Tav_AIDeathBehavior::onEvent(Event* event) {
  AIDeathBehavior::onEvent(event);
  const auto* t = dynamic_cast<const Tav_AIDeathBehavior_Template*>(m_template);
  if (auto* marker = dynamic_cast<AnimGameplayEvent*>(event)) {
    if (t != nullptr && t->m_rewardAtMarker != 0 && marker->m_name == kRewardMarker) spawnAndReward();
  }
}

void Tav_AIDeathBehavior::spawnAndReward() {
  const auto* t = dynamic_cast<const Tav_AIDeathBehavior_Template*>(m_template);
  // These tests come before the latch is set, so a call refused for a missing actor or component
  // does not use up the death's one spawn.
  if (m_spawned != 0 || t == nullptr || m_actor == nullptr || m_aiComponent == nullptr) return;
  // a marker that fires again in the same death spawns nothing more
  m_spawned = 1;
  if (m_spawnEntry != SpawnPool::kNoEntry) {
    SpawnPool::instantiate(m_spawnEntry, dynamic_cast<Scene*>(m_actor->getSceneObject()), m_actor->getPos(),
                           m_actor->getAngle());
  }
  const std::uint32_t level = m_aiComponent->m_lastHitLevel;
  // The spawn above has already happened: a death without a known attacker, or with a level
  // outside the list, loses only the reward.
  if (m_rewardEvent == nullptr || m_aiComponent->m_lastHitSender.value() == 0 ||
      level >= t->m_rewardCountByLevel.size())
    return;
  // The same event object serves each activation, so the placement of the previous death is
  // cleared first.
  m_rewardEvent->resetPlacement();
  placeRewardEvent(*m_rewardEvent, *m_actor, 0.0f, 0.0f, 0.0f);
  m_rewardEvent->m_count = t->m_rewardCountByLevel[level];
  m_rewardEvent->m_receiver = m_aiComponent->m_lastHitSender;
  // The last attacker is only the fallback; a Tav_AIComponent names the receiver itself.
  if (const auto* tav = dynamic_cast<const Tav_AIComponent*>(m_aiComponent))
    m_rewardEvent->m_receiver = tav->getRewardReceiver();
  m_rewardEvent->m_direction = m_aiComponent->m_lastHitDirection;
  sendRewardToGameManager(*m_rewardEvent);
}

}  // namespace ORV

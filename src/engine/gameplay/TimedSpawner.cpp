/*
 * Spawns pooled copies of one actor on a schedule, and lets an actor component run that schedule
 * from its template, its instance values or an event. The component keeps the values in force in
 * one block that the spawner reads through a pointer, so a refreshed value counts from the next
 * step. The spawner must be given its owner before it can be registered or enabled, and it spawns
 * nothing itself until registered. Each update advances the timers, makes at most one spawn and
 * switches the spawner off after the last wave, whereupon the component pauses its actor.
 */
#include "engine/gameplay/TimedSpawner.h"

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventFactory.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/scene/Scene.h"
#include "engine/spawn/SpawnPool.h"

namespace ORV {

// ============================================================================
// [SECTION] TimedSpawner
// ============================================================================

void TimedSpawnerData::serialize(CSerializerObject& s, const char* name) {
  // When the group can't be opened the five values stay as they were.
  if (!s.openGroup(name)) return;
  s.serializeF32("firstDelay", firstDelay);
  s.serializeF32("interval", interval);
  s.serializeI32("spawnsPerWave", spawnsPerWave);
  s.serializeI32("waveCount", waveCount);
  s.serializeF32("waveDelay", waveDelay);
  s.closeGroup();
}

TimedSpawner::~TimedSpawner() {
  // the pool goes first at engine shut-down: releasing then would make a new one
  if (m_registered && SpawnPool::instance() != nullptr) SpawnPool::releaseHandle(m_poolEntry);
}

void TimedSpawner::resetSchedule() {
  m_elapsed = 0.0f;
  // The interval timer starts full, so the first spawn comes as soon as the first delay has
  // passed, not one interval later.
  m_sinceLastSpawn = m_data != nullptr ? m_data->interval : 0.0f;
  m_waveTimer = 0.0f;
  m_spawnedInWave = 0;
  m_waveIndex = 0;
  m_finished = 0;
  m_lastSpawned = nullptr;
  m_spawnRequested = 0;
}

void TimedSpawner::init(Actor* owner, TimedSpawnerData* data, Event* eventTemplate) {
  if (owner == nullptr) return;
  m_owner = owner;
  m_data = data;
  // The spawner needs its own copy because spawn() writes the sender into it; a null template
  // drops the copy held before.
  m_spawnEvent.reset(eventTemplate != nullptr ? cloneEventBySerialization(*eventTemplate) : nullptr);
  resetSchedule();
}

void TimedSpawner::setEnabled(bool enabled, bool restart) {
  if (m_owner == nullptr || m_data == nullptr) return;
  // Only a change from disabled to enabled restarts the waves; enabling a spawner that already
  // runs leaves its counters alone.
  if (enabled && m_enabled == 0 && restart) resetSchedule();
  m_enabled = enabled ? 1u : 0u;
}

void TimedSpawner::registerSpawnable(const FilePath& actorPath) {
  // One registration is held at a time: once it succeeds, later paths are ignored until the
  // destructor releases the entry.
  if (m_requestOnly != 0 || actorPath.isEmpty() || m_owner == nullptr || m_registered) return;
  m_registered = SpawnPool::registerForActor(m_owner, m_poolEntry, actorPath);
}

void TimedSpawner::update(float dt) {
  // Both outputs last for one update. They are cleared before the enabled test so that a disabled
  // spawner doesn't keep reporting an old spawn.
  m_lastSpawned = nullptr;
  m_spawnRequested = 0;
  if (m_enabled == 0 || m_data == nullptr) return;
  const TimedSpawnerData& d = *m_data;
  // counts are signed (negative: no limit) while the counters are not: compare in 64 bits
  const std::int64_t perWave = d.spawnsPerWave;
  const std::int64_t waves = d.waveCount;
  m_elapsed += dt;
  if (m_elapsed > d.firstDelay) {
    const bool unlimited = perWave < 0;
    // The wave delay runs only when the wave is full and another one is due. With waveCount 2 that
    // holds at index 0 (0 < 1) but not at index 1, which is the last.
    if (!unlimited && std::int64_t(m_spawnedInWave) >= perWave &&
        (waves < 0 || std::int64_t(m_waveIndex) < waves - 1)) {
      m_waveTimer += dt;
      // With interval 1, two spawns per wave, waveDelay 3, no first delay and dt 0.5, updates 1
      // and 4 spawn. The wave timer then reaches 3.0 in update 10, which opens the next wave and
      // spawns at once, since 1 + 0.5 exceeds the interval.
      if (m_waveTimer >= d.waveDelay) {
        ++m_waveIndex;
        m_waveTimer = 0.0f;
        m_spawnedInWave = 0;
        // the next wave starts with a spawn
        m_sinceLastSpawn = d.interval;
      }
    }
    if (unlimited || std::int64_t(m_spawnedInWave) < perWave) {
      m_sinceLastSpawn += dt;
      if (m_sinceLastSpawn > d.interval) {
        // Time beyond the interval is dropped, so a long frame never catches up: dt 2.5 with
        // interval 1 still gives one spawn.
        m_sinceLastSpawn = 0.0f;
        if (m_requestOnly != 0)
          m_spawnRequested = 1;
        else
          m_lastSpawned = spawn();
        // The attempt is counted even when spawn() returned null, so a failed spawn uses up its
        // place in the wave.
        ++m_spawnedInWave;
      }
    }
  }
  // A negative waveCount never finishes. With 2 waves of 3, the sixth attempt finishes the
  // schedule in the same update.
  if (waves >= 0 && std::int64_t(m_waveIndex) >= waves - 1 && std::int64_t(m_spawnedInWave) >= perWave) {
    m_finished = 1;
    if (m_owner != nullptr) m_enabled = 0;
  }
}

Actor* TimedSpawner::spawn() {
  if (!m_registered || m_owner == nullptr) return nullptr;
  Actor* actor = nullptr;
  // A recycling spawner reuses its one actor; if the handle no longer resolves, a new actor is
  // made and its handle replaces the old one.
  Actor* recycled = m_recycle != 0 ? resolveActorHandle(m_recycledActor) : nullptr;
  const Vector3 pos = m_owner->getPos();
  if (recycled != nullptr) {
    recycled->unpause();
    EventReset reset;
    reset.setSender(ObjectHandle(0u));
    recycled->onEvent(&reset);
    actor = recycled;
  } else {
    BaseObject* sceneObject = m_owner->getSceneObject();
    // An owner that lives in a sub-scene spawns into the scene of the actor holding that
    // sub-scene, not into the sub-scene itself.
    if (Actor* subScene = m_owner->getSceneOwner()) sceneObject = subScene->getSceneObject();
    actor = SpawnPool::instantiate(m_poolEntry, dynamic_cast<Scene*>(sceneObject), pos, m_owner->getAngle());
    if (actor != nullptr && m_recycle != 0) m_recycledActor = actor->getHandle();
    // in an active world the world's cells update, draw and feed the new actor
    if (actor != nullptr) actor->registerInWorldCells();
  }
  // A recycled actor is still where it was left, so position and angle are set here for both
  // branches.
  if (actor != nullptr) {
    if (m_inheritScale != 0) actor->setScale(m_owner->getScale());
    actor->setPos(pos);
    actor->setAngle(m_owner->getAngle());
  }
  // The callback runs before the spawn event, so whatever it sets on the actor is in place when
  // the event arrives. It must accept a null actor.
  if (m_spawnCallback != nullptr) m_spawnCallback(m_owner, actor);
  if (actor != nullptr && m_spawnEvent) {
    m_spawnEvent->setSender(m_owner->getHandle());
    actor->onEvent(m_spawnEvent.get());
  }
  return actor;
}

// ============================================================================
// [SECTION] TimedSpawnerComponent
// ============================================================================

TimedSpawnerComponent_Template::TimedSpawnerComponent_Template() = default;
TimedSpawnerComponent_Template::~TimedSpawnerComponent_Template() = default;

void TimedSpawnerComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  const ClassFactoryMap* events = actorServices().eventFactory;
  // The five values are written flat beside the other fields; TimedSpawnerData::serialize would
  // wrap them in a group and change the layout.
  s.serializeFilePath("actorPath", m_actorPath);
  s.serializeF32("firstDelay", m_data.firstDelay);
  s.serializeF32("interval", m_data.interval);
  s.serializeI32("spawnsPerWave", m_data.spawnsPerWave);
  s.serializeI32("waveCount", m_data.waveCount);
  s.serializeF32("waveDelay", m_data.waveDelay);
  s.serializeI32("useInstanceData", m_useInstanceData);
  s.serializeI32("unused", m_unused);
  serializePolymorphicEvent(s, "startEvent", m_startEvent, events, flags);
  serializePolymorphicEvent(s, "stopEvent", m_stopEvent, events, flags);
  serializePolymorphicEvent(s, "spawnEvent", m_spawnEvent, events, flags);
}

ActorComponent* TimedSpawnerComponent_Template::createComponent() const {
  return new TimedSpawnerComponent();
}

ClassId TimedSpawnerComponent_Template::getComponentClassId() const {
  return TimedSpawnerComponent::kClassId;
}

const TimedSpawnerComponent_Template* TimedSpawnerComponent::getSpawnerTemplate() const {
  return dynamic_cast<const TimedSpawnerComponent_Template*>(m_template);
}

void TimedSpawnerComponent::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  if ((flags & SerializeFlags::kInitialValues) == 0) return;
  s.serializeF32("firstDelay", m_instanceData.firstDelay);
  s.serializeF32("interval", m_instanceData.interval);
  s.serializeI32("spawnsPerWave", m_instanceData.spawnsPerWave);
  s.serializeI32("waveCount", m_instanceData.waveCount);
  s.serializeF32("waveDelay", m_instanceData.waveDelay);
}

const FilePath& TimedSpawnerComponent::getSpawnPath() const {
  // The empty path is static because the function returns a reference, which must outlive the
  // call.
  static const FilePath kNone;
  const TimedSpawnerComponent_Template* t = getSpawnerTemplate();
  return t != nullptr ? t->m_actorPath : kNone;
}

void TimedSpawnerComponent::registerSpawnable() { m_spawner.registerSpawnable(getSpawnPath()); }

void TimedSpawnerComponent::refreshData() {
  const TimedSpawnerComponent_Template* t = getSpawnerTemplate();
  if (t == nullptr) return;
  // The values are copied into the same block each time, because the spawner keeps its address
  // from init.
  m_currentData = t->m_useInstanceData != 0 ? m_instanceData : t->m_data;
}

void TimedSpawnerComponent::onOwnerLoaded(LoadMode /*mode*/) {
  const TimedSpawnerComponent_Template* t = getSpawnerTemplate();
  if (t == nullptr || m_actor == nullptr) return;
  refreshData();
  // This order matters: registering needs the owner set by init, and enabling needs both owner and
  // data.
  m_spawner.init(m_actor, &m_currentData, t->m_spawnEvent.get());
  registerSpawnable();
  // With a start event the actor waits paused and the spawner disabled until startSpawning wakes
  // both.
  if (t->m_startEvent) {
    m_spawner.setEnabled(false, false);
    m_actor->pause();
  } else {
    m_spawner.setEnabled(true, true);
  }
  if (t->m_startEvent || t->m_stopEvent) m_actor->registerEventListener(Event::kClassId, this);
  m_actor->registerEventListener(EventTimedSpawnerDataSet::kClassId, this);
}

void TimedSpawnerComponent::update(float dt) {
  // The values are copied again each update so that edits to the template or instance take hold.
  // After a data-set event this stops, or the next update would overwrite the event's values.
  if (m_dataSetByEvent == 0) refreshData();
  m_spawner.update(dt);
  if (m_spawner.isFinished()) pauseOwner();
}

void TimedSpawnerComponent::startSpawning() {
  m_spawner.setEnabled(true, true);
  if (m_actor != nullptr) m_actor->unpause();
}

void TimedSpawnerComponent::stopSpawning() {
  m_spawner.setEnabled(false, false);
  pauseOwner();
}

void TimedSpawnerComponent::pauseOwner() {
  if (m_actor != nullptr) m_actor->pause();
}

void TimedSpawnerComponent::onEvent(Event* event) {
  const TimedSpawnerComponent_Template* t = getSpawnerTemplate();
  if (t == nullptr) return;
  // Start is tested first and returns, so an event that matches both start and stop only starts
  // the spawner.
  if (t->m_startEvent && event->isKindOf(t->m_startEvent->getClassId())) {
    startSpawning();
    return;
  }
  if (t->m_stopEvent && event->isKindOf(t->m_stopEvent->getClassId())) stopSpawning();
  if (auto* set = dynamic_cast<EventTimedSpawnerDataSet*>(event)) {
    m_dataSetByEvent = 1;
    // The values go in member order: first delay, interval, spawns per wave, wave count, wave
    // delay.
    m_currentData = {set->m_first, set->m_second, set->m_third, set->m_fourth, set->m_fifth};
  }
}

void TimedSpawnerComponent::onCheckpointLoaded() {
  const TimedSpawnerComponent_Template* t = getSpawnerTemplate();
  if (t != nullptr && t->m_startEvent) pauseOwner();
}

}  // namespace ORV

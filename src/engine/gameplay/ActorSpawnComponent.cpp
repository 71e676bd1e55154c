/*
 * Spawns the actors listed in its template and keeps them placed on the owner, at a bone, an
 * animation point or the owner's position. The template's spawn list and the component's records
 * run in parallel: entry i of one belongs to entry i of the other. Loading sizes the records and
 * registers for events, resource readiness resolves bone names, and the first update or activation
 * that isn't delayed spawns everything. Later updates and animation events place the actors again,
 * and activation changes copy the owner's running state to them. The destructor destroys or
 * releases what was spawned.
 */
#include "engine/gameplay/ActorSpawnComponent.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorBinding.h"
#include "engine/actors/ActorServices.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimPolylineBank.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/DisplayEvents.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/KeepAliveComponent.h"
#include "engine/scene/Scene.h"
#include "engine/spawn/ActorsManager.h"

namespace ORV {

namespace {

constexpr float kPi = 3.1415927f;

/// The angle of the bone's direction (start to end) from +x; 0 for a bone too short to tell.
float boneAngle(const float* state) {
  // The first two floats of a bone state are its start, the next two its end; placeSpawned reads
  // them the same way.
  Vector2 direction{state[2] - state[0], state[3] - state[1]};
  const float length = direction.length();
  direction = length > 1e-5f ? direction / length : Vector2(0.0f, 0.0f);
  return signedAngleBetween(direction, {1.0f, 0.0f});
}

}  // namespace

// ============================================================================
// [SECTION] template
// ============================================================================

void SpawnDescriptor::serialize(CSerializerObject& s, std::uint32_t /*flags*/) {
  // A field added or removed here changes the smallest size of an entry, which serializeFields
  // passes as 48: 12 for the path, 4 for the bone text, 8 for ids, 12 for flags and 12 for the
  // offset.
  s.serializeFilePath("actorPath", actorPath);
  s.serializeNarrowString("boneName", boneName);
  s.serializeNameId("polylineId", polylineId);
  s.serializeNameId("pointId", pointId);
  s.serializeI32("inheritScale", inheritScale);
  s.serializeI32("inheritFlip", inheritFlip);
  s.serializeI32("orient", orient);
  s.serializeVector3("offset", offset);
}

void ActorSpawnComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  s.serializeI32("delayedSpawn", m_delayedSpawn);
  // path (two lengths and an id), bone text length, two ids, three flags, offset: 48 bytes at least
  serializeContainer(
      s, "spawnList", m_spawnList,
      [flags](CSerializerObject& c, SpawnDescriptor& descriptor) { descriptor.serialize(c, flags); }, 48);
}

ActorComponent* ActorSpawnComponent_Template::createComponent() const { return new ActorSpawnComponent(); }

ClassId ActorSpawnComponent_Template::getComponentClassId() const { return ActorSpawnComponent::kClassId; }

// ============================================================================
// [SECTION] component
// ============================================================================

ActorSpawnComponent::~ActorSpawnComponent() { destroySpawnedActors(false); }

const ActorSpawnComponent_Template* ActorSpawnComponent::getSpawnTemplate() const {
  return dynamic_cast<const ActorSpawnComponent_Template*>(m_template);
}

void ActorSpawnComponent::onOwnerLoaded(LoadMode /*mode*/) {
  const ActorSpawnComponent_Template* t = getSpawnTemplate();
  if (m_actor == nullptr || t == nullptr) return;
  // Stays null when the owner has no such component; placement then follows the owner's position.
  m_animation = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
  m_records.resize(t->m_spawnList.size());
  for (ClassId id : {EventForceOnActor::kClassId, EventAnimUpdated::kClassId, EventUndelaySpawn::kClassId,
                     EventDisableCollision::kClassId})
    m_actor->registerEventListener(id, this);
  // A copy for this component, so that EventUndelaySpawn can clear it without touching the
  // template.
  m_delayed = t->m_delayedSpawn != 0 ? 1u : 0u;
}

void ActorSpawnComponent::inheritScaleAndFlip(Actor& spawned, const SpawnDescriptor& descriptor) const {
  // Runs at spawn and again at each placement, so later scale or flip changes of the owner carry
  // over. A zero flag leaves the spawned actor's own value.
  if (descriptor.inheritScale != 0) spawned.setScale(m_actor->getScale());
  if (descriptor.inheritFlip != 0) {
    spawned.setStartFlipped(m_actor->isFlipped() ? 1 : 0);
    spawned.setFlipped(m_actor->isFlipped());
  }
}

void ActorSpawnComponent::spawnAll() {
  const ActorSpawnComponent_Template* t = getSpawnTemplate();
  ActorsManager* actors = ActorsManager::instance();
  if (t == nullptr || m_actor == nullptr) return;
  auto* scene = dynamic_cast<Scene*>(m_actor->getSceneObject());
  // The records are empty after destroySpawnedActors, so a fresh round of spawning has to size
  // them again.
  if (m_records.size() < t->m_spawnList.size()) m_records.resize(t->m_spawnList.size());
  for (std::size_t i = 0; i < t->m_spawnList.size(); ++i) {
    const SpawnDescriptor& descriptor = t->m_spawnList[i];
    // A skipped or failed entry keeps its place in the records, which holds the indices in step
    // with the spawn list.
    if (descriptor.actorPath.isEmpty() || actors == nullptr) continue;
    const Vector3 owner = m_actor->getPos();
    const Vector3 position{owner.x + descriptor.offset.x, owner.y + descriptor.offset.y,
                           owner.z + descriptor.offset.z};
    Actor* spawned = actors->spawnActor(position, scene, descriptor.actorPath, true, nullptr);
    if (spawned == nullptr) continue;
    inheritScaleAndFlip(*spawned, descriptor);
    // Only the handle is kept, so an actor destroyed elsewhere resolves to null later instead of
    // leaving a stale pointer.
    m_records[i].actor = spawned->getHandle();
    m_actor->getAttachedList().attach(spawned->getHandle());
    spawned->setSpawned(true);
    spawned->setCheckpointTracked(false);
    spawned->setUpdateType(m_actor->getUpdateType(), false);
    IPickableHost* host = actorServices().host;
    // in an active world the world's cells update, draw and feed the new actor
    if (host == nullptr || !host->isInActiveWorld(*spawned))
      spawned->requestResources();
    else
      spawned->registerInWorldCells();
  }
  // Set even if some entries failed, so a failed spawn isn't tried again on each update.
  m_spawnedOnce = 1;
}

void ActorSpawnComponent::spawnIfDue() {
  if (m_delayed == 0 && m_spawnedOnce == 0) spawnAll();
}

void ActorSpawnComponent::onPostResourcesReady() {
  const ActorSpawnComponent_Template* t = getSpawnTemplate();
  if (m_animation == nullptr || t == nullptr) return;
  for (std::size_t i = 0; i < t->m_spawnList.size() && i < m_records.size(); ++i) {
    const NarrowString& name = t->m_spawnList[i].boneName;
    if (name.length() == 0) continue;
    const char* text = name.cStr();
    const std::uint32_t length = name.length();
    NameId bone;
    // A trailing '*' picks the bone's end and isn't part of its name: "hand*" looks up "hand" and
    // attaches at its end, "hand" at its start.
    if (text[length - 1] == '*') {
      bone = NameId(nameHashOfBytes(text, length - 1));
      m_records[i].boneEnd = 1;
    } else {
      bone = NameId::fromCString(text);
      m_records[i].boneEnd = 0;
    }
    // An index of -1 makes placeSpawned pass over the bone and try the point, then the owner's
    // position.
    m_records[i].boneIndex = m_animation->getBoneIndex(bone);
  }
}

void ActorSpawnComponent::placeSpawned(std::size_t index) {
  const ActorSpawnComponent_Template* t = getSpawnTemplate();
  if (t == nullptr || index >= t->m_spawnList.size() || index >= m_records.size()) return;
  SpawnedActorRecord& record = m_records[index];
  const SpawnDescriptor& descriptor = t->m_spawnList[index];
  Actor* spawned = resolveActorHandle(record.actor);
  if (spawned == nullptr) return;
  // Attaches again if the actor has lost its parent or gained another one since it was spawned.
  if (spawned->getAttachedList().getParent() != m_actor->getHandle())
    m_actor->getAttachedList().attach(spawned->getHandle());
  const Vector3 owner = m_actor->getPos();
  const float depth = owner.z + descriptor.offset.z;
  const Vector2 offset{descriptor.offset.x, descriptor.offset.y};
  // Added to bone angles only; the last branch takes the owner's angle as it is.
  const float flipTurn = m_actor->isFlipped() ? kPi : 0.0f;
  if (m_animation != nullptr && record.boneIndex != -1) {
    // With no bone state the actor keeps its last position and angle; it doesn't fall through to
    // the other branches.
    if (const float* state = m_animation->getBoneWorldState(record.boneIndex)) {
      const Vector2 point = record.boneEnd != 0 ? Vector2(state[2], state[3]) : Vector2(state[0], state[1]);
      spawned->setPos({point.x + offset.x, point.y + offset.y, depth});
      if (descriptor.orient != 0) spawned->setAngle(boneAngle(state) + flipTurn);
    }
  } else if (m_animation != nullptr && descriptor.pointId.isValid()) {
    const AnimPolyline* polyline = m_animation->findAnimPolyline(descriptor.polylineId);
    std::uint32_t count = 0;
    const Vector2* points = polyline != nullptr
                                ? m_animation->getPolylinePoints(descriptor.polylineId, &count, nullptr)
                                : nullptr;
    const std::int32_t pointIndex =
        polyline != nullptr ? polyline->m_pointTable.find(descriptor.pointId) : -1;
    // The index must fit both the computed points and the polyline's own list, since both are read
    // with it. If a check fails, the actor stays where it was.
    if (points != nullptr && pointIndex >= 0 && std::uint32_t(pointIndex) < count &&
        std::size_t(pointIndex) < polyline->m_points.size() &&
        polyline->m_points[std::size_t(pointIndex)].m_boneKey.isValid()) {
      const Vector2 point = points[pointIndex];
      spawned->setPos({point.x + offset.x, point.y + offset.y, depth});
      if (descriptor.orient != 0) {
        // A point has no direction of its own, so the angle comes from the bone it is tied to.
        // Without that bone the position is still updated and the angle left alone.
        const std::int32_t bone =
            m_animation->getBoneIndex(polyline->m_points[std::size_t(pointIndex)].m_boneKey);
        if (const float* state = bone != -1 ? m_animation->getBoneWorldState(bone) : nullptr)
          spawned->setAngle(boneAngle(state) + flipTurn);
      }
    }
  } else {
    spawned->setPos({owner.x + offset.x, owner.y + offset.y, depth});
    if (descriptor.orient != 0) spawned->setAngle(m_actor->getAngle());
  }
  // Scale and flip are set before the world box is refreshed, so that the box grown into the
  // owner's below reflects them.
  inheritScaleAndFlip(*spawned, descriptor);
  spawned->refreshWorldBox();
  m_actor->growBoundingBoxToWorldBox(spawned->getWorldBox());
}

void ActorSpawnComponent::placeAll() {
  for (std::size_t i = 0; i < m_records.size(); ++i) placeSpawned(i);
}

void ActorSpawnComponent::update(float /*dt*/) {
  // Spawning comes first so that new actors are placed within the same update.
  spawnIfDue();
  placeAll();
}

void ActorSpawnComponent::mirrorOwnerState(bool activation) {
  auto* scene = dynamic_cast<Scene*>(m_actor->getSceneObject());
  for (SpawnedActorRecord& record : m_records) {
    Actor* spawned = resolveActorHandle(record.actor);
    if (spawned == nullptr) continue;
    spawned->setUpdateAllowed(m_actor->getUpdateAllowed());
    // Only activation passes on a scene hold, and nothing here lifts it on deactivation.
    if (activation && scene != nullptr && scene->isHeld(m_actor) && !scene->isHeld(spawned))
      scene->setPickableHeld(spawned, true);
    if (m_actor->isRunning())
      spawned->unpause();
    else
      spawned->pause();
  }
}

void ActorSpawnComponent::onActivated() {
  if (m_actor == nullptr) return;
  // Must precede the mirroring, or actors spawned now would miss the owner's state.
  spawnIfDue();
  mirrorOwnerState(true);
}

void ActorSpawnComponent::onDeactivated() {
  if (m_actor != nullptr) mirrorOwnerState(false);
}

void ActorSpawnComponent::onEvent(Event* event) {
  const ActorSpawnComponent_Template* t = getSpawnTemplate();
  if (t == nullptr || m_actor == nullptr) return;
  if (auto* force = dynamic_cast<EventForceOnActor*>(event)) {
    for (std::size_t i = 0; i < m_records.size() && i < t->m_spawnList.size(); ++i) {
      // Finds which spawned actor the force struck; the first matching record settles it.
      if (m_records[i].actor != force->m_actor) continue;
      const SpawnDescriptor& descriptor = t->m_spawnList[i];
      if (resolveActorHandle(m_records[i].actor) != nullptr && descriptor.polylineId.isValid() &&
          descriptor.pointId.isValid()) {
        // The force goes to the owner as a transfer at the polyline point the actor hangs on.
        // Entries lacking either id swallow it. The event lives on the stack, so it is valid only
        // during the call.
        EventForceTransfer transfer(descriptor.polylineId, descriptor.pointId, force->m_point,
                                    force->m_force);
        transfer.setSender(ObjectHandle(0u));
        m_actor->onEvent(&transfer);
      }
      return;
    }
    return;
  }
  if (dynamic_cast<EventAnimUpdated*>(event) != nullptr) {
    // The bones have moved, so positions taken in update may be out of date.
    placeAll();
    return;
  }
  if (dynamic_cast<EventUndelaySpawn*>(event) != nullptr) {
    // Nothing spawns here: the next update or activation sees the cleared flag and does it.
    m_delayed = 0;
    return;
  }
  if (dynamic_cast<EventDisableCollision*>(event) != nullptr) {
    for (SpawnedActorRecord& record : m_records) {
      if (Actor* spawned = resolveActorHandle(record.actor)) spawned->onEvent(event);
    }
  }
}

void ActorSpawnComponent::destroySpawnedActors(bool force) {
  for (SpawnedActorRecord& record : m_records) {
    Actor* spawned = resolveActorHandle(record.actor);
    // an actor already on its way out (its scene is clearing, say) is left to it
    if (spawned == nullptr || spawned->isMarkedForDeletion()) continue;
    if (force || spawned->findComponent(KeepAliveComponent::kClassId) == nullptr) {
      spawned->requestDestroy();
    } else {
      // Detached before the event, so that the actor no longer hangs on an owner that may be going
      // away while it handles its own death.
      spawned->getAttachedList().detachFromParent();
      EventDie die;
      die.setSender(ObjectHandle(0u));
      spawned->onEvent(&die);
    }
  }
  m_records.clear();
  // Together with the emptied records this lets spawnIfDue spawn a new set; m_delayed keeps its
  // value.
  m_spawnedOnce = 0;
}

}  // namespace ORV

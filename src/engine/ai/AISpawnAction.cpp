/*
 * Spawns a number of actors from a pool in one go and then reports itself done. finishSetup has to
 * run before activate: it registers the actor file with the pool, clones the template's event and
 * signs the AI component up for EventSetOriginalSender. onEvent stores the original sender, and
 * activate passes it on to the spawned actors after the cloned event. The pool entry is held until
 * the destructor releases it.
 */
#include "engine/ai/AISpawnAction.h"

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/ai/AIComponent.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventFactory.h"
#include "engine/scene/Scene.h"
#include "engine/spawn/SpawnPool.h"

namespace ORV {

AISpawnAction_Template::AISpawnAction_Template() = default;
AISpawnAction_Template::~AISpawnAction_Template() = default;

void AISpawnAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

void AISpawnAction_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  AIAction_Template::serializeFields(s, flags);
  s.serializeFilePath("actorFile", m_actorFile);
  s.serializeNameId("bone", m_bone);
  serializePolymorphicEvent(s, "event", m_event, actorServices().eventFactory, flags);
  s.serializeU32("count", m_count);
  s.serializeF32("firstAngle", m_firstAngle);
  s.serializeF32("angleStep", m_angleStep);
}

AIAction* AISpawnAction_Template::createAction() const { return new AISpawnAction(); }

AISpawnAction::AISpawnAction() = default;

AISpawnAction::~AISpawnAction() {
  // Releases only what was registered, and leaves the handle alone if the pool has gone first.
  if (m_registered && SpawnPool::instance() != nullptr) SpawnPool::releaseHandle(m_poolEntry);
}

void AISpawnAction::finishSetup() {
  AIAction::finishSetup();
  const auto* t = dynamic_cast<const AISpawnAction_Template*>(m_template);
  if (t == nullptr || m_actor == nullptr) return;
  // The flag prevents a second registration should finishSetup run again. With an empty file name
  // it stays false, and activate then spawns nothing but still ends.
  if (!m_registered && !t->m_actorFile.isEmpty())
    m_registered = SpawnPool::registerForActor(m_actor, m_poolEntry, t->m_actorFile);
  if (t->m_event) m_event.reset(cloneEventBySerialization(*t->m_event));
  // The listener is the component, so this action's onEvent relies on the component passing the
  // event on.
  if (m_aiComponent != nullptr)
    m_actor->registerEventListener(EventSetOriginalSender::kClassId, m_aiComponent);
}

void AISpawnAction::onEvent(Event* event) {
  AIAction::onEvent(event);
  if (auto* original = dynamic_cast<EventSetOriginalSender*>(event))
    m_originalSender = original->m_originalSender;
}

void AISpawnAction::activate() {
  AIAction::activate();
  const auto* t = dynamic_cast<const AISpawnAction_Template*>(m_template);
  if (t == nullptr || m_actor == nullptr) {
    reportDone();
    return;
  }
  // The actor's own position stands unless the bone is named, found and able to give a position.
  Vector3 position = m_actor->getPos();
  if (t->m_bone.isValid() && m_animLight != nullptr) {
    const std::int32_t bone = m_animLight->getBoneIndex(t->m_bone);
    Vector3 bonePosition;
    if (bone != -1 && m_animLight->getBonePosition3D(bone, bonePosition, false)) position = bonePosition;
  }
  // an actor inside a sub-scene spawns into the scene holding that sub-scene
  BaseObject* sceneObject = m_actor->getSceneObject();
  if (Actor* subScene = m_actor->getSceneOwner()) sceneObject = subScene->getSceneObject();
  auto* scene = dynamic_cast<Scene*>(sceneObject);

  float angle = t->m_firstAngle;
  // The angle advances in the loop header, so a skipped actor still uses up its step. With count
  // 3, firstAngle 0 and angleStep 0.5 the angles are 0, 0.5 and 1; if the second spawn fails, the
  // third still gets 1.
  for (std::uint32_t i = 0; i < t->m_count; ++i, angle += t->m_angleStep) {
    Actor* spawned = m_registered ? SpawnPool::instantiate(m_poolEntry, scene, position, angle) : nullptr;
    // a resource not ready yet gives no actor: skip it, try the others
    if (spawned == nullptr) continue;
    spawned->registerInWorldCells();
    spawned->setStartFlipped(m_actor->isFlipped() ? 1 : 0);
    if (m_event) {
      // One clone serves all the spawned actors, so the sender is set again before each delivery
      // in case a receiver changed it.
      m_event->setSender(m_actor->getHandle());
      spawned->onEvent(m_event.get());
    }
    // Zero means that no original sender has been received. activate does not clear the value, so
    // later activations pass on the same one until a new event replaces it.
    if (m_originalSender != 0) {
      EventSetOriginalSender original;
      original.setSender(m_actor->getHandle());
      original.m_originalSender = m_originalSender;
      spawned->onEvent(&original);
    }
  }
  reportDone();
}

}  // namespace ORV

/*
 * Keeps an actor in its scene's held list for a stretch of time that events open and that events,
 * a time limit or the camera close. Loading the owner resets the state and subscribes to the
 * classes of the two template events; update then counts and watches only while the component is
 * active. The endings in onEvent and update, like the header's hooks for scene removal and
 * unloading, go through release, which takes the actor off the list and lowers m_active.
 */
#include "engine/gameplay/AlwaysActiveActorComponent.h"

#include <algorithm>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorServices.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventFactory.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRegistry.h"
#include "engine/scene/Scene.h"

namespace ORV {

AlwaysActiveActorComponent_Template::AlwaysActiveActorComponent_Template() = default;
AlwaysActiveActorComponent_Template::~AlwaysActiveActorComponent_Template() = default;

void AlwaysActiveActorComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  const ClassFactoryMap* events = actorServices().eventFactory;
  s.serializeF32("duration", m_duration);
  s.serializeI32("releaseWhenOffscreen", m_releaseWhenOffscreen);
  serializePolymorphicEvent(s, "activateEvent", m_activateEvent, events, flags);
  serializePolymorphicEvent(s, "deactivateEvent", m_deactivateEvent, events, flags);
}

ActorComponent* AlwaysActiveActorComponent_Template::createComponent() const {
  return new AlwaysActiveActorComponent();
}

ClassId AlwaysActiveActorComponent_Template::getComponentClassId() const {
  return AlwaysActiveActorComponent::kClassId;
}

void AlwaysActiveActorComponent::onOwnerLoaded(LoadMode /*mode*/) {
  m_elapsed = 0.0f;
  m_active = 0;
  m_seen = 0;
  const auto* t = dynamic_cast<const AlwaysActiveActorComponent_Template*>(m_template);
  if (t == nullptr || m_actor == nullptr) return;
  if (t->m_activateEvent) m_actor->registerEventListener(t->m_activateEvent->getClassId(), this);
  if (t->m_deactivateEvent) m_actor->registerEventListener(t->m_deactivateEvent->getClassId(), this);
}

void AlwaysActiveActorComponent::activate() {
  if (auto* scene = dynamic_cast<Scene*>(m_actor->getSceneObject())) {
    // The scene is asked first, so an actor that is already held is not entered again.
    if (!scene->isHeld(m_actor)) scene->setPickableHeld(m_actor, true);
  }
  m_active = 1;
  m_seen = 0;
  m_elapsed = 0.0f;
}

void AlwaysActiveActorComponent::release(BaseObject* sceneObject) {
  if (m_actor != nullptr) {
    // A scene passed by the caller wins over the actor's own. m_active falls even when no scene is
    // found, and a repeated call finds the actor no longer held and leaves the list alone.
    auto* scene = dynamic_cast<Scene*>(sceneObject != nullptr ? sceneObject : m_actor->getSceneObject());
    if (scene != nullptr && scene->isHeld(m_actor)) scene->setPickableHeld(m_actor, false);
  }
  m_active = 0;
}

void AlwaysActiveActorComponent::onEvent(Event* event) {
  const auto* t = dynamic_cast<const AlwaysActiveActorComponent_Template*>(m_template);
  if (t == nullptr || m_actor == nullptr) return;
  // A repeated activate event is ignored while active, so it does not restart the clock.
  if (t->m_activateEvent && event->isKindOf(t->m_activateEvent->getClassId()) && m_active == 0) activate();
  if (t->m_deactivateEvent && event->isKindOf(t->m_deactivateEvent->getClassId()) && m_active != 0)
    release(nullptr);
  if (auto* activation = dynamic_cast<EventActivate*>(event)) {
    if (activation->m_activate == 0 && m_active != 0) release(nullptr);
  }
}

void AlwaysActiveActorComponent::update(float dt) {
  const auto* t = dynamic_cast<const AlwaysActiveActorComponent_Template*>(m_template);
  if (m_active == 0 || t == nullptr || m_actor == nullptr) return;
  if (t->m_duration >= 0.0f) {
    m_elapsed += dt;
    // With a duration of 2.0 and steps of 0.5 the fourth update releases the actor; a duration of
    // 0 releases it in the first.
    if (m_elapsed >= t->m_duration) {
      release(nullptr);
      return;
    }
  }
  if (t->m_releaseWhenOffscreen == 0) return;
  const Camera* camera = cameraRegistry().getCurrentCamera();
  if (camera == nullptr) return;
  m_actor->refreshWorldBox();
  const BoundingBox2& box = m_actor->getWorldBox();
  const float* r = camera->visibleRect;
  // The corners are sorted because the camera's rectangle may list them in either order: {4, 3,
  // -4, -3} becomes (-4, -3) to (4, 3).
  const BoundingBox2 visible({std::min(r[0], r[2]), std::min(r[1], r[3])},
                             {std::max(r[0], r[2]), std::max(r[1], r[3])});
  if (box.overlaps(visible)) {
    m_seen = 1;
  } else if (m_seen != 0) {
    // Being out of view counts only after m_seen is set, so an actor activated off screen stays
    // held until it has been visible once.
    release(nullptr);
  }
}

}  // namespace ORV

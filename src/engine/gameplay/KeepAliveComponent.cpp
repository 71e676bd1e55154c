#include "engine/gameplay/KeepAliveComponent.h"

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/ActorControlEvents.h"

namespace ORV {

void KeepAliveComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t /*flags*/) {
  s.serializeI32("dieOnActivation", m_dieOnActivation);
}

ActorComponent* KeepAliveComponent_Template::createComponent() const { return new KeepAliveComponent(); }

ClassId KeepAliveComponent_Template::getComponentClassId() const { return KeepAliveComponent::kClassId; }

KeepAliveComponent::~KeepAliveComponent() {
  // when the whole actor clears its components it is being deleted (or reloaded): queueing
  // it for destruction then would leave the scene a dangling actor
  if (m_dying != 0 && !m_actorClearing && m_actor != nullptr && !m_actor->isMarkedForDeletion())
    m_actor->requestDestroy();
}

void KeepAliveComponent::onOwnerLoaded(LoadMode /*mode*/) {
  m_dying = 0;
  m_dieRelayed = 0;
  m_actorClearing = false;
  if (m_actor != nullptr) m_actor->registerEventListener(EventDie::kClassId, this);
}

void KeepAliveComponent::onActivated() {
  const auto* t = dynamic_cast<const KeepAliveComponent_Template*>(m_template);
  if (t == nullptr || t->m_dieOnActivation == 0 || m_actor == nullptr) return;
  EventDie die;
  die.setSender(ObjectHandle(0u));
  m_actor->onEvent(&die);
}

void KeepAliveComponent::onEvent(Event* event) {
  if (dynamic_cast<EventDie*>(event) != nullptr) m_dying = 1;
}

void KeepAliveComponent::update(float /*dt*/) {
  if (m_dying == 0 || m_actor == nullptr) return;
  if (m_dieRelayed == 0) {
    // every component listening on the actor hears the death once more, from here
    EventDie die;
    die.setSender(ObjectHandle(0u));
    m_actor->onEvent(&die);
  }
  bool playing = false;
  for (ActorComponent* component : m_actor->getComponents()) {
    if (component != nullptr && component->isPlaying()) {
      playing = true;
      break;
    }
  }
  if (!playing) {
    if (m_actor->getSceneObject() != nullptr) m_actor->requestDestroy();
    m_dying = 0;
  }
  m_dieRelayed = 1;
}

}  // namespace ORV

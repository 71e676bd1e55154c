#include "game/hero/Tav_PlayerControllerComponent.h"

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "game/events/Tav_EventPlayAnimState.h"

namespace ORV {

void Tav_PlayerControllerComponent_Template::serializeFields(CSerializerObject& serializer,
                                                             std::uint32_t flags) {
  TemplateActorComponent::serializeFields(serializer, flags);
  serializer.serializeF32("runSpeed", m_runSpeed);
}

ActorComponent* Tav_PlayerControllerComponent_Template::createComponent() const {
  return new Tav_PlayerControllerComponent();
}

ClassId Tav_PlayerControllerComponent_Template::getComponentClassId() const {
  return Tav_PlayerControllerComponent::kClassId;
}

const Tav_PlayerControllerComponent_Template* Tav_PlayerControllerComponent::controllerTemplate() const {
  return dynamic_cast<const Tav_PlayerControllerComponent_Template*>(m_template);
}

void Tav_PlayerControllerComponent::onOwnerLoaded(LoadMode /*mode*/) {
  if (m_actor != nullptr) m_actor->registerEventListener(Tav_EventPlayAnimState::kClassId, this);
}

void Tav_PlayerControllerComponent::onEvent(Event* event) {
  if (auto* play = dynamic_cast<Tav_EventPlayAnimState*>(event)) m_requestedAnimation = play->getAnimation();
}

void Tav_PlayerControllerComponent::onInputAction(std::int32_t code) {
  if (code >= kHold && code <= kAutoRun) m_pendingFlags |= 1u << code;
}

void Tav_PlayerControllerComponent::onInputActionValue(std::int32_t code, float value) {
  if (code == kLeft) {
    m_move = -value;
  } else if (code == kRight) {
    m_move = value;
  } else {
    onInputAction(code);
  }
}

void Tav_PlayerControllerComponent::update(float dt) {
  const Tav_PlayerControllerComponent_Template* data = controllerTemplate();
  if (m_actor != nullptr && data != nullptr && m_move != 0.0f && !m_deadOrDisabled) {
    Vector3 pos = m_actor->getPos();
    pos.x += m_move * data->m_runSpeed * dt;
    m_actor->setPos(pos);
  }
  m_move = 0.0f;
  m_pendingFlags = 0;
}

}  // namespace ORV

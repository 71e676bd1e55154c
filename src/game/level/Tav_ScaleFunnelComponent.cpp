/*
 * Turns one trigger into two messages to the hero, with a countdown between them. onEvent stores
 * his handle and starts m_clock; update runs the clock down and calls letOut, which sends the
 * second message. A non-zero m_traveller is the mark of a passage under way: update does nothing
 * without it, and onEvent turns away new triggers while it is set. The scale and exit point are
 * read when he leaves, not when he enters.
 */
#include "game/level/Tav_ScaleFunnelComponent.h"

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/EventTrigger.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "game/events/Tav_ScaleTriggerEvents.h"

namespace ORV {

void Tav_ScaleFunnelComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t /*flags*/) {
  s.serializeF32("travelTime", m_travelTime);
}

ActorComponent* Tav_ScaleFunnelComponent_Template::createComponent() const {
  return new Tav_ScaleFunnelComponent();
}

ClassId Tav_ScaleFunnelComponent_Template::getComponentClassId() const {
  return Tav_ScaleFunnelComponent::kClassId;
}

const Tav_ScaleFunnelComponent_Template& Tav_ScaleFunnelComponent::funnelTemplate() const {
  static const Tav_ScaleFunnelComponent_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_ScaleFunnelComponent_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_ScaleFunnelComponent::serializeFields(CSerializerObject& s, std::uint32_t /*flags*/) {
  s.serializeF32("scale", m_scale);
  s.serializeVector2("exitOffset", m_exitOffset);
}

void Tav_ScaleFunnelComponent::onOwnerLoaded(LoadMode mode) {
  ActorComponent::onOwnerLoaded(mode);
  if (m_actor != nullptr) m_actor->registerEventListener(EventTrigger::kClassId, this);
}

void Tav_ScaleFunnelComponent::onCheckpointLoaded() {
  m_traveller = ObjectHandle(0u);
  m_clock = 0.0f;
}

Vector2 Tav_ScaleFunnelComponent::exitPoint() const {
  if (m_actor == nullptr) return {};
  const Vector3 pos = m_actor->getPos();
  return {pos.x + m_exitOffset.x, pos.y + m_exitOffset.y};
}

void Tav_ScaleFunnelComponent::onEvent(Event* event) {
  auto* trigger = dynamic_cast<EventTrigger*>(event);
  // Deactivations, and triggers that come during a passage, are dropped and not queued, so they
  // cannot restart the clock.
  if (trigger == nullptr || !trigger->isActivated() || m_traveller.value() != 0) return;
  Actor* hero = resolveActorHandle(trigger->getActivator());
  if (hero == nullptr) return;
  // Set before the event goes out, so a trigger raised while the hero handles it is already
  // refused.
  m_traveller = hero->getHandle();
  m_clock = funnelTemplate().m_travelTime;
  Tav_EventScaleFunnelTrigger in;
  in.setSender(m_actor->getHandle());
  in.m_entering = 1;
  hero->onEvent(&in);
}

void Tav_ScaleFunnelComponent::update(float dt) {
  if (m_traveller.value() == 0) return;
  m_clock -= dt;
  if (m_clock <= 0.0f) letOut();
}

void Tav_ScaleFunnelComponent::letOut() {
  Actor* hero = resolveActorHandle(m_traveller);
  // Cleared before the handle is tested, so a hero who vanished on the way still frees the funnel;
  // he is not counted as a pass.
  m_traveller = ObjectHandle(0u);
  m_clock = 0.0f;
  if (hero == nullptr || m_actor == nullptr) return;
  Tav_EventScaleFunnelTrigger out;
  out.setSender(m_actor->getHandle());
  out.m_entering = 0;
  out.m_scale = m_scale;
  out.m_point = exitPoint();
  hero->onEvent(&out);
  ++m_passCount;
}

}  // namespace ORV

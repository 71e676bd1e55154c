/*
 * Keeps a fog colour and distance for an actor and tints its graphic components by their depth
 * behind the camera's plane in focus. m_useTemplate selects the source of both values: the
 * template, or the event fields once a parameter event has arrived. onOwnerLoaded() registers for
 * the events and collects the components, then update() has computeFog() write the fog amount into
 * the alpha of m_fogColor and pass that colour on. A broadcaster ignores incoming parameters and
 * sends its own when triggered or when its data is read.
 */
#include "game/level/Tav_DynamicFogComponent.h"

#include <algorithm>

#include "engine/actors/Actor.h"
#include "engine/actors/GraphicComponent.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/EventTrigger.h"
#include "engine/gameplay/LinkComponent.h"
#include "game/events/Tav_DynamicFogEvents.h"

namespace ORV {

void Tav_DynamicFogComponent_Template::serializeFields(CSerializerObject& serializer,
                                                       std::uint32_t /*flags*/) {
  serializer.serializeI32("alwaysCompute", m_alwaysCompute);
  serializer.serializeColor("color", m_color);
  serializer.serializeF32("distance", m_distance);
  serializer.serializeI32("pauseActor", m_pauseActor);
  serializer.serializeI32("broadcaster", m_broadcaster);
}

ActorComponent* Tav_DynamicFogComponent_Template::createComponent() const {
  return new Tav_DynamicFogComponent();
}

ClassId Tav_DynamicFogComponent_Template::getComponentClassId() const {
  return Tav_DynamicFogComponent::kClassId;
}

const Tav_DynamicFogComponent_Template& Tav_DynamicFogComponent::fogTemplate() const {
  static const Tav_DynamicFogComponent_Template kDefaults;
  const auto* data = dynamic_cast<const Tav_DynamicFogComponent_Template*>(m_template);
  return data != nullptr ? *data : kDefaults;
}

void Tav_DynamicFogComponent::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  ActorComponent::serializeFields(serializer, flags);
  using namespace SerializeFlags;
  if ((flags & (kCheckpoint | kDataOrSnapshot)) == 0) return;
  // The serializer call takes a signed integer while the field is unsigned, hence the copy in and
  // out.
  std::int32_t useTemplate = std::int32_t(m_useTemplate);
  serializer.serializeI32("useTemplate", useTemplate);
  m_useTemplate = std::uint32_t(useTemplate);
  // Tested after the flag has been through the serializer, so on reading it is the stored flag
  // that decides whether the event values follow.
  if (m_useTemplate == 0) {
    serializer.serializeColor("eventColor", m_eventColor);
    serializer.serializeF32("eventDistance", m_eventDistance);
  }
  // values read from data take effect at once
  if ((flags & kData) != 0 && m_actor != nullptr) {
    takeActiveColor();
    // Until onOwnerLoaded() has filled m_tinted, this changes m_fogColor at most and tints
    // nothing.
    computeFog();
    if (fogTemplate().m_broadcaster != 0) sendParameters();
  }
}

void Tav_DynamicFogComponent::onOwnerLoaded(LoadMode /*mode*/) {
  if (m_actor == nullptr) return;
  m_actor->registerEventListener(Tav_EventDynamicFogParamSet::kClassId, this);
  m_actor->registerEventListener(Tav_EventDynamicFogParamQuery::kClassId, this);
  if (fogTemplate().m_broadcaster != 0) m_actor->registerEventListener(EventTrigger::kClassId, this);
  // Cleared first so that a repeated load does not list a component twice. The list is a snapshot:
  // a graphic component added afterwards is not tinted until this runs again.
  m_tinted.clear();
  for (ActorComponent* component : m_actor->getComponents()) {
    if (auto* graphic = dynamic_cast<GraphicComponent*>(component)) m_tinted.push_back(graphic);
  }
  takeActiveColor();
}

void Tav_DynamicFogComponent::takeActiveColor() {
  const ColorRGBA& source = m_useTemplate != 0 ? fogTemplate().m_color : m_eventColor;
  m_fogColor = source;
}

// Packs the source colour and not m_fogColor, whose alpha computeFog() overwrites with the fog
// amount. A receiver thus gets the configured alpha, not one that depends on this actor's depth.
std::uint32_t Tav_DynamicFogComponent::getPackedColor() const {
  return packFogColor(m_useTemplate != 0 ? fogTemplate().m_color : m_eventColor);
}

float Tav_DynamicFogComponent::getDistance() const {
  return m_useTemplate != 0 ? fogTemplate().m_distance : m_eventDistance;
}

void Tav_DynamicFogComponent::onEvent(Event* event) {
  if (event == nullptr) return;
  const bool broadcaster = fogTemplate().m_broadcaster != 0;
  if (event->isKindOf(Tav_EventDynamicFogParamSet::kClassId)) {
    // Without a link component, sendParameters() addresses the broadcaster's own actor, so its own
    // event can come back here. Ignoring it keeps the broadcaster on its configured values.
    if (broadcaster) return;
    const auto& set = static_cast<const Tav_EventDynamicFogParamSet&>(*event);
    // From here on computeFog() no longer depends on the template's alwaysCompute, since that is
    // checked only while the template's values are in use.
    m_useTemplate = 0;
    m_eventColor = fogColorFromPacked(set.m_color);
    m_fogColor = m_eventColor;
    m_eventDistance = set.m_distance;
  } else if (event->isKindOf(Tav_EventDynamicFogParamQuery::kClassId)) {
    auto& query = static_cast<Tav_EventDynamicFogParamQuery&>(*event);
    query.m_color = getPackedColor();
    query.m_distance = getDistance();
    query.m_answered = 1;
  } else if (broadcaster && event->isKindOf(EventTrigger::kClassId)) {
    sendParameters();
  }
}

void Tav_DynamicFogComponent::sendParameters() {
  if (m_actor == nullptr) return;
  Tav_EventDynamicFogParamSet set;
  set.setSender(m_actor->getHandle());
  set.m_color = getPackedColor();
  set.m_distance = getDistance();
  if (auto* links = dynamic_cast<LinkComponent*>(m_actor->getLinkComponent())) {
    links->sendEventToChildren(&set, false);
  } else {
    m_actor->onEvent(&set);
  }
}

void Tav_DynamicFogComponent::update(float /*dt*/) {
  // The fog for this update is still computed after the pause call, so an actor that pauses itself
  // gets its colour first.
  if (fogTemplate().m_pauseActor != 0 && m_actor != nullptr) m_actor->pause();
  computeFog();
}

float Tav_DynamicFogComponent::fogAmount(float depthBehind, float distance) {
  if (distance == 0.0f) return 0.0f;
  const float x = std::max(depthBehind, 0.0f);
  // With a distance of 30, a depth of 15 gives 0.5, 45 is capped to 1 and -5 has been raised to 0.
  // The zero check above prevents a division by zero.
  return std::min(x, distance) / distance;
}

void Tav_DynamicFogComponent::computeFog() {
  const float distance = getDistance();
  // A distance of 0 switches the tinting off: the components are not touched and keep the colour
  // they had.
  if (distance == 0.0f) return;
  if (m_useTemplate != 0 && fogTemplate().m_alwaysCompute == 0) return;
  const CameraControllerManager* director = CameraControllerManager::instance();
  if (director == nullptr || m_actor == nullptr) return;
  // the plane in focus lies the camera's depth in front of the camera
  const float focus = director->getPosition().z - director->getDepth();
  // With the camera at z 20 and a depth of 12, the plane in focus is at 8. An actor at z -7 lies
  // 15 behind it, which is half fog at distance 30.
  m_fogColor.a = fogAmount(focus - m_actor->getPos().z, distance);
  for (GraphicComponent* graphic : m_tinted) graphic->setPrimaryColor(m_fogColor);
}

}  // namespace ORV

/*
 * Stores the physics events' single fields after the Event part, and builds the special float used
 * by EventForceStickOnEdge.
 */
#include "engine/events/PhysicsEvents.h"

#include <bit>

namespace ORV {

// All bits set is a NaN in IEEE 754, which compares unequal even to itself, so == cannot detect
// it; test the bits or use std::isnan.
float EventForceStickOnEdge::allBitsSetFloat() { return std::bit_cast<float>(0xFFFFFFFFu); }

void EventStickOnPolyline::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("stuck", m_stuck);
}

void EventAddForce::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeVector2("force", m_force);
}

void EventSetSpeed::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeVector2("speed", m_speed);
}

void EventPushForce::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeVector2("force", m_force);
}

void EventDisableCollision::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeI32("disable", m_disable);
}

}  // namespace ORV

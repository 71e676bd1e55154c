/*
 * Stores one Vell's throw after the base event's fields: the velocity, the time to advance it, the
 * hand-over flag and the gravity angle.
 */
#include "game/events/Tav_EventVellEjection.h"

namespace ORV {

void Tav_EventVellEjection::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  Event::serializeFields(serializer, flags);
  serializer.serializeVector2("velocity", m_velocity);
  serializer.serializeF32("ejectionTime", m_ejectionTimeSec);
  serializer.serializeI32("giveToReceiver", m_giveToReceiver);
  serializer.serializeAngle("gravityAngle", m_gravityAngleRad);
}

}  // namespace ORV

/*
 * Stores a bounce stim's fields after those of its base, and leaves the choice between radial and
 * fixed direction to the helper that punches use too.
 */
#include "game/events/BounceStim.h"

#include "game/events/Tav_StimDirection.h"

namespace ORV {

void BounceStim::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  EventStim::serializeFields(serializer, flags);
  // No labels are listed, so the type is stored as a plain number.
  serializer.serializeEnumBegin("bounceType", m_bounceType);
  serializer.serializeEnumEnd();
  serializer.serializeVector2("direction", m_direction);
  serializer.serializeI32("radialDirection", m_radialDirection);
  serializer.serializeF32("factor", m_factor);
}

Vector2 BounceStim::getDirectionFor(Vector2 receiverPosition) const {
  return stimDirectionSeenBy(m_radialDirection != 0, m_direction, m_position, receiverPosition);
}

}  // namespace ORV

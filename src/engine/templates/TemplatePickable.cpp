/*
 * Passes the three fields in stream order; reordering the calls would misread template files
 * already written.
 */
#include "engine/templates/TemplatePickable.h"

namespace ORV {

void TemplatePickable::serializeFields(CSerializerObject& serializer, std::uint32_t /*flags*/) {
  serializer.serializeAngle("defaultAngle", m_defaultAngleRad);
  serializer.serializeVector2("defaultScale", m_defaultScale);
  serializer.serializeU32("pickableWord", m_pickableWord);
}

}  // namespace ORV

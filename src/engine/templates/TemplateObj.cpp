/*
 * Wraps a template's fields in a group; without that group no field is touched.
 */
#include "engine/templates/TemplateObj.h"

namespace ORV {

void TemplateObjBase::serialize(CSerializerObject& serializer, std::uint32_t flags) {
  if (!serializer.openGroup("TemplateObj")) return;
  serializeFields(serializer, flags);
  serializer.closeGroup();
}

}  // namespace ORV

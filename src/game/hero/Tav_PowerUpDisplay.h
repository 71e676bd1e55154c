#pragma once
// Tav_PowerUpDisplay_Template: the data of a power-up display, a small object
// the hero's controller owns that shows one power-up in the world. The base
// holds the id of the power-up shown: a flag or a slot of the power-up
// manager. The display templates are embedded in the hero's template (never
// created by class id).
//
// Template stream (big-endian): powerUpId NameId.

#include <cstdint>

#include "engine/core/NameId.h"
#include "engine/templates/TemplateObj.h"

namespace ORV {

class Tav_PowerUpDisplay_Template : public TemplateObjBase {
  ORV_DECLARE_CLASS(Tav_PowerUpDisplay_Template, TemplateObjBase)
  ORV_DECLARE_CREATABLE(Tav_PowerUpDisplay_Template)

 public:
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;

  /// The power-up manager's flag or slot shown.
  NameId m_powerUpId;
};

}  // namespace ORV

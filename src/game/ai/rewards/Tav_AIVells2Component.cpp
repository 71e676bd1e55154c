/*
 * Creates the collectible's component from its template and adds the collected count to the fixed
 * AI's stream, under the checkpoint flag only, so other streams keep the base layout.
 */
#include "game/ai/rewards/Tav_AIVells2Component.h"

#include "engine/core/CSerializerObject.h"

namespace ORV {

ActorComponent* Tav_AIVells2Component_Template::createComponent() const {
  return new Tav_AIVells2Component();
}

ClassId Tav_AIVells2Component_Template::getComponentClassId() const {
  return Tav_AIVells2Component::kClassId;
}

void Tav_AIVells2Component::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  Tav_FixedAIComponent::serializeFields(s, flags);
  if ((flags & SerializeFlags::kCheckpoint) != 0) s.serializeU32("collected", m_collected);
}

}  // namespace ORV

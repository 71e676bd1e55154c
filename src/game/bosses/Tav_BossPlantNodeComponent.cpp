/*
 * Loads a path node's data and finds the links of its actor. The link pointer stays null until
 * onOwnerLoaded has run, and remains null when the actor has no such component, so callers check
 * it.
 */
#include "game/bosses/Tav_BossPlantNodeComponent.h"

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/gameplay/LinkComponent.h"

namespace ORV {

void Tav_BossPlantNodeComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  s.serializeNameId("nodeAnim", m_nodeAnim);
  s.serializeF32("nodeAnimRate", m_nodeAnimRate);
  s.serializeVector2("step", m_step);
  // closeGroup pairs only with an openGroup that succeeded.
  if (s.openGroup("reachedEvent")) {
    m_reachedEvent.serialize(s, flags);
    s.closeGroup();
  }
}

ActorComponent* Tav_BossPlantNodeComponent_Template::createComponent() const {
  return new Tav_BossPlantNodeComponent();
}

ClassId Tav_BossPlantNodeComponent_Template::getComponentClassId() const {
  return Tav_BossPlantNodeComponent::kClassId;
}

void Tav_BossPlantNodeComponent::onOwnerLoaded(LoadMode /*mode*/) {
  m_link = m_actor != nullptr ? dynamic_cast<LinkComponent*>(m_actor->getLinkComponent()) : nullptr;
}

// Null without a template or with one of another class.
const Tav_BossPlantNodeComponent_Template* Tav_BossPlantNodeComponent::nodeTemplate() const {
  return dynamic_cast<const Tav_BossPlantNodeComponent_Template*>(m_template);
}

}  // namespace ORV

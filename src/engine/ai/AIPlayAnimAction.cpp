#include "engine/ai/AIPlayAnimAction.h"

#include "engine/animation/AnimLightComponent.h"
#include "engine/core/CSerializerObject.h"

namespace ORV {

void AIPlayAnimAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

AIAction* AIPlayAnimAction_Template::createAction() const { return new AIPlayAnimAction(); }

void AIPlayAnimAction::update(float dt) {
  AIAction::update(dt);
  // a looping animation never ends the action by itself; the end marker still does
  if (m_animLight != nullptr && !m_animLight->isAnyAnimLooping() && isAnimationFinished()) reportDone();
}

}  // namespace ORV

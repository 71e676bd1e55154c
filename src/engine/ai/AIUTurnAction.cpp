#include "engine/ai/AIUTurnAction.h"

#include "engine/core/CSerializerObject.h"

namespace ORV {

AIUTurnAction_Template::AIUTurnAction_Template() { m_animation = NameId(0xc2fa619du); }

void AIUTurnAction_Template::serialize(CSerializerObject& s, std::uint32_t flags) {
  if (!s.openGroup(kClassName)) return;
  serializeFields(s, flags);
  s.closeGroup();
}

AIAction* AIUTurnAction_Template::createAction() const { return new AIUTurnAction(); }

void AIUTurnAction::activate() {
  AIAction::activate();
  m_firstUpdate = 1;
}

void AIUTurnAction::update(float /*dt*/) {
  // the animation request is applied at the next animation update: judge from the second frame
  if (m_firstUpdate != 0) {
    m_firstUpdate = 0;
    return;
  }
  if (m_template == nullptr || !m_template->m_animation.isValid() || isAnimationFinished()) reportDone();
}

}  // namespace ORV

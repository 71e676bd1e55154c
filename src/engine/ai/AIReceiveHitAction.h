#pragma once
// AIReceiveHitAction: base of the actions that play a hit reaction. A
// receive-hit behaviour keeps only actions of this kind for its reactions;
// game actions add what they take from the hit. The template is the base of
// their templates.

#include "engine/ai/AIAction.h"

namespace ORV {

class AIReceiveHitAction_Template : public AIAction_Template {
  ORV_DECLARE_CLASS(AIReceiveHitAction_Template, AIAction_Template)
};

class AIReceiveHitAction : public AIAction {
  ORV_DECLARE_CLASS(AIReceiveHitAction, AIAction)
  ORV_DECLARE_CREATABLE(AIReceiveHitAction)
};

}  // namespace ORV

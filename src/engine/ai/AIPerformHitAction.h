#pragma once
// AIPerformHitAction: base of the actions with which an AI attacks. It tells
// itself apart from other actions by isPerformHitAction; game actions add the
// hit they deal.

#include "engine/ai/AIAction.h"

namespace ORV {

class AIPerformHitAction : public AIAction {
  ORV_DECLARE_CLASS(AIPerformHitAction, AIAction)
  ORV_DECLARE_CREATABLE(AIPerformHitAction)

 public:
  virtual bool isPerformHitAction() const { return true; }
};

}  // namespace ORV

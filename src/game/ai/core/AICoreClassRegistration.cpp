/*
 * Puts the AI classes that data can name into the factory maps it is given, so that loading can
 * create them. Components go in through a helper that takes the whole set of maps, while behaviour
 * and action templates go straight into one map each, tested for null first.
 */
#include "game/ai/core/AICoreClassRegistration.h"

#include "engine/core/ClassFactory.h"
#include "game/ai/core/Tav_AIDeathBehavior.h"
#include "game/ai/core/Tav_AIExplodeAction.h"
#include "game/ai/core/Tav_AIHitWallBehavior.h"
#include "game/ai/core/Tav_AILookatBehavior.h"
#include "game/ai/core/Tav_AIMoveActions.h"
#include "game/ai/core/Tav_AIPerformHitAction.h"
#include "game/ai/core/Tav_AIReceiveHitAction.h"
#include "game/ai/core/Tav_AIReceiveHitBehavior.h"
#include "game/ai/core/Tav_AISleepBehavior.h"
#include "game/ai/core/Tav_AvoidanceComponent.h"
#include "game/ai/core/Tav_AvoidanceSteeringComponent.h"
#include "game/ai/core/Tav_FixedAIComponent.h"
#include "game/ai/core/Tav_SimpleAIComponent.h"

namespace ORV {

void registerAICoreClasses(const EngineFactoryMaps& maps) {
  // Each component is registered together with its template class, so a new component here needs
  // both types.
  registerComponentClasses<Tav_AvoidanceComponent, Tav_AvoidanceComponent_Template>(maps);
  registerComponentClasses<Tav_AvoidanceSteeringComponent, Tav_AvoidanceSteeringComponent_Template>(maps);
  registerComponentClasses<Tav_FixedAIComponent, Tav_FixedAIComponent_Template>(maps);
  registerComponentClasses<Tav_SimpleAIComponent, Tav_SimpleAIComponent_Template>(maps);
  // A null map skips only the behaviours; the actions below are still registered.
  if (ClassFactoryMap* behaviors = maps.aiBehaviorTemplates) {
    registerClass<Tav_AISleepBehavior_Template>(*behaviors);
    registerClass<Tav_AIReceiveHitBehavior_Template>(*behaviors);
    registerClass<Tav_AIDeathBehavior_Template>(*behaviors);
    registerClass<Tav_AIHitWallBehavior_Template>(*behaviors);
    registerClass<Tav_AILookatBehavior_Template>(*behaviors);
  }
  // Actions have a map apart from the behaviours, so a new action template belongs in this block.
  if (ClassFactoryMap* actions = maps.aiActionTemplates) {
    registerClass<Tav_AIPerformHitPunchAction_Template>(*actions);
    registerClass<Tav_AIPerformHitPolylinePunchAction_Template>(*actions);
    registerClass<Tav_AIReceiveCameraEjectHitAction_Template>(*actions);
    registerClass<Tav_AIReceiveHitAction_Template>(*actions);
    registerClass<Tav_AIExplodeAction_Template>(*actions);
    registerClass<Tav_AIBlowOffAction_Template>(*actions);
    registerClass<Tav_AIFlyIdleAction_Template>(*actions);
    registerClass<Tav_AIFollowBezierCurveAction_Template>(*actions);
  }
}

}  // namespace ORV

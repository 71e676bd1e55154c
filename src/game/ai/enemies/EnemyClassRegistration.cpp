/*
 * Fills the engine's factory maps with the enemy classes so that objects named in data can be
 * created. Components are registered as a pair of live class and template, with all the maps at
 * hand, while behaviours and actions go into one map each. A class left out here is not added to
 * the maps by this function.
 */
#include "game/ai/enemies/EnemyClassRegistration.h"

#include "engine/core/ClassFactory.h"
#include "game/ai/enemies/Tav_AIBubbleDeathBehavior.h"
#include "game/ai/enemies/Tav_AICindrelStaticBehavior.h"
#include "game/ai/enemies/Tav_AICrumblerStaticBehavior.h"
#include "game/ai/enemies/Tav_AICrumblerWindBehavior.h"
#include "game/ai/enemies/Tav_AIGroundReceiveHitActions.h"
#include "game/ai/enemies/Tav_AIShooterFlyingBombBehavior.h"
#include "game/ai/enemies/Tav_AIZibberBehaviors.h"
#include "game/ai/enemies/Tav_CrumblerAIComponent2.h"
#include "game/ai/enemies/Tav_CrumblerHatAIComponent.h"
#include "game/ai/enemies/Tav_GroundEnemyAIComponent.h"
#include "game/ai/enemies/Tav_MultiPiecesActorAIComponent.h"
#include "game/ai/enemies/Tav_ZibberAIComponent.h"

namespace ORV {

void registerEnemyClasses(const EngineFactoryMaps& maps) {
  registerComponentClasses<Tav_GroundEnemyAIComponent, Tav_GroundEnemyAIComponent_Template>(maps);
  registerComponentClasses<Tav_CrumblerAIComponent2, Tav_CrumblerAIComponent2_Template>(maps);
  registerComponentClasses<Tav_CrumblerHatAIComponent, Tav_CrumblerHatAIComponent_Template>(maps);
  registerComponentClasses<Tav_ZibberAIComponent, Tav_ZibberAIComponent_Template>(maps);
  registerComponentClasses<Tav_MultiPiecesActorAIComponent, Tav_MultiPiecesActorAIComponent_Template>(maps);
  registerComponentClasses<Tav_ShooterPirateShipAIComponent, Tav_ShooterPirateShipAIComponent_Template>(maps);
  // Just the template class is registered for a behaviour: the live object comes from the template
  // itself, as in Tav_AIBubbleDeathBehavior_Template::createBehavior.
  if (ClassFactoryMap* behaviors = maps.aiBehaviorTemplates) {
    registerClass<Tav_AICindrelStaticBehavior_Template>(*behaviors);
    registerClass<Tav_AICrumblerStaticBehavior_Template>(*behaviors);
    registerClass<Tav_AICrumblerWindBehavior_Template>(*behaviors);
    registerClass<Tav_AIZibberRoamingBehavior_Template>(*behaviors);
    registerClass<Tav_AIZibberTweenedBehavior_Template>(*behaviors);
    registerClass<Tav_AIBubbleDeathBehavior_Template>(*behaviors);
    registerClass<Tav_AIShooterFlyingBombBehavior_Template>(*behaviors);
  }
  // Tested apart from the behaviour map, so a caller may supply either one without the other.
  // These are the hit reactions of the walking enemies.
  if (ClassFactoryMap* actions = maps.aiActionTemplates) {
    registerClass<Tav_AIGround_ReceiveNormalHitAction_Template>(*actions);
    registerClass<Tav_AIGround_ReceiveUpperHitAction_Template>(*actions);
    registerClass<Tav_AIGround_ReceiveInAirHitAction_Template>(*actions);
    registerClass<Tav_AIGround_ReceiveEarthquakeHitAction_Template>(*actions);
  }
}

}  // namespace ORV

/*
 * Fills the factory maps that turn class ids found in data into AI objects. Components are
 * registered as a pair of runtime class and template, whereas behaviours and actions need only
 * their templates, since createBehavior and createAction build the runtime objects. A new template
 * class has to be added here before data can name it.
 */
#include "engine/ai/AIClassRegistration.h"

#include "engine/ai/AIBezierAction.h"
#include "engine/ai/AIDeathBehavior.h"
#include "engine/ai/AIDestroyAction.h"
#include "engine/ai/AIIdleAction.h"
#include "engine/ai/AIMoveAction.h"
#include "engine/ai/AIPlayActionsBehavior.h"
#include "engine/ai/AIPlayAnimAction.h"
#include "engine/ai/AIReceiveHitBehavior.h"
#include "engine/ai/AIReplicateParentAnimBehavior.h"
#include "engine/ai/AIRoamingBehavior.h"
#include "engine/ai/AISendEventAction.h"
#include "engine/ai/AISimplePlayAnimBehavior.h"
#include "engine/ai/AISpawnAction.h"
#include "engine/ai/AIUTurnAction.h"
#include "engine/ai/AdditionalBehaviorsComponent.h"
#include "engine/ai/GenericAIComponent.h"
#include "engine/ai/SimpleAIComponent.h"
#include "engine/ai/VirtualLinkComponent.h"

namespace ORV {

void registerAIClasses(const EngineFactoryMaps& maps) {
  registerComponentClasses<GenericAIComponent, GenericAIComponent_Template>(maps);
  registerComponentClasses<SimpleAIComponent, SimpleAIComponent_Template>(maps);
  registerComponentClasses<AdditionalBehaviorsComponent, AdditionalBehaviorsComponent_Template>(maps);
  registerComponentClasses<VirtualLinkComponent, VirtualLinkComponent_Template>(maps);
  // The behaviour and action maps are tested separately, so a caller that supplies just one of
  // them still gets that one filled.
  if (ClassFactoryMap* behaviors = maps.aiBehaviorTemplates) {
    registerClass<AISimplePlayAnimBehavior_Template>(*behaviors);
    registerClass<AIDeathBehavior_Template>(*behaviors);
    registerClass<AIRoamingBehavior_Template>(*behaviors);
    registerClass<AIPlayActionsBehavior_Template>(*behaviors);
    registerClass<AIReplicateParentAnimBehavior_Template>(*behaviors);
    registerClass<AIReceiveHitBehavior_Template>(*behaviors);
  }
  // Runtime actions such as AIBezierAction are left out on purpose of the design:
  // AIBezierAction_Template::createAction makes them with new, without a factory lookup.
  if (ClassFactoryMap* actions = maps.aiActionTemplates) {
    registerClass<AIIdleAction_Template>(*actions);
    registerClass<AIPlayAnimAction_Template>(*actions);
    registerClass<AIUTurnAction_Template>(*actions);
    registerClass<AIBezierAction_Template>(*actions);
    registerClass<AISendEventAction_Template>(*actions);
    registerClass<AISpawnAction_Template>(*actions);
    registerClass<AIDestroyAction_Template>(*actions);
    registerClass<AIMoveAction_Template>(*actions);
  }
}

}  // namespace ORV

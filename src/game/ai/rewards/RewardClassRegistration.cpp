/*
 * Fills the engine's factory maps so that reward classes named in data can be created. Each
 * component goes in as a pair, the runtime class with its template, while behaviours go in as
 * templates only, since a template's createBehavior makes the running object.
 */
#include "game/ai/rewards/RewardClassRegistration.h"

#include "engine/core/ClassFactory.h"
#include "game/ai/rewards/Tav_AIBubblePrizeBehavior.h"
#include "game/ai/rewards/Tav_AIScoreVellBehavior.h"
#include "game/ai/rewards/Tav_AIVells2Behavior.h"
#include "game/ai/rewards/Tav_AIVells2Component.h"
#include "game/ai/rewards/Tav_BreakableAIComponent.h"
#include "game/ai/rewards/Tav_RewardAIComponent.h"
#include "game/ai/rewards/Tav_ScoreVellAIComponent.h"
#include "game/ai/rewards/Tav_VellMusicManagerAIComponent.h"

namespace ORV {

void registerRewardClasses(const EngineFactoryMaps& maps) {
  registerComponentClasses<Tav_AIVells2Component, Tav_AIVells2Component_Template>(maps);
  registerComponentClasses<Tav_ScoreVellAIComponent, Tav_ScoreVellAIComponent_Template>(maps);
  registerComponentClasses<Tav_VellMusicManagerAIComponent, Tav_VellMusicManagerAIComponent_Template>(maps);
  registerComponentClasses<Tav_RewardAIComponent, Tav_RewardAIComponent_Template>(maps);
  registerComponentClasses<Tav_BreakableAIComponent, Tav_BreakableAIComponent_Template>(maps);
  // The behaviour map is dereferenced for each call below, so it has to be tested first; without
  // it these templates are skipped and the component registrations above still stand.
  if (ClassFactoryMap* behaviors = maps.aiBehaviorTemplates) {
    registerClass<Tav_AIVells2Behavior_Template>(*behaviors);
    registerClass<Tav_AIScoreVellBehavior_Template>(*behaviors);
    registerClass<Tav_AIBubblePrizeFixedBehavior_Template>(*behaviors);
    registerClass<Tav_AIBubblePrizeBehavior_Template>(*behaviors);
  }
}

}  // namespace ORV

#include "game/rules/GameClassRegistration.h"

#include "engine/core/ClassFactory.h"
#include "game/events/BounceStim.h"
#include "game/events/PunchStim.h"
#include "game/events/ScareStim.h"
#include "game/events/Tav_EventAddVell.h"
#include "game/events/Tav_EventPlayAnimState.h"
#include "game/events/Tav_EventRewardPickedUp.h"
#include "game/events/Tav_EventSetBubblePrizeRewardNumber.h"
#include "game/events/Tav_EventSpawnReward.h"
#include "game/events/Tav_EventVellEjection.h"
#include "game/events/Tav_EventVellReachesScore.h"
#include "game/events/Tav_FruitEvents.h"
#include "game/events/Tav_HUDEvents.h"
#include "game/events/Tav_HunterBirdEvents.h"
#include "game/events/Tav_RewardDataOnlyEvents.h"
#include "game/events/Tav_RewardNotificationEvents.h"
#include "game/events/Tav_VellQueryEvents.h"
#include "game/events/VacuumStim.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace ORV {

// ---- events and stims ------------------------------------------------------------------

namespace {

template <class T>
constexpr ClassFactoryEntry eventEntry() {
  return ClassFactoryEntry{&T::createInstance, &T::isClassKindOf, T::kClassId.value(), T::kClassName};
}

// Grouped as the events travel: rewards and score, stims, hero, enemies and
// bosses, shooter and waves, level flow.
constexpr ClassFactoryEntry kGameEventClasses[] = {
    // rewards, Vells, score and HUD
    eventEntry<Tav_EventSpawnRewardVell>(),
    eventEntry<Tav_EventSpawnRewardHeart>(),
    eventEntry<Tav_EventSpawnRewardTun>(),
    eventEntry<Tav_EventVellEjection>(),
    eventEntry<Tav_EventRewardPickedUp>(),
    eventEntry<Tav_EventSetPickedUp>(),
    eventEntry<Tav_EventAddVell>(),
    eventEntry<Tav_EventVellReachesScore>(),
    eventEntry<Tav_EventQueryVellStage>(),
    eventEntry<Tav_EventQueryVellCount>(),
    eventEntry<EventPickRewardNotification>(),
    eventEntry<EventHurtNotification>(),
    eventEntry<Tav_EventSetBubblePrizeRewardNumber>(),
    eventEntry<Tav_EventFruitAttachQuery>(),
    eventEntry<Tav_EventFruitDetach>(),
    eventEntry<Tav_EventHunterBirdBind>(),
    eventEntry<Tav_EventHunterBirdUnbind>(),
    eventEntry<Tav_EventReuse>(),
    eventEntry<Tav_EventSetDeathReward>(),
    eventEntry<Tav_EventMainVellDestroyed>(),
    eventEntry<Tav_EventScoreGuageAddVell>(),
    eventEntry<Tav_EventScoreSetup>(),
    eventEntry<Tav_EventShowUI>(),
    eventEntry<Tav_EventRegisterBubblePrizeHub>(),
    eventEntry<Tav_EventNotifyBubblePrizeHub>(),
    eventEntry<Tav_EventRescueFriendly>(),
    eventEntry<Tav_EventQueryIsRescued>(),
    eventEntry<Tav_EventHUDDisplayElem>(),
    eventEntry<Tav_EventHUDSetText>(),
    // stims
    eventEntry<PunchStim>(),
    eventEntry<RehitStim>(),
    eventEntry<BounceStim>(),
    eventEntry<VacuumStim>(),
    eventEntry<ScareStim>(),
    // hero movement, hanging, swinging and hero queries
    eventEntry<Tav_EventPlayAnimState>(),
};

}  // namespace

std::span<const ClassFactoryEntry> gameEventClasses() { return kGameEventClasses; }

void registerGameEvents(ClassFactoryMap& events) {
  for (const ClassFactoryEntry& entry : kGameEventClasses)
    events.findOrInsert(ClassId(entry.classId)) = entry;
}

// ---- every game class ------------------------------------------------------------------

void registerGameClasses(const EngineFactoryMaps& maps) {
  if (maps.components) registerClass<Tav_PlayerControllerComponent>(*maps.components);
  if (maps.componentTemplates)
    registerClass<Tav_PlayerControllerComponent_Template>(*maps.componentTemplates);
  if (maps.events) registerGameEvents(*maps.events);
  // every game material file is read into the game's material class
  if (maps.templateObjects) registerClass<Tav_GameMaterial_Template>(*maps.templateObjects);
}

}  // namespace ORV

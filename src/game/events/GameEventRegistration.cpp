/*
 * Turns a fixed list of event and stim types into constant factory entries and copies them into a
 * factory map, so that an event can be found by its class id and created without the caller naming
 * its C++ type. A small template builds each entry from the static members of one class, and the
 * entries form one constant array private to this source file. One public function lends out that
 * array as a view, the other writes it into a map the caller supplies. Both read the same array,
 * so a line added there reaches both.
 */
#include "game/events/GameEventRegistration.h"

#include "game/events/BounceStim.h"
#include "game/events/PunchStim.h"
#include "game/events/ScareStim.h"
#include "game/events/Tav_AIDataOnlyEvents.h"
#include "game/events/Tav_AIOrderEvents.h"
#include "game/events/Tav_BossEvents.h"
#include "game/events/Tav_BreakableEvents.h"
#include "game/events/Tav_ChildLaunchEvents.h"
#include "game/events/Tav_DoorEvents.h"
#include "game/events/Tav_DynamicFogEvents.h"
#include "game/events/Tav_EventAddSoftCollForce.h"
#include "game/events/Tav_EventAddVell.h"
#include "game/events/Tav_EventBounceToLayer.h"
#include "game/events/Tav_EventBulletLaunch.h"
#include "game/events/Tav_EventInstantKill.h"
#include "game/events/Tav_EventJumpToPos.h"
#include "game/events/Tav_EventMagnetTrigger.h"
#include "game/events/Tav_EventNodeReached.h"
#include "game/events/Tav_EventPlayAnimState.h"
#include "game/events/Tav_EventPowerUp.h"
#include "game/events/Tav_EventQueryAIData.h"
#include "game/events/Tav_EventQueryCameraLimiter.h"
#include "game/events/Tav_EventRewardPickedUp.h"
#include "game/events/Tav_EventSetBubblePrizeRewardNumber.h"
#include "game/events/Tav_EventSpawnReward.h"
#include "game/events/Tav_EventSuperPunchLaunch.h"
#include "game/events/Tav_EventTriggerBounce.h"
#include "game/events/Tav_EventVellEjection.h"
#include "game/events/Tav_EventVellReachesScore.h"
#include "game/events/Tav_FruitEvents.h"
#include "game/events/Tav_GeyserQueryEvents.h"
#include "game/events/Tav_GroundEnemyEvents.h"
#include "game/events/Tav_HUDEvents.h"
#include "game/events/Tav_HangEvents.h"
#include "game/events/Tav_HeroNoticeEvents.h"
#include "game/events/Tav_HeroQueryEvents.h"
#include "game/events/Tav_HitQueryEvents.h"
#include "game/events/Tav_HunterBirdEvents.h"
#include "game/events/Tav_LevelEndEvents.h"
#include "game/events/Tav_MoveOnPolylineFromNautilus.h"
#include "game/events/Tav_MoveToPointEvents.h"
#include "game/events/Tav_MusicScoreEvents.h"
#include "game/events/Tav_PageEvents.h"
#include "game/events/Tav_PedestalEvents.h"
#include "game/events/Tav_RewardDataOnlyEvents.h"
#include "game/events/Tav_RewardNotificationEvents.h"
#include "game/events/Tav_ScaleTriggerEvents.h"
#include "game/events/Tav_ShooterEvents.h"
#include "game/events/Tav_StargateEvents.h"
#include "game/events/Tav_StoneEvents.h"
#include "game/events/Tav_SwingEvents.h"
#include "game/events/Tav_ToothMedalEvents.h"
#include "game/events/Tav_VacuumEvents.h"
#include "game/events/Tav_VellQueryEvents.h"
#include "game/events/Tav_WaveEvents.h"
#include "game/events/Tav_WorldMapEvents.h"
#include "game/events/VacuumStim.h"

namespace ORV {

namespace {

// Builds an entry from the type alone, at compile time. The type has to be complete here, so a new
// event needs its header included above as well as its own line in the table; a forward
// declaration would not compile. T appears in no parameter, so each call must name it. Because the
// table is constexpr, the id and the name must be constants as well: a class whose kClassId was
// only worked out at start-up would stop the build.
template <class T>
constexpr ClassFactoryEntry eventEntry() {
  // The four values are matched by position, so their order has to follow ClassFactoryEntry.
  // Taking the two addresses calls nothing, and no event is created while the table is built. The
  // members are found by ordinary C++ lookup, which falls back to a base class: RehitStim derives
  // from PunchStim, and if it did not declare these four itself, its entry would still compile but
  // carry PunchStim's creator, kind test, id and name. The id is kept as its raw number, which
  // registerGameEvents wraps in a ClassId again.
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
    eventEntry<Tav_EventPowerUp>(),
    eventEntry<Tav_EventMagnetTrigger>(),
    eventEntry<Tav_EventSwingLatch>(),
    eventEntry<Tav_EventSwingDetach>(),
    eventEntry<Tav_EventHangOnCharacter>(),
    eventEntry<Tav_EventHangCoopJump>(),
    eventEntry<Tav_EventQueryHangInfo>(),
    eventEntry<Tav_EventPlayLockAnim>(),
    eventEntry<Tav_EventQueryStanceInfo>(),
    eventEntry<Tav_EventQueryIsAccrobatic>(),
    eventEntry<Tav_EventQueryPaintTrail>(),
    eventEntry<Tav_EventMoveToPoint>(),
    eventEntry<Tav_EventResetMoveToPoint>(),
    eventEntry<Tav_EventQueryReachedMoveToPoint>(),
    eventEntry<Tav_EventJumpToPos>(),
    eventEntry<Tav_EventBounceToLayer>(),
    eventEntry<Tav_EventAddSoftCollForce>(),
    eventEntry<Tav_MoveOnPolylineFromNautilus>(),
    eventEntry<Tav_EventInstantKill>(),
    eventEntry<Tav_EventPlayAnimState>(),
    eventEntry<Tav_EventHandsCaught>(),
    eventEntry<Tav_EventHandsRelease>(),
    eventEntry<Tav_EventCaughtInPipe>(),
    eventEntry<Tav_EventSnapDance>(),
    eventEntry<Tav_EventBouncePropagate>(),
    eventEntry<Tav_EventDance>(),
    eventEntry<Tav_EventRestoreDeath>(),
    eventEntry<Tav_EventScaleDoorTrigger>(),
    eventEntry<Tav_EventScaleFunnelTrigger>(),
    eventEntry<Tav_EventScaleTunnelTrigger>(),
    eventEntry<Tav_EventQueryWindTunnelInfo>(),
    eventEntry<Tav_EventQueryGeyserBehavior>(),
    eventEntry<Tav_EventQueryCanJumpFromCurrent>(),
    eventEntry<Tav_EventQueryDisableAirControlInfo>(),
    eventEntry<Tav_EventTriggerBounce>(),
    // AI orders, hits, bosses and children
    eventEntry<Tav_EventQueryCanBeAttacked>(),
    eventEntry<Tav_EventQueryIsReceivingHit>(),
    eventEntry<Tav_EventQueryHitType>(),
    eventEntry<Tav_EventAttackGranted>(),
    eventEntry<Tav_EventQueryCanMurkleify>(),
    eventEntry<Tav_EventQueryMurklificationPosition>(),
    eventEntry<Tav_EventUnmurkleify>(),
    eventEntry<Tav_EventQueryAIData>(),
    eventEntry<Tav_EventAIOrder>(),
    eventEntry<Tav_EventAIOrderProcessed>(),
    eventEntry<Tav_EventAIQueryNextOrder>(),
    eventEntry<Tav_EventNodeReached>(),
    eventEntry<Tav_EventSetInitialNode>(),
    eventEntry<Tav_EventBossSpawnActor>(),
    eventEntry<Tav_EventBossMorayNodeReached>(),
    eventEntry<Tav_EventBossMorayFireMissile>(),
    eventEntry<Tav_EventQueryHunterNode>(),
    eventEntry<Tav_EventStoneManLaunch>(),
    eventEntry<Tav_EventSetSpikyFlower>(),
    eventEntry<Tav_EventQueryChildLaunch>(),
    eventEntry<Tav_EventChildLaunch>(),
    eventEntry<Tav_EventChildLaunchAll>(),
    eventEntry<Tav_EventBulletLaunch>(),
    eventEntry<Tav_EventSuperPunchLaunch>(),
    eventEntry<Tav_EventSpawn>(),
    eventEntry<Tav_EventUturn>(),
    eventEntry<Tav_EventBreakableBreak>(),
    eventEntry<Tav_EventBreakableQuery>(),
    eventEntry<Tav_EventDynamicFogParamSet>(),
    eventEntry<Tav_EventDynamicFogParamQuery>(),
    eventEntry<Tav_EventSetNodeSelector>(),
    eventEntry<Tav_EventHunterBulletLaunched>(),
    eventEntry<Tav_EventReleaseChild>(),
    eventEntry<Tav_EventDyingStoneMan>(),
    eventEntry<Tav_EventReinitializeNPC>(),
    eventEntry<Tav_EventChestUpsideDown>(),
    // shooter, vacuum and waves
    eventEntry<Tav_EventShooterVacuumed>(),
    eventEntry<Tav_EventShooterSwallow>(),
    eventEntry<Tav_EventCanBeVacuum>(),
    eventEntry<Tav_EventQueryHasBeenVacuumed>(),
    eventEntry<Tav_EventIsInfluencedByVacuum>(),
    eventEntry<Tav_EventHasBeenVacuumed>(),
    eventEntry<Tav_EventShooterVacuumBhvChangeState>(),
    eventEntry<Tav_EventShooterVacuumReleased>(),
    eventEntry<Tav_EventShooterEjectActor>(),
    eventEntry<Tav_EventShooterInvulnerableActor>(),
    eventEntry<Tav_EventShooterSpawnerDataSet>(),
    eventEntry<Tav_EventShooterBossDataSet>(),
    eventEntry<Tav_EventShooterCamera_TransitionNotify>(),
    eventEntry<Tav_EventShooterLandingRequested>(),
    eventEntry<Tav_EventWaveGeneratorNotification>(),
    eventEntry<Tav_EventSpawnWave>(),
    // doors, pages, stones, pedestals, world map, teeth, medals and level end
    eventEntry<Tav_DoorTeleport>(),
    eventEntry<Tav_EventTriggerEnterDoor>(),
    eventEntry<Tav_EventTeleportUsed>(),
    eventEntry<Tav_EventQueryDoorData>(),
    eventEntry<Tav_EventChangePage>(),
    eventEntry<Tav_EventTriggerChangePage>(),
    eventEntry<Tav_EventChangePageQueryPoints>(),
    eventEntry<Tav_EventTriggerStargate>(),
    eventEntry<Tav_EventStargateStageFinished>(),
    eventEntry<Tav_EventQueryIsInPedestal>(),
    eventEntry<Tav_EventCheckPedestalSupport>(),
    eventEntry<Tav_EventQueryPedestalInfo>(),
    eventEntry<Tav_EventReleasePedestal>(),
    eventEntry<Tav_EventCanDanceOnStone>(),
    eventEntry<Tav_EventQueryEmptyStone>(),
    eventEntry<Tav_EventStoneActivationFinished>(),
    eventEntry<Tav_EventActivateStone>(),
    eventEntry<Tav_EventQueryCanActivateStone>(),
    eventEntry<Tav_EventGoToWorldMap>(),
    eventEntry<Tav_EventWorldMapUnlock>(),
    eventEntry<Tav_EventWMOpenPaths>(),
    eventEntry<Tav_EventFetchWMOpenPaths>(),
    eventEntry<Tav_EventWMDisplayWorldRecap>(),
    eventEntry<Tav_EventTakeTooth>(),
    eventEntry<Tav_EventReturnTeeth>(),
    eventEntry<Tav_EventShowZappetToothScore>(),
    eventEntry<Tav_EventFetchZappetToothScoreInfos>(),
    eventEntry<Tav_EventShowZappetMedal>(),
    eventEntry<Tav_EventMedalCinematicEnded>(),
    eventEntry<Tav_EventMedalNonCinematicEnded>(),
    eventEntry<Tav_EventEndSequence>(),
    eventEntry<Tav_EventFxScreen>(),
    eventEntry<Tav_EventTriggerVictory>(),
    eventEntry<Tav_EventTriggerStartTimeAttack>(),
    eventEntry<Tav_MusicScoreOpenEvent>(),
    eventEntry<Tav_MusicScoreCloseEvent>(),
    eventEntry<Tav_EventQueryOpen>(),
    eventEntry<Tav_EventQueryCameraLimiter>(),
};

}  // namespace

// Lends a view of the table: no entry is copied and the caller has nothing to free. The array has
// static storage and is initialised at compile time, so the span stays valid for the whole run and
// can be read even from start-up code in another source file. Its length comes from the array's
// type and follows when a line is added or removed. Entries come in the order they are written in
// the table, with no sorting by id, so finding one here means walking the span.
std::span<const ClassFactoryEntry> gameEventClasses() { return kGameEventClasses; }

// Has to run before anything looks for these events in the map. It only adds or overwrites:
// entries held under other ids stay, so the same map can also take classes from elsewhere. Calling
// it twice ends in the same state. For BounceStim, the first call makes a slot under its id and
// fills it, and the second finds that slot and writes the same entry. A different entry already
// held under one of these ids is replaced without notice.
void registerGameEvents(ClassFactoryMap& events) {
  // The key is taken from the entry itself, so a slot's key and the id inside it cannot disagree.
  // This relies on ids being unique across the table. If two classes shared one, say the third and
  // the tenth line, the tenth would overwrite the third, and that id would from then on create the
  // tenth's event, with no error raised. With unique ids the order of the lines has no effect on
  // what the map ends up holding.
  for (const ClassFactoryEntry& entry : kGameEventClasses)
    events.findOrInsert(ClassId(entry.classId)) = entry;
}

}  // namespace ORV

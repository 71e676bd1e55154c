/*
 * Enters the game's classes into the factory maps that the caller hands over, so that objects can
 * be made from a class id. Events go through a constant table, built at compile time from the
 * statics of the event classes, which can also be read as a span without filling a map. The other
 * classes are named one by one in a block per map: components, component templates, AI behavior
 * templates, AI action templates and template objects, plus a single animation tree node. The
 * engine's classes go in first; after that, a null map pointer skips its block.
 */
#include "game/rules/GameClassRegistration.h"

#include "engine/animation/tree/AnimNodeSwing.h"
#include "engine/core/ClassFactory.h"
#include "engine/runtime/EngineClassRegistration.h"
#include "game/ai/core/Tav_AIDeathBehavior.h"
#include "game/ai/core/Tav_AIExplodeAction.h"
#include "game/ai/core/Tav_AIHitWallBehavior.h"
#include "game/ai/core/Tav_AILookatBehavior.h"
#include "game/ai/core/Tav_AIMoveActions.h"
#include "game/ai/core/Tav_AIPerformHitAction.h"
#include "game/ai/core/Tav_AIReceiveHitAction.h"
#include "game/ai/core/Tav_AIReceiveHitBehavior.h"
#include "game/ai/core/Tav_AISleepBehavior.h"
#include "game/ai/enemies/Tav_AIBubbleDeathBehavior.h"
#include "game/ai/enemies/Tav_AICindrelStaticBehavior.h"
#include "game/ai/enemies/Tav_AICrumblerStaticBehavior.h"
#include "game/ai/enemies/Tav_AICrumblerWindBehavior.h"
#include "game/ai/enemies/Tav_AIGroundReceiveHitActions.h"
#include "game/ai/enemies/Tav_AIZibberBehaviors.h"
#include "game/ai/rewards/Tav_AIBubblePrizeBehavior.h"
#include "game/ai/rewards/Tav_AIScoreVellBehavior.h"
#include "game/ai/rewards/Tav_AIVells2Behavior.h"
#include "game/ai/rewards/Tav_AIVells2Component.h"
// flying bomb, Bezier tree, multi-piece actors
#include "game/ai/bosses/Tav_BossPlantAIComponent.h"
#include "game/ai/bosses/Tav_BossPlantNodeComponent.h"
#include "game/ai/core/Tav_AvoidanceComponent.h"
#include "game/ai/core/Tav_FixedAIComponent.h"
#include "game/ai/core/Tav_SimpleAIComponent.h"
#include "game/ai/enemies/Tav_AIShooterFlyingBombBehavior.h"
#include "game/ai/enemies/Tav_CrumblerAIComponent2.h"
#include "game/ai/enemies/Tav_CrumblerHatAIComponent.h"
#include "game/ai/enemies/Tav_GroundEnemyAIComponent.h"
#include "game/ai/enemies/Tav_ZibberAIComponent.h"
#include "game/ai/projectiles/Tav_BulletAIComponent.h"
#include "game/ai/projectiles/Tav_BulletLauncherComponent.h"
#include "game/ai/projectiles/Tav_SeekingBulletAIComponent.h"
#include "game/ai/rewards/Tav_BreakableAIComponent.h"
#include "game/ai/rewards/Tav_MultiPiecesActorAIComponent.h"
#include "game/ai/rewards/Tav_RewardAIComponent.h"
#include "game/ai/rewards/Tav_ScoreVellAIComponent.h"
#include "game/ai/rewards/Tav_VellMusicManagerAIComponent.h"
#include "game/camera/Tav_BossCameraComponent.h"
#include "game/camera/Tav_CameraLimiterComponent.h"
#include "game/camera/Tav_PlatformerCameraComponent.h"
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
#include "game/hero/Tav_BasicPlayerControllerComponent.h"
#include "game/hero/Tav_CharacterDebuggerComponent.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/level/Tav_BezierTreeAIComponent.h"
#include "game/level/Tav_ChildLaunchComponent.h"
#include "game/level/Tav_DynamicFogComponent.h"
#include "game/level/Tav_EyeAnimationComponent.h"
#include "game/level/Tav_FirePatchAIComponent.h"
#include "game/level/Tav_FluidFallAIComponent.h"
#include "game/level/Tav_GeyserPlatformAIComponent.h"
#include "game/level/Tav_HangRingComponent.h"
#include "game/level/Tav_PlatformAIComponent.h"
#include "game/level/Tav_PlatformTreeComponent.h"
#include "game/level/Tav_PushBlockComponent.h"
#include "game/level/Tav_ScreenSideTrajectoryFollowerComponent.h"
#include "game/level/Tav_SkullCoinComponent.h"
#include "game/level/Tav_SpikyPlatformAIComponent.h"
#include "game/level/Tav_StimComponent.h"
#include "game/level/Tav_SwingComponent.h"
#include "game/level/Tav_SwingRopeComponent.h"
#include "game/level/Tav_TriggerBounceComponent.h"
#include "game/rules/KVD_Config_Template.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace ORV {

// ---- events and stims ------------------------------------------------------------------

namespace {

// Builds the factory entry of one event class from the class's own statics, so its id and name are
// not typed a second time here. T appears in no parameter and must be written out at the call.
// Being constexpr, the function lets the whole table be a compile-time constant: no start-up code
// has to run before the table can be read, and an event class that lacks one of the four statics
// stops the build instead of failing when the event is first created.
template <class T>
constexpr ClassFactoryEntry eventEntry() {
  // The values are matched to the fields of ClassFactoryEntry by position: creator, kind test, id,
  // name. The two functions are stored by address, so no event is made here. The id is kept as the
  // plain value that value() returns; registerGameEvents wraps it in a ClassId again to get the
  // map key.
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

// The span points straight at the constant table, copies nothing and carries its length, so it
// stays valid for the whole run and grows by itself when a line is added to the table. The table
// has internal linkage, so other source files read it through this function. Entries come in table
// order; a caller that wants one by id has to search, or use a filled map.
std::span<const ClassFactoryEntry> gameEventClasses() { return kGameEventClasses; }

// Copies the table into a map keyed by class id. It takes a reference and so cannot be told to
// skip: the caller checks for null first, as registerGameClasses does. It can also be called on
// its own, to add the game's events to a map without running the engine's registration.
void registerGameEvents(ClassFactoryMap& events) {
  // The entry is assigned whether or not the id was there before, so the last writer wins. A
  // second run over the same map writes the same values again, while two classes in the table with
  // equal ids would leave only the later one in the map. For the first line of the table, the
  // value of Tav_EventSpawnRewardVell::kClassId becomes the key and its four-part entry the value.
  for (const ClassFactoryEntry& entry : kGameEventClasses)
    events.findOrInsert(ClassId(entry.classId)) = entry;
}

// ---- every game class ------------------------------------------------------------------

void registerGameClasses(const EngineFactoryMaps& maps) {
  // The engine's classes go into the same set of maps before the game's. For events the order
  // matters if two ids are equal: registerGameEvents overwrites what it finds, so the game's entry
  // would replace the engine's. With this call moved to the end, the result would depend on how
  // the engine registers. A caller of this function need not register the engine's classes itself.
  registerEngineClasses(maps);
  // The parameter is const, but its members are pointers, so the maps behind them can still be
  // filled; this function neither creates nor deletes them. A null pointer passes over the block
  // without an error, and none of its classes is entered. The blocks do not read each other's
  // maps, so their order among themselves carries no meaning.
  if (ClassFactoryMap* components = maps.components) {
    // Every class in this block has a partner with the suffix _Template in the componentTemplates
    // block below, so a new component needs two lines, one in each. Nothing at compile time checks
    // the pairing: with one of the two left out, this file still builds.
    registerClass<Tav_PlayerControllerComponent>(*components);
    registerClass<Tav_CharacterDebuggerComponent>(*components);
    // the hero controller's base is a component of its own, for actors driven without the hero's states
    registerClass<Tav_BasicPlayerControllerComponent>(*components);
    // Registration only makes the class known to the factory. Its link to the rest of the
    // avoidance code comes later, when an activated component asks AvoidanceManager for the record
    // of its actor's handle. The manager therefore has to exist before such an actor is activated,
    // but not before this line runs.
    registerClass<Tav_AvoidanceComponent>(*components);
    registerClass<Tav_FixedAIComponent>(*components);
    registerClass<Tav_GroundEnemyAIComponent>(*components);
    registerClass<Tav_SimpleAIComponent>(*components);
    registerClass<Tav_PlatformerCameraComponent>(*components);
    registerClass<Tav_CameraLimiterComponent>(*components);
    registerClass<Tav_BossCameraComponent>(*components);
    registerClass<Tav_DynamicFogComponent>(*components);
    registerClass<Tav_EyeAnimationComponent>(*components);
    registerClass<Tav_ChildLaunchComponent>(*components);
    // No include above carries this class's name; the declaration comes in with a header named
    // after something else, as it does for Tav_ShooterPirateShipAIComponent further down. An
    // include whose own name is not used in this file may therefore still be needed, so try a
    // build before removing one.
    registerClass<Tav_BubblePrizePlatformComponent>(*components);
    registerClass<Tav_SkullCoinComponent>(*components);
    registerClass<Tav_SwingComponent>(*components);
    registerClass<Tav_PushBlockComponent>(*components);
    registerClass<Tav_HangRingComponent>(*components);
    // hazards
    registerClass<Tav_FirePatchAIComponent>(*components);
    registerClass<Tav_FluidFallAIComponent>(*components);
    registerClass<Tav_GeyserPlatformAIComponent>(*components);
    registerClass<Tav_StimComponent>(*components);
    registerClass<Tav_ScreenSideTrajectoryFollowerComponent>(*components);
    registerClass<Tav_AIVells2Component>(*components);
    registerClass<Tav_ScoreVellAIComponent>(*components);
    registerClass<Tav_VellMusicManagerAIComponent>(*components);
    registerClass<Tav_BulletAIComponent>(*components);
    registerClass<Tav_SeekingBulletAIComponent>(*components);
    registerClass<Tav_BulletLauncherComponent>(*components);
    registerClass<Tav_CrumblerAIComponent2>(*components);
    registerClass<Tav_CrumblerHatAIComponent>(*components);
    registerClass<Tav_ZibberAIComponent>(*components);
    registerClass<Tav_RewardAIComponent>(*components);
    registerClass<Tav_BreakableAIComponent>(*components);
    // flying bomb, Bezier tree, multi-piece actors
    registerClass<Tav_BezierTreeAIComponent>(*components);
    registerClass<Tav_MultiPiecesActorAIComponent>(*components);
    registerClass<Tav_ShooterPirateShipAIComponent>(*components);
    // bounce triggers, platforms, platform trees and swing ropes
    registerClass<Tav_TriggerBounceComponent>(*components);
    // A platform can sit on the same actor as a bounce trigger and wait for its animation, yet the
    // two are entered as independent classes: neither registration brings in the other, and such
    // an actor needs both.
    registerClass<Tav_PlatformAIComponent>(*components);
    registerClass<Tav_SpikyPlatformAIComponent>(*components);
    registerClass<Tav_PlatformTreeComponent>(*components);
    registerClass<Tav_SwingRopeComponent>(*components);
    // the boss plant
    registerClass<Tav_BossPlantAIComponent>(*components);
    registerClass<Tav_BossPlantNodeComponent>(*components);
  }
  // The null check belongs here because registerGameEvents takes a reference, and dereferencing a
  // null pointer to make one would be undefined behavior. Events are the one group taken from a
  // table, so a new event is added there and not in this function.
  if (maps.events) registerGameEvents(*maps.events);
  // the swing node is an engine node kind that only the game's trees use: the game registers it
  if (maps.animTreeNodeTemplates) registerClass<AnimNodeSwing_Template>(*maps.animTreeNodeTemplates);
  // The data half of the components. As Tav_TriggerBounceComponent_Template shows, a template
  // handles its data fields in serializeFields() and makes its runtime component in
  // createComponent(). The two halves are different classes and go into different maps, so
  // entering a template here does not put its component into the components map, nor the other way
  // round.
  if (ClassFactoryMap* componentTemplates = maps.componentTemplates) {
    registerClass<Tav_PlayerControllerComponent_Template>(*componentTemplates);
    registerClass<Tav_CharacterDebuggerComponent_Template>(*componentTemplates);
    // Entries are kept per class, so the line for a derived class does not stand in for its base.
    // That is why the basic controller has its own line beside the hero's, here as in the
    // component block.
    registerClass<Tav_BasicPlayerControllerComponent_Template>(*componentTemplates);
    registerClass<Tav_AvoidanceComponent_Template>(*componentTemplates);
    // From here to the fixed AI the order differs from that of the component block, where the
    // fixed one comes first and the simple one last. This has no effect: a registration is given a
    // class and a map, not a position, so the halves pair up by class.
    registerClass<Tav_SimpleAIComponent_Template>(*componentTemplates);
    registerClass<Tav_GroundEnemyAIComponent_Template>(*componentTemplates);
    registerClass<Tav_FixedAIComponent_Template>(*componentTemplates);
    registerClass<Tav_PlatformerCameraComponent_Template>(*componentTemplates);
    registerClass<Tav_CameraLimiterComponent_Template>(*componentTemplates);
    registerClass<Tav_BossCameraComponent_Template>(*componentTemplates);
    registerClass<Tav_DynamicFogComponent_Template>(*componentTemplates);
    registerClass<Tav_EyeAnimationComponent_Template>(*componentTemplates);
    registerClass<Tav_ChildLaunchComponent_Template>(*componentTemplates);
    registerClass<Tav_BubblePrizePlatformComponent_Template>(*componentTemplates);
    registerClass<Tav_SkullCoinComponent_Template>(*componentTemplates);
    registerClass<Tav_SwingComponent_Template>(*componentTemplates);
    registerClass<Tav_PushBlockComponent_Template>(*componentTemplates);
    registerClass<Tav_HangRingComponent_Template>(*componentTemplates);
    // hazards
    registerClass<Tav_FirePatchAIComponent_Template>(*componentTemplates);
    registerClass<Tav_FluidFallAIComponent_Template>(*componentTemplates);
    registerClass<Tav_GeyserPlatformAIComponent_Template>(*componentTemplates);
    registerClass<Tav_StimComponent_Template>(*componentTemplates);
    registerClass<Tav_ScreenSideTrajectoryFollowerComponent_Template>(*componentTemplates);
    registerClass<Tav_AIVells2Component_Template>(*componentTemplates);
    registerClass<Tav_ScoreVellAIComponent_Template>(*componentTemplates);
    registerClass<Tav_VellMusicManagerAIComponent_Template>(*componentTemplates);
    registerClass<Tav_BulletAIComponent_Template>(*componentTemplates);
    registerClass<Tav_SeekingBulletAIComponent_Template>(*componentTemplates);
    registerClass<Tav_BulletLauncherComponent_Template>(*componentTemplates);
    registerClass<Tav_CrumblerAIComponent2_Template>(*componentTemplates);
    registerClass<Tav_CrumblerHatAIComponent_Template>(*componentTemplates);
    registerClass<Tav_ZibberAIComponent_Template>(*componentTemplates);
    registerClass<Tav_RewardAIComponent_Template>(*componentTemplates);
    registerClass<Tav_BreakableAIComponent_Template>(*componentTemplates);
    // flying bomb, Bezier tree, multi-piece actors
    registerClass<Tav_BezierTreeAIComponent_Template>(*componentTemplates);
    registerClass<Tav_MultiPiecesActorAIComponent_Template>(*componentTemplates);
    registerClass<Tav_ShooterPirateShipAIComponent_Template>(*componentTemplates);
    // bounce triggers, platforms, platform trees and swing ropes
    registerClass<Tav_TriggerBounceComponent_Template>(*componentTemplates);
    registerClass<Tav_PlatformAIComponent_Template>(*componentTemplates);
    registerClass<Tav_SpikyPlatformAIComponent_Template>(*componentTemplates);
    registerClass<Tav_PlatformTreeComponent_Template>(*componentTemplates);
    registerClass<Tav_SwingRopeComponent_Template>(*componentTemplates);
    // the boss plant
    registerClass<Tav_BossPlantAIComponent_Template>(*componentTemplates);
    // To check the two component blocks against each other, compare the names and not just the
    // number of lines: the counts would also agree with one class entered twice and another left
    // out.
    registerClass<Tav_BossPlantNodeComponent_Template>(*componentTemplates);
  }
  // Only templates are entered for behaviors; this function fills no map of runtime behaviors, so
  // there is no second list to keep in step as there is for components. Including a header above
  // is not enough: a behavior template can be found through this map only once its class has been
  // entered.
  if (ClassFactoryMap* behaviors = maps.aiBehaviorTemplates) {
    registerClass<Tav_AISleepBehavior_Template>(*behaviors);
    registerClass<Tav_AIReceiveHitBehavior_Template>(*behaviors);
    registerClass<Tav_AIDeathBehavior_Template>(*behaviors);
    registerClass<Tav_AIHitWallBehavior_Template>(*behaviors);
    registerClass<Tav_AILookatBehavior_Template>(*behaviors);
    registerClass<Tav_AIVells2Behavior_Template>(*behaviors);
    registerClass<Tav_AIScoreVellBehavior_Template>(*behaviors);
    registerClass<Tav_AICindrelStaticBehavior_Template>(*behaviors);
    registerClass<Tav_AICrumblerStaticBehavior_Template>(*behaviors);
    registerClass<Tav_AICrumblerWindBehavior_Template>(*behaviors);
    registerClass<Tav_AIZibberRoamingBehavior_Template>(*behaviors);
    registerClass<Tav_AIZibberTweenedBehavior_Template>(*behaviors);
    // The fixed behavior and the plain one below are separate classes with separate entries. A
    // further variant needs its own line too, as roaming and tweened have above, even if it
    // derives from a class already listed.
    registerClass<Tav_AIBubblePrizeFixedBehavior_Template>(*behaviors);
    registerClass<Tav_AIBubblePrizeBehavior_Template>(*behaviors);
    registerClass<Tav_AIBubbleDeathBehavior_Template>(*behaviors);
    // flying bomb
    registerClass<Tav_AIShooterFlyingBombBehavior_Template>(*behaviors);
  }
  // As with behaviors, only the templates are entered. An action template put into the behavior
  // map would still compile, since both maps have the type ClassFactoryMap, but a lookup among the
  // actions would not find it. Check the variable in the brackets when copying a line between
  // blocks.
  if (ClassFactoryMap* actions = maps.aiActionTemplates) {
    registerClass<Tav_AIPerformHitPunchAction_Template>(*actions);
    registerClass<Tav_AIPerformHitPolylinePunchAction_Template>(*actions);
    registerClass<Tav_AIReceiveCameraEjectHitAction_Template>(*actions);
    registerClass<Tav_AIReceiveHitAction_Template>(*actions);
    // This and the next three lines are the ground family of hit reactions: normal, upper, in air
    // and earthquake. The choice between them is not made here; all four are entered whenever the
    // action map is given, next to the general reaction above.
    registerClass<Tav_AIGround_ReceiveNormalHitAction_Template>(*actions);
    registerClass<Tav_AIGround_ReceiveUpperHitAction_Template>(*actions);
    registerClass<Tav_AIGround_ReceiveInAirHitAction_Template>(*actions);
    registerClass<Tav_AIGround_ReceiveEarthquakeHitAction_Template>(*actions);
    registerClass<Tav_AIExplodeAction_Template>(*actions);
    registerClass<Tav_AIBlowOffAction_Template>(*actions);
    registerClass<Tav_AIFlyIdleAction_Template>(*actions);
    registerClass<Tav_AIFollowBezierCurveAction_Template>(*actions);
    registerClass<Tav_AIGeyserAction_Template>(*actions);
  }
  // With a null map both registrations are skipped. That does not affect a load of the
  // configuration, which names its class directly and needs no lookup here, but it leaves the
  // game's material class out of the factory, and reading material files relies on that entry.
  if (ClassFactoryMap* templates = maps.templateObjects) {
    // every game material file is read into the game's material class
    registerClass<Tav_GameMaterial_Template>(*templates);
    // the configuration is loaded by its class directly; registered so that tools know its data form
    registerClass<KVD_Config_Template>(*templates);
  }
}

}  // namespace ORV

// Game class registration: the table of every game class data may name, by the
// factory its data is read through, with its id (the NameId of its name, or the
// id the data format fixes for it). A class joins the factories when it is
// built: the table holds them all from the start. After the engine's and the
// game's registration, every class the sources declare creatable in a role that
// data names is registered in that role's factory: the headers are read, so a
// class built and registered nowhere fails here without anyone having listed it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/actors/ActorComponent.h"
#include "engine/actors/TemplateActorComponent.h"
#include "engine/ai/AIAction.h"
#include "engine/ai/AIBehavior.h"
#include "engine/animation/tree/AnimNodeSwing.h"
#include "engine/animation/tree/BlendTreeNode.h"
#include "engine/core/ClassFactory.h"
#include "engine/core/ClassFactoryMap.h"
#include "engine/events/Event.h"
#include "engine/runtime/EngineClassRegistration.h"
#include "engine/runtime/EngineRuntime.h"
#include "game/GameClassRegistration.h"
#include "game/events/Tav_EventPlayAnimState.h"
#include "game/hero/Tav_BasicPlayerControllerComponent.h"
#include "game/hero/Tav_CharacterDebuggerComponent.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameMaterial_Template.h"

using ORV::ClassFactoryMap;
using ORV::NameId;

namespace {

// The tests hold three accounts of the game's classes against each other: the hand-written table
// below, the factory maps that registration fills, and the declarations read out of the headers
// with regular expressions. A role picks the factory in all of them. Registration has to run
// before a map is read, and game entries are told from engine entries by subtracting a map filled
// by the engine's registration alone. Each entry found that way is then looked up in the table and
// instantiated. The header pass works the other way round, starting from the declarations and
// asking whether the factories know them.
enum class Role {
  // The enumerators' order matters: their values index FactoryMaps::maps and the base list in
  // requiredBaseOf, so Component is 0, Event 1 and TemplateObject 6. Moving one means moving its
  // entries there too.
  Component,
  Event,
  AnimTreeNodeTemplate,
  ComponentTemplate,
  AIBehaviorTemplate,
  AIActionTemplate,
  TemplateObject,
};
// Has to equal the number of enumerators in Role. It sizes the map array and the base list and
// bounds the loops over roles, so a new role needs this count, a map pointer in FactoryMaps and a
// base in requiredBaseOf.
constexpr int kRoleCount = 7;

// One row of the table. It stays an aggregate so that rows can be written as brace lists, and a
// row that leaves out the third value gets a statedId of 0.
struct GameClass {
  Role role;
  const char* name;
  /// 0: the NameId of the name.
  std::uint32_t statedId = 0;

  // A stated id wins over the hash: the row of Tav_EventSwingLatch yields 0x7800aad4 whatever its
  // name hashes to, while Tav_EventPowerUp, with no third value, yields the NameId of its text. As
  // 0 marks the absence of an id, it can't be stated as one.
  NameId id() const { return statedId != 0 ? NameId(statedId) : NameId::fromCString(name); }
};

// In registration order within each role.
const GameClass kGameClasses[] = {
    {Role::Component, "Tav_PlayerControllerComponent"},
    // the hero controller's base, a component in its own right
    {Role::Component, "Tav_BasicPlayerControllerComponent"},
    {Role::Component, "Tav_CharacterDebuggerComponent"},
    {Role::Component, "Tav_PlatformerCameraComponent"},
    {Role::Component, "Tav_SwingComponent"},
    {Role::Component, "Tav_SwingRopeComponent"},
    {Role::Component, "Tav_SkullCoinComponent"},
    {Role::Component, "Tav_AvoidanceComponent"},
    {Role::Component, "Tav_DynamicFogComponent"},
    {Role::Component, "Tav_PlatformAIComponent"},
    {Role::Component, "Tav_FixedAIComponent"},
    {Role::Component, "Tav_BulletLauncherComponent"},
    {Role::Component, "Tav_EyeAnimationComponent"},
    {Role::Component, "Tav_VellMusicManagerAIComponent"},
    {Role::Component, "Tav_BezierTreeAIComponent"},
    {Role::Component, "Tav_BubblePrizePlatformComponent"},
    {Role::Component, "Tav_CrumblerAIComponent2"},
    {Role::Component, "Tav_GroundEnemyAIComponent"},
    {Role::Component, "Tav_ShooterPirateShipAIComponent"},
    {Role::Component, "Tav_SimpleAIComponent"},
    {Role::Component, "Tav_RewardAIComponent"},
    {Role::Component, "Tav_ZibberAIComponent"},
    {Role::Component, "Tav_BulletAIComponent"},
    {Role::Component, "Tav_SeekingBulletAIComponent"},
    {Role::Component, "Tav_BreakableAIComponent"},
    {Role::Component, "Tav_BossPlantAIComponent"},
    {Role::Component, "Tav_BossPlantNodeComponent"},
    {Role::Component, "Tav_BossCameraComponent"},
    {Role::Component, "Tav_StimComponent"},
    {Role::Component, "Tav_CheckpointComponent"},
    {Role::Component, "Tav_ChildLaunchComponent"},
    {Role::Component, "Tav_TriggerBounceComponent"},
    {Role::Component, "Tav_CrumblerHatAIComponent"},
    {Role::Component, "Tav_CameraLimiterComponent"},
    {Role::Component, "Tav_PlatformTreeComponent"},
    {Role::Component, "Tav_GeyserPlatformAIComponent"},
    {Role::Component, "Tav_FluidFallAIComponent"},
    {Role::Component, "Tav_FirePatchAIComponent"},
    {Role::Component, "Tav_MultiPiecesActorAIComponent"},
    {Role::Component, "Tav_ScreenSideTrajectoryFollowerComponent"},
    {Role::Component, "Tav_AIVells2Component"},
    {Role::Component, "Tav_ScoreVellAIComponent"},
    {Role::Component, "Tav_SpikyPlatformAIComponent"},
    {Role::Component, "Tav_PushBlockComponent"},
    {Role::Component, "Tav_HangRingComponent"},
    {Role::Component, "Tav_DoorComponent"},
    {Role::Component, "Tav_ScaleFunnelComponent"},
    {Role::Component, "Tav_AvoidanceSteeringComponent"},
    {Role::Component, "Tav_BounceFruitComponent"},
    {Role::Event, "Tav_EventFruitAttachQuery"},
    {Role::Event, "Tav_EventFruitDetach"},
    {Role::Event, "Tav_EventPowerUp"},
    {Role::Event, "Tav_EventPlayLockAnim"},
    {Role::Event, "Tav_EventSwingLatch", 0x7800aad4},
    {Role::Event, "Tav_EventSwingDetach", 0xb920e54e},
    {Role::Event, "Tav_EventQueryIsAccrobatic"},
    {Role::Event, "Tav_EventQueryIsReceivingHit"},
    {Role::Event, "Tav_EventHangOnCharacter"},
    {Role::Event, "Tav_EventQueryHangInfo"},
    {Role::Event, "Tav_EventQueryStanceInfo"},
    {Role::Event, "Tav_EventHangCoopJump"},
    {Role::Event, "Tav_EventSetPickedUp"},
    {Role::Event, "Tav_EventReuse"},
    {Role::Event, "Tav_EventSpawnRewardVell"},
    {Role::Event, "Tav_EventSpawnRewardTun"},
    {Role::Event, "Tav_EventSpawnRewardHeart"},
    {Role::Event, "Tav_EventVellEjection"},
    {Role::Event, "Tav_EventBossSpawnActor"},
    {Role::Event, "Tav_EventRewardPickedUp", 0xda2dafd9},
    {Role::Event, "Tav_EventSetDeathReward"},
    {Role::Event, "Tav_EventMagnetTrigger"},
    {Role::Event, "Tav_EventQueryCanBeAttacked"},
    {Role::Event, "Tav_EventAttackGranted"},
    {Role::Event, "Tav_EventMainVellDestroyed"},
    {Role::Event, "Tav_EventQueryMurklificationPosition"},
    {Role::Event, "Tav_EventQueryCanMurkleify"},
    {Role::Event, "Tav_EventUnmurkleify"},
    {Role::Event, "Tav_EventDance"},
    {Role::Event, "Tav_DoorTeleport"},
    {Role::Event, "Tav_EventSetInitialNode"},
    {Role::Event, "Tav_EventSetNodeSelector"},
    {Role::Event, "Tav_EventQueryCameraLimiter", 0x1556d674},
    {Role::Event, "Tav_EventChestUpsideDown"},
    {Role::Event, "Tav_EventNodeReached", 0x937550d3},
    {Role::Event, "Tav_EventBossMorayNodeReached"},
    {Role::Event, "Tav_EventBossMorayFireMissile"},
    {Role::Event, "Tav_EventTriggerVictory"},
    {Role::Event, "Tav_EventChangePage"},
    {Role::Event, "Tav_EventChangePageQueryPoints"},
    {Role::Event, "Tav_EventMoveToPoint"},
    {Role::Event, "Tav_EventResetMoveToPoint"},
    {Role::Event, "Tav_EventQueryDoorData"},
    {Role::Event, "Tav_EventShowUI"},
    {Role::Event, "Tav_EventShowZappetMedal"},
    {Role::Event, "Tav_EventReleaseChild"},
    {Role::Event, "Tav_EventUturn"},
    {Role::Event, "Tav_EventSpawn"},
    {Role::Event, "Tav_EventAddVell"},
    {Role::Event, "Tav_EventVellReachesScore", 0x70289424},
    {Role::Event, "Tav_EventQueryHunterNode"},
    {Role::Event, "Tav_EventQueryReachedMoveToPoint"},
    {Role::Event, "Tav_EventQueryVellStage"},
    {Role::Event, "Tav_EventBounceToLayer", 0xd25b9dc7},
    {Role::Event, "Tav_EventTriggerBounce", 0x70b237e1},
    {Role::Event, "Tav_EventJumpToPos"},
    {Role::Event, "Tav_EventShooterVacuumed"},
    {Role::Event, "Tav_EventShooterSwallow"},
    {Role::Event, "Tav_EventShooterVacuumReleased"},
    {Role::Event, "Tav_EventShooterEjectActor"},
    {Role::Event, "Tav_EventCanBeVacuum"},
    {Role::Event, "Tav_EventQueryHasBeenVacuumed"},
    {Role::Event, "Tav_EventIsInfluencedByVacuum"},
    {Role::Event, "Tav_EventHasBeenVacuumed", 0x3e1be13b},
    {Role::Event, "Tav_EventShooterCamera_TransitionNotify"},
    {Role::Event, "Tav_EventShooterLandingRequested"},
    {Role::Event, "Tav_EventShooterVacuumBhvChangeState"},
    {Role::Event, "Tav_EventShooterInvulnerableActor"},
    {Role::Event, "Tav_EventShooterSpawnerDataSet"},
    {Role::Event, "Tav_EventShooterBossDataSet"},
    {Role::Event, "Tav_EventQueryChildLaunch"},
    {Role::Event, "Tav_EventChildLaunch"},
    {Role::Event, "Tav_EventChildLaunchAll"},
    {Role::Event, "Tav_EventBulletLaunch"},
    {Role::Event, "Tav_EventSetBubblePrizeRewardNumber"},
    {Role::Event, "Tav_EventHunterBirdBind"},
    {Role::Event, "Tav_EventHunterBirdUnbind"},
    {Role::Event, "Tav_EventQueryAIData"},
    {Role::Event, "Tav_EventSuperPunchLaunch"},
    {Role::Event, "Tav_EventAIOrder"},
    {Role::Event, "Tav_EventAIOrderProcessed"},
    {Role::Event, "Tav_EventAIQueryNextOrder"},
    {Role::Event, "Tav_EventInstantKill"},
    {Role::Event, "Tav_EventSnapDance"},
    {Role::Event, "Tav_EventHandsCaught"},
    {Role::Event, "Tav_EventHandsRelease"},
    {Role::Event, "Tav_EventCaughtInPipe"},
    {Role::Event, "Tav_EventTeleportUsed"},
    {Role::Event, "Tav_EventTriggerChangePage"},
    {Role::Event, "Tav_EventTriggerEnterDoor"},
    {Role::Event, "Tav_EventTriggerStargate"},
    {Role::Event, "Tav_EventCanDanceOnStone"},
    {Role::Event, "Tav_EventQueryEmptyStone"},
    {Role::Event, "Tav_EventStoneActivationFinished"},
    {Role::Event, "Tav_EventQueryIsInPedestal"},
    {Role::Event, "Tav_MusicScoreOpenEvent"},
    {Role::Event, "Tav_MusicScoreCloseEvent"},
    {Role::Event, "Tav_EventRestoreDeath"},
    {Role::Event, "Tav_EventQueryCanJumpFromCurrent"},
    {Role::Event, "Tav_EventActivateStone"},
    {Role::Event, "Tav_EventQueryCanActivateStone"},
    {Role::Event, "Tav_EventStargateStageFinished"},
    {Role::Event, "Tav_EventBouncePropagate"},
    {Role::Event, "Tav_EventMedalCinematicEnded"},
    {Role::Event, "Tav_EventMedalNonCinematicEnded"},
    {Role::Event, "Tav_EventSpawnWave"},
    {Role::Event, "Tav_EventWaveGeneratorNotification"},
    {Role::Event, "Tav_EventDynamicFogParamSet"},
    {Role::Event, "Tav_EventDynamicFogParamQuery"},
    {Role::Event, "Tav_EventQueryWindTunnelInfo"},
    {Role::Event, "Tav_EventQueryGeyserBehavior"},
    {Role::Event, "Tav_EventRescueFriendly"},
    {Role::Event, "Tav_EventQueryIsRescued"},
    {Role::Event, "Tav_EventBreakableBreak"},
    {Role::Event, "Tav_EventBreakableQuery"},
    {Role::Event, "Tav_EventSetSpikyFlower"},
    {Role::Event, "Tav_EventQueryOpen"},
    {Role::Event, "Tav_EventAddSoftCollForce"},
    {Role::Event, "Tav_EventScaleDoorTrigger"},
    {Role::Event, "Tav_EventScaleFunnelTrigger"},
    {Role::Event, "Tav_EventScaleTunnelTrigger"},
    {Role::Event, "Tav_EventCheckPedestalSupport"},
    {Role::Event, "Tav_EventQueryPedestalInfo"},
    {Role::Event, "Tav_EventReleasePedestal"},
    {Role::Event, "Tav_EventReinitializeNPC"},
    {Role::Event, "Tav_EventQueryPaintTrail"},
    {Role::Event, "Tav_EventQueryVellCount"},
    {Role::Event, "Tav_EventRegisterBubblePrizeHub"},
    {Role::Event, "Tav_EventNotifyBubblePrizeHub"},
    {Role::Event, "Tav_EventQueryHitType", 0xf7287eb2},
    {Role::Event, "Tav_EventScoreGuageAddVell"},
    {Role::Event, "Tav_EventScoreSetup"},
    {Role::Event, "Tav_EventGoToWorldMap"},
    {Role::Event, "Tav_EventStoneManLaunch"},
    {Role::Event, "Tav_EventTakeTooth"},
    {Role::Event, "Tav_EventQueryDisableAirControlInfo"},
    {Role::Event, "Tav_EventReturnTeeth"},
    {Role::Event, "Tav_EventHunterBulletLaunched"},
    {Role::Event, "Tav_EventPlayAnimState"},
    {Role::Event, "Tav_EventDyingStoneMan"},
    {Role::Event, "Tav_EventWorldMapUnlock"},
    {Role::Event, "Tav_EventEndSequence"},
    {Role::Event, "Tav_EventFxScreen"},
    {Role::Event, "Tav_EventTriggerStartTimeAttack"},
    {Role::Event, "Tav_EventShowZappetToothScore"},
    {Role::Event, "Tav_EventFetchZappetToothScoreInfos"},
    {Role::Event, "Tav_EventWMOpenPaths"},
    {Role::Event, "Tav_MoveOnPolylineFromNautilus"},
    {Role::Event, "Tav_EventFetchWMOpenPaths"},
    {Role::Event, "Tav_EventWMDisplayWorldRecap"},
    {Role::Event, "Tav_EventHUDDisplayElem"},
    {Role::Event, "Tav_EventHUDSetText"},
    {Role::Event, "EventHurtNotification"},
    {Role::Event, "EventPickRewardNotification"},
    {Role::Event, "PunchStim"},
    {Role::Event, "BounceStim"},
    {Role::Event, "RehitStim"},
    {Role::Event, "ScareStim"},
    {Role::Event, "VacuumStim"},
    {Role::AnimTreeNodeTemplate, "AnimNodeSwing_Template"},
    {Role::ComponentTemplate, "Tav_PlayerControllerComponent_Template"},
    {Role::ComponentTemplate, "Tav_BasicPlayerControllerComponent_Template"},
    {Role::ComponentTemplate, "Tav_CharacterDebuggerComponent_Template"},
    {Role::ComponentTemplate, "Tav_SwingComponent_Template"},
    {Role::ComponentTemplate, "Tav_SwingRopeComponent_Template"},
    {Role::ComponentTemplate, "Tav_DynamicFogComponent_Template"},
    {Role::ComponentTemplate, "Tav_BulletLauncherComponent_Template"},
    {Role::ComponentTemplate, "Tav_CheckpointComponent_Template"},
    {Role::ComponentTemplate, "Tav_ChildLaunchComponent_Template"},
    {Role::ComponentTemplate, "Tav_TriggerBounceComponent_Template"},
    {Role::ComponentTemplate, "Tav_AvoidanceComponent_Template"},
    {Role::ComponentTemplate, "Tav_PlatformAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_EyeAnimationComponent_Template"},
    {Role::ComponentTemplate, "Tav_RewardAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_SkullCoinComponent_Template"},
    {Role::ComponentTemplate, "Tav_BreakableAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_BossPlantAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_BossPlantNodeComponent_Template"},
    {Role::ComponentTemplate, "Tav_BossCameraComponent_Template"},
    {Role::ComponentTemplate, "Tav_StimComponent_Template"},
    {Role::ComponentTemplate, "Tav_CameraLimiterComponent_Template"},
    {Role::ComponentTemplate, "Tav_PlatformTreeComponent_Template"},
    {Role::ComponentTemplate, "Tav_CrumblerHatAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_BulletAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_SeekingBulletAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_SimpleAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_ShooterPirateShipAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_CrumblerAIComponent2_Template"},
    {Role::ComponentTemplate, "Tav_GroundEnemyAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_ZibberAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_VellMusicManagerAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_GeyserPlatformAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_FluidFallAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_FirePatchAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_MultiPiecesActorAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_ScoreVellAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_SpikyPlatformAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_PushBlockComponent_Template"},
    {Role::ComponentTemplate, "Tav_HangRingComponent_Template"},
    {Role::ComponentTemplate, "Tav_DoorComponent_Template"},
    {Role::ComponentTemplate, "Tav_ScaleFunnelComponent_Template"},
    {Role::ComponentTemplate, "Tav_AvoidanceSteeringComponent_Template"},
    {Role::ComponentTemplate, "Tav_BounceFruitComponent_Template"},
    {Role::ComponentTemplate, "Tav_PlatformerCameraComponent_Template"},
    {Role::ComponentTemplate, "Tav_FixedAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_BezierTreeAIComponent_Template"},
    {Role::ComponentTemplate, "Tav_ScreenSideTrajectoryFollowerComponent_Template"},
    {Role::ComponentTemplate, "Tav_AIVells2Component_Template"},
    {Role::ComponentTemplate, "Tav_BubblePrizePlatformComponent_Template"},
    {Role::AIBehaviorTemplate, "Tav_AIBubblePrizeBehavior_Template"},
    {Role::AIBehaviorTemplate, "Tav_AIBubblePrizeFixedBehavior_Template"},
    {Role::AIBehaviorTemplate, "Tav_AIVells2Behavior_Template"},
    {Role::AIBehaviorTemplate, "Tav_AIScoreVellBehavior_Template"},
    {Role::AIBehaviorTemplate, "Tav_AICrumblerWindBehavior_Template"},
    {Role::AIBehaviorTemplate, "Tav_AICrumblerStaticBehavior_Template"},
    {Role::AIBehaviorTemplate, "Tav_AISleepBehavior_Template", 0xd9deb640},
    {Role::AIBehaviorTemplate, "Tav_AIReceiveHitBehavior_Template", 0xaa4520a3},
    {Role::AIBehaviorTemplate, "Tav_AIDeathBehavior_Template"},
    {Role::AIBehaviorTemplate, "Tav_AIBubbleDeathBehavior_Template"},
    {Role::AIBehaviorTemplate, "Tav_AIZibberRoamingBehavior_Template"},
    {Role::AIBehaviorTemplate, "Tav_AIZibberTweenedBehavior_Template"},
    {Role::AIBehaviorTemplate, "Tav_AIShooterFlyingBombBehavior_Template"},
    {Role::AIBehaviorTemplate, "Tav_AIHitWallBehavior_Template"},
    {Role::AIBehaviorTemplate, "Tav_AICindrelStaticBehavior_Template"},
    {Role::AIBehaviorTemplate, "Tav_AILookatBehavior_Template"},
    {Role::AIActionTemplate, "Tav_AIBlowOffAction_Template"},
    {Role::AIActionTemplate, "Tav_AIFlyIdleAction_Template"},
    {Role::AIActionTemplate, "Tav_AIFollowBezierCurveAction_Template"},
    {Role::AIActionTemplate, "Tav_AIPerformHitPunchAction_Template"},
    {Role::AIActionTemplate, "Tav_AIPerformHitPolylinePunchAction_Template"},
    {Role::AIActionTemplate, "Tav_AIReceiveCameraEjectHitAction_Template"},
    {Role::AIActionTemplate, "Tav_AIReceiveHitAction_Template"},
    {Role::AIActionTemplate, "Tav_AIGround_ReceiveNormalHitAction_Template"},
    {Role::AIActionTemplate, "Tav_AIGround_ReceiveUpperHitAction_Template"},
    {Role::AIActionTemplate, "Tav_AIGround_ReceiveInAirHitAction_Template"},
    {Role::AIActionTemplate, "Tav_AIGround_ReceiveEarthquakeHitAction_Template"},
    {Role::AIActionTemplate, "Tav_AIGeyserAction_Template"},
    {Role::AIActionTemplate, "Tav_AIExplodeAction_Template"},
    {Role::TemplateObject, "Tav_GameMaterial_Template"},
    // loaded by its class directly; registered so that tools know its data form
    {Role::TemplateObject, "KVD_Config_Template"},
};

/// Classes data never names, whose ids the data format still fixes.
const GameClass kUnregisteredStatedIds[] = {
    {Role::Event, "Tav_EventSpawnReward", 0x08acf93f},
    {Role::AIBehaviorTemplate, "Tav_AIHitWallBehavior", 0xe1937251},
};

/// The maps of a registration, by role.
struct FactoryMaps {
  // Indexed by the value of Role. It is declared before factories, whose initialiser takes the
  // addresses of its elements.
  ClassFactoryMap maps[kRoleCount];
  // Designated initialisers have to follow the order of the fields in EngineFactoryMaps, not that
  // of Role, which is why the indices run 0, 3, 4, 5, 1, 2, 6. Each index must still be the value
  // of the matching role. The pointers lead into this very object, so a copy of a FactoryMaps
  // would go on pointing at the maps of its source; the tests use it in place.
  ORV::EngineFactoryMaps factories{.components = &maps[0],
                                   .componentTemplates = &maps[3],
                                   .aiBehaviorTemplates = &maps[4],
                                   .aiActionTemplates = &maps[5],
                                   .events = &maps[1],
                                   .animTreeNodeTemplates = &maps[2],
                                   .templateObjects = &maps[6]};

  // Gives the map that registration filled through the matching pointer in factories, as both go
  // by the same index.
  const ClassFactoryMap& of(Role role) const { return maps[static_cast<int>(role)]; }
};

/// The base every class of a role is a kind of: what reading its data asks for.
NameId requiredBaseOf(Role role) {
  // Listed in the order of Role. A list that is too short would still compile and leave default
  // ids at its end, so it has to grow together with kRoleCount.
  static const NameId kBases[kRoleCount] = {
      ORV::ActorComponent::kClassId,        ORV::Event::kClassId,
      ORV::BlendTreeNodeTemplate::kClassId, ORV::TemplateActorComponent::kClassId,
      ORV::TemplateAIBehavior::kClassId,    ORV::AIAction_Template::kClassId,
      ORV::TemplateObjBase::kClassId};
  // No range check is made: the role must be one of the enumerators, as any other value would
  // index past the list.
  return kBases[static_cast<int>(role)];
}

// The role is part of the match because ids are required to be unique only within a role. The
// search is linear and compares row.id(), so stated and hashed ids are found alike. Null means
// that the table has no such class in that role; a pointer that is returned stays valid, as the
// table is static.
const GameClass* findInTable(Role role, std::uint32_t id) {
  for (const GameClass& row : kGameClasses) {
    if (row.role == role && row.id().value() == id) return &row;
  }
  return nullptr;
}

/// A class as its header declares it.
struct DeclaredClass {
  // The base's name without its namespaces, so that it can serve directly as a key into the map of
  // declared classes.
  std::string base;
  // Worked out the same way as GameClass::id: the hash of the name, or the id written in the
  // declaration.
  ORV::NameId id;
  // Stays false for a class that is declared without a creatable or an event macro, such as an
  // abstract base; the registration check passes over those.
  bool creatable = false;
  // The file name without its folder, used only to say in a failure message where the class is
  // declared.
  std::string header;
};

/// Every engine and game class declared in the headers under src/engine and src/game.
std::map<std::string, DeclaredClass> readDeclaredClasses() {
  // Group 1 is the class and group 2 its base with leading namespaces dropped:
  // ORV_DECLARE_CLASS(A, ORV::B) gives A and B. The bracket must follow CLASS or EVENT at once, so
  // the form with an id is left to the next pattern. The \s* parts also match line breaks, so a
  // declaration wrapped over two lines is found.
  const std::regex byName(R"(ORV_DECLARE_(?:CLASS|EVENT)\(\s*(\w+)\s*,\s*(?:\w+::)*(\w+)\s*\))");
  // Here the groups are the class, the hexadecimal id and the base, so the base is group 3 and not
  // 2 as above. A u suffix on the id is accepted but kept out of the group.
  const std::regex withId(
      R"(ORV_DECLARE_CLASS_WITH_ID\(\s*(\w+)\s*,\s*(0x[0-9a-fA-F]+)u?\s*,\s*(?:\w+::)*(\w+)\s*\))");
  // An event macro both declares a class and makes it creatable, so it matches this pattern as
  // well as byName. The name lands in group 1 for CREATABLE and in group 2 for EVENT; the other
  // group stays unmatched.
  const std::regex creatable(R"(ORV_DECLARE_(?:CREATABLE\(\s*(\w+)|EVENT\(\s*(\w+)))");
  std::map<std::string, DeclaredClass> classes;
  // Both folders go into one map, because a game class's chain of bases usually ends in an engine
  // class and derivesFrom has to be able to follow it across.
  for (const char* folder : {"/src/engine", "/src/game"}) {
    // Wrapping the folder in std::string makes the + join text instead of adding pointers. A
    // folder that does not exist makes the iterator throw, which fails the test instead of leaving
    // it with no classes.
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(TAVRIN_SOURCE_DIR + std::string(folder))) {
      if (entry.path().extension() != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream buffer;
      buffer << in.rdbuf();
      // The text needs a name of its own: the regex iterators and their matches point into it, so
      // it has to outlive the three loops below.
      const std::string text = buffer.str();
      const std::string header = entry.path().filename().string();
      for (std::sregex_iterator it(text.begin(), text.end(), byName), end; it != end; ++it) {
        // Indexing creates the entry or returns the one that another pass has made, so the three
        // passes fill in one record per class and their order doesn't matter. The key is the name
        // as the macro gives it.
        DeclaredClass& c = classes[(*it)[1]];
        c.base = (*it)[2];
        c.id = ORV::NameId::fromCString((*it)[1].str().c_str());
        c.header = header;
      }
      for (std::sregex_iterator it(text.begin(), text.end(), withId), end; it != end; ++it) {
        DeclaredClass& c = classes[(*it)[1]];
        c.base = (*it)[3];
        // With base 16, stoul accepts the leading 0x, so the captured text goes in unchanged.
        // Eight hexadecimal digits fit its result and the 32 bits of an id.
        c.id = ORV::NameId(std::uint32_t(std::stoul((*it)[2].str(), nullptr, 16)));
        c.header = header;
      }
      for (std::sregex_iterator it(text.begin(), text.end(), creatable), end; it != end; ++it) {
        // Only the flag is touched, so base and id from the other passes are kept. A name seen in
        // no declaration would be left with an empty base; derivesFrom then finds no parent for it
        // and the class belongs to no role.
        classes[(*it)[1].matched ? (*it)[1].str() : (*it)[2].str()].creatable = true;
      }
    }
  }
  return classes;
}

/// True when name is root or derives from it.
bool derivesFrom(const std::map<std::string, DeclaredClass>& classes, std::string name,
                 const std::string& root) {
  // Each turn tests one name and then moves up to its base, so 32 turns cover the class itself and
  // 31 ancestors. The limit also ends the walk should the declarations read form a ring.
  for (int depth = 0; depth < 32; ++depth) {
    // Tested before the lookup, so a root counts as deriving from itself, and is recognised even
    // if its own declaration was not read. With A declared on B and B on Event, the root Event is
    // met on the third turn.
    if (name == root) return true;
    const auto it = classes.find(name);
    // The walk ends without a match at a class that is not in the map, or at one that names itself
    // as its base, which would otherwise repeat until the limit.
    if (it == classes.end() || it->second.base == name) return false;
    name = it->second.base;
  }
  return false;
}

/// Creatable classes that no data names by class id.
const std::set<std::string> kMadeByCodeOnly = {
    // track files name their markers by a kind number, and nothing receives this one
    "AnimPartitionEvent",
    // sent by swimming actors to a fluid frieze
    "EventSwiming",
    "EventSwimingPlouf",
};

}  // namespace

TEST(GameClassRegistrationTest, theTableHoldsEveryGameClassOnceWithItsId) {
  std::map<Role, int> perRole;
  // Keyed by role and id together: one id may stand in two roles, since each role has its own
  // factory, but not twice in the same one.
  std::set<std::pair<Role, std::uint32_t>> ids;
  for (const GameClass& row : kGameClasses) {
    SCOPED_TRACE(row.name);
    ++perRole[row.role];
    // insert reports false in second when the pair was there already, so a row pasted twice fails
    // here, as do two names whose ids collide. The trace above names the later of the two rows.
    EXPECT_TRUE(ids.insert({row.role, row.id().value()}).second) << "two classes of one id";
  }
  // the hero controller's base and its template beside the others
  EXPECT_EQ(perRole[Role::Component], 49);
  // The expected counts are exact, so adding or removing a row means changing the number of its
  // role. This makes an accidental loss from the long table show up even when nothing else refers
  // to the class.
  EXPECT_EQ(perRole[Role::Event], 159);
  EXPECT_EQ(perRole[Role::AnimTreeNodeTemplate], 1);
  EXPECT_EQ(perRole[Role::ComponentTemplate], 49);
  EXPECT_EQ(perRole[Role::AIBehaviorTemplate], 16);
  EXPECT_EQ(perRole[Role::AIActionTemplate], 13);
  EXPECT_EQ(perRole[Role::TemplateObject], 2);
  // the fourteen ids the data format fixes are none of them the hash of the name
  int stated = 0;
  // Takes stated by reference so that one running total covers both tables. Rows without a stated
  // id return early and are not compared with their hash.
  const auto countStated = [&stated](const GameClass& row) {
    if (row.statedId == 0) return;
    ++stated;
    // If the two were equal, the stated value would say nothing that the name doesn't, and the row
    // could do without it.
    EXPECT_NE(NameId::fromCString(row.name).value(), row.statedId) << row.name;
  };
  for (const GameClass& row : kGameClasses) countStated(row);
  for (const GameClass& row : kUnregisteredStatedIds) countStated(row);
  // Ten events and two behaviour templates in the main table, and the two rows of
  // kUnregisteredStatedIds, make 14.
  EXPECT_EQ(stated, 14);
}

TEST(GameClassRegistrationTest, everyGameEntryIsATableClassUnderItsIdAndMakesThatClass) {
  // The baseline: whatever is in the game's maps but not in these was added by the game's
  // registration.
  FactoryMaps engineOnly;
  ORV::registerEngineClasses(engineOnly.factories);
  FactoryMaps game;
  // the engine's classes come with the game's, also when the game's registration runs alone
  ORV::registerGameClasses(game.factories);
  // Sizes are taken between the two registrations, so that the loop below can tell whether the
  // second one added entries.
  std::size_t firstSizes[kRoleCount];
  for (int r = 0; r < kRoleCount; ++r) firstSizes[r] = game.maps[r].size();
  ORV::registerGameClasses(game.factories);

  int gameEntries = 0;
  // r serves both as the index of a map and as the value of its role, which holds as long as Role
  // and FactoryMaps keep the same order.
  for (int r = 0; r < kRoleCount; ++r) {
    const Role role = static_cast<Role>(r);
    EXPECT_EQ(game.maps[r].size(), firstSizes[r]) << "a second registration adds nothing";
    // Running the game's registration alone must bring in every engine entry; this is checked key
    // by key, as equal sizes would not show which one is absent.
    for (const auto& [key, entry] : engineOnly.maps[r]) EXPECT_TRUE(game.maps[r].contains(NameId(key)));
    for (const auto& [key, entry] : game.maps[r]) {
      // Engine classes have no row in the table, so without this skip the lookup below would fail
      // on the first of them.
      if (engineOnly.maps[r].contains(NameId(key))) continue;
      ++gameEntries;
      const GameClass* row = findInTable(role, key);
      // An assertion and not an expectation, because row is dereferenced from here on. It catches
      // a class that is registered without a row, one in the wrong role's factory, and one whose
      // id differs from its row's.
      ASSERT_NE(row, nullptr) << entry.className << " is registered but no game class of its factory";
      SCOPED_TRACE(row->name);
      // Compares the characters, since the two names are separate C strings. Together with the
      // lookup by key it ties name, id and factory to one another.
      EXPECT_STREQ(entry.className, row->name);
      EXPECT_EQ(entry.classId, key);
      EXPECT_TRUE(entry.isKindOf(NameId(key)));
      // Being a kind of itself is not enough: createObjectOfKind below is asked for the role's
      // base, so the entry's ancestry has to reach it.
      EXPECT_TRUE(entry.isKindOf(requiredBaseOf(role)));
      // The caller owns what the factory makes, so it goes straight into a unique_ptr, as does the
      // result of createNew below.
      std::unique_ptr<ORV::IRTTIObject> object(
          ORV::createObjectOfKind(game.of(role), NameId(key), requiredBaseOf(role)));
      ASSERT_NE(object, nullptr);
      EXPECT_EQ(object->getClassId().value(), key);
      // A second way of making the class, starting from an object instead of a factory entry. An
      // inherited createNew that was not overridden would give an object of the base, and its
      // class id would differ from key.
      std::unique_ptr<ORV::IRTTIObject> again(object->createNew());
      EXPECT_EQ(again->getClassId().value(), key);
    }
  }
  // Keeps the test from passing on nothing: if the game's registration added no entries, the loops
  // above would have skipped everything.
  EXPECT_GT(gameEntries, 0);
  // The rows held apart from the main table must be absent from their factories; registering one
  // of them means moving its row into kGameClasses and adjusting the counts.
  for (const GameClass& row : kUnregisteredStatedIds)
    EXPECT_FALSE(game.of(row.role).contains(row.id())) << row.name;
}

TEST(GameClassRegistrationTest, everyGameComponentTemplateMakesARegisteredComponent) {
  // an actor's copy reads its components back through the component factory
  FactoryMaps game;
  ORV::registerGameClasses(game.factories);
  // Goes by the table and not by the map, so the engine's component templates, which have no rows,
  // are left out.
  for (const GameClass& row : kGameClasses) {
    if (row.role != Role::ComponentTemplate) continue;
    const ORV::ClassFactoryEntry* entry = game.of(Role::ComponentTemplate).find(row.id());
    // A row whose class has no factory entry is passed over, not failed, because the table may
    // list classes ahead of their registration.
    if (entry == nullptr) continue;
    SCOPED_TRACE(row.name);
    std::unique_ptr<ORV::IRTTIObject> object(entry->create());
    // Only a view: object keeps the ownership. The cast gives null if the class registered as a
    // component template is not one.
    auto* componentTemplate = dynamic_cast<ORV::TemplateActorComponent*>(object.get());
    ASSERT_NE(componentTemplate, nullptr);
    // Declared after object, so it is destroyed first, while the template that made it still
    // exists.
    std::unique_ptr<ORV::ActorComponent> component(componentTemplate->createComponent());
    ASSERT_NE(component, nullptr);
    // The id that the template promises and that of the component it really makes must agree. A
    // template that inherits one of the two functions and overrides the other would be caught
    // here.
    EXPECT_EQ(component->getClassId(), componentTemplate->getComponentClassId());
    EXPECT_TRUE(game.of(Role::Component).contains(component->getClassId()));
  }
}

TEST(GameClassRegistrationTest, everyCreatableClassOfADataRoleIsRegisteredInThatRole) {
  ORV::EngineRuntime engine;
  // A struct of pointers, so the registration below fills the same class maps that the checks then
  // read.
  const ORV::EngineFactoryMaps maps = engine.factoryMaps();
  ORV::registerGameClasses(maps);
  const std::map<std::string, DeclaredClass> classes = readDeclaredClasses();
  // If the patterns matched next to nothing, the loops below would find no class to complain about
  // and the test would pass. This floor makes that a failure.
  ASSERT_GT(classes.size(), 100u);
  // Pairs the base that marks a role in the headers with the factory for that role. The roots are
  // written without a namespace, as readDeclaredClasses stores them. Template objects have no row,
  // so this test doesn't cover their factory.
  const struct {
    const char* root;
    const ORV::ClassFactoryMap* map;
  } roles[] = {
      {"ActorComponent", maps.components},
      {"TemplateActorComponent", maps.componentTemplates},
      {"TemplateAIBehavior", maps.aiBehaviorTemplates},
      {"AIAction_Template", maps.aiActionTemplates},
      {"Event", maps.events},
      {"BlendTreeNodeTemplate", maps.animTreeNodeTemplates},
  };
  for (const auto& role : roles) {
    SCOPED_TRACE(role.root);
    ASSERT_NE(role.map, nullptr);
    for (const auto& [name, declared] : classes) {
      // Only a creatable class of this role that is neither registered nor excused in
      // kMadeByCodeOnly gets past this. A new class that data can't name belongs in that set, with
      // its reason beside it.
      if (!declared.creatable || !derivesFrom(classes, name, role.root) || role.map->contains(declared.id) ||
          kMadeByCodeOnly.count(name) != 0) {
        continue;
      }
      // a base of registered classes is made only as part of them
      bool base = false;
      // Looks for a registered class below this one, at any depth. If A is creatable but
      // unregistered and a registered B derives from it, A is accepted; without B the check below
      // reports A.
      for (const auto& [other, otherDeclared] : classes) {
        base = base ||
               (other != name && role.map->contains(otherDeclared.id) && derivesFrom(classes, other, name));
      }
      // An expectation, so one run lists every class that is missing, each with the header that
      // declares it.
      EXPECT_TRUE(base) << name << " (" << declared.header << ") is registered nowhere data can name it";
    }
  }
}

TEST(GameClassRegistrationTest, gameClassesAreRegisteredUnderTheirNameIds) {
  ORV::EngineRuntime engine;
  const ORV::EngineFactoryMaps maps = engine.factoryMaps();
  ORV::registerGameClasses(maps);
  // Brings together three things that must agree: the class's compiled kClassId, the hash of its
  // name and the key it is registered under. The name is spelled out by hand, so renaming a class
  // without regard to the data shows up.
  struct Row {
    const ORV::ClassFactoryMap* map;
    const char* name;
    ORV::NameId id;
  };
  // Only classes whose id is the hash of their name can stand here; one with a stated id, such as
  // Tav_EventSwingLatch, would fail the first comparison below.
  const Row rows[] = {
      {maps.components, "Tav_PlayerControllerComponent", ORV::Tav_PlayerControllerComponent::kClassId},
      {maps.components, "Tav_BasicPlayerControllerComponent",
       ORV::Tav_BasicPlayerControllerComponent::kClassId},
      {maps.componentTemplates, "Tav_BasicPlayerControllerComponent_Template",
       ORV::Tav_BasicPlayerControllerComponent_Template::kClassId},
      {maps.componentTemplates, "Tav_PlayerControllerComponent_Template",
       ORV::Tav_PlayerControllerComponent_Template::kClassId},
      {maps.components, "Tav_CharacterDebuggerComponent", ORV::Tav_CharacterDebuggerComponent::kClassId},
      {maps.componentTemplates, "Tav_CharacterDebuggerComponent_Template",
       ORV::Tav_CharacterDebuggerComponent_Template::kClassId},
      {maps.events, "Tav_EventPlayAnimState", ORV::Tav_EventPlayAnimState::kClassId},
      {maps.animTreeNodeTemplates, "AnimNodeSwing_Template", ORV::AnimNodeSwing_Template::kClassId},
      {maps.templateObjects, "Tav_GameMaterial_Template", ORV::Tav_GameMaterial_Template::kClassId},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.id, ORV::NameId::fromCString(row.name));
    // Looks up the compiled id. As that was just compared with the hash, the class can be reached
    // by the name that data gives.
    EXPECT_TRUE(row.map->contains(row.id));
  }
  // A template built directly, not through the factory, must also name a component that the
  // factory can make.
  ORV::Tav_PlayerControllerComponent_Template controllerTemplate;
  EXPECT_TRUE(maps.components->contains(controllerTemplate.getComponentClassId()));
}

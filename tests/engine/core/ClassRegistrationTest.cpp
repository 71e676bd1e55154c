// Class registration: the stated id of every engine class by factory role, and
// the entries that registration writes checked against it. A class joins the
// factories (registerEngineClasses, BaseObjectFactory) when it is built; this
// table already holds every class and its id as data files carry it.
//
// kBuiltClasses lists every class the engine can make today with the factory
// its data is read through: a class added to the engine goes into that table,
// and a listed class that is not registered fails here. A class left out of the
// list is not seen here: the game's registration test reads the headers for it.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "TestSerializableClasses.h"
#include "engine/actors/Actor.h"
#include "engine/actors/Actor_Template.h"
#include "engine/actors/GraphicComponent.h"
#include "engine/actors/PhysComponent.h"
#include "engine/actors/TemplateActorComponent.h"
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
#include "engine/animation/AnimatedComponent.h"
#include "engine/animation/RenderSimpleAnimComponent.h"
#include "engine/animation/tree/AnimTreeBlendNodes.h"
#include "engine/animation/tree/AnimTreeChooseNodes.h"
#include "engine/animation/tree/AnimTreePlayNodes.h"
#include "engine/camera/CameraModifierComponent.h"
#include "engine/camera/CameraShake.h"
#include "engine/camera/CameraSubjectComponent.h"
#include "engine/camera/InGameCameraComponent.h"
#include "engine/core/BaseObjectFactory.h"
#include "engine/core/ClassFactory.h"
#include "engine/core/IdServer.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/FeedbackFXManager.h"
#include "engine/fx/FxBankComponent.h"
#include "engine/fx/ParticleGeneratorComponent.h"
#include "engine/fx/ParticleGeneratorTemplate.h"
#include "engine/gameplay/ActorSpawnComponent.h"
#include "engine/gameplay/AlwaysActiveActorComponent.h"
#include "engine/gameplay/CheckpointComponent.h"
#include "engine/gameplay/DetectorComponent.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/gameplay/KeepAliveComponent.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/gameplay/PhantomComponent.h"
#include "engine/gameplay/PlayAnimOnEventReceiveComponent.h"
#include "engine/gameplay/PlayAnimOnWeightChangeComponent.h"
#include "engine/gameplay/RelayEventComponent.h"
#include "engine/gameplay/SpeedInputProviderComponent.h"
#include "engine/gameplay/TimedSpawner.h"
#include "engine/gameplay/TriggerComponent.h"
#include "engine/physics/CharacterDebuggerComponent.h"
#include "engine/physics/ParticlePhysComponent.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/physics/platforms/HingePlatformComponent.h"
#include "engine/physics/platforms/PointsCollisionComponent.h"
#include "engine/physics/platforms/PolylineComponent.h"
#include "engine/physics/platforms/ProceduralSoftPlatformComponent.h"
#include "engine/physics/platforms/SoftPlatformComponent.h"
#include "engine/resources/ResourceManager.h"
#include "engine/runtime/EngineClassRegistration.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scene/Scene.h"
#include "engine/sound/SoundComponent.h"
#include "engine/spawn/SubSceneActor.h"
#include "engine/spawn/SubSceneComponent.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"
#include "engine/tween/BezierCurveComponent.h"
#include "engine/tween/CurveComponent.h"
#include "engine/tween/LinkCurveComponent.h"
#include "engine/tween/Trajectory.h"
#include "engine/tween/TweenComponent.h"

using ORV::ClassFactoryMap;
using ORV::NameId;

namespace {

// Names the factory an engine class belongs to. The order of the enumerators is relied on:
// RegisteredFactories::of turns the value minus one into an array index, so Component (1) reads
// slot 0 and TemplateObject (7) reads slot 6. A new enumerator placed in between shifts the roles
// after it and needs a matching slot in that array, a base in requiredBaseOf and a count in the
// table test.
enum class Role {
  // Sits at zero on purpose of the index arithmetic: it has no slot in the array inside of,
  // because base objects live in the factory reached through engine.objects().
  BaseObject,
  Component,
  ComponentTemplate,
  AIBehaviorTemplate,
  AIActionTemplate,
  // No row of kBuiltClasses carries this role, so events are not demanded by the built-class test.
  // They are still checked by the registration test, which walks whatever the event factory holds.
  Event,
  AnimTreeNodeTemplate,
  TemplateObject,
  // Comes last because its classes are held by the resource manager and not by one of the seven
  // maps in EngineFactoryMaps. Value 8 minus one would be 7, past the end of the seven-slot array,
  // so of answers this role before it indexes.
  Resource,
};

// One line of the expected table. The id is written out as a plain number and not taken from the
// class, so a class whose kClassId changes by accident disagrees with this table instead of
// silently moving along with it.
struct ClassRow {
  // Takes part in the lookups together with the id: a class found in a factory of another role
  // does not count as listed, even when its id appears elsewhere in the table.
  Role role;
  // Hashed by the table test and compared with the id. It must therefore match the spelling the
  // hash was made from, letter case included, unless the name is listed in kStatedIdExceptions.
  const char* name;
  // Compared with map keys and with NameId::value(), both of which are the raw 32-bit number. Data
  // files carry this value, so changing it here to quiet a failing test would leave existing data
  // pointing at an id the engine no longer knows.
  std::uint32_t id;
};

// In registration order within each role.
const ClassRow kEngineClasses[] = {
    {Role::BaseObject, "Scene", 0x0c75b172},
    {Role::BaseObject, "Actor", 0x97ca628b},
    {Role::BaseObject, "SubSceneActor", 0x4fa40f09},
    {Role::BaseObject, "Zodud", 0x99ba2aa8},  // not the hash of the name
    {Role::BaseObject, "PolyLine", 0x732a7aa3},
    {Role::BaseObject, "Sound", 0x9b7eb41f},
    {Role::BaseObject, "Texture", 0xe54bf2cb},
    {Role::Component, "AnimLightComponent", 0xa6e4efba},
    {Role::Component, "AnimatedComponent", 0x62a12110},
    {Role::Component, "TextureGraphicComponent", 0x7b48a9ae},
    {Role::Component, "ParticleGeneratorComponent", 0x60a3b68b},
    {Role::Component, "FxBankComponent", 0x966b519d},
    {Role::Component, "SoundComponent", 0x7dd8643c},
    {Role::Component, "InGameCameraComponent", 0x1215e9f0},
    {Role::Component, "CameraModifierComponent", 0x6c8dd66e},
    {Role::Component, "SubSceneComponent", 0x1778a9ff},
    // the base of the graphic components, made by its own template as well
    {Role::Component, "GraphicComponent", 0x804757fe},
    {Role::Component, "KeepAliveComponent", 0xf7572c23},
    {Role::Component, "RelayEventComponent", 0x7291ea2b},
    {Role::Component, "RenderSimpleAnimComponent", 0x1ab45c5d},
    {Role::Component, "PhysComponent", 0x4cabf630},
    {Role::Component, "ParticlePhysComponent", 0xa5396a8f},
    {Role::Component, "StickToPolylinePhysComponent", 0xb820d559},
    {Role::Component, "CameraSubjectComponent", 0xa08ca422},
    {Role::Component, "CheckpointComponent", 0x5534cae2},
    {Role::Component, "CharacterDebuggerComponent", 0xdd1cc543},
    {Role::Component, "GenericAIComponent", 0xc3ae459e},
    {Role::Component, "SimpleAIComponent", 0x3016e8d6},
    {Role::Component, "SoftPlatformComponent", 0xc60f0faf},
    {Role::Component, "ProceduralSoftPlatformComponent", 0x9986e181},
    {Role::Component, "PolylineComponent", 0xff243af5},
    {Role::Component, "PointsCollisionComponent", 0x12ace724},
    {Role::Component, "HingePlatformComponent", 0xeaabba84},
    {Role::Component, "FXControllerComponent", 0x8d4fffb6},
    {Role::Component, "SpeedInputProviderComponent", 0xed3ef786},
    {Role::Component, "LinkComponent", 0x44376f1b},
    {Role::Component, "PlayerDetectorComponent", 0x28c01093},
    {Role::Component, "PhantomDetectorComponent", 0x8adec12a},
    {Role::Component, "TriggerComponent", 0x5e302a40},
    {Role::Component, "LinkCurveComponent", 0xba352417},
    {Role::Component, "PlayAnimOnWeightChangeComponent", 0x8f988441},
    {Role::Component, "PlayAnimOnEventReceiveComponent", 0xaa6d656b},
    {Role::Component, "ActorSpawnComponent", 0xae141184},
    {Role::Component, "TimedSpawnerComponent", 0xc67fa43a},
    {Role::Component, "PhantomComponent", 0x2b541820},
    {Role::Component, "TweenComponent", 0xb5a9e174},
    {Role::Component, "TrajectoryNodeComponent", 0x75d611dc},
    {Role::Component, "TrajectoryFollowerComponent", 0xaa03f900},
    {Role::Component, "AlwaysActiveActorComponent", 0xc6fd064e},
    {Role::Component, "CurveComponent", 0x4bbcc846},
    {Role::Component, "AdditionalBehaviorsComponent", 0x0e48d199},
    {Role::Component, "VirtualLinkComponent", 0xa68df4a2},
    {Role::Component, "BezierCurveComponent", 0x75abd328},
    {Role::ComponentTemplate, "GraphicComponent_Template", 0x71471fd2},
    {Role::ComponentTemplate, "TextureGraphicComponent_Template", 0x9cae4325},
    {Role::ComponentTemplate, "AnimLightComponent_Template", 0xa3557351},
    {Role::ComponentTemplate, "AnimatedComponent_Template", 0x9e401f14},
    {Role::ComponentTemplate, "FxBankComponent_Template", 0x00c61d05},
    {Role::ComponentTemplate, "ParticleGeneratorComponent_Template", 0xef03e2f5},
    {Role::ComponentTemplate, "RenderSimpleAnimComponent_Template", 0x81832143},
    {Role::ComponentTemplate, "PhysComponent_Template", 0x9eaa0c3b},
    {Role::ComponentTemplate, "ParticlePhysComponent_Template", 0xc53bc898},
    {Role::ComponentTemplate, "StickToPolylinePhysComponent_Template", 0xe85b6a29},
    {Role::ComponentTemplate, "CheckpointComponent_Template", 0x0f8af4a2},
    {Role::ComponentTemplate, "CharacterDebuggerComponent_Template", 0x832235b6},
    {Role::ComponentTemplate, "PolylineComponent_Template", 0x72853946},
    {Role::ComponentTemplate, "PointsCollisionComponent_Template", 0x421ac687},
    {Role::ComponentTemplate, "SoftPlatformComponent_Template", 0x44047c07},
    {Role::ComponentTemplate, "ProceduralSoftPlatformComponent_Template", 0x90f63027},
    {Role::ComponentTemplate, "HingePlatformComponent_Template", 0x0b2ff7db},
    {Role::ComponentTemplate, "LinkComponent_Template", 0x642599b5},
    {Role::ComponentTemplate, "PlayAnimOnEventReceiveComponent_Template", 0xd7767023},
    {Role::ComponentTemplate, "TriggerComponent_Template", 0x0ed9d88d},
    {Role::ComponentTemplate, "RelayEventComponent_Template", 0x060b7dc1},
    {Role::ComponentTemplate, "PhantomDetectorComponent_Template", 0xf530e437},
    {Role::ComponentTemplate, "PlayerDetectorComponent_Template", 0x3a92d482},
    {Role::ComponentTemplate, "LinkCurveComponent_Template", 0xcb8258d4},
    {Role::ComponentTemplate, "PlayAnimOnWeightChangeComponent_Template", 0x47c0af3e},
    {Role::ComponentTemplate, "PhantomComponent_Template", 0x684ef200},
    {Role::ComponentTemplate, "TrajectoryNodeComponent_Template", 0x040c7328},
    {Role::ComponentTemplate, "TweenComponent_Template", 0xaac45215},
    {Role::ComponentTemplate, "TrajectoryFollowerComponent_Template", 0x5d6b650c},
    {Role::ComponentTemplate, "KeepAliveComponent_Template", 0x991810d0},
    {Role::ComponentTemplate, "ActorSpawnComponent_Template", 0xd19263b5},
    {Role::ComponentTemplate, "TimedSpawnerComponent_Template", 0x050e278a},
    {Role::ComponentTemplate, "SimpleAIComponent_Template", 0x290e3bf3},
    {Role::ComponentTemplate, "GenericAIComponent_Template", 0xcc485ad9},
    {Role::ComponentTemplate, "AlwaysActiveActorComponent_Template", 0x555e08bf},
    {Role::ComponentTemplate, "CurveComponent_Template", 0x1ac7c5b4},
    {Role::ComponentTemplate, "AdditionalBehaviorsComponent_Template", 0x56987861},
    {Role::ComponentTemplate, "VirtualLinkComponent_Template", 0xf5be9917},
    {Role::ComponentTemplate, "FXControllerComponent_Template", 0x0e355c68},
    {Role::ComponentTemplate, "SpeedInputProviderComponent_Template", 0xa407c9a8},
    {Role::ComponentTemplate, "SoundComponent_Template", 0xd94d6c53},
    {Role::ComponentTemplate, "InGameCameraComponent_Template", 0xd96e4bfb},
    {Role::ComponentTemplate, "CameraModifierComponent_Template", 0xdca22b54},
    {Role::ComponentTemplate, "SubSceneComponent_Template", 0xe5dc91ae},
    {Role::ComponentTemplate, "CameraSubjectComponent_Template", 0x5b4423a1},
    {Role::ComponentTemplate, "BezierCurveComponent_Template", 0x0537a1f8},
    {Role::AIBehaviorTemplate, "AISimplePlayAnimBehavior_Template", 0xe1df1c45},
    {Role::AIBehaviorTemplate, "AIDeathBehavior_Template", 0x961ab13c},
    {Role::AIBehaviorTemplate, "AIRoamingBehavior_Template", 0xdc60f442},
    {Role::AIBehaviorTemplate, "AIPlayActionsBehavior_Template", 0xc4941695},
    {Role::AIBehaviorTemplate, "AIReplicateParentAnimBehavior_Template", 0x445e5733},
    // the engine's own receive-hit behaviour and roaming walk, so that data can use the simple AI and roaming
    {Role::AIBehaviorTemplate, "AIReceiveHitBehavior_Template", 0xf3f768c4},
    {Role::AIActionTemplate, "AIMoveAction_Template", 0xdebbefcf},
    {Role::AIActionTemplate, "AISpawnAction_Template", 0x4143df33},
    {Role::AIActionTemplate, "AIIdleAction_Template", 0x5926ca92},
    {Role::AIActionTemplate, "AIPlayAnimAction_Template", 0xb3d3a4b1},
    {Role::AIActionTemplate, "AIUTurnAction_Template", 0x6afcddd0},
    {Role::AIActionTemplate, "AIBezierAction_Template", 0x155f0c44},
    {Role::AIActionTemplate, "AIDestroyAction_Template", 0x70126893},
    {Role::AIActionTemplate, "AISendEventAction_Template", 0xf053fc8a},
    {Role::Event, "Event", 0x2e0a36e9},
    {Role::Event, "EventTeleport", 0x4017e956},
    {Role::Event, "EventTeleportToActor", 0x213f08b6},
    {Role::Event, "EventTrigger", 0x500d33ce},
    {Role::Event, "EventReset", 0x980ec475},
    {Role::Event, "EventActivateCheckpoint", 0x413ab0c1},
    {Role::Event, "EventSequenceActorPrepare", 0xbd746187},
    {Role::Event, "EventSequenceActorSaveZ", 0x9960f9f8},
    {Role::Event, "EventSequenceSetPlayerPos", 0xcb3e87e9},
    {Role::Event, "EventSequenceSpeedChange", 0xb50d406c},
    {Role::Event, "EventSequenceActivatePlayers", 0xc1b4aade},
    {Role::Event, "EventSequenceActorActivate", 0x42bb4ef3},
    {Role::Event, "EventSequenceActorReady", 0x5f6faf29},
    {Role::Event, "EventWaitForActor", 0x339ee4aa},
    {Role::Event, "EventEndWait", 0xfd6f8a8b},
    {Role::Event, "EventVideoCapture", 0x7292d0df},
    {Role::Event, "EventPause", 0x31779023},
    {Role::Event, "EventAddForce", 0x67329674},
    {Role::Event, "EventSetSpeed", 0xae569ad3},
    {Role::Event, "EventUnstick", 0x03385b1a},
    {Role::Event, "EventChildActorDestroyed", 0x6c6aeb99},
    {Role::Event, "EventAnimChanged", 0x091ebdd8},
    {Role::Event, "EventSetBusVolume", 0x6241355a},
    {Role::Event, "EventSetBusReverb", 0x05e22917},
    {Role::Event, "EventSetBusFilter", 0x136f9ca4},
    {Role::Event, "EventDie", 0x771044c1},
    {Role::Event, "EventRegisterCameraSubject", 0x645157d0},
    {Role::Event, "EventCameraShake", 0x1b58cf43},
    {Role::Event, "EventCameraIgnoreShake", 0x6d2ca7cb},
    {Role::Event, "EventPadRumbleStart", 0xab107d88},
    {Role::Event, "EventPadRumbleStop", 0x86461dd9},
    {Role::Event, "EventMetronomeSetBPM", 0x444b5170},
    {Role::Event, "EventSetFloatInput", 0x302a1685},
    {Role::Event, "EventSetUintInput", 0x603d2117},
    {Role::Event, "EventGeneric", 0xf23941df},
    {Role::Event, "EventOnLink", 0x5ce1179c},
    {Role::Event, "EventUndelaySpawn", 0x844b883d},
    {Role::Event, "EventFluidCollisionPolylineChanged", 0xe6c4f183},
    {Role::Event, "EventPlayMusic", 0x8964ecd0},
    {Role::Event, "EventStopMusic", 0x88670d2a},
    {Role::Event, "EventResetAfterFxAlpha", 0x72a2aa9d},
    {Role::Event, "EventShowScoreboard", 0xf87620f8},
    {Role::Event, "EventGoToMainMenu", 0x40cbbaa6},
    {Role::Event, "EventBusMix", 0xaea6bbf0},
    {Role::Event, "EventPlayMovie", 0x2f8da1ff},
    {Role::Event, "VeskEndEventTrigger", 0xeabed7b0},
    {Role::Event, "VeskForwardStartDirEventTrigger", 0xed4113c0},
    {Role::Event, "VeskForwardStopDirEventTrigger", 0x3961c2a6},
    {Role::Event, "VeskBackwardStartDirEventTrigger", 0xde927336},
    {Role::Event, "VeskBackwardStopDirEventTrigger", 0x845d1aa3},
    {Role::Event, "VeskUpStartDirEventTrigger", 0x4b285fa5},
    {Role::Event, "VeskUpStopDirEventTrigger", 0x83e38564},
    {Role::Event, "VeskDownStartDirEventTrigger", 0x0dce251d},
    {Role::Event, "VeskDownStopDirEventTrigger", 0x89fe331e},
    {Role::Event, "EventHanging", 0xa8779a69},
    {Role::Event, "EventHangUpdate", 0xb5c26542},
    {Role::Event, "EventStickOnPolyline", 0x1c166a64},
    {Role::Event, "EventStickOnPolylineChangeEdge", 0xfbb34e6f},
    {Role::Event, "EventStickOnPolylineUpdate", 0xa10f7d85},
    {Role::Event, "EventBlockedByPolyline", 0xafd90a60},
    {Role::Event, "EventPolylineBlockingContact", 0x76c6d843},
    {Role::Event, "EventWallJump", 0x93a301e2},
    {Role::Event, "EventRopeSwingImpulse", 0x3027024e},
    {Role::Event, "EventCollide", 0xba1e05a3},
    {Role::Event, "EventQueryPhysShape", 0x7bfea4ed},
    {Role::Event, "EventInteractionQuery", 0x0c7e4060},
    {Role::Event, "EventCrushed", 0xe465e37f},
    {Role::Event, "EventQueryPhysicsData", 0x96bb69aa},
    {Role::Event, "EventDetach", 0x35024520},
    {Role::Event, "EventTrail", 0xacc5be2f},
    {Role::Event, "EventActivate", 0x9d550a44},
    {Role::Event, "EventShow", 0x06a5d850},
    {Role::Event, "EventQuerySnapData", 0x2c92a620},
    {Role::Event, "EventQueryFaction", 0xdb439242},
    {Role::Event, "EventQueryIsDead", 0x93f357ab},
    {Role::Event, "EventQueryIsDisabled", 0x5801bf69},
    {Role::Event, "EventQueryIsCaught", 0x3e51be44},
    {Role::Event, "EventHitSuccessful", 0x30cf29c5},
    {Role::Event, "EventForceOnActor", 0x0ff3c749},
    {Role::Event, "EventForceTransfer", 0x3e3741b3},
    {Role::Event, "EventAnimUpdated", 0x85e40d29},
    {Role::Event, "EventPhysicsUpdated", 0x9ce64dce},
    {Role::Event, "EventPlayerActivationChanged", 0x5efda920},
    {Role::Event, "EventPlayerIndexChange", 0xb0b60a18},
    {Role::Event, "EventPlayerModeChanged", 0x4fab9e6b},
    {Role::Event, "EventPlayerModeSet", 0x2b16a294},
    {Role::Event, "EventPlayerHpChanged", 0x5cb25e38},
    {Role::Event, "EventCheckpointReached", 0x8be11143},
    {Role::Event, "EventRevertToLastCheckpoint", 0xd9cd7a62},
    {Role::Event, "EventPushForce", 0x182fb611},
    {Role::Event, "EventSetPlayer", 0xf1cfb580},
    {Role::Event, "EventZoneTrigger", 0x0a53e648},
    {Role::Event, "EventQueryCanStickOrCollide", 0xf4b679ac},
    {Role::Event, "EventSetDirection", 0x0b2df3ea},
    {Role::Event, "EventSetTarget", 0xf26f313b},
    {Role::Event, "EventSetTargetPos", 0x90858df4},
    {Role::Event, "EventDead", 0x25d51138},
    {Role::Event, "EventStopPlayer", 0xc8d691f9},
    {Role::Event, "EventBouncedOnPolyline", 0x54bb48c6},
    {Role::Event, "EventQueryBlocksHits", 0x07f8710c},
    {Role::Event, "EventQueryCanReceiveHit", 0x461d587c},
    {Role::Event, "EventScaleChanged", 0xd862cfc6},
    {Role::Event, "EventBossVorrukHit", 0x3a390974},
    {Role::Event, "EventChangeBehaviourQuery", 0x42cd8be8},
    {Role::Event, "EventChangeExternBhvValidationQuery", 0x455eee66},
    {Role::Event, "EventSetupBezier", 0x2a8eab91},
    {Role::Event, "EventVirtualLinkChildQuery", 0x3812d747},
    {Role::Event, "EventVirtualLinkBroadcast", 0xe9dba557},
    {Role::Event, "EventSkipSequence", 0xfd335546},
    {Role::Event, "EventDisableCollision", 0xe02f4f4a},
    {Role::Event, "EventLockPlayers", 0x156ea254},
    {Role::Event, "EventQueryCanZoomOnTarget", 0xfc9a6171},
    {Role::Event, "EventForceStickOnEdge", 0xeb4015eb},
    {Role::Event, "EventQueryWaterInfluence", 0x522b8e1c},
    {Role::Event, "EventTrajectorySpawn", 0xe54bbd95},
    {Role::Event, "EventTriggerBehaviour", 0x84a15f7a},
    {Role::Event, "EventOrangeContact", 0xf0d170ee},
    {Role::Event, "EventPoolActorRegistration", 0xb5039023},
    {Role::Event, "EventPoolActorRecycle", 0x6edba6d9},
    {Role::Event, "EventTimedSpawnerDataSet", 0x19fe4d74},
    {Role::Event, "EventQueryIsSprinting", 0x8aa9e5cf},
    {Role::Event, "EventSetOriginalSender", 0x45fe34d4},
    {Role::Event, "EventPreCheckpointSave", 0xc5f587e9},
    {Role::Event, "EventStim", 0x12e41bb6},
    {Role::Event, "EventStimNotify", 0x4fbfdbf5},
    {Role::Event, "HitStim", 0x7e76ff34},
    {Role::Event, "WindStim", 0x78c995cf},
    {Role::Event, "SolidStim", 0xbb7014db},
    {Role::Event, "AnimFXEvent", 0xdfbc62a3},
    {Role::Event, "AnimAnimationEvent", 0x4688603b},
    {Role::Event, "AnimGameplayEvent", 0xa2242335},
    {Role::Event, "AnimPolylineEvent", 0xf366a28d},
    {Role::Event, "EventGetPolylineConstrainedPosition", 0xbe179132},
    {Role::Event, "EventDisplayText", 0xb8f76bd8},
    {Role::AnimTreeNodeTemplate, "BlendTreeNodeAddBranch_Template", 0x22462c85},
    {Role::AnimTreeNodeTemplate, "BlendTreeNodeBlendBranches_Template", 0xc1143887},
    {Role::AnimTreeNodeTemplate, "BlendTreeNodeChooseBranch_Template", 0x9627d8b1},
    {Role::AnimTreeNodeTemplate, "BlendTreeNodeBranchTransition_Template", 0xb8cf072c},
    {Role::AnimTreeNodeTemplate, "AnimTreeNodePlayAnimInterpolateCursor_Template", 0x93fbe508},
    {Role::AnimTreeNodeTemplate, "AnimTreeNodePlayAnimProceduralSmooth_Template", 0xeef2e99f},
    {Role::AnimTreeNodeTemplate, "AnimTreeNodePlayAnim_Template", 0xea217003},
    {Role::AnimTreeNodeTemplate, "AnimTreeNodePlayOnOff_Template", 0x3aad7849},
    {Role::AnimTreeNodeTemplate, "AnimTreeNodeMarchBlend_Template", 0x5160e0d8},
    {Role::AnimTreeNodeTemplate, "AnimTreeNodeBranchTransition_Template", 0x300d6f20},
    {Role::AnimTreeNodeTemplate, "AnimTreeNodeRandomBranch_Template", 0x1c5654fe},
    {Role::AnimTreeNodeTemplate, "AnimTreeNodeSequence_Template", 0x355ce175},
    {Role::TemplateObject, "FactionManager_Template", 0x7e58190c},
    {Role::TemplateObject, "ORV_ParticleGenerator_Template", 0xe1e7203a},
    {Role::TemplateObject, "Actor_Template", 0x1b857bce},
    {Role::TemplateObject, "GameMaterial_Template", 0xe2d3aa9c},
    {Role::TemplateObject, "CameraShakeConfig_Template", 0x04623994},
    {Role::TemplateObject, "FeedbackFXManager_Template", 0x0918e8d3},
    // resources with a data form of their own
    {Role::Resource, "ZodudConfig", 0xfeefd98d},
};

/// Classes whose stated id is not the hash of their name (data files carry the stated one).
const std::set<std::string> kStatedIdExceptions = {"Zodud", "ZodudConfig", "AIMoveAction_Template"};

/// A class the engine makes today and the factory its data is read through.
struct BuiltClass {
  // Selects both the factory that is searched and the base class that is asked for at creation, so
  // a wrong role makes the row fail even if the class is registered elsewhere.
  Role role;
  // Used for the trace message alone. The lookups go by id, so this text has no influence on
  // whether a row passes.
  const char* name;
  // Comes from the class itself through built, in contrast to ClassRow::id, which is typed in by
  // hand. The built-class test compares the two, and that comparison is what ties the code to the
  // table.
  NameId id;
};

// Builds a row from the type, so that the id cannot be mistyped and a class that is removed or
// renamed stops this file from compiling. T has to be a complete type with a static kClassId; its
// header therefore belongs in the include list above. The name is passed separately because the
// type does not supply one here.
template <class T>
BuiltClass built(Role role, const char* name) {
  // Copies the id the class declares. If a class inherited kClassId from its base without
  // declaring its own, the row would carry the base's id, so a new class needs its own constant
  // before it is listed.
  return {role, name, T::kClassId};
}

// Scene files read base objects, actor files components and component
// templates, the template database its template objects.
const BuiltClass kBuiltClasses[] = {
    built<ORV::Scene>(Role::BaseObject, "Scene"),
    built<ORV::Actor>(Role::BaseObject, "Actor"),
    built<ORV::SubSceneActor>(Role::BaseObject, "SubSceneActor"),
    built<ORV::Zodud>(Role::BaseObject, "Zodud"),
    built<ORV::GraphicComponent>(Role::Component, "GraphicComponent"),
    built<ORV::SubSceneComponent>(Role::Component, "SubSceneComponent"),
    built<ORV::PhysComponent>(Role::Component, "PhysComponent"),
    built<ORV::GraphicComponent_Template>(Role::ComponentTemplate, "GraphicComponent_Template"),
    built<ORV::PhysComponent_Template>(Role::ComponentTemplate, "PhysComponent_Template"),
    built<ORV::SubSceneComponent_Template>(Role::ComponentTemplate, "SubSceneComponent_Template"),
    built<ORV::Actor_Template>(Role::TemplateObject, "Actor_Template"),
    // animation trees and the animated component
    built<ORV::AnimatedComponent>(Role::Component, "AnimatedComponent"),
    built<ORV::AnimatedComponent_Template>(Role::ComponentTemplate, "AnimatedComponent_Template"),
    built<ORV::BlendTreeNodeAddBranch_Template>(Role::AnimTreeNodeTemplate,
                                                "BlendTreeNodeAddBranch_Template"),
    built<ORV::BlendTreeNodeBlendBranches_Template>(Role::AnimTreeNodeTemplate,
                                                    "BlendTreeNodeBlendBranches_Template"),
    built<ORV::BlendTreeNodeChooseBranch_Template>(Role::AnimTreeNodeTemplate,
                                                   "BlendTreeNodeChooseBranch_Template"),
    built<ORV::BlendTreeNodeBranchTransition_Template>(Role::AnimTreeNodeTemplate,
                                                       "BlendTreeNodeBranchTransition_Template"),
    built<ORV::AnimTreeNodePlayAnimInterpolateCursor_Template>(
        Role::AnimTreeNodeTemplate, "AnimTreeNodePlayAnimInterpolateCursor_Template"),
    built<ORV::AnimTreeNodePlayAnimProceduralSmooth_Template>(
        Role::AnimTreeNodeTemplate, "AnimTreeNodePlayAnimProceduralSmooth_Template"),
    built<ORV::AnimTreeNodePlayAnim_Template>(Role::AnimTreeNodeTemplate, "AnimTreeNodePlayAnim_Template"),
    built<ORV::AnimTreeNodePlayOnOff_Template>(Role::AnimTreeNodeTemplate, "AnimTreeNodePlayOnOff_Template"),
    built<ORV::AnimTreeNodeMarchBlend_Template>(Role::AnimTreeNodeTemplate,
                                                "AnimTreeNodeMarchBlend_Template"),
    built<ORV::AnimTreeNodeBranchTransition_Template>(Role::AnimTreeNodeTemplate,
                                                      "AnimTreeNodeBranchTransition_Template"),
    built<ORV::AnimTreeNodeRandomBranch_Template>(Role::AnimTreeNodeTemplate,
                                                  "AnimTreeNodeRandomBranch_Template"),
    built<ORV::AnimTreeNodeSequence_Template>(Role::AnimTreeNodeTemplate, "AnimTreeNodeSequence_Template"),
    // character physics
    built<ORV::StickToPolylinePhysComponent>(Role::Component, "StickToPolylinePhysComponent"),
    built<ORV::ParticlePhysComponent>(Role::Component, "ParticlePhysComponent"),
    built<ORV::CharacterDebuggerComponent>(Role::Component, "CharacterDebuggerComponent"),
    built<ORV::StickToPolylinePhysComponent_Template>(Role::ComponentTemplate,
                                                      "StickToPolylinePhysComponent_Template"),
    built<ORV::ParticlePhysComponent_Template>(Role::ComponentTemplate, "ParticlePhysComponent_Template"),
    built<ORV::CharacterDebuggerComponent_Template>(Role::ComponentTemplate,
                                                    "CharacterDebuggerComponent_Template"),
    // gameplay
    built<ORV::LinkComponent>(Role::Component, "LinkComponent"),
    built<ORV::LinkComponent_Template>(Role::ComponentTemplate, "LinkComponent_Template"),
    built<ORV::FactionManager_Template>(Role::TemplateObject, "FactionManager_Template"),
    // camera
    built<ORV::CameraModifierComponent>(Role::Component, "CameraModifierComponent"),
    built<ORV::CameraSubjectComponent>(Role::Component, "CameraSubjectComponent"),
    built<ORV::CameraModifierComponent_Template>(Role::ComponentTemplate, "CameraModifierComponent_Template"),
    built<ORV::CameraSubjectComponent_Template>(Role::ComponentTemplate, "CameraSubjectComponent_Template"),
    built<ORV::CameraShakeConfig_Template>(Role::TemplateObject, "CameraShakeConfig_Template"),
    built<ORV::InGameCameraComponent>(Role::Component, "InGameCameraComponent"),
    built<ORV::InGameCameraComponent_Template>(Role::ComponentTemplate, "InGameCameraComponent_Template"),
    // gameplay: phantoms, detectors and triggers
    built<ORV::PlayerDetectorComponent>(Role::Component, "PlayerDetectorComponent"),
    built<ORV::PhantomDetectorComponent>(Role::Component, "PhantomDetectorComponent"),
    built<ORV::TriggerComponent>(Role::Component, "TriggerComponent"),
    built<ORV::PhantomComponent>(Role::Component, "PhantomComponent"),
    built<ORV::TriggerComponent_Template>(Role::ComponentTemplate, "TriggerComponent_Template"),
    built<ORV::PhantomDetectorComponent_Template>(Role::ComponentTemplate,
                                                  "PhantomDetectorComponent_Template"),
    built<ORV::PlayerDetectorComponent_Template>(Role::ComponentTemplate, "PlayerDetectorComponent_Template"),
    built<ORV::PhantomComponent_Template>(Role::ComponentTemplate, "PhantomComponent_Template"),
    // gameplay: spawning, checkpoints and the small components
    built<ORV::KeepAliveComponent>(Role::Component, "KeepAliveComponent"),
    built<ORV::RelayEventComponent>(Role::Component, "RelayEventComponent"),
    built<ORV::CheckpointComponent>(Role::Component, "CheckpointComponent"),
    built<ORV::SpeedInputProviderComponent>(Role::Component, "SpeedInputProviderComponent"),
    built<ORV::ActorSpawnComponent>(Role::Component, "ActorSpawnComponent"),
    built<ORV::TimedSpawnerComponent>(Role::Component, "TimedSpawnerComponent"),
    built<ORV::AlwaysActiveActorComponent>(Role::Component, "AlwaysActiveActorComponent"),
    built<ORV::CheckpointComponent_Template>(Role::ComponentTemplate, "CheckpointComponent_Template"),
    built<ORV::RelayEventComponent_Template>(Role::ComponentTemplate, "RelayEventComponent_Template"),
    built<ORV::KeepAliveComponent_Template>(Role::ComponentTemplate, "KeepAliveComponent_Template"),
    built<ORV::ActorSpawnComponent_Template>(Role::ComponentTemplate, "ActorSpawnComponent_Template"),
    built<ORV::TimedSpawnerComponent_Template>(Role::ComponentTemplate, "TimedSpawnerComponent_Template"),
    built<ORV::AlwaysActiveActorComponent_Template>(Role::ComponentTemplate,
                                                    "AlwaysActiveActorComponent_Template"),
    built<ORV::SpeedInputProviderComponent_Template>(Role::ComponentTemplate,
                                                     "SpeedInputProviderComponent_Template"),
    // moving platforms
    built<ORV::PolylineComponent>(Role::Component, "PolylineComponent"),
    built<ORV::RenderSimpleAnimComponent>(Role::Component, "RenderSimpleAnimComponent"),
    built<ORV::PolylineComponent_Template>(Role::ComponentTemplate, "PolylineComponent_Template"),
    built<ORV::RenderSimpleAnimComponent_Template>(Role::ComponentTemplate,
                                                   "RenderSimpleAnimComponent_Template"),
    built<ORV::HingePlatformComponent>(Role::Component, "HingePlatformComponent"),
    built<ORV::PointsCollisionComponent>(Role::Component, "PointsCollisionComponent"),
    built<ORV::ProceduralSoftPlatformComponent>(Role::Component, "ProceduralSoftPlatformComponent"),
    built<ORV::HingePlatformComponent_Template>(Role::ComponentTemplate, "HingePlatformComponent_Template"),
    built<ORV::PointsCollisionComponent_Template>(Role::ComponentTemplate,
                                                  "PointsCollisionComponent_Template"),
    built<ORV::ProceduralSoftPlatformComponent_Template>(Role::ComponentTemplate,
                                                         "ProceduralSoftPlatformComponent_Template"),
    // skeleton-driven soft platforms
    built<ORV::SoftPlatformComponent>(Role::Component, "SoftPlatformComponent"),
    built<ORV::SoftPlatformComponent_Template>(Role::ComponentTemplate, "SoftPlatformComponent_Template"),
    // tweens
    built<ORV::TweenComponent>(Role::Component, "TweenComponent"),
    built<ORV::TweenComponent_Template>(Role::ComponentTemplate, "TweenComponent_Template"),
    built<ORV::CurveComponent>(Role::Component, "CurveComponent"),
    built<ORV::BezierCurveComponent>(Role::Component, "BezierCurveComponent"),
    built<ORV::CurveComponent_Template>(Role::ComponentTemplate, "CurveComponent_Template"),
    built<ORV::BezierCurveComponent_Template>(Role::ComponentTemplate, "BezierCurveComponent_Template"),
    built<ORV::TrajectoryNodeComponent>(Role::Component, "TrajectoryNodeComponent"),
    built<ORV::TrajectoryFollowerComponent>(Role::Component, "TrajectoryFollowerComponent"),
    built<ORV::LinkCurveComponent>(Role::Component, "LinkCurveComponent"),
    built<ORV::TrajectoryNodeComponent_Template>(Role::ComponentTemplate, "TrajectoryNodeComponent_Template"),
    built<ORV::TrajectoryFollowerComponent_Template>(Role::ComponentTemplate,
                                                     "TrajectoryFollowerComponent_Template"),
    built<ORV::LinkCurveComponent_Template>(Role::ComponentTemplate, "LinkCurveComponent_Template"),
    // terrain
    built<ORV::ZodudConfig>(Role::Resource, "ZodudConfig"),
    // particles and FX banks
    built<ORV::ORV_ParticleGenerator_Template>(Role::TemplateObject, "ORV_ParticleGenerator_Template"),
    built<ORV::ParticleGeneratorComponent>(Role::Component, "ParticleGeneratorComponent"),
    built<ORV::FxBankComponent>(Role::Component, "FxBankComponent"),
    built<ORV::ParticleGeneratorComponent_Template>(Role::ComponentTemplate,
                                                    "ParticleGeneratorComponent_Template"),
    built<ORV::FxBankComponent_Template>(Role::ComponentTemplate, "FxBankComponent_Template"),
    // virtual links
    built<ORV::VirtualLinkComponent>(Role::Component, "VirtualLinkComponent"),
    built<ORV::VirtualLinkComponent_Template>(Role::ComponentTemplate, "VirtualLinkComponent_Template"),
    // additional AI behaviours
    built<ORV::AdditionalBehaviorsComponent>(Role::Component, "AdditionalBehaviorsComponent"),
    built<ORV::AdditionalBehaviorsComponent_Template>(Role::ComponentTemplate,
                                                      "AdditionalBehaviorsComponent_Template"),
    // AI actions
    built<ORV::AIIdleAction_Template>(Role::AIActionTemplate, "AIIdleAction_Template"),
    built<ORV::AIPlayAnimAction_Template>(Role::AIActionTemplate, "AIPlayAnimAction_Template"),
    built<ORV::AIUTurnAction_Template>(Role::AIActionTemplate, "AIUTurnAction_Template"),
    built<ORV::AIBezierAction_Template>(Role::AIActionTemplate, "AIBezierAction_Template"),
    built<ORV::AISendEventAction_Template>(Role::AIActionTemplate, "AISendEventAction_Template"),
    built<ORV::AISpawnAction_Template>(Role::AIActionTemplate, "AISpawnAction_Template"),
    built<ORV::AIDestroyAction_Template>(Role::AIActionTemplate, "AIDestroyAction_Template"),
    // generic AI
    built<ORV::AISimplePlayAnimBehavior_Template>(Role::AIBehaviorTemplate,
                                                  "AISimplePlayAnimBehavior_Template"),
    built<ORV::AIDeathBehavior_Template>(Role::AIBehaviorTemplate, "AIDeathBehavior_Template"),
    built<ORV::AIRoamingBehavior_Template>(Role::AIBehaviorTemplate, "AIRoamingBehavior_Template"),
    built<ORV::AIPlayActionsBehavior_Template>(Role::AIBehaviorTemplate, "AIPlayActionsBehavior_Template"),
    built<ORV::AIReplicateParentAnimBehavior_Template>(Role::AIBehaviorTemplate,
                                                       "AIReplicateParentAnimBehavior_Template"),
    built<ORV::AIReceiveHitBehavior_Template>(Role::AIBehaviorTemplate, "AIReceiveHitBehavior_Template"),
    built<ORV::AIMoveAction_Template>(Role::AIActionTemplate, "AIMoveAction_Template"),
    built<ORV::GenericAIComponent>(Role::Component, "GenericAIComponent"),
    built<ORV::SimpleAIComponent>(Role::Component, "SimpleAIComponent"),
    built<ORV::GenericAIComponent_Template>(Role::ComponentTemplate, "GenericAIComponent_Template"),
    built<ORV::SimpleAIComponent_Template>(Role::ComponentTemplate, "SimpleAIComponent_Template"),
    // sound
    built<ORV::SoundComponent>(Role::Component, "SoundComponent"),
    built<ORV::SoundComponent_Template>(Role::ComponentTemplate, "SoundComponent_Template"),
    built<ORV::FeedbackFXManager_Template>(Role::TemplateObject, "FeedbackFXManager_Template"),
    // FX controllers
    built<ORV::FXControllerComponent>(Role::Component, "FXControllerComponent"),
    built<ORV::FXControllerComponent_Template>(Role::ComponentTemplate, "FXControllerComponent_Template"),
    // animations played on events and on weight
    built<ORV::PlayAnimOnEventReceiveComponent>(Role::Component, "PlayAnimOnEventReceiveComponent"),
    built<ORV::PlayAnimOnWeightChangeComponent>(Role::Component, "PlayAnimOnWeightChangeComponent"),
    built<ORV::PlayAnimOnEventReceiveComponent_Template>(Role::ComponentTemplate,
                                                         "PlayAnimOnEventReceiveComponent_Template"),
    built<ORV::PlayAnimOnWeightChangeComponent_Template>(Role::ComponentTemplate,
                                                         "PlayAnimOnWeightChangeComponent_Template"),
};

/// The engine's factories as the running engine fills them.
struct RegisteredFactories {
  // Must be declared before maps. Members are initialised in declaration order, and the
  // initialiser of maps calls into this object, so swapping the two would call a method on an
  // engine that has not been constructed yet.
  ORV::EngineRuntime engine;
  // A set of pointers to the factories and not a copy of their contents. The pointers are used
  // while engine, a member of the same struct, is still alive.
  ORV::EngineFactoryMaps maps = engine.factoryMaps();

  // Gives the factory through which data of this role is read, by one of three routes: the base
  // object factory, the resource manager's data classes, or one of the seven maps of the engine.
  // The reference it returns refers to storage of the engine or to a static map, so it stays
  // usable for as long as this struct lives and must not outlast it.
  const ClassFactoryMap& of(Role role) {
    // Holds the seven maps in the order of the enumerators from Component to TemplateObject. The
    // position is the only link between a map and its role, so two swapped entries would compile
    // without complaint and send lookups to the wrong factory.
    ClassFactoryMap* const byRole[] = {
        maps.components, maps.componentTemplates,    maps.aiBehaviorTemplates, maps.aiActionTemplates,
        maps.events,     maps.animTreeNodeTemplates, maps.templateObjects};
    // This return and the next have to come before the index is computed. For BaseObject the index
    // would be 0 - 1 = -1, which lies before the start of the array.
    if (role == Role::BaseObject) return engine.objects().getMap();
    // The resource manager keeps the classes that have a data form, ZodudConfig being the one
    // listed in this file. Without this early return the index would be 8 - 1 = 7, while the last
    // slot is 6.
    if (role == Role::Resource) return engine.resources().getDataClasses();
    // The subtraction makes up for BaseObject, which has no slot. As an example,
    // AnimTreeNodeTemplate has the value 6 and reads slot 5, animTreeNodeTemplates, and Event has
    // the value 5 and reads slot 4, events.
    ClassFactoryMap* map = byRole[static_cast<int>(role) - 1];
    // a role whose factory the engine does not have yet reads nothing
    static const ClassFactoryMap kNone;
    // A null map becomes the empty static one, so callers can search or iterate without a null
    // check of their own. The map is static because a local one would be gone by the time the
    // caller used the reference. A listed class in such a role then fails at the find in the
    // built-class test.
    return map != nullptr ? *map : kNone;
  }
};

/// The base class every entry of a role must be a kind of.
NameId requiredBaseOf(Role role) {
  // Written without a default label, which lets compilers that check switches over enums warn when
  // a new role is added and has no base here.
  switch (role) {
    case Role::BaseObject:
      return NameId(0xbfc64efbu);
    case Role::Component:
      // Uses the engine's own constant, so this test and the code that defines it cannot drift
      // apart on the number.
      return ORV::RequiredBase::kActorComponent;
    case Role::ComponentTemplate:
      return ORV::RequiredBase::kTemplateActorComponent;
    case Role::AIBehaviorTemplate:
      // The id is computed from the text at this point, so it agrees with the base class only as
      // long as that class's id is the hash of exactly this name.
      return NameId::fromCString("TemplateAIBehavior");
    case Role::AIActionTemplate:
      return NameId::fromCString("AIAction_Template");
    case Role::Event:
      // The same number as the "Event" row of kEngineClasses. The base event is thus both a listed
      // class of this role and the base the others need; its own entry passes because a class
      // counts as a kind of itself.
      return NameId(0x2e0a36e9u);
    case Role::AnimTreeNodeTemplate:
      return NameId(0x61d64ac7u);
    case Role::TemplateObject:
      return NameId::fromCString("TemplateObjBase");
    case Role::Resource:
      return NameId(0x3205e118u);
  }
  // Reached only for a value that is not one of the enumerators. The function still has to return
  // something there, and the default NameId is the invalid id, not the id of a listed class.
  return NameId();
}

}  // namespace

// Checks the table against itself, without starting the engine. Each row's id is compared with the
// hash of its name, which catches a mistyped digit or letter, and the rows are counted by role,
// which catches a row that was lost or put under the wrong role. The other tests lean on this
// table, so a failure here is worth settling first.
TEST(ClassRegistrationTest, tableHoldsEveryClassWithItsStatedId) {
  // Indexing a std::map with a missing key inserts a zero, so a role that has lost all its rows is
  // reported as 0 against the expected count and needs no special handling.
  std::map<Role, int> perRole;
  for (const ClassRow& row : kEngineClasses) {
    // Adds the class name to the message of any failure in this pass of the loop. Without it, a
    // mismatch would show two numbers and leave the reader to search the table for them.
    SCOPED_TRACE(row.name);
    ++perRole[row.role];
    // The exceptions are looked up by name, and the literal is turned into a std::string for the
    // search. A class whose id is not the hash of its name needs an entry in that set as well as
    // its row.
    if (kStatedIdExceptions.count(row.name)) {
      // An exception must really be one. If the id of a listed name did equal its hash, this line
      // would fail and show that the name no longer belongs in kStatedIdExceptions.
      EXPECT_NE(NameId::fromCString(row.name).value(), row.id);
    } else {
      // The usual case: the row holds exactly what the engine's own hash function gives for the
      // name. Both sides are compared as raw numbers because the table stores plain integers.
      EXPECT_EQ(NameId::fromCString(row.name).value(), row.id);
    }
  }
  // The counts are fixed numbers, so adding or removing a row means changing the count of its role
  // too. Together they ask for 7 + 46 + 46 + 6 + 8 + 134 + 12 + 6 + 1 = 266 rows.
  EXPECT_EQ(perRole[Role::BaseObject], 7);
  EXPECT_EQ(perRole[Role::Component], 46);
  EXPECT_EQ(perRole[Role::ComponentTemplate], 46);
  EXPECT_EQ(perRole[Role::AIBehaviorTemplate], 6);
  EXPECT_EQ(perRole[Role::AIActionTemplate], 8);
  EXPECT_EQ(perRole[Role::Event], 134);
  EXPECT_EQ(perRole[Role::AnimTreeNodeTemplate], 12);
  EXPECT_EQ(perRole[Role::TemplateObject], 6);
  EXPECT_EQ(perRole[Role::Resource], 1);
}

// Registers into seven maps of its own, so that the outcome of registerEngineClasses can be
// measured before and after a second call. It then looks from the factories towards the table:
// whatever is registered must be listed, while a listed class that is not registered passes here.
// The opposite direction, for the classes the engine can make, is covered by the built-class test.
TEST(ClassRegistrationTest, registeringTwiceKeepsTheEntriesAndEveryEntryMatchesTheTable) {
  // Declared first, so it is destroyed last, after the local maps that are filled while it exists.
  // Its base object factory is the one examined below.
  ORV::EngineRuntime engine;
  const ORV::BaseObjectFactory& baseObjects = engine.objects();
  // Separate from the engine's own maps, which the test could not observe before their first
  // registration because the engine is already constructed by then.
  ClassFactoryMap maps[7];
  // Filled by position: the addresses must follow the member order of EngineFactoryMaps. The
  // indices here have to agree with the pairs in byRole, so that maps[4], for instance, is the
  // event factory in both places.
  const ORV::EngineFactoryMaps factories{&maps[0], &maps[1], &maps[2], &maps[3],
                                         &maps[4], &maps[5], &maps[6]};
  // Pairs eight roles with pointers to their maps. Because these are pointers, sizes read through
  // them after the second registration are current ones. Resource is not among them, since its
  // classes sit in the resource manager and are reached in this file through
  // RegisteredFactories::of.
  const std::pair<Role, const ClassFactoryMap*> byRole[] = {
      {Role::BaseObject, &baseObjects.getMap()}, {Role::Component, &maps[0]},
      {Role::ComponentTemplate, &maps[1]},       {Role::AIBehaviorTemplate, &maps[2]},
      {Role::AIActionTemplate, &maps[3]},        {Role::Event, &maps[4]},
      {Role::AnimTreeNodeTemplate, &maps[5]},    {Role::TemplateObject, &maps[6]},
  };

  // The two calls are deliberately the same. The sizes have to be taken between them, as they are
  // the reference for what the second call must leave unchanged.
  ORV::registerEngineClasses(factories);
  // Starts out uninitialised and is filled completely by the loop on the next line. Its length,
  // both loop limits and the number of pairs in byRole must all stay at 8 together.
  std::size_t firstCounts[8];
  for (int i = 0; i < 8; ++i) firstCounts[i] = byRole[i].second->size();
  ORV::registerEngineClasses(factories);

  for (int i = 0; i < 8; ++i) {
    const auto& [role, map] = byRole[i];
    // Equal sizes show that the second call added no entries under new keys. That the entries
    // themselves are still right is shown by the checks in the loop below, which run after both
    // calls.
    EXPECT_EQ(map->size(), firstCounts[i]);
    for (const auto& [key, entry] : *map) {
      // A factory key is a number without a name, so the trace prints it in decimal, whereas the
      // table is written in hexadecimal: the event class 0x2e0a36e9 appears as 772421353.
      SCOPED_TRACE(std::to_string(key));
      bool inTable = false;
      // Role and id must match in the same row. A component template registered by mistake among
      // the components would have its id in the table, but under another role, and would therefore
      // still be reported. The plain scan over the table is enough for a test of this size.
      for (const ClassRow& row : kEngineClasses) inTable = inTable || (row.role == role && row.id == key);
      EXPECT_TRUE(inTable);
      // The entry repeats the id it is filed under. If the two differed, a lookup by one id would
      // hand out a description of another class.
      EXPECT_EQ(entry.classId, key);
      // A class must count as a kind of itself, otherwise asking a factory for an object with the
      // class's own id as the required base would be refused.
      EXPECT_TRUE(entry.isKindOf(NameId(key)));
      // This is the condition that creation by id applies as well. An entry that fails it could
      // sit in the factory and still never be made from data that asks for the role's base.
      EXPECT_TRUE(entry.isKindOf(requiredBaseOf(role)));
      // The factory returns a bare pointer and the caller owns the object, so it goes straight
      // into a unique_ptr and is freed at the end of this pass, also when an assertion leaves the
      // test early.
      std::unique_ptr<ORV::IRTTIObject> object(entry.create());
      // Has to be an ASSERT because the next line dereferences the object. A failure ends the
      // whole test, so later entries and later roles are not looked at in that run.
      ASSERT_NE(object, nullptr);
      // Asks the created object and not the entry. This catches a class that is registered with
      // its own id but does not override getClassId, in which case the object would report the id
      // of its base.
      EXPECT_EQ(object->getClassId().value(), key);
    }
  }
}

// Covers the refusals of creation by id with the small classes from TestSerializableClasses.h,
// independently of the engine's class list. In every refused case the answer is a null pointer, so
// callers that read ids from data have to be ready for null.
TEST(ClassRegistrationTest, creationByIdAsksForTheRequiredBase) {
  const ClassFactoryMap& map = TestClasses::factory();
  // The successful case comes first: Circle is registered and descends from Item. Without it, the
  // null results below could just as well come from an empty factory.
  std::unique_ptr<ORV::IRTTIObject> circle(
      ORV::createObjectOfKind(map, TestClasses::Circle::kClassId, TestClasses::Item::kClassId));
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->getClassId(), TestClasses::Circle::kClassId);
  // a registered class of another kind, an unknown id, the invalid id
  EXPECT_EQ(ORV::createObjectOfKind(map, TestClasses::Stranger::kClassId, TestClasses::Item::kClassId),
            nullptr);
  // An id without an entry is refused in the same way as a class of the wrong kind, so a caller
  // cannot tell the two apart from the result.
  EXPECT_EQ(ORV::createObjectOfKind(map, NameId(0x12345678), TestClasses::Item::kClassId), nullptr);
  // This form takes the required class as its template argument in place of a third id. A
  // default-constructed NameId is what an unset reference would hold, and it too must lead to
  // null.
  EXPECT_EQ(ORV::createObjectOfKindAs<TestClasses::Item>(map, NameId()), nullptr);
  // a base class is not a kind of its derived class
  EXPECT_EQ(ORV::createObjectOfKindAs<TestClasses::Circle>(map, TestClasses::Item::kClassId), nullptr);

  // The id server and the factory are set up by hand here, without an EngineRuntime. Since locals
  // are destroyed in reverse order, the server outlives the factory declared after it.
  ORV::IdServer idServer;
  ORV::BaseObjectFactory baseObjects;
  // Constructing the factory is enough to make it the one that instance() returns; no separate
  // step publishes it. Code that goes through instance() therefore needs a living factory first.
  EXPECT_EQ(ORV::BaseObjectFactory::instance(), &baseObjects);
  // Nothing has been registered by this test in the new factory, and the id is an arbitrary one.
  // Both ways of creating, the general one and the one for scenes, must answer null for it.
  EXPECT_EQ(baseObjects.createObjectByClassId(NameId(0x12345678)), nullptr);
  EXPECT_EQ(baseObjects.createSceneByClassId(NameId(0x12345678)), nullptr);
}

// Goes from the list of built classes to the factories, the reverse of the registration test. For
// each row it finds the entry in the factory of the row's role, creates the object through the
// same base check that loading by kind uses, and confirms that the id is in the table under that
// role. It uses the factories as the engine fills them at construction and registers nothing
// itself.
TEST(ClassRegistrationTest, everyBuiltClassIsRegisteredWhereItsDataIsRead) {
  RegisteredFactories factories;
  for (const BuiltClass& row : kBuiltClasses) {
    SCOPED_TRACE(row.name);
    const ClassFactoryMap& map = factories.of(row.role);
    // Separates "not registered" from "registered but refused": without this line both would
    // surface as a null object below. It ends the test at the first missing class, and the trace
    // names that class.
    ASSERT_NE(map.find(row.id), nullptr);
    // Goes through createObjectOfKind instead of the entry's own create, so the required base is
    // part of what is tested. For a Component row the class must descend from the base given by
    // RequiredBase::kActorComponent; otherwise the result is null and the next line fails.
    std::unique_ptr<ORV::IRTTIObject> object(ORV::createObjectOfKind(map, row.id, requiredBaseOf(row.role)));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getClassId(), row.id);
    // Searches for the id among the rows of the same role; names are not compared. This makes a
    // class that was added to kBuiltClasses but not to kEngineClasses fail, and likewise one whose
    // kClassId differs from the number data files carry.
    bool stated = false;
    for (const ClassRow& spec : kEngineClasses)
      stated = stated || (spec.role == row.role && spec.id == row.id.value());
    EXPECT_TRUE(stated) << "a built class missing from the table of stated ids";
  }
}

// Follows the path from template to component for each registered template: create the template,
// let it make its component, then look up that component's id in the component factory. A new
// template thus needs its component registered too, and this test picks it up without being listed
// here.
TEST(ClassRegistrationTest, everyRegisteredComponentTemplateMakesARegisteredComponent) {
  // An actor's copy reads its components back through the component factory:
  // a template whose component is not registered there loses it on every copy.
  RegisteredFactories factories;
  const ClassFactoryMap& templates = factories.of(Role::ComponentTemplate);
  const ClassFactoryMap& components = factories.of(Role::Component);
  // Guards against an empty pass. With no templates the loop below would not run at all and the
  // test would succeed without having checked anything.
  ASSERT_FALSE(templates.isEmpty());
  for (const auto& [key, entry] : templates) {
    SCOPED_TRACE(std::to_string(key));
    std::unique_ptr<ORV::IRTTIObject> object(entry.create());
    // The factory hands out the general base type, so the cast is what proves that the class
    // really derives from TemplateActorComponent. The pointer is only borrowed from object, which
    // keeps ownership.
    auto* componentTemplate = dynamic_cast<ORV::TemplateActorComponent*>(object.get());
    // One check covers two failures, because dynamic_cast of a null pointer gives null again: the
    // factory made nothing, or it made something that is not a component template.
    ASSERT_NE(componentTemplate, nullptr);
    // The new component belongs to the caller. Being declared after object, it is destroyed before
    // the template that made it, which matters if a component refers back to its template.
    std::unique_ptr<ORV::ActorComponent> component(componentTemplate->createComponent());
    ASSERT_NE(component, nullptr);
    // The template states which component class it stands for, and the component it actually makes
    // has to agree. A template derived from another one that overrides only one of the two methods
    // is caught here.
    EXPECT_EQ(component->getClassId(), componentTemplate->getComponentClassId());
    // The lookup uses the id the component itself reports, since that is the id a copy has to find
    // again. For GraphicComponent_Template, for example, it should be 0x804757fe, the id of
    // GraphicComponent in the table.
    EXPECT_NE(components.find(component->getClassId()), nullptr);
  }
}

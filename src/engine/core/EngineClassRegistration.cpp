/*
 * Fills the lookup tables through which objects are made from the class ids in the engine's data.
 * One function walks a flat list and writes an entry for each class into the map of its role: the
 * caller hands over seven maps, while scene objects and ZodudConfig go to maps reached through two
 * singletons. A component takes two entries, the live class in one map and its _Template in
 * another, and nothing here links the two. A map or singleton that is absent is passed over
 * without a message, so the ones to be filled must exist before the call.
 */
#include "engine/core/EngineClassRegistration.h"

#include "engine/actors/Actor.h"
#include "engine/actors/Actor_Template.h"
#include "engine/actors/GraphicComponent.h"
#include "engine/actors/PhysComponent.h"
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
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/animation/tree/AnimTreeBlendNodes.h"
#include "engine/animation/tree/AnimTreeChooseNodes.h"
#include "engine/animation/tree/AnimTreePlayNodes.h"
#include "engine/camera/CameraModifierComponent.h"
#include "engine/camera/CameraShake.h"
#include "engine/camera/CameraSubjectComponent.h"
#include "engine/camera/InGameCameraComponent.h"
#include "engine/core/BaseObjectFactory.h"
#include "engine/core/ClassFactory.h"
#include "engine/events/EventFactory.h"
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
#include "engine/gameplay/RenderSimpleAnimComponent.h"
#include "engine/gameplay/SpeedInputProviderComponent.h"
#include "engine/gameplay/TimedSpawner.h"
#include "engine/gameplay/TriggerComponent.h"
#include "engine/physics/CharacterDebuggerComponent.h"
#include "engine/physics/GameMaterial_Template.h"
#include "engine/physics/ParticlePhysComponent.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/physics/platforms/HingePlatformComponent.h"
#include "engine/physics/platforms/PointsCollisionComponent.h"
#include "engine/physics/platforms/PolylineComponent.h"
#include "engine/physics/platforms/ProceduralSoftPlatformComponent.h"
#include "engine/physics/platforms/SoftPlatformComponent.h"
#include "engine/render/TextureGraphicComponent.h"
#include "engine/resources/ResourceManager.h"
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

namespace ORV {

// The pointers in maps are only read; the entries go into the maps they point to. A caller can
// fill just some roles by leaving the other pointers null, as a default EngineFactoryMaps does for
// all seven. The scene-object and ZodudConfig entries at the end depend on the singletons instead,
// so they are written even when every pointer in maps is null.
void registerEngineClasses(const EngineFactoryMaps& maps) {
  // Each role registers its classes, in the order of its table, with
  // registerClass<Class>(*maps.<role>) when that map is given: components,
  // component templates, AI behaviour templates, AI action templates, events,
  // anim-tree node templates, template objects. The class-registration test
  // holds every class's stated id and checks each entry written here.
  // GraphicComponent is made by its own template and carries fields of its own:
  // without an entry an actor's copy would drop it and leave its bytes unread
  if (maps.components) registerClass<GraphicComponent>(*maps.components);
  // This is the live half only; SubSceneComponent_Template follows further down. A new component
  // needs both lines, since neither one touches the other's map.
  if (maps.components) registerClass<SubSceneComponent>(*maps.components);
  if (maps.components) registerClass<PhysComponent>(*maps.components);
  if (maps.components) registerClass<AnimLightComponent>(*maps.components);
  if (maps.components) registerClass<TextureGraphicComponent>(*maps.components);
  if (maps.components) registerClass<AnimatedComponent>(*maps.components);
  // The templates do not keep the order of the components above: TextureGraphicComponent comes
  // after AnimLightComponent there and before it here. To check that a pair is complete, search
  // for the class name and not for its position.
  if (maps.componentTemplates) registerClass<GraphicComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<PhysComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<TextureGraphicComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<AnimLightComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<SubSceneComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<AnimatedComponent_Template>(*maps.componentTemplates);
  // character physics
  if (maps.components) registerClass<StickToPolylinePhysComponent>(*maps.components);
  // Each line tests the same pointer it then dereferences, so it can be moved or removed without
  // touching its neighbours. When a line is copied for another role, both mentions of the map have
  // to change together, or the call would use a pointer that was not tested.
  if (maps.components) registerClass<ParticlePhysComponent>(*maps.components);
  if (maps.components) registerClass<CharacterDebuggerComponent>(*maps.components);
  // All the roles share the type ClassFactoryMap, so the map's type does not tell a component from
  // a template. Which table a class lands in rests on the map named in the line.
  if (maps.componentTemplates) registerClass<StickToPolylinePhysComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<ParticlePhysComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<CharacterDebuggerComponent_Template>(*maps.componentTemplates);
  // gameplay: links and the faction table
  if (maps.components) registerClass<LinkComponent>(*maps.components);
  if (maps.componentTemplates) registerClass<LinkComponent_Template>(*maps.componentTemplates);
  // The suffix alone does not choose the map. FactionManager_Template has no component beside it
  // and is a template object, so it goes to templateObjects, while LinkComponent_Template goes to
  // componentTemplates.
  if (maps.templateObjects) registerClass<FactionManager_Template>(*maps.templateObjects);
  // camera: modifier zones, subjects and the shake configuration
  if (maps.components) registerClass<CameraModifierComponent>(*maps.components);
  if (maps.components) registerClass<CameraSubjectComponent>(*maps.components);
  if (maps.componentTemplates) registerClass<CameraModifierComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<CameraSubjectComponent_Template>(*maps.componentTemplates);
  // Groups follow the subject and not the map. With templateObjects null and the two component
  // maps given, the camera components above are still registered and only the shake configuration
  // is left out.
  if (maps.templateObjects) registerClass<CameraShakeConfig_Template>(*maps.templateObjects);
  // the in-game camera
  if (maps.components) registerClass<InGameCameraComponent>(*maps.components);
  if (maps.componentTemplates) registerClass<InGameCameraComponent_Template>(*maps.componentTemplates);
  // gameplay: phantoms, detectors and triggers
  if (maps.components) registerClass<PlayerDetectorComponent>(*maps.components);
  // Each kind of detector has a pair of entries of its own, and no common detector class is
  // registered beside them. A further kind needs its own two lines.
  if (maps.components) registerClass<PhantomDetectorComponent>(*maps.components);
  if (maps.components) registerClass<TriggerComponent>(*maps.components);
  if (maps.components) registerClass<PhantomComponent>(*maps.components);
  if (maps.componentTemplates) registerClass<TriggerComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<PhantomDetectorComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<PlayerDetectorComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<PhantomComponent_Template>(*maps.componentTemplates);
  // gameplay: spawning, checkpoints and the small components
  if (maps.components) registerClass<KeepAliveComponent>(*maps.components);
  if (maps.components) registerClass<RelayEventComponent>(*maps.components);
  if (maps.components) registerClass<CheckpointComponent>(*maps.components);
  if (maps.components) registerClass<SpeedInputProviderComponent>(*maps.components);
  if (maps.components) registerClass<ActorSpawnComponent>(*maps.components);
  if (maps.components) registerClass<TimedSpawnerComponent>(*maps.components);
  if (maps.components) registerClass<AlwaysActiveActorComponent>(*maps.components);
  // Seven components and seven templates make up this group, again in different orders:
  // SpeedInputProviderComponent is fourth above, and its template is last here. Counting both
  // halves after a change shows whether one was left out.
  if (maps.componentTemplates) registerClass<CheckpointComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<RelayEventComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<KeepAliveComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<ActorSpawnComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<TimedSpawnerComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<AlwaysActiveActorComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<SpeedInputProviderComponent_Template>(*maps.componentTemplates);
  // virtual links
  if (maps.components) registerClass<VirtualLinkComponent>(*maps.components);
  if (maps.componentTemplates) registerClass<VirtualLinkComponent_Template>(*maps.componentTemplates);
  // additional AI behaviours
  if (maps.components) registerClass<AdditionalBehaviorsComponent>(*maps.components);
  if (maps.componentTemplates) registerClass<AdditionalBehaviorsComponent_Template>(*maps.componentTemplates);
  // AI actions
  if (ClassFactoryMap* actions = maps.aiActionTemplates) {
    // The pointer tested by the if serves the whole block, so one check covers its seven entries.
    // Actions are registered as templates only: EngineFactoryMaps has no role for live actions, as
    // it has for live components.
    registerClass<AIIdleAction_Template>(*actions);
    registerClass<AIPlayAnimAction_Template>(*actions);
    registerClass<AIUTurnAction_Template>(*actions);
    registerClass<AIBezierAction_Template>(*actions);
    registerClass<AISendEventAction_Template>(*actions);
    registerClass<AISpawnAction_Template>(*actions);
    registerClass<AIDestroyAction_Template>(*actions);
  }
  // generic AI: the ready-made behaviours, the walk they roam with, and the generic and simple AI components
  if (ClassFactoryMap* behaviors = maps.aiBehaviorTemplates) {
    // Behaviours work like the actions: six templates under one check, with no map for the live
    // behaviours. GenericAIComponent and SimpleAIComponent below are components, so they take the
    // usual two entries.
    registerClass<AISimplePlayAnimBehavior_Template>(*behaviors);
    registerClass<AIDeathBehavior_Template>(*behaviors);
    registerClass<AIRoamingBehavior_Template>(*behaviors);
    registerClass<AIPlayActionsBehavior_Template>(*behaviors);
    registerClass<AIReplicateParentAnimBehavior_Template>(*behaviors);
    registerClass<AIReceiveHitBehavior_Template>(*behaviors);
  }
  // This is the eighth action template, listed here beside the roaming behaviour. It needs a check
  // of its own because the pointer named actions went out of scope with the block of the other
  // seven.
  if (maps.aiActionTemplates) registerClass<AIMoveAction_Template>(*maps.aiActionTemplates);
  if (maps.components) registerClass<GenericAIComponent>(*maps.components);
  if (maps.components) registerClass<SimpleAIComponent>(*maps.components);
  if (maps.componentTemplates) registerClass<GenericAIComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<SimpleAIComponent_Template>(*maps.componentTemplates);
  // moving platforms
  if (maps.components) registerClass<PolylineComponent>(*maps.components);
  if (maps.components) registerClass<RenderSimpleAnimComponent>(*maps.components);
  if (maps.componentTemplates) registerClass<PolylineComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<RenderSimpleAnimComponent_Template>(*maps.componentTemplates);
  if (maps.components) registerClass<HingePlatformComponent>(*maps.components);
  if (maps.components) registerClass<PointsCollisionComponent>(*maps.components);
  if (maps.components) registerClass<ProceduralSoftPlatformComponent>(*maps.components);
  if (maps.componentTemplates) registerClass<HingePlatformComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<PointsCollisionComponent_Template>(*maps.componentTemplates);
  // The check governs just the one statement that follows it. A second registration written under
  // it would run even with a null map, so it needs its own if, or braces around both.
  if (maps.componentTemplates)
    registerClass<ProceduralSoftPlatformComponent_Template>(*maps.componentTemplates);
  if (maps.components) registerClass<SoftPlatformComponent>(*maps.components);
  if (maps.componentTemplates) registerClass<SoftPlatformComponent_Template>(*maps.componentTemplates);
  // tweens
  if (maps.components) registerClass<TweenComponent>(*maps.components);
  if (maps.componentTemplates) registerClass<TweenComponent_Template>(*maps.componentTemplates);
  // particles and FX banks
  if (maps.templateObjects) registerClass<ORV_ParticleGenerator_Template>(*maps.templateObjects);
  // The generator spans three maps: ORV_ParticleGenerator_Template, just above, is a template
  // object, this class is a component, and ParticleGeneratorComponent_Template is a component
  // template. The two template names are close, but they are different classes and not
  // interchangeable.
  if (maps.components) registerClass<ParticleGeneratorComponent>(*maps.components);
  if (maps.components) registerClass<FxBankComponent>(*maps.components);
  if (maps.componentTemplates) registerClass<ParticleGeneratorComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<FxBankComponent_Template>(*maps.componentTemplates);
  // curves
  if (maps.components) registerClass<CurveComponent>(*maps.components);
  if (maps.components) registerClass<BezierCurveComponent>(*maps.components);
  if (maps.componentTemplates) registerClass<CurveComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<BezierCurveComponent_Template>(*maps.componentTemplates);
  // sound
  if (maps.components) registerClass<SoundComponent>(*maps.components);
  if (maps.componentTemplates) registerClass<SoundComponent_Template>(*maps.componentTemplates);
  // trajectories and link curves
  if (maps.components) registerClass<TrajectoryNodeComponent>(*maps.components);
  if (maps.components) registerClass<TrajectoryFollowerComponent>(*maps.components);
  if (maps.components) registerClass<LinkCurveComponent>(*maps.components);
  if (maps.componentTemplates) registerClass<TrajectoryNodeComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<TrajectoryFollowerComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates) registerClass<LinkCurveComponent_Template>(*maps.componentTemplates);
  // This entry is independent of the trajectory and curve classes above. Like the faction table
  // and the shake configuration, it is a template object with no component line in this function.
  if (maps.templateObjects) registerClass<FeedbackFXManager_Template>(*maps.templateObjects);
  // FX controllers
  if (maps.components) registerClass<FXControllerComponent>(*maps.components);
  if (maps.componentTemplates) registerClass<FXControllerComponent_Template>(*maps.componentTemplates);
  // animations played on events and on weight
  if (maps.components) registerClass<PlayAnimOnEventReceiveComponent>(*maps.components);
  if (maps.components) registerClass<PlayAnimOnWeightChangeComponent>(*maps.components);
  if (maps.componentTemplates)
    registerClass<PlayAnimOnEventReceiveComponent_Template>(*maps.componentTemplates);
  if (maps.componentTemplates)
    registerClass<PlayAnimOnWeightChangeComponent_Template>(*maps.componentTemplates);
  // The event classes are not listed here: the whole map is handed to registerEngineEventClasses,
  // which is the place to look for them. The null check has to stay on this side, because the
  // argument is already dereferenced when the call is made.
  if (maps.events) registerEngineEventClasses(*maps.events);
  if (ClassFactoryMap* nodes = maps.animTreeNodeTemplates) {
    // Twelve node templates go into this one map, under the two prefixes BlendTreeNode and
    // AnimTreeNode. Entries are found by class id, so the ids have to differ across both families
    // and not only within each.
    registerClass<BlendTreeNodeAddBranch_Template>(*nodes);
    registerClass<BlendTreeNodeBlendBranches_Template>(*nodes);
    registerClass<BlendTreeNodeChooseBranch_Template>(*nodes);
    registerClass<BlendTreeNodeBranchTransition_Template>(*nodes);
    registerClass<AnimTreeNodePlayAnimInterpolateCursor_Template>(*nodes);
    registerClass<AnimTreeNodePlayAnimProceduralSmooth_Template>(*nodes);
    registerClass<AnimTreeNodePlayAnim_Template>(*nodes);
    registerClass<AnimTreeNodePlayOnOff_Template>(*nodes);
    registerClass<AnimTreeNodeMarchBlend_Template>(*nodes);
    // This does not repeat BlendTreeNodeBranchTransition_Template above: the prefixes differ and
    // the two are separate classes. Dropping either line would leave that class without an entry.
    registerClass<AnimTreeNodeBranchTransition_Template>(*nodes);
    registerClass<AnimTreeNodeRandomBranch_Template>(*nodes);
    registerClass<AnimTreeNodeSequence_Template>(*nodes);
  }
  // An actor is spread over two tables: its template goes here, and the live Actor goes to the
  // base object factory below. Either can be registered without the other, since one depends on
  // maps.templateObjects and the other on the singleton.
  if (maps.templateObjects) registerClass<Actor_Template>(*maps.templateObjects);
  if (maps.templateObjects) registerClass<GameMaterial_Template>(*maps.templateObjects);
  // scene objects go to the base object factory that scene files are read through
  if (BaseObjectFactory* objects = BaseObjectFactory::instance()) registerClass<Scene>(objects->getMap());
  // The factory is fetched and tested anew for each class. If it does not exist during this call,
  // none of the five scene classes gets an entry, and creating it afterwards does not add them:
  // registerEngineClasses has to run again.
  if (BaseObjectFactory* objects = BaseObjectFactory::instance()) registerClass<Actor>(objects->getMap());
  if (BaseObjectFactory* objects = BaseObjectFactory::instance())
    registerClass<SubSceneActor>(objects->getMap());
  // Zodud and ZodudConfig go separate ways: this one is made as a scene object, while the
  // configuration is registered with the resource manager's data classes below.
  if (BaseObjectFactory* objects = BaseObjectFactory::instance()) registerClass<Zodud>(objects->getMap());
  // PolyLine is not PolylineComponent, which is registered with the platforms above and spelled
  // with a small l. One is a scene object and the other a component, each in its own table.
  if (BaseObjectFactory* objects = BaseObjectFactory::instance()) registerClass<PolyLine>(objects->getMap());
  // resources with a data form of their own: read from their cooked files by the resource manager
  if (ResourceManager* resources = ResourceManager::instance())
    registerClass<ZodudConfig>(resources->getDataClasses());
}

}  // namespace ORV

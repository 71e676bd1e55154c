#pragma once
// ActorServices: what placed objects and actors need from the systems around
// them (scenes and worlds, the actors manager, the template database, the
// resource manager), reached through small interfaces that those systems
// install at engine start-up. Every pointer may be null: an object outside any
// world, or a test without an engine, simply skips that service.
//
// The engine frame (engineFrame(), the runtime's EngineFrameCounter) is what
// objects stamp as the frame of their last update, activation and resource request.

#include <cstdint>
#include <vector>

#include "engine/core/BoundingBox2.h"
#include "engine/core/EngineFrameCounter.h"
#include "engine/core/NameId.h"
#include "engine/core/Vector2.h"

namespace ORV {

class Actor;
class Actor_Template;
class BaseObject;
class ClassFactoryMap;
class FilePath;
class MemoryArchive;
class Pickable;
class ResourceGroup;
class ScenePath;
class TemplateActorComponent;
class TemplatePickable;

/// Scene and world services of a placed object (installed by the scene code).
class IPickableHost {
 public:
  virtual ~IPickableHost() = default;
  /// True when the object's scene belongs to a world and that world is active.
  virtual bool isInActiveWorld(const Pickable& object) = 0;
  /// True when the object's world takes box changes (its update flag).
  virtual bool worldTakesBoxChanges(const Pickable& object) = 0;
  /// Inserts (again) the object in its world's update cells.
  virtual void registerInWorldCells(Pickable& object) = 0;
  /// Removes the object from the cells of its recorded cell box and row.
  virtual void unregisterFromWorldCells(Pickable& object) = 0;
  /// Appends the object's handle to its scene's visible list.
  virtual void addToSceneVisibleList(Pickable& object) = 0;
  /// Appends the object to the world manager's draw list of group.
  virtual void addToDrawList(Pickable& object, std::uint32_t group) = 0;
  /// True when box at depth z lies in the current camera's view.
  virtual bool isBoxVisibleInCamera(const BoundingBox2& box, float z) = 0;
  /// Queues the object in its scene for removal with deletion.
  virtual void queueForDestruction(Pickable& object) = 0;
  /// Lists the actor among its scene's 2D-drawn actors.
  virtual void registerDraw2DActor(Actor& actor) = 0;
  /// Queues the actor in its world's end-of-frame deactivation list.
  virtual void queueDeactivation(Actor& actor) = 0;
  /// The object a scene path names: absolute from the world's scenes, else
  /// relative to from. Null when nothing is found.
  virtual BaseObject* resolveScenePath(const ScenePath& path, Actor& from) = 0;
  /// The sub-scene actor that owns the object's scene, or null.
  virtual Actor* findSceneOwner(const Pickable& object) = 0;
  /// Adds the object to scene (a Scene object) and applies the scene's pending additions.
  virtual void addToSceneAndFlush(BaseObject& scene, Pickable& object) = 0;
  /// True when the object's scene is active.
  virtual bool isSceneActive(const Pickable& object) = 0;
  /// Asks the world of the object's scene to rebuild its terrain joins.
  virtual void requestLinkRebuild(const Pickable& object) = 0;
  /// True while the world manager updates the screen-space (2D) objects.
  virtual bool isIn2DPass() = 0;
};

/// A checkpoint record of the actors manager.
struct ActorCheckpointRecord {
  /// The actor written with flags 0x80 when it was registered (owned by the manager).
  MemoryArchive* snapshot = nullptr;
  /// The actor written with flags 8 at the last checkpoint save, or null (owned by the manager).
  MemoryArchive* checkpointState = nullptr;
};

/// The actors manager's side of actors (records and factories).
class IActorRegistry {
 public:
  virtual ~IActorRegistry() = default;
  virtual void registerActor(Actor& actor) = 0;
  virtual void unregisterActor(Actor& actor) = 0;
  /// The actor's record, or null.
  virtual ActorCheckpointRecord* findRecord(const Actor& actor) = 0;
};

/// The values of an actor template that actors read.
struct ActorTemplateInfo {
  float defaultAngle = 0.0f;
  Vector2 defaultScale{1.0f, 1.0f};
  /// Used instead of the actor's own initial scale when not (0, 0).
  Vector2 forcedScale{0.0f, 0.0f};
  float depth = 0.0f;
  bool forceDepth = false;
  bool startPaused = false;
  std::uint32_t updateType = 0;
  /// Per component, 0 = no limit.
  Vector2 minScale{0.0f, 0.0f};
  Vector2 maxScale{0.0f, 0.0f};
  /// The component templates, in template order (owned by the template).
  std::vector<const TemplateActorComponent*> componentTemplates;
  /// The template's own resource group, or null.
  ResourceGroup* resourceGroup = nullptr;
  /// The pickable part of the template.
  const TemplatePickable* pickablePart = nullptr;
};

/// The template database's side of actors.
class IActorTemplateSource {
 public:
  virtual ~IActorTemplateSource() = default;
  /// The actor template cached or loaded for path (finished), or null when
  /// none loads or the cached one is no actor template.
  virtual Actor_Template* resolveActorTemplate(const FilePath& path) = 0;
  /// The values actors read from a resolved template.
  virtual ActorTemplateInfo describe(const Actor_Template& actorTemplate) = 0;
  virtual void addClient(NameId pathId, const void* client) = 0;
  virtual void removeClient(NameId pathId, const void* client) = 0;
};

/// The resource manager's side of actors.
class IActorResources {
 public:
  virtual ~IActorResources() = default;
  /// A new empty resource group (type 9, empty path) with one logical user.
  virtual ResourceGroup* createGroup() = 0;
  /// Lets go of the actor's group.
  virtual void releaseGroup(ResourceGroup* group) = 0;
  virtual void addPhysicalUser(ResourceGroup* group) = 0;
  virtual void removePhysicalUser(ResourceGroup* group) = 0;
  /// Refreshes the group's state and answers whether every resource is loaded.
  virtual bool isGroupReady(ResourceGroup* group) = 0;
  /// Removes every member of the group.
  virtual void clearGroup(ResourceGroup* group) = 0;
  /// True when the group has members.
  virtual bool hasMembers(ResourceGroup* group) = 0;
  virtual void addChildGroup(ResourceGroup* group, ResourceGroup* child) = 0;
  /// Adds a resource of type on path; answers its resource handle (0: none).
  virtual std::uint32_t addResource(ResourceGroup* group, std::uint32_t type, const FilePath& path) = 0;
  virtual void removeResource(ResourceGroup* group, std::uint32_t resourceHandle) = 0;
};

/// The services installed for the running engine.
struct ActorServices {
  IPickableHost* host = nullptr;
  IActorRegistry* registry = nullptr;
  /// Null: actors resolve their templates through the template database.
  IActorTemplateSource* templates = nullptr;
  IActorResources* resources = nullptr;
  /// The actors manager's component and event factories.
  const ClassFactoryMap* componentFactory = nullptr;
  const ClassFactoryMap* eventFactory = nullptr;
  /// The actors manager's factory of animation tree node templates, which
  /// animation trees read their nodes through.
  const ClassFactoryMap* animTreeNodeTemplateFactory = nullptr;
};

/// The engine-wide services (all null until installed).
ActorServices& actorServices();

}  // namespace ORV

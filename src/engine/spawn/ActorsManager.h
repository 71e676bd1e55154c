#pragma once
// ActorsManager: creates actors at run time from an actor template path and
// keeps, for every actor that belongs to the saved state of a level, the
// archives it can be put back from: a snapshot taken as it entered its scene
// (flags 0x80) and the state saved at the last checkpoint (flags 8). The actor
// drives the checkpoint steps itself; the manager owns the records and their
// life. It also holds the class factory maps the class registration fills.
//
// While it lives it is the actors' checkpoint registry and its component and
// event maps are the actors' factories (actorServices()), each unless another
// was installed first.

#include <cstdint>
#include <map>

#include "engine/actors/ActorServices.h"
#include "engine/core/ClassFactoryMap.h"
#include "engine/core/EngineFactoryMaps.h"
#include "engine/core/FilePath.h"
#include "engine/core/TemplateSingleton.h"
#include "engine/core/Vector3.h"

namespace ORV {

class Actor;
class ResourceGroup;
class Scene;

/// What ActorsManager::createActor makes; plain fields with their defaults.
struct SpawnRequest {
  /// Runs onLoaded on the new actor; with it, an empty template path makes no actor.
  std::uint32_t callOnLoaded = 1;
  Vector3 position;
  /// The actor template (".act").
  FilePath templatePath;
  /// The scene that receives the actor (none: the actor stays outside any scene).
  Scene* scene = nullptr;
  std::uint32_t reserved = 0;
  /// Copied into the actor's restorable flag: 0 keeps the actor out of
  /// snapshots and checkpoint records.
  std::uint32_t restorable = 0;
  /// A group that takes the new actor's resource group as a child.
  ResourceGroup* group = nullptr;
};

class ActorsManager final : public TemplateSingleton<ActorsManager>, public IActorRegistry {
 public:
  /// Empty factory maps and no records; installs itself as the actors' registry
  /// and its component and event maps as their factories where none is installed.
  ActorsManager();
  /// Frees every record's archives; empties the service slots that hold its own.
  ~ActorsManager() override;

  // ---- spawning ----------------------------------------------------------
  /// A spawn request (restorable 0) handed to createActor; the actor or null.
  Actor* spawnActor(const Vector3& position, Scene* scene, const FilePath& templatePath, bool callOnLoaded,
                    ResourceGroup* group);
  /// The actor the request describes, placed at its position; null when
  /// callOnLoaded is set and the template path is empty. The scene (when given)
  /// owns the actor; otherwise the caller does.
  Actor* createActor(const SpawnRequest& request);

  // ---- checkpoint records (IActorRegistry) --------------------------------
  /// Takes a snapshot (flags 0x80) of a restorable actor that has no record yet.
  /// Registering a spawned actor stops the program.
  void registerActor(Actor& actor) override;
  /// Frees the actor's record and its archives (nothing without one).
  void unregisterActor(Actor& actor) override;
  ActorCheckpointRecord* findRecord(const Actor& actor) override;
  bool hasRecord(const Actor& actor) const;
  std::size_t getRecordCount() const { return m_records.size(); }

  /// Called by the world manager's update; nothing to do.
  void update(float dt) {}

  // ---- class factories -----------------------------------------------------
  ClassFactoryMap& getComponentFactory() { return m_factories[0]; }
  ClassFactoryMap& getComponentTemplateFactory() { return m_factories[1]; }
  ClassFactoryMap& getAIBehaviorTemplateFactory() { return m_factories[2]; }
  ClassFactoryMap& getAIActionTemplateFactory() { return m_factories[3]; }
  ClassFactoryMap& getEventFactory() { return m_factories[4]; }
  ClassFactoryMap& getAnimTreeNodeTemplateFactory() { return m_factories[5]; }
  ClassFactoryMap& getTemplateObjectFactory() { return m_factories[6]; }
  /// The seven maps, for registerEngineClasses.
  EngineFactoryMaps getFactoryMaps();

 private:
  static constexpr std::size_t kFactoryCount = 7;

  void freeRecord(ActorCheckpointRecord& record);

  ClassFactoryMap m_factories[kFactoryCount];
  std::map<std::uint32_t, ActorCheckpointRecord> m_records;
  bool m_installedRegistry = false;
};

}  // namespace ORV

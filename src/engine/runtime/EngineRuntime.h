#pragma once
// EngineRuntime: the running engine as one object. It creates every engine
// singleton, registers the engine classes into their factories, installs the
// hooks placed objects and scenes reach through, and undoes all of it when it
// goes, so that a second runtime later in the same process starts from nothing.
// Only one runtime lives at a time; a second one (or a second live instance of
// any engine singleton) stops the program.
//
// Start-up, in this order (each step may use the ones before it):
//   1. id server                  object handles
//   2. base object factory        scene objects by class id
//   3. event manager
//   4. template database          loading stays off until step 10
//   5. resource manager
//   6. scene manager
//   7. world manager              listens to the scene manager; installs the placed
//                                 objects' scene services (actorServices().host)
//   7b. physics world            shape factory, body pools; stepped by the world manager
//   8. actors manager             installs the checkpoint registry and its component
//                                 and event factories (actorServices())
//   8b. animation manager        installs the animation resource types
//   8c. UV atlas manager         installs the texture resource type
//   8d. graphics adapter         only when the options ask for it
//   8e. gameplay managers        stims, factions, regions, AI, link manager,
//                                delayed link events
//   8f. particle generator pool  512 generators lent to FX banks
//   8g. sound managers           the sound manager (modifier classes, the sound
//                                resource type) and the feedback FX manager
//   9. class registration         registerEngineClasses into the actors manager's and
//                                 the template database's maps and the base object factory
//  10. hooks                      template source and actor resources (options; by
//                                 default the runtime's own ActorResources), the
//                                 sub-scene access of the scene code, the frame counter
//                                 at 0, template loading on
//  11. data loads (loadManagerData, run by the engine host once the game's classes are
//      registered too)           the faction table; the link manager joins the scene
//                                 manager's listeners; the feedback archetypes
//                                 ("vesk/feedback/archetypes.frt")
//
// Shut-down, in this order: the spawn pool; the camera and screen rectangles
// back to unbounded; the world manager (every world and its scenes and actors,
// while the services they call back into still exist); the scene manager
// (registered and preloaded scenes); the actors manager; the animation manager
// (its dependency-map group goes back to the resource manager); the particle
// generator pool; the feedback FX and sound managers; the gameplay
// managers in reverse (the delayed link events still waiting are deleted
// undelivered) and every view; the hooks of step 10
// (template loading off, scene-file settings and frame counter back to their
// defaults); the game materials of the process-wide client list (their resource
// groups go back); then the resource manager, the graphics adapter (after the textures
// that give their platform textures back through it), the UV atlas manager, the
// template database, event manager, physics world, base object factory and id server.
//
// Paths, the file manager and the log sink belong to the application around the
// engine (the framework's shell, a test environment, the content tool): the
// runtime neither sets nor clears them.
//
//   ORV::EngineRuntime engine;                                 // every manager, every hook
//   ORV::registerClass<MyComponent>(*engine.factoryMaps().components);
//   engine.scenes().loadScene(request, true, true, true);

#include <cstdint>
#include <memory>

#include "engine/core/EngineClassRegistration.h"

namespace ORV {

class AIManager;
class ActorResources;
class ActorsManager;
class DelayedLinkEventQueue;
class ParticleGeneratorPool;
class FeedbackFXManager;
class SoundManager;
class FactionManager;
class LinkManager;
class RegionsManager;
class StimsManager;
class GFXAdapter;
class UVAtlasManager;
class AnimManager;
class BaseObjectFactory;
class EventManager;
class IActorResources;
class IActorTemplateSource;
class IdServer;
class PhysWorld;
class ResourceManager;
class SceneManager;
class TemplateDatabase;
class WorldManager;

/// What a runtime installs besides its own managers; plain fields with defaults.
struct EngineRuntimeOptions {
  /// Where actors resolve their templates; null: through the template database.
  IActorTemplateSource* templateSource = nullptr;
  /// The resource service of actors; null: the runtime's own, over its
  /// resource manager (an actor waits for its resources before it is ready).
  IActorResources* actorResources = nullptr;
  /// Makes the graphics adapter on the framework's current renderer, sized to the logical
  /// screen with its shared patch buffers. Off: no adapter (tools and tests that draw nothing,
  /// or that bring their own).
  bool graphicsAdapter = false;
  /// No resource service at all: actors keep no resource groups and are ready
  /// at once (levels played without data files, as in scene tests).
  bool withoutActorResources = false;
};

class EngineRuntime final {
 public:
  /// Runs the start-up above. A runtime already alive stops the program.
  explicit EngineRuntime(const EngineRuntimeOptions& options = {});
  /// Runs the shut-down above; afterwards no engine singleton, service or hook
  /// is left installed.
  ~EngineRuntime();
  EngineRuntime(const EngineRuntime&) = delete;
  EngineRuntime& operator=(const EngineRuntime&) = delete;

  /// True while a runtime lives.
  static bool isRunning() { return s_running; }

  IdServer& ids() { return *m_ids; }
  BaseObjectFactory& objects() { return *m_objects; }
  EventManager& events() { return *m_events; }
  TemplateDatabase& templates() { return *m_templates; }
  ResourceManager& resources() { return *m_resources; }
  SceneManager& scenes() { return *m_scenes; }
  WorldManager& worlds() { return *m_worlds; }
  ActorsManager& actors() { return *m_actors; }
  AnimManager& animations() { return *m_animations; }
  UVAtlasManager& atlases() { return *m_atlases; }
  /// Null unless the options asked for it.
  GFXAdapter* graphics() { return m_graphics.get(); }
  PhysWorld& physics() { return *m_physics; }
  StimsManager& stims() { return *m_stims; }
  FactionManager& factions() { return *m_factions; }
  RegionsManager& regions() { return *m_regions; }
  AIManager& ai() { return *m_ai; }
  LinkManager& links() { return *m_links; }
  DelayedLinkEventQueue& delayedLinkEvents() { return *m_delayedLinkEvents; }
  ParticleGeneratorPool& particlePool() { return *m_particlePool; }
  SoundManager& sounds() { return *m_sounds; }
  FeedbackFXManager& feedback() { return *m_feedback; }

  /// The factory maps the engine classes were registered into; the game and
  /// tests register their own classes into the same maps.
  EngineFactoryMaps factoryMaps();

  /// The managers' data loads: the faction table ("vesk/factionconfig.isg"
  /// through the template database and the file manager), and the link
  /// manager joining the scene manager's listeners. Once, after every class
  /// (the game's too) is registered.
  void loadManagerData();

  /// Advances the engine frame counter by one; answers the new frame.
  std::uint32_t advanceFrame();

 private:
  void installHooks(const EngineRuntimeOptions& options);
  void removeHooks();

  static inline bool s_running = false;

  std::unique_ptr<IdServer> m_ids;
  std::unique_ptr<BaseObjectFactory> m_objects;
  std::unique_ptr<EventManager> m_events;
  std::unique_ptr<TemplateDatabase> m_templates;
  std::unique_ptr<ResourceManager> m_resources;
  std::unique_ptr<SceneManager> m_scenes;
  std::unique_ptr<WorldManager> m_worlds;
  std::unique_ptr<PhysWorld> m_physics;
  std::unique_ptr<ActorsManager> m_actors;
  std::unique_ptr<AnimManager> m_animations;
  std::unique_ptr<UVAtlasManager> m_atlases;
  std::unique_ptr<GFXAdapter> m_graphics;
  std::unique_ptr<ActorResources> m_actorResources;
  std::unique_ptr<StimsManager> m_stims;
  std::unique_ptr<FactionManager> m_factions;
  std::unique_ptr<RegionsManager> m_regions;
  std::unique_ptr<AIManager> m_ai;
  std::unique_ptr<LinkManager> m_links;
  std::unique_ptr<DelayedLinkEventQueue> m_delayedLinkEvents;
  std::unique_ptr<ParticleGeneratorPool> m_particlePool;
  std::unique_ptr<SoundManager> m_sounds;
  std::unique_ptr<FeedbackFXManager> m_feedback;
};

}  // namespace ORV

#pragma once
// EngineRuntime: the running engine as one object. It creates every engine
// singleton, registers the engine classes into their factories, installs the
// hooks placed objects and scenes reach through, and undoes all of it when it
// goes, so that a second runtime later in the same process starts from nothing.
// Only one runtime lives at a time; a second one (or a second live instance of
// any engine singleton) stops the program.
//
// Start-up, in this order (each step may use the ones before it):
//   0. random generators         the session's generators (EngineRandomSet), seeded
//                                 with the options' seed and installed for the
//                                 engine's draws; the session's camera views
//                                 (CameraRegistry, installed for cameraRegistry())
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
//                                 sub-scene access of the scene code, the session's
//                                 frame counter (at 0, installed for engineFrame()),
//                                 template loading on (unless the options leave it to
//                                 the application)
//  11. data loads (loadManagerData, run by the engine host once the game's classes are
//      registered too)           the faction table; the link manager joins the scene
//                                 manager's listeners; the feedback archetypes
//                                 ("vesk/feedback/archetypes.frt")
//
// Template loading is switched on at step 10, or later by the application itself
// (enableTemplateLoading) when the options say it registers classes of its own first.
//
// Managers the application around the engine makes (the game's: its rules, camera
// director, configuration, avoidance and power-ups, and the metronomes) are handed to
// the runtime with adopt(), so that they go in the one shut-down order below.
//
// Shut-down, in this order (each step only for what exists):
//   1. every view of the camera registry (the registry itself is uninstalled last)
//   2. the game manager (adopted)
//   3. the link manager (it leaves the scene manager's listeners), then the delayed
//      link events (those still waiting are deleted undelivered)
//   4. the spawn pool and the camera and screen rectangles back to unbounded; the
//      world manager (every world and its scenes and actors), then the scene manager
//   5. the camera director, the game configuration and the avoidance manager (adopted)
//   6. the power-ups (adopted), the regions manager, the sound manager, the
//      metronomes (adopted)
//   7. the factions and stims managers; the feedback FX manager and the particle
//      generator pool; the UV atlas, animation and actors managers; the hooks of
//      step 10 (template loading off, scene-file settings back to their defaults, the
//      frame counter uninstalled) and the game materials of the process-wide client list;
//      the template database, event manager, physics world, base object factory
//      and id server
//   8. the AI manager, the resource manager, and last the graphics adapter
//
// Paths, the file manager and the log sink belong to the application around the
// engine (the framework's shell, a test environment, the content tool): the
// runtime neither sets nor clears them.
//
//   ORV::EngineRuntime engine;                                 // every manager, every hook
//   ORV::registerClass<MyComponent>(*engine.factoryMaps().components);
//   engine.scenes().loadScene(request, true, true, true);

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/EngineFrameCounter.h"
#include "engine/core/EngineRandom.h"
#include "engine/runtime/EngineClassRegistration.h"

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
class CameraRegistry;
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
  /// screen as it is oriented (landscape: long side first), with its shared patch buffers. Off: no adapter
  /// (tools and tests that draw nothing, or that bring their own).
  bool graphicsAdapter = false;
  /// No resource service at all: actors keep no resource groups and are ready
  /// at once (levels played without data files, as in scene tests).
  bool withoutActorResources = false;
  /// Template loading on at start-up. Off: the application switches it on itself
  /// (EngineRuntime::enableTemplateLoading) once its own classes are registered.
  bool enableTemplateLoading = true;
  /// The seed of the session's random generator: fixed, so that a run replays the same draws.
  std::uint32_t randomSeed = EngineRandom::kDefaultSeed;
};

/// The places of the managers an application hands to the runtime (see adopt).
enum class AdoptedManager : std::uint8_t {
  kGameRules,
  kCameraDirector,
  kGameConfiguration,
  kAvoidance,
  kPowerUps,
  kMetronomes,
  kCount,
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
  /// The session's gameplay random generator, seeded once at start-up.
  EngineRandom& random() { return m_random.gameplay(); }
  /// The session's camera views.
  CameraRegistry& views() { return *m_views; }
  /// The session's engine frame counter.
  EngineFrameCounter& frames() { return m_frames; }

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

  /// Switches template loading on (for a runtime started without it).
  void enableTemplateLoading();

  /// Takes a manager the application made, to delete it at its place in the
  /// shut-down order. A place already taken stops the program. Answers the manager.
  template <class Manager>
  Manager& adopt(AdoptedManager place, std::unique_ptr<Manager> manager) {
    Manager* raw = manager.get();
    adoptErased(place, raw, [](void* object) { delete static_cast<Manager*>(object); });
    manager.release();
    return *raw;
  }

 private:
  using Deleter = void (*)(void*);
  void installHooks(const EngineRuntimeOptions& options);
  void removeHooks();
  void adoptErased(AdoptedManager place, void* manager, Deleter deleter);
  void deleteAdopted(AdoptedManager place);

  static inline bool s_running = false;

  EngineRandomSet m_random;
  EngineFrameCounter m_frames;
  std::unique_ptr<CameraRegistry> m_views;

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
  struct Adopted {
    void* manager = nullptr;
    Deleter deleter = nullptr;
  };
  std::array<Adopted, static_cast<std::size_t>(AdoptedManager::kCount)> m_adopted{};
};

}  // namespace ORV

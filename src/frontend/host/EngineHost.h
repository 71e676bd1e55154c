#pragma once
// EngineHost: how the front end owns the engine. The main game state owns one
// host; four calls create every engine singleton and load the shared data
// (initEngine), advance the engine by one fixed step (updateEngine), draw one
// engine frame (drawEngine) and destroy everything again (shutdownEngine). The
// engine's own managers, class registration and hooks are the
// ORV::EngineRuntime's; the host adds the game's managers, the camera view, the
// game classes, the hero table and the base and prefetch worlds around it, and
// keeps the engine time.
//
// initEngine, after the runtime (id server, object factory, event, template,
// resource, scene, world, physics, actors, animation and atlas managers, the
// graphics adapter when a framework graphic exists, the engine classes, the
// hooks): the metronome manager (metronome 0 at 120 bpm, 4/4), the game manager,
// the power-up manager, the avoidance manager, the camera director (told by the
// host's game-mode query whether a level is being played) and the game
// configuration owner; the "Main View" with a camera, current and updated every
// frame; the game classes; the selected-hero provider and hero spawner; the data
// loads (power-ups, camera director, game configuration, reward templates); the
// base world "vesk/scene/base/base.isc" (or "vesk/scene/_base/_base.isc" when the
// first has no cooked file), enabled; the music manager actor; the prefetch world
// "vesk/scene/prefetch.isc", not enabled; five power-up flags set to 1.
//
// A base or prefetch world that cannot be made stops the program with a message
// naming the scene.
//
// The game's managers (metronomes, game rules, power-ups, avoidance, camera
// director, game configuration) are handed to the runtime, which deletes them with
// its own in its one shut-down order (ORV::EngineRuntime). Template loading is
// switched on once the game classes are registered.
//
// Every update and every draw first give the graphics adapter the logical screen
// size as the screen is oriented (landscape: long side first), so that a screen
// whose size changed is drawn (and its cameras framed) at its new size.
//
// shutdownEngine: the host's pointers and the world manager's hero hooks, then the
// runtime's shut-down. Each step only when its object exists; afterwards every
// engine singleton is null, and initEngine may run again. The host's destructor
// shuts a running engine down.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/FilePath.h"
#include "engine/core/ObjectHandle.h"

namespace ORV {
class Actor;
class AvoidanceManager;
class EngineRuntime;
class KVDControllerManager;
class MetronomeManager;
class Tav_CameraControllerManager;
class Tav_GameManager;
class Tav_PowerUpManager;
class World;
}  // namespace ORV

/// The hero actor file of a hero index (the index is clamped to the heroes).
ORV::FilePath heroActorPath(int hero);

class EngineHost final {
 public:
  /// Scene paths the host loads.
  static constexpr const char* kBaseScenePath = "vesk/scene/base/base.isc";
  static constexpr const char* kBaseSceneFallbackPath = "vesk/scene/_base/_base.isc";
  static constexpr const char* kPrefetchScenePath = "vesk/scene/prefetch.isc";
  static constexpr const char* kMusicManagerActorPath =
      "vesk/friendly/vells/vellmusicmanagers/VerdaneVellMusicManager.act";

  /// What the host asks its owner while the engine runs: the selected hero's index
  /// (none: hero 0), and whether a level is being played (none: always; behind the
  /// menus the camera drifts to a close view of the hero).
  struct Queries {
    std::function<int()> selectedHero;
    std::function<bool()> isGameMode;
  };

  /// Not started: no engine singleton is made until initEngine.
  explicit EngineHost(Queries queries = {});
  /// Shuts a running engine down.
  ~EngineHost();
  EngineHost(const EngineHost&) = delete;
  EngineHost& operator=(const EngineHost&) = delete;

  /// Starts the engine; once before each shutdownEngine.
  void initEngine();
  /// One fixed step (nothing while not started).
  void updateEngine();
  /// One engine frame through the graphics adapter (nothing without one).
  void drawEngine();
  /// Back to not started (nothing to do when not started).
  void shutdownEngine();

  bool isRunning() const { return m_runtime != nullptr; }
  /// The running engine (null while not started).
  ORV::EngineRuntime* getRuntime() const { return m_runtime.get(); }
  /// The prefetch world (null while not started).
  ORV::World* getPrefetchWorld() const { return m_prefetchWorld; }
  /// The menu world: one engine world for the actors shown inside menus (TQGameElement), made on
  /// the first ask and gone with the engine; null while the engine is not running, or when it
  /// cannot be made.
  ORV::World* getOrMakeMenuWorld();
  /// The menu world once made, while the engine still runs (null otherwise).
  ORV::World* getMenuWorld() const;
  /// The Vell music manager actor of the base world (null when it could not be spawned).
  ORV::Actor* getVellMusicManagerActor() const { return m_vellMusicManagerActor; }
  /// Seconds of engine time since initEngine (the sum of the steps).
  float getEngineTime() const { return m_engineTime; }
  /// Engine updates since initEngine (the engine frame counter).
  std::uint32_t getEngineFrameCount() const;

 private:
  /// Loads a world the host relies on; stops the program, naming the scene, without it.
  ORV::World* loadHostWorld(const char* path);
  /// The graphics adapter (when there is one) takes the current logical screen size, oriented.
  void syncScreenSize();

  Queries m_queries;
  // the runtime owns every manager (the game's ones are handed to it, and go in its
  // shut-down order); the pointers below point at them while the engine runs
  std::unique_ptr<ORV::EngineRuntime> m_runtime;
  ORV::MetronomeManager* m_metronomes = nullptr;
  ORV::Tav_GameManager* m_game = nullptr;
  ORV::Tav_PowerUpManager* m_powerUps = nullptr;
  ORV::AvoidanceManager* m_avoidance = nullptr;
  ORV::Tav_CameraControllerManager* m_cameraDirector = nullptr;
  ORV::KVDControllerManager* m_gameConfig = nullptr;
  ORV::Actor* m_vellMusicManagerActor = nullptr;
  ORV::World* m_prefetchWorld = nullptr;
  ORV::ObjectHandle m_menuWorld;
  float m_engineTime = 0.0f;
};

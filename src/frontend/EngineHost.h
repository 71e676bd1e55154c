#pragma once
// EngineHost: how the front end owns the engine. Four calls create every engine
// singleton and load the shared data (initEngine), advance the engine by one
// fixed step (updateEngine), draw one engine frame (drawEngine) and destroy
// everything again (shutdownEngine). The engine's own managers, class
// registration and hooks are the ORV::EngineRuntime's; the host adds the game's
// managers, the camera view, the game classes, the hero table and the base and
// prefetch worlds around it.
//
// initEngine, after the runtime (id server, object factory, event, template,
// resource, scene, world, physics, actors, animation and atlas managers, the
// graphics adapter when a framework graphic exists, the engine classes, the
// hooks): the metronome manager (metronome 0 at 120 bpm, 4/4), the game manager,
// the power-up manager, the avoidance manager, the camera director and the game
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
// shutdownEngine: the two host pointers and the world manager's hero hooks, then
// the runtime's shut-down. Each step only when its object exists; afterwards every
// engine singleton is null, and initEngine may run again.

#include <cstdint>

#include "engine/core/FilePath.h"

namespace ORV {
class Actor;
class EngineRuntime;
class World;
}  // namespace ORV

/// The fixed engine step, 1/60 s; every engine update advances by exactly this.
inline constexpr float s_engineStep = 1.0f / 60.0f;
/// Seconds of engine time since initEngine (the sum of the steps).
extern float s_engineTime;
/// The Vell music manager actor of the base world (null when it could not be spawned).
extern ORV::Actor* s_vellMusicManagerActor;
/// The prefetch world (null before initEngine and after shutdownEngine).
extern ORV::World* s_prefetchWorld;

/// Scene paths the host loads.
inline constexpr const char* kBaseScenePath = "vesk/scene/base/base.isc";
inline constexpr const char* kBaseSceneFallbackPath = "vesk/scene/_base/_base.isc";
inline constexpr const char* kPrefetchScenePath = "vesk/scene/prefetch.isc";
inline constexpr const char* kMusicManagerActorPath =
    "vesk/friendly/vells/vellmusicmanagers/VerdaneVellMusicManager.act";

void initEngine();
void updateEngine();
void drawEngine();
void shutdownEngine();
ORV::World* getPrefetchWorld();
/// The running engine (null outside initEngine .. shutdownEngine).
ORV::EngineRuntime* getEngineRuntime();
/// Engine updates since initEngine (the engine frame counter).
std::uint32_t getEngineFrameCount();
/// The hero actor file of a hero index (the index is clamped to the heroes).
ORV::FilePath heroActorPath(int hero);

/*
 * Runs the class registration of each engine subsystem in a fixed sequence, handing on the same
 * set of factory maps. EngineRuntime calls it after making its managers, because the maps point at
 * factories owned by the actors manager and the template database.
 */
#include "engine/runtime/EngineClassRegistration.h"

#include "engine/actors/ActorClassRegistration.h"
#include "engine/ai/AIClassRegistration.h"
#include "engine/animation/AnimationClassRegistration.h"
#include "engine/camera/CameraClassRegistration.h"
#include "engine/events/EventFactory.h"
#include "engine/fx/FxClassRegistration.h"
#include "engine/gameplay/GameplayClassRegistration.h"
#include "engine/physics/PhysicsClassRegistration.h"
#include "engine/scene/SceneClassRegistration.h"
#include "engine/sound/SoundClassRegistration.h"
#include "engine/spawn/SpawnClassRegistration.h"
#include "engine/terrain/TerrainClassRegistration.h"
#include "engine/tween/TweenClassRegistration.h"

namespace ORV {

void registerEngineClasses(const EngineFactoryMaps& maps) {
  // The event factory may be null, which skips the event classes; the other functions receive the
  // whole set of maps.
  if (maps.events) registerEngineEventClasses(*maps.events);
  registerActorClasses(maps);
  registerAnimationClasses(maps);
  registerPhysicsClasses(maps);
  registerSoundClasses(maps);
  registerFxClasses(maps);
  registerTerrainClasses(maps);
  registerSceneClasses(maps);
  registerSpawnClasses(maps);
  registerGameplayClasses(maps);
  registerAIClasses(maps);
  registerCameraClasses(maps);
  registerTweenClasses(maps);
}

}  // namespace ORV

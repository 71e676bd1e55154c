/*
 * Registers the sub-scene component with its template in the given maps, and the sub-scene actor
 * in the base object factory if that exists.
 */
#include "engine/spawn/SpawnClassRegistration.h"

#include "engine/core/BaseObjectFactory.h"
#include "engine/spawn/SubSceneActor.h"
#include "engine/spawn/SubSceneComponent.h"

namespace ORV {

void registerSpawnClasses(const EngineFactoryMaps& maps) {
  registerComponentClasses<SubSceneComponent, SubSceneComponent_Template>(maps);
  if (BaseObjectFactory* objects = BaseObjectFactory::instance())
    registerClass<SubSceneActor>(objects->getMap());
}

}  // namespace ORV

/*
 * Registers Scene in the map of the object factory, and does nothing while no factory instance
 * exists.
 */
#include "engine/scene/SceneClassRegistration.h"

#include "engine/core/BaseObjectFactory.h"
#include "engine/scene/Scene.h"

namespace ORV {

void registerSceneClasses(const EngineFactoryMaps& maps) {
  if (BaseObjectFactory* objects = BaseObjectFactory::instance()) registerClass<Scene>(objects->getMap());
}

}  // namespace ORV

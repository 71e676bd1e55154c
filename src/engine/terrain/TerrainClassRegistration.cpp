#include "engine/terrain/TerrainClassRegistration.h"

#include "engine/core/BaseObjectFactory.h"
#include "engine/resources/ResourceManager.h"
#include "engine/terrain/Zodud.h"
#include "engine/terrain/ZodudConfig.h"

namespace ORV {

void registerTerrainClasses(const EngineFactoryMaps& maps) {
  if (BaseObjectFactory* objects = BaseObjectFactory::instance()) registerClass<Zodud>(objects->getMap());
  // a resource with a data form of its own: read from its cooked files by the resource manager
  if (ResourceManager* resources = ResourceManager::instance())
    registerClass<ZodudConfig>(resources->getDataClasses());
}

}  // namespace ORV

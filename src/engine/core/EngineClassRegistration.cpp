#include "engine/core/EngineClassRegistration.h"

#include "engine/core/ClassFactory.h"

namespace ORV {

void registerEngineClasses(const EngineFactoryMaps& maps) {
  // Each role registers its classes with registerClass<Class>(*map) in the
  // order of the registration tables; the tables and their stated ids are held
  // by the class-registration test.
  if (maps.components) {
  }
  if (maps.componentTemplates) {
  }
  if (maps.aiBehaviorTemplates) {
  }
  if (maps.aiActionTemplates) {
  }
  if (maps.events) {
  }
  if (maps.animTreeNodeTemplates) {
  }
  if (maps.templateObjects) {
  }
}

}  // namespace ORV

#include "game/rules/GameClassRegistration.h"

#include "engine/core/ClassFactory.h"
#include "game/hero/Tav_PlayerControllerComponent.h"

namespace ORV {

void registerGameClasses(const EngineFactoryMaps& maps) {
  if (maps.components) registerClass<Tav_PlayerControllerComponent>(*maps.components);
  if (maps.componentTemplates)
    registerClass<Tav_PlayerControllerComponent_Template>(*maps.componentTemplates);
}

}  // namespace ORV

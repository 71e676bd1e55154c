#include "game/rules/GameClassRegistration.h"

#include "engine/core/ClassFactory.h"
#include "game/events/Tav_EventPlayAnimState.h"
#include "game/hero/Tav_PlayerControllerComponent.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace ORV {

void registerGameClasses(const EngineFactoryMaps& maps) {
  if (maps.components) registerClass<Tav_PlayerControllerComponent>(*maps.components);
  if (maps.componentTemplates)
    registerClass<Tav_PlayerControllerComponent_Template>(*maps.componentTemplates);
  // events actors register listeners for
  if (maps.events) registerClass<Tav_EventPlayAnimState>(*maps.events);
  // every game material file is read into the game's material class
  if (maps.templateObjects) registerClass<Tav_GameMaterial_Template>(*maps.templateObjects);
}

}  // namespace ORV

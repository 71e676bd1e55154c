/*
 * Enters the two stand-alone template classes of the game's rules into the template object map,
 * doing nothing when that map is null.
 */
#include "game/rules/RulesClassRegistration.h"

#include "engine/core/ClassFactory.h"
#include "game/rules/KVD_Config_Template.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace ORV {

void registerRulesClasses(const EngineFactoryMaps& maps) {
  if (ClassFactoryMap* templates = maps.templateObjects) {
    registerClass<Tav_GameMaterial_Template>(*templates);
    registerClass<KVD_Config_Template>(*templates);
  }
}

}  // namespace ORV

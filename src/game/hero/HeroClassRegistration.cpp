/*
 * Enters the hero's component classes, each paired with its template, and the swing node's
 * template into the engine's factory maps.
 */
#include "game/hero/HeroClassRegistration.h"

#include "engine/animation/tree/AnimNodeSwing.h"
#include "engine/core/ClassFactory.h"
#include "game/hero/Tav_BasicPlayerControllerComponent.h"
#include "game/hero/Tav_CharacterDebuggerComponent.h"
#include "game/hero/Tav_PlayerControllerComponent.h"

namespace ORV {

void registerHeroClasses(const EngineFactoryMaps& maps) {
  registerComponentClasses<Tav_PlayerControllerComponent, Tav_PlayerControllerComponent_Template>(maps);
  registerComponentClasses<Tav_CharacterDebuggerComponent, Tav_CharacterDebuggerComponent_Template>(maps);
  registerComponentClasses<Tav_BasicPlayerControllerComponent, Tav_BasicPlayerControllerComponent_Template>(
      maps);
  // This map is dereferenced here, so it is tested first; the calls above hand over the whole set
  // of maps instead.
  if (maps.animTreeNodeTemplates) registerClass<AnimNodeSwing_Template>(*maps.animTreeNodeTemplates);
}

}  // namespace ORV

/*
 * Enters the platformer camera's component and its template into the factory maps that data is
 * read through.
 */
#include "game/herocamera/PlatformerCameraClassRegistration.h"

#include "game/herocamera/Tav_PlatformerCameraComponent.h"

namespace ORV {

void registerPlatformerCameraClasses(const EngineFactoryMaps& maps) {
  registerComponentClasses<Tav_PlatformerCameraComponent, Tav_PlatformerCameraComponent_Template>(maps);
}

}  // namespace ORV

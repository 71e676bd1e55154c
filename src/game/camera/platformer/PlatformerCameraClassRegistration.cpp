/*
 * Enters the platformer camera component and its template into the caller's factory maps through
 * one shared helper.
 */
#include "game/camera/platformer/PlatformerCameraClassRegistration.h"

#include "game/camera/platformer/Tav_PlatformerCameraComponent.h"

namespace ORV {

void registerPlatformerCameraClasses(const EngineFactoryMaps& maps) {
  registerComponentClasses<Tav_PlatformerCameraComponent, Tav_PlatformerCameraComponent_Template>(maps);
}

}  // namespace ORV

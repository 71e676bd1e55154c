/*
 * Pairs each camera component with its template in the factory maps; a further camera class needs
 * its own line here.
 */
#include "game/camera/GameCameraClassRegistration.h"

#include "game/camera/Tav_BossCameraComponent.h"
#include "game/camera/Tav_CameraLimiterComponent.h"

namespace ORV {

void registerGameCameraClasses(const EngineFactoryMaps& maps) {
  registerComponentClasses<Tav_CameraLimiterComponent, Tav_CameraLimiterComponent_Template>(maps);
  registerComponentClasses<Tav_BossCameraComponent, Tav_BossCameraComponent_Template>(maps);
}

}  // namespace ORV

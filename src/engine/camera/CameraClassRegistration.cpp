/*
 * Registers the camera components together with their templates, and the shake configuration as a
 * template alone.
 */
#include "engine/camera/CameraClassRegistration.h"

#include "engine/camera/CameraModifierComponent.h"
#include "engine/camera/CameraShake.h"
#include "engine/camera/CameraSubjectComponent.h"
#include "engine/camera/InGameCameraComponent.h"

namespace ORV {

void registerCameraClasses(const EngineFactoryMaps& maps) {
  registerComponentClasses<InGameCameraComponent, InGameCameraComponent_Template>(maps);
  registerComponentClasses<CameraModifierComponent, CameraModifierComponent_Template>(maps);
  registerComponentClasses<CameraSubjectComponent, CameraSubjectComponent_Template>(maps);
  // The shake configuration has no component to pair with, so it goes straight into the template
  // map, which needs its own null test here.
  if (maps.templateObjects) registerClass<CameraShakeConfig_Template>(*maps.templateObjects);
}

}  // namespace ORV

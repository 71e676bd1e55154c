/*
 * Adds three component classes, together with their templates, and three classes that are plain
 * template data to the factory maps. The components go through registerComponentClasses; the other
 * three need just the templateObjects map, which is tested for null before each use because it is
 * dereferenced.
 */
#include "engine/fx/FxClassRegistration.h"

#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/FeedbackFXManager.h"
#include "engine/fx/FxBankComponent.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/fx/ParticleGeneratorComponent.h"
#include "engine/fx/ParticleGeneratorTemplate.h"

namespace ORV {

void registerFxClasses(const EngineFactoryMaps& maps) {
  registerComponentClasses<ParticleGeneratorComponent, ParticleGeneratorComponent_Template>(maps);
  registerComponentClasses<FxBankComponent, FxBankComponent_Template>(maps);
  registerComponentClasses<FXControllerComponent, FXControllerComponent_Template>(maps);
  if (maps.templateObjects) registerClass<ORV_ParticleGenerator_Template>(*maps.templateObjects);
  if (maps.templateObjects) registerClass<FeedbackFXManager_Template>(*maps.templateObjects);
  if (maps.templateObjects) registerClass<GameMaterial_Template>(*maps.templateObjects);
}

}  // namespace ORV

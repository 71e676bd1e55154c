/*
 * Registers the sound component and its template together in the given factory maps.
 */
#include "engine/sound/SoundClassRegistration.h"

#include "engine/sound/SoundComponent.h"

namespace ORV {

void registerSoundClasses(const EngineFactoryMaps& maps) {
  registerComponentClasses<SoundComponent, SoundComponent_Template>(maps);
}

}  // namespace ORV

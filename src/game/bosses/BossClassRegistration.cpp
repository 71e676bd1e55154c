/*
 * Pairs each boss component with its template and enters both into the given maps, one call for
 * each pair.
 */
#include "game/bosses/BossClassRegistration.h"

#include "game/bosses/Tav_BossPlantAIComponent.h"
#include "game/bosses/Tav_BossPlantNodeComponent.h"

namespace ORV {

void registerBossClasses(const EngineFactoryMaps& maps) {
  registerComponentClasses<Tav_BossPlantAIComponent, Tav_BossPlantAIComponent_Template>(maps);
  registerComponentClasses<Tav_BossPlantNodeComponent, Tav_BossPlantNodeComponent_Template>(maps);
}

}  // namespace ORV

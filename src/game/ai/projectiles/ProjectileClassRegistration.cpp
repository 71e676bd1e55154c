/*
 * Pairs each projectile component class with its template class in one registration call. A new
 * component type needs its own line here before data can create it.
 */
#include "game/ai/projectiles/ProjectileClassRegistration.h"

#include "game/ai/projectiles/Tav_BulletAIComponent.h"
#include "game/ai/projectiles/Tav_BulletLauncherComponent.h"
#include "game/ai/projectiles/Tav_SeekingBulletAIComponent.h"

namespace ORV {

void registerProjectileClasses(const EngineFactoryMaps& maps) {
  registerComponentClasses<Tav_BulletAIComponent, Tav_BulletAIComponent_Template>(maps);
  registerComponentClasses<Tav_SeekingBulletAIComponent, Tav_SeekingBulletAIComponent_Template>(maps);
  registerComponentClasses<Tav_BulletLauncherComponent, Tav_BulletLauncherComponent_Template>(maps);
}

}  // namespace ORV

/*
 * Fills one set of engine factory maps by calling the engine's registration and then that of each
 * game folder, from the event table up to the hero and the platformer camera.
 */
#include "game/GameClassRegistration.h"

#include "engine/runtime/EngineClassRegistration.h"
#include "game/ai/core/AICoreClassRegistration.h"
#include "game/ai/enemies/EnemyClassRegistration.h"
#include "game/ai/projectiles/ProjectileClassRegistration.h"
#include "game/ai/rewards/RewardClassRegistration.h"
#include "game/bosses/BossClassRegistration.h"
#include "game/camera/GameCameraClassRegistration.h"
#include "game/events/GameEventRegistration.h"
#include "game/hero/HeroClassRegistration.h"
#include "game/herocamera/PlatformerCameraClassRegistration.h"
#include "game/level/LevelClassRegistration.h"
#include "game/rules/RulesClassRegistration.h"

namespace ORV {

void registerGameClasses(const EngineFactoryMaps& maps) {
  registerEngineClasses(maps);
  // each folder its own classes, lowest floor first
  if (maps.events) registerGameEvents(*maps.events);
  // From here on each call gets the whole set of maps and has to test those it uses; the event
  // call above takes its map by reference, so the null test is made here.
  registerRulesClasses(maps);
  registerAICoreClasses(maps);
  registerProjectileClasses(maps);
  registerRewardClasses(maps);
  registerEnemyClasses(maps);
  registerLevelClasses(maps);
  registerBossClasses(maps);
  registerGameCameraClasses(maps);
  registerHeroClasses(maps);
  registerPlatformerCameraClasses(maps);
}

}  // namespace ORV

/*
 * Enters the level mechanics into the engine's factory maps, so that level data can name them and
 * have them created. Each component goes in together with its template through
 * registerComponentClasses, which receives the whole set of maps. The geyser action is no
 * component, so its template goes by itself into the map of AI action templates. The function
 * keeps no state of its own; what it changes is in the maps the caller passes.
 */
#include "game/level/LevelClassRegistration.h"

#include "engine/core/ClassFactory.h"
#include "game/level/Tav_AIGeyserAction.h"
#include "game/level/Tav_BezierTreeAIComponent.h"
#include "game/level/Tav_BounceFruitComponent.h"
#include "game/level/Tav_CheckpointComponent.h"
#include "game/level/Tav_ChildLaunchComponent.h"
#include "game/level/Tav_DoorComponent.h"
#include "game/level/Tav_DynamicFogComponent.h"
#include "game/level/Tav_EyeAnimationComponent.h"
#include "game/level/Tav_FirePatchAIComponent.h"
#include "game/level/Tav_FluidFallAIComponent.h"
#include "game/level/Tav_GeyserPlatformAIComponent.h"
#include "game/level/Tav_HangRingComponent.h"
#include "game/level/Tav_PlatformAIComponent.h"
#include "game/level/Tav_PlatformTreeComponent.h"
#include "game/level/Tav_PushBlockComponent.h"
#include "game/level/Tav_ScaleFunnelComponent.h"
#include "game/level/Tav_ScreenSideTrajectoryFollowerComponent.h"
#include "game/level/Tav_SkullCoinComponent.h"
#include "game/level/Tav_SpikyPlatformAIComponent.h"
#include "game/level/Tav_StimComponent.h"
#include "game/level/Tav_SwingComponent.h"
#include "game/level/Tav_SwingRopeComponent.h"
#include "game/level/Tav_TriggerBounceComponent.h"

namespace ORV {

void registerLevelClasses(const EngineFactoryMaps& maps) {
  // In each pair the component comes first and its template second. A component added to this
  // folder needs its own line here, with its declaration included above, before data can name it
  // through these maps.
  registerComponentClasses<Tav_DynamicFogComponent, Tav_DynamicFogComponent_Template>(maps);
  registerComponentClasses<Tav_EyeAnimationComponent, Tav_EyeAnimationComponent_Template>(maps);
  registerComponentClasses<Tav_CheckpointComponent, Tav_CheckpointComponent_Template>(maps);
  registerComponentClasses<Tav_ChildLaunchComponent, Tav_ChildLaunchComponent_Template>(maps);
  // This class has no include under its own name; its declaration arrives through one of the
  // headers above.
  registerComponentClasses<Tav_BubblePrizePlatformComponent, Tav_BubblePrizePlatformComponent_Template>(maps);
  registerComponentClasses<Tav_SkullCoinComponent, Tav_SkullCoinComponent_Template>(maps);
  registerComponentClasses<Tav_SwingComponent, Tav_SwingComponent_Template>(maps);
  registerComponentClasses<Tav_PushBlockComponent, Tav_PushBlockComponent_Template>(maps);
  registerComponentClasses<Tav_HangRingComponent, Tav_HangRingComponent_Template>(maps);
  registerComponentClasses<Tav_DoorComponent, Tav_DoorComponent_Template>(maps);
  registerComponentClasses<Tav_ScaleFunnelComponent, Tav_ScaleFunnelComponent_Template>(maps);
  registerComponentClasses<Tav_FirePatchAIComponent, Tav_FirePatchAIComponent_Template>(maps);
  registerComponentClasses<Tav_FluidFallAIComponent, Tav_FluidFallAIComponent_Template>(maps);
  registerComponentClasses<Tav_GeyserPlatformAIComponent, Tav_GeyserPlatformAIComponent_Template>(maps);
  registerComponentClasses<Tav_StimComponent, Tav_StimComponent_Template>(maps);
  registerComponentClasses<Tav_ScreenSideTrajectoryFollowerComponent,
                           Tav_ScreenSideTrajectoryFollowerComponent_Template>(maps);
  registerComponentClasses<Tav_BezierTreeAIComponent, Tav_BezierTreeAIComponent_Template>(maps);
  registerComponentClasses<Tav_TriggerBounceComponent, Tav_TriggerBounceComponent_Template>(maps);
  registerComponentClasses<Tav_BounceFruitComponent, Tav_BounceFruitComponent_Template>(maps);
  registerComponentClasses<Tav_PlatformAIComponent, Tav_PlatformAIComponent_Template>(maps);
  registerComponentClasses<Tav_SpikyPlatformAIComponent, Tav_SpikyPlatformAIComponent_Template>(maps);
  registerComponentClasses<Tav_PlatformTreeComponent, Tav_PlatformTreeComponent_Template>(maps);
  registerComponentClasses<Tav_SwingRopeComponent, Tav_SwingRopeComponent_Template>(maps);
  // This map is used directly rather than through registerComponentClasses, so its null check has
  // to be made here. A caller that passes no action map still gets all the component registrations
  // above, and only the geyser action is left out.
  if (ClassFactoryMap* actions = maps.aiActionTemplates) {
    // registerClass takes a reference to one map, hence the dereference, and only the template is
    // named: the action class itself is not registered here.
    registerClass<Tav_AIGeyserAction_Template>(*actions);
  }
}

}  // namespace ORV

/*
 * Enters the gameplay components into the factory maps supplied by the caller, each one paired
 * with the template class that carries its data. The function keeps no state of its own and only
 * writes through the maps it is given. The faction table is the exception to the pairing: it is a
 * template object with no component, so it goes alone into the template object map.
 */
#include "engine/gameplay/GameplayClassRegistration.h"

#include "engine/gameplay/ActorSpawnComponent.h"
#include "engine/gameplay/AlwaysActiveActorComponent.h"
#include "engine/gameplay/CheckpointComponent.h"
#include "engine/gameplay/DetectorComponent.h"
#include "engine/gameplay/FactionManager.h"
#include "engine/gameplay/KeepAliveComponent.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/gameplay/PhantomComponent.h"
#include "engine/gameplay/PlayAnimOnEventReceiveComponent.h"
#include "engine/gameplay/PlayAnimOnWeightChangeComponent.h"
#include "engine/gameplay/RelayEventComponent.h"
#include "engine/gameplay/SpeedInputProviderComponent.h"
#include "engine/gameplay/TimedSpawner.h"
#include "engine/gameplay/TriggerComponent.h"

namespace ORV {

void registerGameplayClasses(const EngineFactoryMaps& maps) {
  // links and the faction table
  registerComponentClasses<LinkComponent, LinkComponent_Template>(maps);
  // The map is dereferenced here, so a null one has to be tested first. This entry must be in
  // place before FactionManager::loadFactionConfig asks the template database for the faction
  // file.
  if (maps.templateObjects) registerClass<FactionManager_Template>(*maps.templateObjects);
  // phantoms, detectors and triggers
  registerComponentClasses<PlayerDetectorComponent, PlayerDetectorComponent_Template>(maps);
  // The two detector bases, DetectorComponent and ShapeDetectorComponent, are not listed; a new
  // detector needs its own line with both its classes.
  registerComponentClasses<PhantomDetectorComponent, PhantomDetectorComponent_Template>(maps);
  registerComponentClasses<TriggerComponent, TriggerComponent_Template>(maps);
  registerComponentClasses<PhantomComponent, PhantomComponent_Template>(maps);
  // spawning, checkpoints and the small components
  registerComponentClasses<KeepAliveComponent, KeepAliveComponent_Template>(maps);
  registerComponentClasses<RelayEventComponent, RelayEventComponent_Template>(maps);
  registerComponentClasses<CheckpointComponent, CheckpointComponent_Template>(maps);
  registerComponentClasses<SpeedInputProviderComponent, SpeedInputProviderComponent_Template>(maps);
  registerComponentClasses<ActorSpawnComponent, ActorSpawnComponent_Template>(maps);
  registerComponentClasses<TimedSpawnerComponent, TimedSpawnerComponent_Template>(maps);
  registerComponentClasses<AlwaysActiveActorComponent, AlwaysActiveActorComponent_Template>(maps);
  // animations played on events and on weight
  registerComponentClasses<PlayAnimOnEventReceiveComponent, PlayAnimOnEventReceiveComponent_Template>(maps);
  registerComponentClasses<PlayAnimOnWeightChangeComponent, PlayAnimOnWeightChangeComponent_Template>(maps);
}

}  // namespace ORV

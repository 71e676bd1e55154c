/*
 * Registers this folder's component classes, each with its template class, in the caller's factory
 * maps, and PolyLine in the map of the global object factory.
 */
#include "engine/physics/PhysicsClassRegistration.h"

#include "engine/core/BaseObjectFactory.h"
#include "engine/physics/CharacterDebuggerComponent.h"
#include "engine/physics/ParticlePhysComponent.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "engine/physics/platforms/HingePlatformComponent.h"
#include "engine/physics/platforms/PointsCollisionComponent.h"
#include "engine/physics/platforms/PolylineComponent.h"
#include "engine/physics/platforms/ProceduralSoftPlatformComponent.h"
#include "engine/physics/platforms/SoftPlatformComponent.h"

namespace ORV {

void registerPhysicsClasses(const EngineFactoryMaps& maps) {
  // character physics
  registerComponentClasses<StickToPolylinePhysComponent, StickToPolylinePhysComponent_Template>(maps);
  registerComponentClasses<ParticlePhysComponent, ParticlePhysComponent_Template>(maps);
  registerComponentClasses<CharacterDebuggerComponent, CharacterDebuggerComponent_Template>(maps);
  // moving platforms
  registerComponentClasses<PolylineComponent, PolylineComponent_Template>(maps);
  registerComponentClasses<HingePlatformComponent, HingePlatformComponent_Template>(maps);
  registerComponentClasses<PointsCollisionComponent, PointsCollisionComponent_Template>(maps);
  registerComponentClasses<ProceduralSoftPlatformComponent, ProceduralSoftPlatformComponent_Template>(maps);
  registerComponentClasses<SoftPlatformComponent, SoftPlatformComponent_Template>(maps);
  // PolyLine is registered without a template class and through BaseObjectFactory instead of maps.
  // That factory must therefore exist before this call: when instance() gives null, PolyLine is
  // left out without any report, while the component registrations above do not depend on it.
  if (BaseObjectFactory* objects = BaseObjectFactory::instance()) registerClass<PolyLine>(objects->getMap());
}

}  // namespace ORV

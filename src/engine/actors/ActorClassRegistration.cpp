#include "engine/actors/ActorClassRegistration.h"

#include "engine/actors/Actor.h"
#include "engine/actors/Actor_Template.h"
#include "engine/actors/GraphicComponent.h"
#include "engine/actors/PhysComponent.h"
#include "engine/actors/TextureGraphicComponent.h"
#include "engine/core/BaseObjectFactory.h"

namespace ORV {

void registerActorClasses(const EngineFactoryMaps& maps) {
  registerComponentClasses<TextureGraphicComponent, TextureGraphicComponent_Template>(maps);
  // GraphicComponent is made by its own template and carries fields of its own:
  // without an entry an actor's copy would drop it and leave its bytes unread
  registerComponentClasses<GraphicComponent, GraphicComponent_Template>(maps);
  registerComponentClasses<PhysComponent, PhysComponent_Template>(maps);
  if (maps.templateObjects) registerClass<Actor_Template>(*maps.templateObjects);
  if (BaseObjectFactory* objects = BaseObjectFactory::instance()) registerClass<Actor>(objects->getMap());
}

}  // namespace ORV

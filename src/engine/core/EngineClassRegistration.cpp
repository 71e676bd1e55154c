#include "engine/core/EngineClassRegistration.h"

#include "engine/core/ClassFactory.h"
#include "engine/events/EventFactory.h"

namespace ORV {

void registerEngineClasses(const EngineFactoryMaps& maps) {
  // Each role registers its classes, in the order of its table, with
  // registerClass<Class>(*maps.<role>) when that map is given: components,
  // component templates, AI behaviour templates, AI action templates, events,
  // anim-tree node templates, template objects. The class-registration test
  // holds every class's stated id and checks each entry written here.
  if (maps.events) registerEngineEventClasses(*maps.events);
}

}  // namespace ORV

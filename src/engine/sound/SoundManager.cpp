/*
 * Fills one class map with the sound modifier classes and ties the manager to the resource loader
 * and event manager for as long as it lives. The constructor makes these connections and the
 * destructor undoes them. The free functions at the end reach the map through the singleton, so
 * callers can create a modifier from an id alone.
 */
#include "engine/sound/SoundManager.h"

#include "engine/core/ClassFactory.h"
#include "engine/events/EventManager.h"
#include "engine/events/SoundEvents.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundModifier.h"

namespace ORV {

namespace {

// Constructor and destructor both walk this list, so an id added here is registered and
// unregistered alike.
const ClassId kBusEvents[] = {EventSetBusVolume::kClassId, EventSetBusReverb::kClassId,
                              EventSetBusFilter::kClassId, EventBusMix::kClassId};

}  // namespace

SoundManager::SoundManager() {
  registerClass<ScreenRollOff>(m_modifiers);
  registerClass<ScreenRollOffXY>(m_modifiers);
  registerClass<ZRollOff>(m_modifiers);
  registerClass<ControlVolume>(m_modifiers);
  registerClass<SpatializedPanning>(m_modifiers);
  registerClass<Doppler>(m_modifiers);
  registerClass<ControlPitch>(m_modifiers);
  registerClass<ControlFilter>(m_modifiers);
  ResourceLoader::setCreator(ResourceType::kSound, &Sound::create);
  if (EventManager* events = EventManager::instance()) {
    for (ClassId id : kBusEvents) events->registerListener(id, this);
  }
}

SoundManager::~SoundManager() {
  // Looked up again rather than remembered, since the event manager may not exist at this point.
  if (EventManager* events = EventManager::instance()) {
    for (ClassId id : kBusEvents) events->unregisterListener(id, this);
  }
  ResourceLoader::setCreator(ResourceType::kSound, nullptr);
  m_modifiers.destroyNodes();
}

SoundModifier* soundModifierFactoryCreate(ClassId id) {
  const ClassFactoryMap* map = soundModifierFactory();
  return map != nullptr ? createObjectOfKindAs<SoundModifier>(*map, id) : nullptr;
}

const ClassFactoryMap* soundModifierFactory() {
  const SoundManager* manager = SoundManager::instance();
  return manager != nullptr ? &manager->getModifierFactory() : nullptr;
}

}  // namespace ORV

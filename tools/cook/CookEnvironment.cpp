/*
 * Builds the engine state that cooking needs: class maps filled by the engine's registration, plus
 * an id server and an object factory where none exists yet. What it installs globally it takes
 * back on destruction.
 */
#include "cook/CookEnvironment.h"

#include "engine/actors/ActorServices.h"
#include "engine/core/BaseObjectFactory.h"
#include "engine/core/EngineClassRegistration.h"
#include "engine/core/IdServer.h"

namespace TavrinCook {

CookEnvironment::CookEnvironment() {
  if (ORV::IdServer::instance() == nullptr) m_idServer = std::make_unique<ORV::IdServer>();
  if (ORV::BaseObjectFactory::instance() == nullptr) m_objects = std::make_unique<ORV::BaseObjectFactory>();
  ORV::EngineFactoryMaps maps;
  maps.components = &m_components;
  maps.componentTemplates = &m_componentTemplates;
  maps.events = &m_events;
  ORV::registerEngineClasses(maps);
  if (ORV::actorServices().componentFactory == nullptr) {
    ORV::actorServices().componentFactory = &m_components;
    m_installedComponents = true;
  }
}

CookEnvironment::~CookEnvironment() {
  // Cleared before the maps are emptied, so actors cannot reach a dying factory.
  if (m_installedComponents) ORV::actorServices().componentFactory = nullptr;
  m_components.destroyNodes();
  m_componentTemplates.destroyNodes();
  m_events.destroyNodes();
}

}  // namespace TavrinCook

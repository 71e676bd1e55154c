/*
 * Loads, finishes and frees the data shared by the actors of one template. serializeFields handles
 * the plain fields and, under the data or snapshot flags, the component templates; onLoaded then
 * takes a new resource group and binds each component template to this object; describe copies the
 * values out for actors. The component templates are owned here, so the pointers in a description
 * are good only while this template lives. ActorTemplateSource passes lookups and client changes
 * on to the template database and does nothing without one.
 */
#include "engine/actors/Actor_Template.h"

#include "engine/actors/TemplateActorComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/SerializeContainers.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"
#include "engine/templates/TemplateDatabase.h"

namespace ORV {

Actor_Template::~Actor_Template() {
  for (TemplateActorComponent* componentTemplate : m_componentTemplates) delete componentTemplate;
  m_componentTemplates.clear();
  if (m_resourceGroup != nullptr) {
    if (ResourceManager* resources = ResourceManager::instance()) resources->releasePointer(m_resourceGroup);
    m_resourceGroup = nullptr;
  }
}

void Actor_Template::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  TemplatePickable::serializeFields(serializer, flags);
  serializer.serializeVector2("scaleForced", m_scaleOverride);
  serializer.serializeVector2("scaleMin", m_minScale);
  serializer.serializeVector2("scaleMax", m_maxScale);
  serializer.serializeI32("firstValue", m_firstValue);
  serializer.serializeI32("secondValue", m_secondValue);
  serializer.serializeI32("startPaused", m_startPaused);
  serializer.serializeF32("depth", m_depth);
  serializer.serializeI32("forceDepth", m_forceDepth);
  serializer.serializeNameId("firstName", m_firstName);
  serializer.serializeNameId("secondName", m_secondName);
  // The enum calls work on a signed value, so the unsigned member travels through a local and is
  // stored back after the end call, when a read has filled it in.
  std::int32_t updateType = static_cast<std::int32_t>(m_updateType);
  serializer.serializeEnumBegin("updateType", updateType);
  serializer.serializeEnumLabel(0, "UpdateType_OffscreenAllowed");
  serializer.serializeEnumLabel(1, "UpdateType_OnlyIfVisible");
  serializer.serializeEnumEnd();
  m_updateType = static_cast<std::uint32_t>(updateType);
  if ((flags & SerializeFlags::kDataOrSnapshot) != 0) {
    const TemplateDatabase* database = TemplateDatabase::instance();
    const ClassFactoryMap* factory =
        database != nullptr ? &const_cast<TemplateDatabase*>(database)->getComponentTemplateFactory()
                            : nullptr;
    serializePolymorphicList(serializer, "COMPONENTS", m_componentTemplates, factory, flags);
  }
}

bool Actor_Template::onLoaded() {
  ResourceManager* resources = ResourceManager::instance();
  // onLoaded can run more than once, so the group of an earlier run is released before a new one
  // is taken.
  if (m_resourceGroup != nullptr && resources != nullptr) resources->releasePointer(m_resourceGroup);
  m_resourceGroup = nullptr;
  if (resources != nullptr) {
    ResourceHandle group = resources->getOrCreateResource(ResourceType::kGroup, FilePath());
    // The cast gives null when what came back is no resource group; describe then hands actors a
    // null group.
    m_resourceGroup = dynamic_cast<ResourceGroup*>(group.get());
  }
  bool removed = false;
  // The size is read again on each pass because removing duplicates shortens the list behind j.
  // With classes A, B, A the pass at j = 0 drops the last entry and the loop ends after B, so the
  // first of each class stays.
  for (std::size_t j = 0; j < m_componentTemplates.size(); ++j) {
    m_componentTemplates[j]->setOwnerTemplate(this);
    m_componentTemplates[j]->onTemplateLoaded();
    // The call stands left of the || so that it runs for each entry; the other way round, the
    // first removal would short-circuit it and leave later duplicates in the list.
    removed = removeLaterDuplicateClasses(m_componentTemplates, j) || removed;
  }
  return !removed;
}

ActorTemplateInfo Actor_Template::describe() const {
  ActorTemplateInfo info;
  info.defaultAngle = getDefaultAngle();
  info.defaultScale = getDefaultScale();
  info.forcedScale = m_scaleOverride;
  info.depth = m_depth;
  info.forceDepth = m_forceDepth != 0;
  info.startPaused = m_startPaused != 0;
  info.updateType = m_updateType;
  info.minScale = m_minScale;
  info.maxScale = m_maxScale;
  info.componentTemplates.assign(m_componentTemplates.begin(), m_componentTemplates.end());
  info.resourceGroup = m_resourceGroup;
  info.pickablePart = this;
  return info;
}

Actor_Template* ActorTemplateSource::resolveActorTemplate(const FilePath& path) {
  TemplateDatabase* database = TemplateDatabase::instance();
  if (database == nullptr) return nullptr;
  return database->getTemplate<Actor_Template>(nullptr, path);
}

void ActorTemplateSource::addClient(NameId pathId, const void* client) {
  if (TemplateDatabase* database = TemplateDatabase::instance()) database->addClient(pathId, client);
}

void ActorTemplateSource::removeClient(NameId pathId, const void* client) {
  if (TemplateDatabase* database = TemplateDatabase::instance()) database->removeClient(pathId, client);
}

}  // namespace ORV

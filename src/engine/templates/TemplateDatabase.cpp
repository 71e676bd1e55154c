/*
 * Keeps two maps keyed by path id, one of templates and one of client records, which are filled
 * separately: loading through getTemplateObject or loadTemplateObject registers no client, and a
 * client can be recorded for a path without a template. A template enters the map pending and
 * leaves that state in finishTemplateLoad. Removing the last client of a path deletes its
 * template. The material functions build on this with one process-wide client list.
 */
#include "engine/templates/TemplateDatabase.h"

#include <algorithm>
#include <memory>

#include "engine/core/CookedFile.h"
#include "engine/core/WideString.h"
#include "engine/resources/ResourceGroup.h"
#include "platform/Log.h"

namespace ORV {

namespace {

struct PathText {
  explicit PathText(const FilePath& path) { path.toCString(text); }
  char text[FilePath::kTextBufferSize];
};

}  // namespace

TemplateDatabase::TemplateDatabase() = default;

TemplateDatabase::~TemplateDatabase() { clear(); }

void TemplateDatabase::clear() {
  // Records go before the templates, so a template's destructor that removes a client finds no
  // record and cannot start a second unload.
  m_clients.clear();
  // the process-wide list named clients of the records just erased
  materialClients().forgetAll();
  // take the map first: a template's destructor may reach the database
  std::map<NameId, TemplateObj*> templates;
  templates.swap(m_templates);
  for (auto& [id, object] : templates) delete object;
}

TemplateObj* TemplateDatabase::findCached(NameId pathId) const {
  auto found = m_templates.find(pathId);
  return found != m_templates.end() ? found->second : nullptr;
}

// ---- loading ---------------------------------------------------------------------------

TemplateObj* TemplateDatabase::loadTemplateObject(const FilePath& path, CreateFn create) {
  const PathText name(path);
  if (!m_loadingEnabled) {
    Platform::logLine("TEMPLATE", "%s requested before template loading was enabled", name.text);
    return nullptr;
  }
  const NameId pathId = path.getNameId();
  // Answered whatever its class is; the typed callers check the class themselves.
  if (TemplateObj* cached = findCached(pathId)) return cached;

  // Owned here until it is stored, so each early return below deletes it.
  std::unique_ptr<TemplateObj> object(create(path));
  if (!object) {
    Platform::logLine("TEMPLATE", "%s: no template class to read it into", name.text);
    return nullptr;
  }
  // component lists that name no factory of their own read from the
  // component-template factory
  if (const Platform::DataError error =
          loadCookedFile(path.toWideString(), *object, SerializeFlags::kData, &m_componentTemplateFactory)) {
    if (error.isMissing()) {
      Platform::logLine("TEMPLATE", "%s.ckd not found, no template", name.text);
    } else {
      // the half-read template goes
      Platform::logLine("TEMPLATE", "no template: %s", error.message().c_str());
    }
    return nullptr;
  }
  // Set again after reading, so the first finishing get runs onLoaded whatever the read left in
  // the flag.
  object->setPending(true);
  TemplateObj* stored = object.release();
  m_templates[pathId] = stored;
  return stored;
}

TemplateObj* TemplateDatabase::getTemplateObject(const void* client, const FilePath& path, GetMode mode,
                                                 ClassId classId, CreateFn create) {
  TemplateObj* cached = findCached(path.getNameId());
  if (cached == nullptr) {
    TemplateObj* loaded = loadTemplateObject(path, create);
    // A fresh template needs no class check, since create has just built it; only a cached one may
    // have been loaded as another class.
    if (loaded != nullptr && mode != GetMode::NoFinish) finishTemplateLoad(client, loaded, path);
    return loaded;
  }
  // Finishing comes before the class check, so a pending template is finished even when the answer
  // is null.
  if (mode != GetMode::NoFinish && cached->isPending()) finishTemplateLoad(client, cached, path);
  return cached->isKindOf(classId) ? cached : nullptr;
}

bool TemplateDatabase::finishTemplateLoad(const void* /*client*/, TemplateObj* object,
                                          const FilePath& /*path*/) {
  if (object == nullptr) return false;
  // Cleared before onLoaded runs, so a get of the same path from inside onLoaded does not run it a
  // second time.
  object->setPending(false);
  return object->onLoaded();
}

// ---- clients ------------------------------------------------------------------------------

void TemplateDatabase::addClient(NameId pathId, const void* client) {
  ClientRecord& record = m_clients[pathId];
  // The current size is the index the new client will get. emplace refuses a client already
  // present, and the list then stays unchanged.
  if (!record.places.emplace(client, record.clients.size()).second) return;
  record.clients.push_back(client);
}

void TemplateDatabase::removeClient(NameId pathId, const void* client) {
  auto record = m_clients.find(pathId);
  if (record == m_clients.end()) return;
  std::vector<const void*>& clients = record->second.clients;
  auto& places = record->second.places;
  auto found = places.find(client);
  if (found == places.end()) return;
  // the last client takes the removed one's place
  const std::size_t place = found->second;
  places.erase(found);
  // Example: removing a from [a, b, c] gives place 0; c moves there, its place becomes 0, and the
  // list ends as [c, b]. Removal thus takes no walk but does not keep the order. When the removed
  // client is itself the last, nothing moves.
  if (place + 1 != clients.size()) {
    clients[place] = clients.back();
    places[clients[place]] = place;
  }
  clients.pop_back();
  if (!clients.empty()) return;
  // Ends the life of clients and places, which refer into the record. It also comes before the
  // unload, so the template's destructor sees a path without clients.
  m_clients.erase(record);
  unloadTemplate(pathId);
}

void TemplateDatabase::unloadTemplate(NameId pathId) {
  auto found = m_templates.find(pathId);
  if (found == m_templates.end()) return;
  TemplateObj* object = found->second;
  // Out of the map before the delete, so a lookup from the destructor cannot find the dying
  // template.
  m_templates.erase(found);
  delete object;
}

const std::vector<const void*>* TemplateDatabase::getClients(NameId pathId) const {
  auto record = m_clients.find(pathId);
  return record != m_clients.end() ? &record->second.clients : nullptr;
}

// ---- game materials -------------------------------------------------------------------------

TemplateClientList& TemplateDatabase::materialClients() {
  static TemplateClientList list;
  return list;
}

// Has the CreateFn signature, so it takes no database and reaches the factory through the
// singleton. Null makes loadTemplateObject log that there is no class to read into.
TemplateObj* TemplateDatabase::createMaterialTemplate(const FilePath& path) {
  TemplateDatabase* database = instance();
  if (database == nullptr) return nullptr;
  const ClassFactoryEntry* entry = database->m_templateObjectFactory.find(kGameMaterialLoadClassId);
  // The cast below relies on this class check.
  if (entry == nullptr || entry->create == nullptr || !entry->isKindOf(TemplateObj::kClassId)) return nullptr;
  auto* object = static_cast<TemplateObj*>(entry->create());
  // The factory's create takes no path, so it is set here.
  object->setPath(path);
  object->setPending(true);
  return object;
}

TemplateObj* TemplateDatabase::requestTemplate(const FilePath& path, ResourceGroup* group) {
  const NameId pathId = path.getNameId();
  TemplateObj* found = nullptr;
  if (TemplateObj* cached = findCached(pathId)) {
    if (cached->isPending()) finishTemplateLoad(&materialClients(), cached, path);
    if (cached->isKindOf(kGameMaterialClassId)) found = cached;
  }
  if (found == nullptr) {
    // Registered before loading, so the path stays listed even when no template can be loaded. A
    // cached game material found above is returned without being added.
    materialClients().add(pathId);
    found = getTemplateObject(&materialClients(), path, GetMode::Finish, kGameMaterialLoadClassId,
                              &createMaterialTemplate);
  }
  if (group != nullptr && found != nullptr) {
    if (ResourceGroup* resources = found->getResourceGroup()) group->addResource(resources, true, true);
  }
  return found;
}

TemplateObj* TemplateDatabase::findTemplate(NameId pathId) {
  // Registers the path even when the answer is null. Nothing is loaded or finished here, so a
  // pending template also answers null.
  materialClients().add(pathId);
  TemplateObj* cached = findCached(pathId);
  if (cached == nullptr || cached->isPending() || !cached->isKindOf(kGameMaterialClassId)) return nullptr;
  return cached;
}

}  // namespace ORV

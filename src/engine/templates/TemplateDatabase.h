#pragma once
// TemplateDatabase: loads each template file once, caches it by the NameId of
// its path, runs its one-time onLoaded when it is first used, counts the
// clients of every path and deletes a template when its last client goes.
// It also holds the two factories templates are created from: component
// templates (the parts of an actor template) and stand-alone template objects.
//
// Loading is off at construction; engine start-up turns it on after every
// class is registered. A template file is "<path>.ckd", read with the data
// flags (0x40) through the cooked-file reader: a missing file gives null with
// a warning, a damaged one gives null with a message naming it, never a
// half-read template.
//
//   ORV::TemplateDatabase* db = ORV::TemplateDatabase::instance();
//   auto* t = db->getTemplate<Actor_Template>(this, path);   // loaded, finished
//   db->addClient(path.getNameId(), this);
//   ...
//   db->removeClient(path.getNameId(), this);               // deletes it when last

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/core/ClassFactoryMap.h"
#include "engine/core/FilePath.h"
#include "engine/core/NameId.h"
#include "engine/core/TemplateSingleton.h"
#include "engine/templates/TemplateClientList.h"
#include "engine/templates/TemplateObj.h"

namespace ORV {

class MemoryArchive;
class ResourceGroup;

class TemplateDatabase final : public TemplateSingleton<TemplateDatabase> {
 public:
  /// How a get treats a template that has not run its onLoaded yet.
  enum class GetMode : std::uint32_t {
    /// Run onLoaded when still pending.
    Finish = 0,
    /// Return it as it is (it stays pending until a finishing get).
    NoFinish = 1,
  };
  /// Builds a new template of one class on a path (pending), owned by the caller.
  using CreateFn = TemplateObj* (*)(const FilePath& path);

  /// Class id of the engine's game material template (what requestTemplate
  /// and findTemplate answer) and of the game's class that requestTemplate loads.
  static constexpr ClassId kGameMaterialClassId{0xe2d3aa9cu};
  static constexpr ClassId kGameMaterialLoadClassId = NameId::fromCString("Tav_GameMaterial_Template");

  /// Empty, loading disabled.
  TemplateDatabase();
  /// clear.
  ~TemplateDatabase() override;

  /// Erases every client record, deletes every cached template.
  void clear();
  bool isTemplateLoaded(const FilePath& path) const { return findCached(path.getNameId()) != nullptr; }
  /// The cached template of a path id, or null (pending or not, any class).
  TemplateObj* findCached(NameId pathId) const;

  /// Preloaded bytes of a template file: nothing preloads them, so always null.
  MemoryArchive* takePreloadedArchive(const FilePath& /*path*/) { return nullptr; }
  void dropPreloadedBuffer(NameId /*pathId*/) {}

  // ---- loading -----------------------------------------------------------------
  /// Reads the template of class T for path and caches it (pending); null when
  /// loading is off, the file is missing or damaged. A path already cached is
  /// not read again: its template is answered when it is a T.
  template <class T>
  T* loadTemplate(const FilePath& path) {
    TemplateObj* object = loadTemplateObject(path, &createTemplateOf<T>);
    return object != nullptr && object->isKindOf(T::kClassId) ? static_cast<T*>(object) : nullptr;
  }
  /// The template of class T for path, loaded when missing and finished unless
  /// mode is NoFinish; null when none loads or the cached one is not a T.
  template <class T>
  T* getTemplate(const void* client, const FilePath& path, GetMode mode = GetMode::Finish) {
    return static_cast<T*>(getTemplateObject(client, path, mode, T::kClassId, &createTemplateOf<T>));
  }
  /// loadTemplate for a class given by its create function.
  TemplateObj* loadTemplateObject(const FilePath& path, CreateFn create);
  /// getTemplate for a class given by its id and create function.
  TemplateObj* getTemplateObject(const void* client, const FilePath& path, GetMode mode, ClassId classId,
                                 CreateFn create);
  /// Clears the pending flag, then runs onLoaded; answers what onLoaded answers.
  bool finishTemplateLoad(const void* client, TemplateObj* object, const FilePath& path);

  // ---- clients -----------------------------------------------------------------
  /// Adds client to the path's record (created on first use); no duplicates.
  void addClient(NameId pathId, const void* client);
  /// Removes client; the path's last client unloads its template. Unknown
  /// paths and clients are ignored.
  void removeClient(NameId pathId, const void* client);
  /// Deletes the cached template of the path.
  void unloadTemplate(NameId pathId);
  /// Clients of a path, in record order.
  const std::vector<const void*>* getClients(NameId pathId) const;

  // ---- game materials ---------------------------------------------------------------
  /// The game material template of path: the cached one (finished) when it is
  /// a game material, else the game's material class is loaded for the path,
  /// which stays registered in the process-wide client list. When group is
  /// given and a template was found, the template's resource group joins it
  /// (with a logical user, without duplicates).
  TemplateObj* requestTemplate(const FilePath& path, ResourceGroup* group);
  /// Registers the path in the process-wide client list; the cached, finished
  /// game material template of the path, or null.
  TemplateObj* findTemplate(NameId pathId);
  /// The process-wide client list of game material templates.
  static TemplateClientList& materialClients();

  // ---- factories and state ------------------------------------------------------
  ClassFactoryMap& getComponentTemplateFactory() { return m_componentTemplateFactory; }
  ClassFactoryMap& getTemplateObjectFactory() { return m_templateObjectFactory; }
  void setLoadingEnabled(bool isEnabled) { m_loadingEnabled = isEnabled; }
  bool isLoadingEnabled() const { return m_loadingEnabled; }
  std::size_t getTemplateCount() const { return m_templates.size(); }

 private:
  template <class T>
  static TemplateObj* createTemplateOf(const FilePath& path) {
    return new T(path);
  }
  /// The game's material class from the template-object factory.
  static TemplateObj* createMaterialTemplate(const FilePath& path);

  std::map<NameId, TemplateObj*> m_templates;
  ClassFactoryMap m_componentTemplateFactory;
  ClassFactoryMap m_templateObjectFactory;
  // The clients of one path, with each client's place in the list: a level's
  // actors mostly share a few templates, so finding a client must not walk them.
  struct ClientRecord {
    std::vector<const void*> clients;
    std::unordered_map<const void*, std::size_t> places;
  };
  std::map<NameId, ClientRecord> m_clients;
  bool m_loadingEnabled = false;
};

}  // namespace ORV

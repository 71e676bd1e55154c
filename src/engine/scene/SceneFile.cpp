// Scene files: the record of a Scene, the object and link lists, and the
// clean-up and device variants that run after reading.
#include "engine/scene/SceneFile.h"

#include <cstdio>
#include <string>

#include "engine/core/BaseObjectFactory.h"
#include "engine/core/CookedFile.h"
#include "engine/core/FilePath.h"
#include "engine/core/SerializeContainers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneActorAccess.h"
#include "engine/terrain/SceneLink.h"
#include "engine/terrain/Zodud.h"
#include "framework/files/FileMgr.h"
#include "platform/Log.h"

namespace ORV {

// ---- settings and path rules --------------------------------------------------

SceneFileSettings& SceneFileSettings::current() {
  // One instance shared by the whole program, built on first use. Scene reading looks at it while
  // adding objects, so a change affects only scenes read afterwards.
  static SceneFileSettings s_settings;
  return s_settings;
}

bool isSubSceneDropped(const char* path, std::uint32_t detailLevel, int deviceTier) {
  // Tests are substring searches, and the first rule that matches decides. For example, a
  // "_dx.isc" path at detail level 2 is kept on device tier 3 but dropped on tier 2, while at
  // detail level 0 or 1 it is dropped on every tier.
  const std::string text(path);
  auto has = [&text](const char* part) { return text.find(part) != std::string::npos; };
  if (has("w_6_opt.isc") || has("w_7_opt.isc")) return true;
  if (detailLevel == 0 && (has("_graph.isc") || has("_dx.isc"))) return true;
  if (detailLevel == 1 && has("_dx.isc")) return true;
  return (has("_dx.isc") || has("_Dx.isc") || has("_DX.isc")) && deviceTier <= 2;
}

std::string optVariantOf(const std::string& text) {
  // Only a three-letter extension qualifies: "a/w_1.isc" becomes "a/w_1_opt.isc", and a text
  // without a dot four characters from its end gives an empty string.
  if (text.size() < 4 || text[text.size() - 4] != '.') return std::string();
  return text.substr(0, text.size() - 4) + "_opt." + text.substr(text.size() - 3);
}

namespace {

std::string pathText(const FilePath& path) {
  char buffer[FilePath::kTextBufferSize];
  path.toCString(buffer);
  return buffer;
}

/// The "_opt." variant of path when its cooked file exists, else empty.
std::string existingOptVariant(const FilePath& path) {
  const std::string variant = optVariantOf(pathText(path));
  if (variant.empty()) return variant;
  Vesk::FileMgr* files = Vesk::FileMgr::getOrCreateSingleton();
  // The cooked name, such as "w_1_opt.isc.ckd", is what must exist, but the name without ".ckd" is
  // returned because paths in objects are stored uncooked.
  return files->exists(variant + ".ckd") ? variant : std::string();
}

}  // namespace

// ---- lists --------------------------------------------------------------------

template <class T>
void serializeObjectList(CSerializerObject& serializer, const char* name, EngineArray<T*>& list,
                         std::uint32_t flags) {
  // Each record is preceded by its class id, since reading needs it to choose the object to
  // create.
  if (!serializer.isReading()) {
    serializer.writeContainerCount(name, list.size());
    for (std::uint32_t i = 0; i < list.size(); ++i) {
      serializer.openGroup(name, i);
      NameId id = list[i]->getClassId();
      serializer.serializeNameId("NAME", id);
      list[i]->serialize(serializer, flags);
      serializer.closeGroup();
    }
    return;
  }
  std::uint32_t count = list.size();
  // every element holds at least its class id
  if (!serializer.readContainerCount(name, count, 4)) count = 0;
  // The list owns its objects, so those beyond the new count are deleted before the list shrinks.
  for (std::uint32_t i = count; i < list.size(); ++i) delete list[i];
  if (list.size() > count) list.resize(count);
  const std::uint32_t held = list.size();
  list.resize(count);
  // New positions must be null: the loop below takes null as "create an object here", and the
  // failure path deletes whatever the remaining positions hold.
  for (std::uint32_t i = held; i < count; ++i) list[i] = nullptr;
  BaseObjectFactory* factory = BaseObjectFactory::instance();

  std::uint32_t j = 0;
  while (j < count) {
    if (serializer.hasFailed() || !serializer.openGroup(name, j)) {
      // Position j and those after it have not been read, so their objects go and the list keeps
      // the first j. An object whose own record failed halfway is already before j and stays; in a
      // data read finishReading deletes it.
      for (std::uint32_t i = j; i < list.size(); ++i) delete list[i];
      list.resize(j);
      return;
    }
    T* current = list[j];
    NameId id = current != nullptr ? current->getClassId() : NameId();
    serializer.serializeNameId("NAME", id);
    // An object of the same class is read in place, so pointers to it stay valid. This is how a
    // snapshot read updates existing objects; on another class id the old object is deleted and
    // replaced.
    if (current != nullptr && current->getClassId() == id) {
      current->serialize(serializer, flags);
    } else {
      delete current;
      list[j] = nullptr;
      T* created = nullptr;
      if (id.isValid() && factory != nullptr && !serializer.hasFailed()) {
        BaseObject* object = factory->createObjectByClassId(id);
        // The factory can create any registered class, so the cast filters out objects that do not
        // belong in this list.
        created = dynamic_cast<T*>(object);
        if (created == nullptr && object != nullptr) {
          // a placeable of another kind: its record is read past, then it is dropped
          object->serialize(serializer, flags);
          delete object;
        }
      }
      if (created == nullptr) {
        // dropped: the next record goes to the same position
        // records carry no length: the next class id is read right after this one
        serializer.closeGroup();
        // With three records and the second dropped, count becomes 2, the third position moves
        // down to index 1, and the loop reads the third record there because j has not advanced.
        --count;
        if (j < list.size()) {
          for (std::uint32_t i = j + 1; i < list.size(); ++i) list[i - 1] = list[i];
          list.popBack();
        }
        continue;
      }
      list[j] = created;
      created->serialize(serializer, flags);
    }
    serializer.closeGroup();
    ++j;
  }
}

// The template body lives in this source file, so other files can link only against the element
// types instantiated here.
template void serializeObjectList<Zodud>(CSerializerObject&, const char*, EngineArray<Zodud*>&,
                                         std::uint32_t);
template void serializeObjectList<Pickable>(CSerializerObject&, const char*, EngineArray<Pickable*>&,
                                            std::uint32_t);

// ---- the scene record ---------------------------------------------------------

void Scene::serializeFields(CSerializerObject& serializer, std::uint32_t flags) {
  BaseObject::serializeFields(serializer, flags);
  const bool reading = serializer.isReading();
  // A data read starts from an empty scene and creates its objects anew. A snapshot read skips
  // this and matches its records to the objects already in the lists by position.
  if ((flags & SerializeFlags::kData) && reading) clear();
  if (flags & SerializeFlags::kSnapshot) {
    if (!reading) setAsideForSnapshot();
    std::uint32_t marker = 0xFFFFFFFFu;
    serializer.serializeU32("snapshot", marker);
  }
  if (flags & SerializeFlags::kData) serializer.serializeU32("sceneWord", m_sceneWord);
  // Reading and writing share these calls, so their order is the file layout; moving one makes
  // existing files unreadable.
  if (flags & (SerializeFlags::kData | SerializeFlags::kSnapshot)) {
    serializeFilePathVector(serializer, "pathList", m_pathList);
    serializer.serializeFilePath("extraPath", m_extraPath);
    serializeObjectList(serializer, "ZODUDS", m_zoduds, flags);
    serializeObjectList(serializer, "ACTORS", m_actors, flags);
    serializeSceneLinks(serializer, m_links, flags);
    serializer.serializeNameId("sceneTag", m_sceneTag);
  }
  // Must come after both lists are written, or the objects set aside would be missing from the
  // scene.
  if ((flags & SerializeFlags::kSnapshot) && !reading) putBackAfterSnapshot();
  // During readFileRecord this step is held back, because the record counts as whole only once the
  // end of the file has been checked.
  if ((flags & SerializeFlags::kData) && reading && !m_isReadingFileRecord)
    finishReading(!serializer.hasFailed(), serializer.runsLoadSteps());
}

// The flag must surround serialize, so that serializeFields leaves the objects unadded and
// finishReading runs once, here. The end of the file is checked only if the record itself read
// without failure.
void Scene::readFileRecord(CSerializerObjectBinary& serializer) {
  m_isReadingFileRecord = true;
  serialize(serializer, SerializeFlags::kData);
  m_isReadingFileRecord = false;
  // records carry no length: bytes after the scene are damage, not something to skip
  const bool isWhole = !serializer.hasFailed() && serializer.getArchive()->expectEnd("the end of the scene");
  finishReading(isWhole, serializer.runsLoadSteps());
}

// At this point the objects read are only in m_zoduds and m_actors: no id is registered and none
// has been told of the scene. A failed record can therefore be undone with plain deletes, which
// also accept null entries.
void Scene::finishReading(bool isWhole, bool loadResources) {
  if (!isWhole) {
    // a damaged record: nothing of it joins the scene
    for (Zodud* piece : m_zoduds) delete piece;
    m_zoduds.clear();
    for (Pickable* actor : m_actors) delete actor;
    m_actors.clear();
    m_links.clear();
    return;
  }
  dropDegenerateElements();
  addObjectsAfterReading(loadResources);
}

// Moves objects out of the lists without deleting them; putBackAfterSnapshot must follow. The
// index stays put after a removal because another element takes the freed position.
void Scene::setAsideForSnapshot() {
  const SceneActorAccess& access = SceneActorAccess::get();
  m_snapshotZoduds.clear();
  m_snapshotActors.clear();
  for (std::uint32_t i = 0; i < m_zoduds.size();) {
    if (m_zoduds[i]->isRestorable() == 0) {
      m_snapshotZoduds.push(m_zoduds[i]);
      m_zoduds.removeIndexBySwap(i);
    } else {
      ++i;
    }
  }
  for (std::uint32_t i = 0; i < m_actors.size();) {
    Pickable* actor = m_actors[i];
    // An actor without a template path is left out of the snapshot even when it is restorable.
    if (actor->isRestorable() == 0 || access.getTemplatePath(*actor).isEmpty()) {
      m_snapshotActors.push(actor);
      m_actors.removeIndexBySwap(i);
    } else {
      ++i;
    }
  }
}

void Scene::putBackAfterSnapshot() {
  // Objects come back at the end, so list order can change: [A, B] with A set aside is written as
  // [B] and becomes [B, A].
  m_zoduds.appendAll(m_snapshotZoduds);
  m_actors.appendAll(m_snapshotActors);
  m_snapshotZoduds.clear();
  m_snapshotActors.clear();
}

// Runs before any object is added to the scene, so a delete here needs no removal from other
// lists. Null is tested first because the later checks call into the object.
void Scene::dropDegenerateElements() {
  for (std::uint32_t i = 0; i < m_zoduds.size();) {
    Zodud* piece = m_zoduds[i];
    if (piece == nullptr || !piece->isKindOf(Zodud::kClassId) || piece->isDegenerate()) {
      delete piece;
      m_zoduds.removeIndexBySwap(i);
    } else {
      ++i;
    }
  }
  const SceneActorAccess& access = SceneActorAccess::get();
  for (std::uint32_t i = 0; i < m_actors.size();) {
    Pickable* actor = m_actors[i];
    if (actor == nullptr || !isActorObject(*actor) || access.getTemplatePath(*actor).isEmpty()) {
      delete actor;
      m_actors.removeIndexBySwap(i);
    } else {
      ++i;
    }
  }
}

void Scene::addObjectsAfterReading(bool loadResources) {
  const SceneFileSettings& settings = SceneFileSettings::current();
  // Both level bounds are included: with reducedDetail set, levels 50 and 69 are reduced, 49 and
  // 70 are not.
  const bool reduced =
      settings.reducedDetail && settings.currentLevelIndex >= 50 && settings.currentLevelIndex <= 69;
  const SceneActorAccess& access = SceneActorAccess::get();
  m_pickables.clear();

  for (Zodud* piece : m_zoduds) {
    if (reduced) {
      // Done before ensureConfig. A piece whose variant has no cooked file keeps the path it was
      // read with.
      const std::string variant = existingOptVariant(piece->getConfigPath());
      if (!variant.empty()) piece->loadConfig(FilePath::fromCString(variant.c_str()));
    }
    // terrain configurations are files of their own: a tool reading the scene loads none
    if (loadResources) piece->ensureConfig();
    m_pickables.push(piece);
  }

  for (std::uint32_t i = 0; i < m_actors.size();) {
    Pickable* actor = m_actors[i];
    if (reduced) {
      const std::string variant = existingOptVariant(access.getTemplatePath(*actor));
      if (!variant.empty()) access.setTemplatePath(*actor, FilePath::fromCString(variant.c_str()));
    }
    // The drop test sees the path after any variant replaced it. In reduced detail "w_6.isc"
    // becomes "w_6_opt.isc" if that file exists cooked, and is then dropped by name.
    if (isSubSceneActorObject(*actor)) {
      FilePath subPath = access.getSubScenePath(*actor);
      std::string text = pathText(subPath);
      if (reduced && text.size() > 4) {
        const std::string variant = existingOptVariant(subPath);
        if (!variant.empty()) {
          access.setSubScenePath(*actor, FilePath::fromCString(variant.c_str()));
          text = variant;
        }
      }
      if (isSubSceneDropped(text.c_str(), settings.detailLevel, settings.deviceTier)) {
        // left out of this device's scene; not added, so it is deleted here
        delete actor;
        // Shifts the rest down instead of swapping, so the remaining actors keep their file order;
        // i stays, as the next actor is now at this index.
        for (std::uint32_t k = i + 1; k < m_actors.size(); ++k) m_actors[k - 1] = m_actors[k];
        m_actors.popBack();
        continue;
      }
      // Reached only by actors that survive the drop test. A handle is kept rather than a pointer,
      // so visitSubScenes can skip an actor that no longer exists.
      m_subSceneActors.push(actor->getHandle());
    }
    m_pickables.push(actor);
    ++i;
  }

  // A separate pass, so that when onAddedToScene runs, the scene's lists already hold all the
  // objects read and the dropped actors are gone.
  for (Pickable* object : m_pickables) {
    object->onAddedToScene(this);
    registerUniqueId(object);
  }
}

// ---- reading a file -----------------------------------------------------------

bool loadSceneFile(Scene& scene, const FilePath& path) {
  const WideString dataPath = path.toWideString();
  CSerializerObjectBinaryFile serializer;
  // A file that cannot be opened leaves the scene untouched, since its old contents are cleared
  // only once readFileRecord starts. A missing file gets a warning of its own, apart from other
  // read errors.
  if (!serializer.openPath(dataPath, true)) {
    const Platform::DataError error = serializer.getDataError();
    if (error.isMissing()) {
      std::unique_ptr<char[]> cooked = cookedFileName(dataPath).toNewCString();
      std::printf("WARNING Empty file \"%s\"!\n", cooked.get());
      std::fflush(stdout);
    } else {
      Platform::logLine("SCENE", "cannot read scene file %s", error.message().c_str());
    }
    return false;
  }
  scene.readFileRecord(serializer);
  // readFileRecord returns nothing, so the serializer's error state tells whether it worked. On
  // failure the objects read have already been deleted by finishReading.
  if (const Platform::DataError error = serializer.getDataError()) {
    Platform::logLine("SCENE", "damaged scene file %s", error.message().c_str());
    return false;
  }
  return true;
}

}  // namespace ORV

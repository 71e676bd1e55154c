/*
 * Reads and writes the table that tells which skeleton, textures and patch banks an animation
 * needs, and answers queries from it. The table is loaded on first use, kept in a resource and
 * held by a resource group. A query finds the entry by the animation's name, joins each directory
 * and file name into a path, and either adds the resources to a group or lists their paths. Paths
 * are checked while reading and their length again when they are joined.
 */
#include "engine/animation/AnimationDependenciesMap.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimResources.h"
#include "engine/resources/ResourceGroup.h"
#include "engine/resources/ResourceManager.h"
#include "framework/Assert.h"
#include "platform/Log.h"

namespace ORV {

namespace {

/// Reads or writes a file name of the map; reading refuses one that leaves the data root.
void serializeFileName(MemoryArchive& archive, WideString& name) {
  name.serialize(archive);
  // Only reading normalizes the name; writing stores it as it stands. The hasFailed test keeps a
  // half-read name from being checked and reported as a second error.
  if (archive.isReading() && !archive.hasFailed() && !normalizeAnimDataPath(name, false)) {
    archive.fail("file name leaves the data root or is too long");
  }
}

void serializePathRef(MemoryArchive& archive, AnimPathRef& ref) {
  ref.m_directory.serialize(archive);
  serializeFileName(archive, ref.m_name);
}

void serializePathRefs(MemoryArchive& archive, std::vector<AnimPathRef>& refs, const char* what) {
  serializeRecordArray(archive, refs, 8, what,
                       [](MemoryArchive& a, AnimPathRef& r) { serializePathRef(a, r); });
}

// Reading and writing share this function, so the order of the calls is the layout of the data and
// must not change on one side alone.
void serializeEntry(MemoryArchive& archive, AnimDependencyEntry& entry) {
  archive.serializeU64(entry.m_storedValue);
  serializePathRef(archive, entry.m_skeleton);
  serializePathRefs(archive, entry.m_textures, "textures");
  serializePathRefs(archive, entry.m_patchBanks, "patch banks");
  serializeVector2(archive, entry.m_bounds.min);
  serializeVector2(archive, entry.m_bounds.max);
  archive.serializeU32(entry.m_found);
  // bank i is taken by texture index i: lists of different lengths pair nothing reliably
  if (archive.isReading() && !archive.hasFailed() && entry.m_textures.size() != entry.m_patchBanks.size()) {
    archive.fail("entry of " + std::to_string(entry.m_textures.size()) + " textures and " +
                 std::to_string(entry.m_patchBanks.size()) + " patch banks");
  }
}

}  // namespace

// Reading replaces both tables, entries first and directories second, and writing uses the same
// order. The tables are filled completely or, after an error, left empty.
void AnimationDependenciesMap::serialize(MemoryArchive& archive, bool platformFlag) {
  archive.serializeU32(m_storedValue);
  if (archive.isReading()) {
    m_entries.clear();
    m_directories.clear();
    // key, stored value, skeleton ref, two counts, bounds, found value: 48 bytes at least
    const std::uint32_t count = readRecordCount(archive, 48, "entries");
    for (std::uint32_t i = 0; i < count && !archive.hasFailed(); ++i) {
      NameId key;
      key.serialize(archive);
      AnimDependencyEntry entry;
      serializeEntry(archive, entry);
      // A repeated key keeps the later entry. An entry that failed halfway can also land here,
      // which the clean-up after both loops takes care of.
      m_entries[key] = std::move(entry);
    }
    const std::uint32_t directories = readRecordCount(archive, 8, "directories");
    for (std::uint32_t i = 0; i < directories && !archive.hasFailed(); ++i) {
      NameId key;
      key.serialize(archive);
      WideString text;
      text.serialize(archive);
      // Stops before a half-read text is normalized or stored.
      if (archive.hasFailed()) break;
      if (!normalizeAnimDataPath(text, true)) {
        archive.fail("directory leaves the data root or is too long");
        break;
      }
      m_directories[key] = text;
    }
    // A damaged file leaves no partial tables behind, so lookups find nothing instead of some of
    // the entries.
    if (archive.hasFailed()) {
      m_entries.clear();
      m_directories.clear();
    }
    return;
  }
  std::uint32_t count = std::uint32_t(m_entries.size());
  archive.serializeU32(count);
  for (auto& [key, entry] : m_entries) {
    // Map keys are const, while serialize works in both directions and needs an object it may
    // write to.
    NameId keyCopy = key;
    keyCopy.serialize(archive);
    serializeEntry(archive, entry);
  }
  std::uint32_t directories = std::uint32_t(m_directories.size());
  archive.serializeU32(directories);
  for (auto& [key, text] : m_directories) {
    NameId keyCopy = key;
    keyCopy.serialize(archive);
    text.serialize(archive);
  }
}

const AnimDependencyEntry* AnimationDependenciesMap::findEntry(NameId key) const {
  auto it = m_entries.find(key);
  return it != m_entries.end() ? &it->second : nullptr;
}

// An unknown directory key still returns true, with an empty path. False is returned only for a
// path that is too long, and out is then unchanged.
bool AnimationDependenciesMap::getFullPath(const AnimPathRef& ref, WideString& out) const {
  auto it = m_directories.find(ref.m_directory);
  if (it == m_directories.end()) {
    out = WideString();
    return true;
  }
  // The lengths are checked before joining: a directory of 200 characters and a name of 60 make
  // 260, which is refused.
  if (it->second.length() + ref.m_name.length() > kMaxAnimDataPathLength) {
    std::unique_ptr<char[]> name = ref.m_name.toNewCString();
    Platform::logLine("ANIM", "dependency path of %s is 256 characters or more, refused", name.get());
    return false;
  }
  out = WideString::concat(it->second, ref.m_name);
  return true;
}

FilePath getAnimDependenciesPath(const WideString& animationPath, const WideString& platform) {
  return FilePath::fromCString(kAnimDependenciesFileName);
}

// The returned map belongs to its resource, so callers must not delete it. Later calls with the
// same path find the resource again and skip the file.
AnimationDependenciesMap* getAnimDependenciesMap(const FilePath& mapPath, ResourceGroup* group) {
  ResourceManager* resources = ResourceManager::instance();
  VESK_ASSERT_TEXT(resources != nullptr, "resource manager");
  ResourceHandle handle;
  bool existed = resources->findResource(handle, mapPath.getNameId(), ResourceType::kAnimDependenciesMap);
  // A resource found under another type is treated as missing, since the cast at the end relies on
  // the type.
  if (existed && handle.get()->getType() != ResourceType::kAnimDependenciesMap) existed = false;
  if (!existed) {
    handle = resources->getResource(ResourceType::kAnimDependenciesMap, mapPath);
    auto* resource = static_cast<AnimDependenciesMapResource*>(handle.get());
    VESK_ASSERT_TEXT(resource != nullptr, "dependency map resource type installed");
    auto map = std::make_unique<AnimationDependenciesMap>();
    // An error is true in this test. The resource is marked loaded only after a successful read,
    // but it receives the map in both cases.
    if (const Platform::DataError error = loadAnimDataFile(*map, mapPath.toWideString(), true, false)) {
      Platform::logLine("ANIM", "no dependency map: %s", error.message().c_str());
    } else {
      resources->markLoaded(resource);
    }
    // kept even when empty: a missing file is tried once
    resource->setMap(std::move(map));
  }
  // Callers without a group of their own share the animation manager's dependency group.
  if (group == nullptr) {
    AnimManager* manager = AnimManager::instance();
    VESK_ASSERT_TEXT(manager != nullptr, "animation manager");
    group = manager->getDependencyGroup();
  }
  // Repeated queries reach this line with the same map, and the contains test keeps it from being
  // added twice.
  if (!group->contains(handle)) group->addResource(handle.get(), existed, false);
  return static_cast<AnimDependenciesMapResource*>(handle.get())->getMap();
}

namespace {

/// Calls fn(type, path) for the skeleton, then each texture and its bank, of
/// entry; refused paths are skipped.
template <class Fn>
void forEachDependency(const AnimationDependenciesMap& map, const AnimDependencyEntry& entry, Fn&& fn) {
  WideString path;
  if (map.getFullPath(entry.m_skeleton, path)) fn(ResourceType::kAnimSkeleton, path);
  // Textures and banks are paired by index. Reading enforces equal lengths; the minimum covers
  // entries that were filled in another way.
  const std::size_t count = std::min(entry.m_textures.size(), entry.m_patchBanks.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (map.getFullPath(entry.m_textures[i], path)) fn(ResourceType::kTexture, path);
    if (map.getFullPath(entry.m_patchBanks[i], path)) fn(ResourceType::kAnimPatchBank, path);
  }
}

std::uint32_t answer(const AnimDependencyEntry& entry, BoundingBox2* outBounds) {
  if (outBounds != nullptr) *outBounds = entry.m_bounds;
  return entry.m_found;
}

}  // namespace

// The group also receives the map resource itself, because it is passed to getAnimDependenciesMap.
// An unknown animation returns 0 and leaves outBounds untouched; otherwise the result is the
// entry's stored value, not the number of resources added.
std::uint32_t collectAnimDependencies(ResourceGroup& group, const WideString& animationName,
                                      const FilePath& mapPath, BoundingBox2* outBounds) {
  const AnimationDependenciesMap* map = getAnimDependenciesMap(mapPath, &group);
  const AnimDependencyEntry* entry =
      map != nullptr ? map->findEntry(NameId::fromWideString(animationName)) : nullptr;
  if (entry == nullptr) return 0;
  forEachDependency(*map, *entry, [&group](std::uint32_t type, const WideString& path) {
    group.addResourceByPath(type, FilePath::fromWideString(path));
  });
  return answer(*entry, outBounds);
}

// Appends to both vectors without clearing them and adds to them in step, so types[i] belongs to
// paths[i] if they start with equal lengths. The map is held by the manager's group here, as no
// group is passed.
std::uint32_t listAnimDependencies(std::vector<FilePath>& paths, std::vector<std::uint32_t>& types,
                                   const WideString& animationName, const FilePath& mapPath,
                                   BoundingBox2* outBounds) {
  const AnimationDependenciesMap* map = getAnimDependenciesMap(mapPath, nullptr);
  const AnimDependencyEntry* entry =
      map != nullptr ? map->findEntry(NameId::fromWideString(animationName)) : nullptr;
  if (entry == nullptr) return 0;
  forEachDependency(*map, *entry, [&](std::uint32_t type, const WideString& text) {
    const FilePath path = FilePath::fromWideString(text);
    // The search covers what the caller already had in the list, so gathering several animations
    // into the same vectors lists a shared skeleton once.
    if (std::find(paths.begin(), paths.end(), path) != paths.end()) return;
    paths.push_back(path);
    types.push_back(type);
  });
  return answer(*entry, outBounds);
}

}  // namespace ORV

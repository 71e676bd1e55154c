#pragma once
// Resource: a piece of engine data shared between objects and read from a file
// of its own (texture, sound, terrain configuration, animation data). The
// resource manager keeps one per type and path. Two counts, both kept by
// explicit calls:
//   - logical users: owners of the object; 1 for the creator, deleted at 0;
//   - physical users: users that need the data in memory; the first loads it
//     (0 -> 1), the last unloads it (1 -> 0).
// A static resource is frozen: no physical user is removed and no release has
// any effect, so it stays loaded until shut-down.
//
// Each resource type derives from this class, answers its type number in
// getType, reads its file in loadData (calling ResourceManager::markLoaded on
// success) and frees its data in releaseData.

#include <cstdint>

#include "engine/core/FilePath.h"
#include "engine/core/IRTTIObject.h"
#include "engine/core/WideString.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

class NarrowString;
class ResourceGroup;

/// Resource type numbers (the key of the manager's maps).
namespace ResourceType {
inline constexpr std::uint32_t kTexture = 0;
inline constexpr std::uint32_t kSound = 1;
inline constexpr std::uint32_t kZodudConfig = 3;
inline constexpr std::uint32_t kAnimTrack = 6;
inline constexpr std::uint32_t kAnimSkeleton = 7;
inline constexpr std::uint32_t kAnimPatchBank = 8;
inline constexpr std::uint32_t kGroup = 9;
inline constexpr std::uint32_t kAnimDependenciesMap = 10;
/// Number of typed maps in the manager (types 0 to 11).
inline constexpr std::uint32_t kMapCount = 12;
/// The base class's type; to findResource, any type but a group.
inline constexpr std::uint32_t kAny = 12;
}  // namespace ResourceType

class Resource : public IRTTIObject {
  ORV_DECLARE_ROOT_CLASS(Resource)
  ORV_DECLARE_CREATABLE(Resource)

 public:
  /// Flag bits.
  static constexpr std::uint8_t kFlagDeleted = 4;
  static constexpr std::uint8_t kFlagStatic = 8;
  static constexpr std::uint8_t kFlagGrouped = 16;

  /// Empty path, null self handle, counts of a new resource.
  Resource() = default;
  explicit Resource(const FilePath& path);
  explicit Resource(const NarrowString& path);
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;
  /// Stops the program when logical users remain.
  ~Resource() override;

  // ---- virtual operations ------------------------------------------------
  /// With at least one physical user: releaseData, clear loaded, load again.
  virtual void reload();
  /// The type number (ResourceType); 12 for the base class.
  virtual std::uint32_t getType() const { return ResourceType::kAny; }
  /// The group of resources this one depends on, or null.
  virtual ResourceGroup* getDependencyGroup() const { return nullptr; }
  /// Called once when the manager has entered the resource in its map.
  virtual void onRegistered(NameId /*pathId*/) {}
  /// Whether the file manager can open the path's file for reading.
  virtual bool existsOnDisk() const;
  /// Data in memory, and the dependency group ready when there is one.
  virtual bool isLoaded() const;
  virtual bool isPlainResource() const { return true; }
  virtual void onResourceHook(std::uint32_t /*value*/) {}
  /// Sets or clears the static flag, and the same on the dependency group.
  virtual void setStatic(bool isStaticValue);
  virtual void setGrouped(bool isGroupedValue);
  /// A line for debug displays; empty for the base class.
  virtual WideString getDebugText() const { return WideString(); }
  /// Frees the type's data; nothing in the base class.
  virtual void releaseData() {}
  /// When not loaded: loadData.
  virtual void load();
  /// Refreshes the dependency group's readiness; when loaded: releaseData and clear loaded.
  virtual void unload();
  /// Reads the file; on success calls ResourceManager::markLoaded. The base answers false.
  virtual bool loadData() { return false; }

  // ---- counting (the manager's calls end here) ----------------------------
  /// Loads on the first physical user; always answers true.
  bool addPhysicalUser();
  /// Unloads when the last physical user goes; nothing for a static resource or at 0.
  void removePhysicalUser();
  /// One logical user less; the manager deletes the resource at 0. Nothing for a static resource.
  void releaseResource();
  void addLogicalUser() { ++m_logicalUsers; }

  // ---- state -------------------------------------------------------------
  const FilePath& getPath() const { return m_path; }
  ResourceHandle getSelf() const { return m_self; }
  std::uint8_t getFlags() const { return m_flags; }
  bool isStatic() const { return (m_flags & kFlagStatic) != 0; }
  bool isGrouped() const { return (m_flags & kFlagGrouped) != 0; }
  bool isDeleted() const { return (m_flags & kFlagDeleted) != 0; }
  std::uint32_t getPhysicalUsers() const { return m_physicalUsers; }
  std::uint32_t getLogicalUsers() const { return m_logicalUsers; }
  /// The loaded word: 1 once the data is in memory.
  std::uint32_t getLoadedWord() const { return m_loaded; }

 protected:
  /// For a resource made as a plain data object (by a class factory, to read or
  /// write its data form) that no manager holds: its creator deletes it directly.
  void markUnmanaged() { m_logicalUsers = 0; }

 private:
  friend class ResourceManager;

  /// Last logical user gone: through the manager, or directly once it is gone.
  void destroyUnused();

  FilePath m_path;
  std::uint8_t m_flags = 0;
  ResourceHandle m_self;
  std::uint32_t m_physicalUsers = 0;
  std::uint32_t m_logicalUsers = 1;
  std::uint32_t m_loaded = 0;
};

}  // namespace ORV

#pragma once
// ResourceLoader: makes the resource of each file-backed type from its path.
// The classes behind the types (texture, sound, terrain configuration and the
// animation resources) live with their own subsystems; each of them adds its
// creator to the type table once at start-up (setCreator), and the loader's
// creators call it. A loader subclass may override a creator instead.
// Every creator answers a new resource on the path with the counts of a new
// resource, owned by the caller, or null when its type has no class here.

#include <cstdint>

#include "engine/resources/Resource.h"

namespace ORV {

class ResourceLoader {
 public:
  /// Builds a new resource of one type on a path.
  using CreateFn = Resource* (*)(const FilePath& path);

  ResourceLoader() = default;
  ResourceLoader(const ResourceLoader&) = delete;
  ResourceLoader& operator=(const ResourceLoader&) = delete;
  virtual ~ResourceLoader() = default;

  virtual Resource* createTexture(const FilePath& path);
  /// A texture on "createEmptyImage_%d.dummy", numbered by a process-wide counter.
  virtual Resource* createEmptyTexture();
  virtual Resource* createSound(const FilePath& path);
  virtual Resource* createAnimSkeleton(const FilePath& path);
  virtual Resource* createAnimPatchBank(const FilePath& path);
  virtual Resource* createAnimTrack(const FilePath& path);
  virtual Resource* createAnimDependenciesMap(const FilePath& path);

  // ---- type table ------------------------------------------------------------
  /// Installs (or with null removes) the class of a file-backed type 0..11.
  static void setCreator(std::uint32_t type, CreateFn create);
  /// The installed class of type, or null.
  static CreateFn getCreator(std::uint32_t type);
  /// A new resource of type through the table, or null when none is installed.
  static Resource* createByTable(std::uint32_t type, const FilePath& path);
};

}  // namespace ORV

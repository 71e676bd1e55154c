#pragma once
// SceneLoadRequest: what a scene load asks for (built by the caller; the world
// manager fills in the world handle).

#include <cstdint>

#include "engine/core/FilePath.h"
#include "engine/core/ObjectHandle.h"
#include "engine/core/WideString.h"

namespace ORV {

struct SceneLoadRequest {
  /// The scene file (".isc").
  FilePath path;
  /// The scene's name, filled in when the request is queued.
  WideString name;
  /// After loading, every object of the scene requests its resources at once.
  std::uint32_t requestResources = 0;
  /// The world runs without a cell grid.
  std::uint32_t noGrid = 0;
  /// Queue the load in the scene manager instead of loading now.
  std::uint32_t deferred = 0;
  /// Create an empty scene instead of reading a file.
  std::uint32_t freshScene = 0;
  std::uint32_t reserved = 0;
  /// 0 (no world) until the world manager fills it in.
  ObjectHandle worldHandle{0u};
};

}  // namespace ORV

#pragma once
// Scene files (".isc"): the cooked serialization of one Scene, read from the
// path followed by ".ckd". The record, in order: u64 object id; u32 scene
// word; u32 count and FilePath list; extra FilePath; the terrain-piece list;
// the actor list; the link list; the scene tag NameId. Object lists are a u32
// count, then per element its u32 class id and its own record; an id the
// factory does not know drops the element and the rest reads on.
//
// After reading, degenerate terrain pieces and actors without template are
// dropped, device variants applied, and every object added to the scene.

#include <cstdint>

#include "engine/core/CSerializerObject.h"
#include "engine/core/EngineArray.h"
#include "engine/core/NameId.h"

namespace ORV {

class FilePath;
class Pickable;
class Scene;

/// What the device-dependent variants of scene files read (set by the engine host).
struct SceneFileSettings {
  /// Reduced-detail mode: "_opt." variants of terrain, templates and sub-scenes (off on this platform).
  bool reducedDetail = false;
  /// The game's current level; the variants apply to levels 50 to 69.
  int currentLevelIndex = -1;
  /// The device tier: sub-scenes named "_dx.isc" are dropped at tier 2 or lower.
  int deviceTier = 3;
  /// Scene manager detail level: 0 drops "_graph.isc" and "_dx.isc" sub-scenes, 1 "_dx.isc".
  std::uint32_t detailLevel = 2;

  static SceneFileSettings& current();
};

/// Reads the cooked file of path into scene with flags 0x40. A missing file
/// prints "WARNING Empty file "<cooked name>"!" and answers false, leaving the
/// scene unchanged; a damaged file is logged with its name and position, the
/// scene is left empty and the answer is false.
bool loadSceneFile(Scene& scene, const FilePath& path);

/// The object list of a scene record. Reading makes objects through the base
/// object factory (placeable classes only) and keeps only those of class T.
/// name names the list ("ZODUDS", "ACTORS"); it is not stored.
template <class T>
void serializeObjectList(CSerializerObject& serializer, const char* name, EngineArray<T*>& list,
                         std::uint32_t flags);

/// True when the sub-scene path is dropped at level detailLevel on a device of tier deviceTier.
bool isSubSceneDropped(const char* path, std::uint32_t detailLevel, int deviceTier);

/// text with its "." four characters from the end replaced by "_opt."; empty when text is too short.
std::string optVariantOf(const std::string& text);

}  // namespace ORV

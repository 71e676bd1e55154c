#pragma once
// AnimationDependenciesMap ("animdependencies.dep"): for each animation (keyed
// by the NameId of its name) the files it needs, its skeleton, the textures and
// patch banks its patches use, and its bounds, so that code about to show an
// animation can request all of them at once without reading the track.
//
// File layout (read whole, no ".ckd"; big-endian):
//   u32 stored value;
//   entries: u32 count, per entry NameId key, u64 stored value,
//     skeleton (NameId directory key, WideString name),
//     textures: u32 count + that many refs, patch banks: u32 count + refs,
//     f32 min x, min y, max x, max y, u32 found value;
//   directories: u32 count, per directory NameId key, WideString text.
// A repeated key replaces the earlier entry or text. Directory texts and file
// names are checked to stay under the data root; an entry whose texture and
// patch bank lists differ in length fails the file.
//
// The map is held by a resource of type 10 that joins a resource group: the
// caller's, or the animation dependency group kept for the program's life.

#include <cfloat>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/animation/AnimationSerialize.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/FilePath.h"
#include "engine/resources/ResourceHandle.h"

namespace ORV {

class ResourceGroup;

/// A path in two parts: a directory key of the map's table and a file name.
struct AnimPathRef {
  NameId m_directory;
  WideString m_name;
};

struct AnimDependencyEntry {
  std::uint64_t m_storedValue = 0;
  AnimPathRef m_skeleton;
  std::vector<AnimPathRef> m_textures;
  /// Parallel to the textures: bank i is drawn with texture i.
  std::vector<AnimPathRef> m_patchBanks;
  /// What the lookups answer (non-zero for a usable entry).
  std::uint32_t m_found = 0;
  BoundingBox2 m_bounds{{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}};
};

class AnimationDependenciesMap final : public AnimationSerialize {
 public:
  void serialize(MemoryArchive& archive, bool platformFlag) override;
  void clear() override {}

  /// The entry of an animation key, or null.
  const AnimDependencyEntry* findEntry(NameId key) const;
  /// Directory text + file name; false (and a log line) when the directory key
  /// is unknown (an empty path then) or the joined text is 256 characters or more.
  bool getFullPath(const AnimPathRef& ref, WideString& out) const;

  std::uint32_t m_storedValue = 0;
  std::map<NameId, WideString> m_directories;
  std::map<NameId, AnimDependencyEntry> m_entries;
};

/// The file name of every dependency map.
inline constexpr const char* kAnimDependenciesFileName = "animdependencies.dep";

/// The map file for an animation path and a platform word: "animdependencies.dep"
/// at the top of the data root, one map for every animation (the only platform
/// is "PC", and data files are found by their file name).
FilePath getAnimDependenciesPath(const WideString& animationPath, const WideString& platform);

/// The map of path, read on first use; it joins group (the animation manager's
/// animation dependency group when null). A missing file gives an empty map, tried once.
AnimationDependenciesMap* getAnimDependenciesMap(const FilePath& mapPath, ResourceGroup* group);

/// Adds the animation's skeleton (type 7), textures (0) and patch banks (8) to
/// group and answers the entry's found value, writing its bounds to outBounds
/// when given; 0 (bounds untouched) when the map has no entry for the name.
std::uint32_t collectAnimDependencies(ResourceGroup& group, const WideString& animationName,
                                      const FilePath& mapPath, BoundingBox2* outBounds);

/// Appends the same paths with their types to paths and types, leaving out
/// paths already listed; answers as collectAnimDependencies.
std::uint32_t listAnimDependencies(std::vector<FilePath>& paths, std::vector<std::uint32_t>& types,
                                   const WideString& animationName, const FilePath& mapPath,
                                   BoundingBox2* outBounds);

}  // namespace ORV

#pragma once
// ScenePath: the text path of an object through nested sub-scenes, as links in
// data files name other actors. Levels are joined by "|"; ".." stands for the
// owner of the current scene; the last element is the object's name:
//   ..|room|door        parent level, level "room", object "door"
//   levels/intro.isc|door   a path that starts at a scene file
// Resolution against a scene lives with the sub-scenes; this class parses,
// prints and compares.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/NarrowString.h"

namespace ORV {

class ScenePath final {
 public:
  /// The cached unique id while the path is not resolved.
  static constexpr std::uint64_t kNoUniqueId = 0xFFFFFFFFFFFFFFFFull;

  struct Level {
    /// Empty for a parent level.
    NarrowString name;
    /// Set when the level stands for the owner of the current scene.
    std::uint32_t isParent = 0;
  };

  /// No levels, empty object name, not resolved, scene-file flag 0.
  ScenePath() = default;

  /// Rebuilds the path from its text. The scene-file flag changes only when the
  /// text has a '|' (then: whether ".isc" comes before the first '|').
  void parse(std::string_view text);
  /// Each level as "name|" (or "..|" for a parent), then the object name.
  std::string toText() const;
  /// Same scene-file flag, same object (by cached unique id when both are
  /// resolved, else by name) and the same levels, compared from the last.
  bool equals(const ScenePath& other) const;

  const std::vector<Level>& getLevels() const { return m_levels; }
  const NarrowString& getObjectName() const { return m_objectName; }
  std::uint64_t getCachedUniqueId() const { return m_cachedUniqueId; }
  void setCachedUniqueId(std::uint64_t id) { m_cachedUniqueId = id; }
  bool isResolved() const { return m_cachedUniqueId != kNoUniqueId; }
  std::uint32_t getSceneFileFlag() const { return m_sceneFile; }
  void setSceneFileFlag(std::uint32_t flag) { m_sceneFile = flag; }

 private:
  std::vector<Level> m_levels;
  NarrowString m_objectName;
  std::uint64_t m_cachedUniqueId = kNoUniqueId;
  std::uint32_t m_sceneFile = 0;
};

}  // namespace ORV

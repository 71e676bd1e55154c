#pragma once
// A data folder whose level is played by a test scene: the run's pictures show the scene, so a
// change to the level leaves them as they are.

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace TestSupport {

#ifdef TAVRIN_CONTENT_DIR
/// A data folder in dir holding the content folder's files (links to them), but for the scene of
/// a level (its name, "w1_l6"), which is the test scene `scene` (data/scenes/<scene>.isc.json): the
/// game plays it in the level's place from the level grid.
inline std::filesystem::path dataWithSceneAsLevel(const TempDir& dir, const std::string& level,
                                                  const std::string& scene) {
  const std::filesystem::path content = TAVRIN_CONTENT_DIR;
  const std::filesystem::path data = dir.file("data");
  std::filesystem::create_directories(data);
  for (const auto& entry : std::filesystem::directory_iterator(content)) {
    const std::string name = entry.path().filename().string();
    const std::filesystem::path target =
        name == level + ".isc.ckd" ? content / (scene + ".isc.ckd") : entry.path();
    std::filesystem::create_symlink(target, data / name);
  }
  return data;
}
#endif

}  // namespace TestSupport

#pragma once
// KVDControllerManager: owner of the game configuration. So far the
// configuration is the music table: three track names per world (without the
// ".mp3" extension) and the special tracks.

#include <array>
#include <string>
#include <vector>

#include "engine/core/TemplateSingleton.h"

namespace ORV {

class KVDControllerManager final : public TemplateSingleton<KVDControllerManager> {
 public:
  static constexpr int kWorldCount = 7;

  KVDControllerManager() = default;
  ~KVDControllerManager() override = default;

  /// Fills the music table of the game configuration.
  void loadGameConfig();
  bool isLoaded() const { return m_loaded; }
  /// The three track names of a world (0-based); empty names for another world.
  std::array<std::string, 3> getWorldMusic(int world) const;
  /// The special track name of an index; empty for another index.
  std::string getSpecialMusic(int index) const;

 private:
  bool m_loaded = false;
  std::vector<std::array<std::string, 3>> m_worldMusic;
  std::vector<std::string> m_specialMusic;
};

}  // namespace ORV

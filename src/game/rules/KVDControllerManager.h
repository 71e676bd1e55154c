#pragma once
// KVDControllerManager: owner of the game configuration and of the two tables
// it fills, which the front end reads its levels and music from:
//   levels  72 entries, world w's level l at w x 10 + l: the level's title key,
//           scene path, power-up mask (bit 0 hovering, 1 wall running, 2
//           punching) and level type. An entry the configuration did not
//           write is empty (the front end keeps its own for it).
//   music   7 worlds of 3 music names (without extension), built in with one
//           loop per world and overwritten by the configuration.
// It also knows the two special tracks the front end plays over some levels.
//
// The engine host creates it at engine start and calls load once, after the
// classes are registered and template loading is on. A missing or damaged
// configuration file leaves the built-in tables and start-up goes on.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/TemplateSingleton.h"

namespace ORV {

class KVD_Config_Template;

class KVDControllerManager final : public TemplateSingleton<KVDControllerManager> {
 public:
  static constexpr int kLevelEntries = 72;
  static constexpr int kLevelsPerWorld = 10;
  static constexpr int kMusicWorlds = 7;
  static constexpr int kMusicsPerWorld = 3;

  /// What the configuration says of one level.
  struct ConfiguredLevel {
    std::string nameKey;
    std::string scenePath;
    std::int32_t powerUpMask = 0;
    std::int32_t levelType = 0;
  };

  /// The built-in music table, no level configured, no configuration loaded.
  KVDControllerManager();
  /// The configuration stays with the template database.
  ~KVDControllerManager() override = default;
  KVDControllerManager(const KVDControllerManager&) = delete;
  KVDControllerManager& operator=(const KVDControllerManager&) = delete;

  /// Gets the configuration from the template database (loading it when
  /// missing), which fills the tables as it finishes loading; remembers it.
  /// A file that is missing or not a configuration leaves the tables as they are.
  void load();
  /// The configuration loaded by load, or null.
  const KVD_Config_Template* getConfig() const { return m_config; }

  // ---- the level table ------------------------------------------------------------------
  /// The configured level of an entry, or null (not configured, or outside 0 .. 71).
  const ConfiguredLevel* getLevel(int index) const;
  /// Writes an entry; an index outside 0 .. 71 is ignored.
  void setLevel(int index, ConfiguredLevel level);

  // ---- the music table ------------------------------------------------------------------
  /// The three music names of a world (0-based); empty names for another world.
  std::array<std::string, kMusicsPerWorld> getWorldMusic(int world) const;
  /// Writes one name; a place outside the table is ignored.
  void setWorldMusic(int world, int column, std::string name);
  /// The special track name of an index (0 the Vell countdown, 1 the death
  /// tooth); empty for another index.
  std::string getSpecialMusic(int index) const;

 private:
  const KVD_Config_Template* m_config = nullptr;
  std::array<std::optional<ConfiguredLevel>, kLevelEntries> m_levels;
  std::array<std::array<std::string, kMusicsPerWorld>, kMusicWorlds> m_worldMusic;
};

}  // namespace ORV

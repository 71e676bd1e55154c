#pragma once
// KVD_Config_Template: the game configuration file
// ("vesk/gameconfig/kvdconfig.isg", read from that path + ".ckd"): the game's
// worlds, each with its levels (title key, scene, level type, abilities
// granted) and its music.
//
// Stream (big-endian, no names, every count bounded by the bytes left):
//   u32 reserved word
//   u32 world count, then each world:
//     string name (u32 length + bytes); u32 level count, then each level:
//       string name key; string scene path; u32 level type;
//       i32 hovering; i32 wall running; i32 punching
//     u32 music count, then each music name as a string
//
// Once loaded (onLoaded) it writes into the game configuration's tables
// (KVDControllerManager): world w's level l to level entry w x 10 + l, world
// w's music m to row w, column m; a music name loses a ".wav" extension.
// Entries that have no place in the tables, and levels or music whose path
// would leave the data folder, are skipped with a log line naming the file.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/templates/TemplateObj.h"

namespace ORV {

class KVDControllerManager;

class KVD_Config_Template final : public TemplateObj {
  ORV_DECLARE_CLASS(KVD_Config_Template, TemplateObj)
  ORV_DECLARE_CREATABLE(KVD_Config_Template)

 public:
  static constexpr const char* kConfigPath = "vesk/gameconfig/kvdconfig.isg";

  /// A level of a world.
  struct Level {
    /// The text key of the level's title.
    std::string nameKey;
    /// The level's scene file (".isc"), relative to the data folder.
    std::string scenePath;
    std::int32_t hovering = 0;
    std::int32_t wallRunning = 0;
    std::int32_t punching = 0;
    /// Read by the front end (which way the hero runs by himself).
    std::uint32_t levelType = 0;

    /// hovering | wall running << 1 | punching << 2, of the raw values.
    std::int32_t powerUpMask() const;
  };
  /// A world: its name (unused), its levels and its music names.
  struct World {
    std::string name;
    std::vector<Level> levels;
    std::vector<std::string> musics;
  };

  KVD_Config_Template() = default;
  explicit KVD_Config_Template(const FilePath& path) : TemplateObj(path) {}

  /// The reserved word, then the worlds.
  void serializeFields(CSerializerObject& serializer, std::uint32_t flags) override;
  /// Writes the worlds into the tables of the running configuration manager
  /// (nothing without one); answers true.
  bool onLoaded() override;
  /// Writes the levels and music into tables, skipping (with a log line) what
  /// has no place there or names a path outside the data folder.
  void fillTables(KVDControllerManager& tables) const;

  /// A music name as the table keeps it: without a final ".wav" (exactly that,
  /// lower case); any other name unchanged.
  static std::string musicTableName(const std::string& name);
  /// Whether a path from the file may be used: relative, under the data folder
  /// (no "..", no drive or scheme), printable ASCII, a file name the engine
  /// keeps whole and a text the engine does not cut. Empty is allowed (no scene).
  static bool isDataPath(const std::string& path);

  std::uint32_t m_reserved = 0;
  std::vector<World> m_worlds;
};

}  // namespace ORV

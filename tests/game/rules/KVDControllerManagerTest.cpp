// The game configuration: a file written byte by byte fills the level and music
// tables where its worlds say; what has no place in the tables or names a path
// outside the data folder is skipped with a line naming the file; a damaged file
// changes nothing; and the game's own configuration cooks, dumps and cooks again
// to the same bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "cook/Cook.h"
#include "cook/CookRegistry.h"
#include "engine/core/CSerializerObjectBinary.h"
#include "engine/core/MemoryArchive.h"
#include "engine/runtime/EngineRuntime.h"
#include "framework/files/IPFileMgr.h"
#include "game/GameClassRegistration.h"
#include "game/rules/KVDControllerManager.h"
#include "game/rules/KVD_Config_Template.h"
#include "support/DataFolder.h"
#include "support/LogCapture.h"

namespace {

using ORV::KVDControllerManager;

// ---- a configuration file, byte by byte -----------------------------------------------------

struct LevelRow {
  std::string nameKey;
  std::string scenePath;
  // Tests that leave the type alone expect this 3 back from the table.
  std::uint32_t levelType = 3;
  // The three flags end up in one power-up mask: hovering adds 1, wall running 2 and punching 4.
  std::int32_t hovering = 0;
  std::int32_t wallRunning = 0;
  std::int32_t punching = 0;
};

struct WorldRow {
  // Written to the file, but it has no part in where the world's levels and music go; the world's
  // position in the list decides that.
  std::string name;
  std::vector<LevelRow> levels;
  std::vector<std::string> musics;
};

class Bytes {
 public:
  // Appends the most significant byte first: 12 becomes 00 00 00 0c. The shift is signed so that
  // the loop can end by going below zero.
  Bytes& u32(std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) m_bytes.push_back(std::uint8_t(value >> shift));
    return *this;
  }
  // A string is its length word and then its characters, with no terminator: "m/1" takes 4 + 3 = 7
  // bytes.
  Bytes& text(const std::string& value) {
    u32(std::uint32_t(value.size()));
    m_bytes.insert(m_bytes.end(), value.begin(), value.end());
    return *this;
  }
  const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
};

/// The cooked file: reserved word, worlds, each with its name, levels (two strings
/// and four words) and music names.
std::vector<std::uint8_t> configFile(const std::vector<WorldRow>& worlds, std::uint32_t reserved = 0) {
  Bytes out;
  // The counts come from the lists themselves, so a file made here is consistent; the damaged ones
  // are made by changing its bytes afterwards.
  out.u32(reserved).u32(std::uint32_t(worlds.size()));
  for (const WorldRow& world : worlds) {
    out.text(world.name).u32(std::uint32_t(world.levels.size()));
    for (const LevelRow& level : world.levels) {
      out.text(level.nameKey).text(level.scenePath).u32(level.levelType);
      // The order of these words is part of the format: swapping two of them would still read
      // without an error but grant the wrong power-ups.
      out.u32(std::uint32_t(level.hovering))
          .u32(std::uint32_t(level.wallRunning))
          .u32(std::uint32_t(level.punching));
    }
    // Written for a world without music too, as 0, because the reader expects the word before the
    // next world begins.
    out.u32(std::uint32_t(world.musics.size()));
    for (const std::string& music : world.musics) out.text(music);
  }
  return out.bytes();
}

// Numbers the levels from 1 and puts world and level in both strings, so a wrong table entry shows
// where its content came from: world 2, level 3 gives "levels/w2_l3.isc".
std::vector<LevelRow> numberedLevels(int world, int count) {
  std::vector<LevelRow> levels;
  for (int l = 1; l <= count; ++l) {
    const std::string tag = "w" + std::to_string(world) + "_l" + std::to_string(l);
    levels.push_back({"KEY_" + tag, "levels/" + tag + ".isc"});
  }
  return levels;
}

// ---- the engine with a data folder and the configuration's manager ------------------------

class KVDControllerManagerTest : public ::testing::Test {
 protected:
  /// Writes the file where the engine finds the configuration and loads it.
  void load(const std::vector<std::uint8_t>& file) {
    // The file has to be in the folder before the manager loads; load() on its own is the case of
    // the missing file.
    data.write("kvdconfig.isg.ckd", file);
    config.load();
  }
  // For filled entries only: getLevel gives null for an empty one, so tests check that first where
  // it may happen.
  const std::string& levelScene(int index) const { return config.getLevel(index)->scenePath; }

  // Members are built in this order and destroyed in reverse: the folder and the log capture exist
  // before the engine starts and outlast the manager.
  TestSupport::DataFolder data;
  TestSupport::LogCapture log;
  Vesk::IPFileMgr files;
  ORV::EngineRuntime engine;
  KVDControllerManager config;
};

TEST_F(KVDControllerManagerTest, aHandMadeFileFillsTheLevelAndMusicTables) {
  // Each odd value has a check below: the second music name has two dots, and only two of the
  // three music columns are given.
  WorldRow first{"unused name", numberedLevels(1, 3), {"music/a.wav", "music/b.c.wav"}};
  first.levels[1].hovering = 1;
  first.levels[1].punching = 1;
  first.levels[2].levelType = 7;
  first.levels[2].wallRunning = 1;
  WorldRow second{"", numberedLevels(2, 3), {"wav", "music/loud.WAV", "music/plain.mp3"}};
  // The reserved word is set to a nonzero value to show that it does not influence what is loaded.
  load(configFile({first, second}, 0xdeadbeefu));
  ASSERT_NE(config.getConfig(), nullptr);

  for (int index = 0; index < KVDControllerManager::kLevelEntries; ++index) {
    // Each world owns ten entries, so level l of world w sits at (w - 1) * 10 + (l - 1): world 2
    // fills 10 to 12, and 3 to 9 stay empty behind the first world's three levels.
    const bool written = index <= 2 || (index >= 10 && index <= 12);
    EXPECT_EQ(config.getLevel(index) != nullptr, written) << index;
  }
  EXPECT_EQ(config.getLevel(0)->nameKey, "KEY_w1_l1");
  EXPECT_EQ(levelScene(0), "levels/w1_l1.isc");
  EXPECT_EQ(config.getLevel(0)->powerUpMask, 0);
  EXPECT_EQ(config.getLevel(0)->levelType, 3);
  // Hovering 1 plus punching 4.
  EXPECT_EQ(config.getLevel(1)->powerUpMask, 5);
  EXPECT_EQ(config.getLevel(2)->powerUpMask, 2);
  EXPECT_EQ(config.getLevel(2)->levelType, 7);
  EXPECT_EQ(levelScene(12), "levels/w2_l3.isc");

  // a ".wav" is cut, only the last dot; another extension, upper case or a bare "wav" stays
  EXPECT_EQ(config.getWorldMusic(0)[0], "music/a");
  EXPECT_EQ(config.getWorldMusic(0)[1], "music/b.c");
  EXPECT_EQ(config.getWorldMusic(0)[2], "sfx/music/Mus_world1") << "a column the file leaves keeps its own";
  EXPECT_EQ(config.getWorldMusic(1)[0], "wav");
  EXPECT_EQ(config.getWorldMusic(1)[1], "music/loud.WAV");
  EXPECT_EQ(config.getWorldMusic(1)[2], "music/plain.mp3");
  EXPECT_EQ(config.getWorldMusic(2)[0], "sfx/music/Mus_world3");
  EXPECT_TRUE(log.lines().empty() || !log.contains("skipped")) << log.all();
}

TEST_F(KVDControllerManagerTest, entriesPastTheTablesAreSkippedWithALineNamingTheFile) {
  // The worlds between the first and the last stay empty but still take their places, which is
  // what puts the last one at 7 * 10 = 70.
  std::vector<WorldRow> worlds(8);
  worlds[0] = {"", numberedLevels(1, 12), {"m/1", "m/2", "m/3", "m/4"}};
  // world 8 starts at entry 70: two of its three levels fit, its music row does not exist
  worlds[7] = {"", numberedLevels(8, 3), {"m/8"}};
  load(configFile(worlds));

  // Levels 11 and 12 of world 1 would land on entries 10 and 11, which belong to world 2; they are
  // dropped instead of spilling over.
  for (int l = 0; l < 10; ++l) EXPECT_EQ(levelScene(l), "levels/w1_l" + std::to_string(l + 1) + ".isc");
  EXPECT_EQ(levelScene(70), "levels/w8_l1.isc");
  EXPECT_EQ(levelScene(71), "levels/w8_l2.isc");
  EXPECT_EQ(config.getLevel(72), nullptr);
  EXPECT_EQ(config.getWorldMusic(0)[2], "m/3");
  // The last music row keeps its built-in name, so world 8's music was not written into a
  // neighbouring row.
  EXPECT_EQ(config.getWorldMusic(6)[0], "sfx/music/Mus_world7");
  // one line per kind and world, naming the file and what was dropped
  EXPECT_EQ(log.count("vesk/gameconfig/kvdconfig.isg: world 1: 2 levels have no place"), 1) << log.all();
  EXPECT_EQ(log.count("vesk/gameconfig/kvdconfig.isg: world 1: 1 music names have no place"), 1) << log.all();
  EXPECT_EQ(log.count("vesk/gameconfig/kvdconfig.isg: world 8: 1 levels have no place"), 1) << log.all();
  EXPECT_EQ(log.count("vesk/gameconfig/kvdconfig.isg: world 8: 1 music names have no place"), 1) << log.all();
}

TEST_F(KVDControllerManagerTest, pathsLeavingTheDataFolderAreRefusedAndTheOthersKept) {
  struct Case {
    std::string path;
    bool kept;
  };
  // The path may be empty, and two dots count only as a whole folder name, with either slash. The
  // length rows sit on the limits: 43 + 4 characters make a file name of 47, 44 + 4 one too many,
  // and 250 + 6 make a path of 256.
  const Case cases[] = {
      {"vesk/world1/w1_l1.isc", true},
      {"", true},
      {"vesk/two..dots/x.isc", true},
      {"../outside.isc", false},
      {"vesk/../../outside.isc", false},
      {"vesk\\..\\outside.isc", false},
      {"/etc/passwd", false},
      {"\\\\server\\share\\x.isc", false},
      {"c:/levels/x.isc", false},
      {"https://example.com/x.isc", false},
      {"vesk/bad\nline.isc", false},
      {"vesk/caf\xc3\xa9.isc", false},
      // the engine keeps 47 characters of a file name and 255 of a path
      {"vesk/" + std::string(43, 'n') + ".isc", true},
      {"vesk/" + std::string(44, 'n') + ".isc", false},
      {std::string(250, 'd') + "/a.isc", false},
  };
  // One refused and one good music name, to see that the refusal does not shift the second into
  // the first column.
  WorldRow world{"", {}, {"../music/escape", "music/fine.wav"}};
  for (const Case& c : cases) world.levels.push_back({"KEY", c.path});
  std::vector<WorldRow> worlds;
  // ten levels a world: the cases fill the first worlds in turn
  for (std::size_t i = 0; i < world.levels.size(); i += 10) {
    // Only the first part carries the music, so the names are checked against world 1 alone.
    WorldRow part{"", {}, i == 0 ? world.musics : std::vector<std::string>{}};
    for (std::size_t k = i; k < std::min(world.levels.size(), i + 10); ++k)
      part.levels.push_back(world.levels[k]);
    worlds.push_back(part);
  }
  load(configFile(worlds));

  int refused = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].path);
    // World and level back to the table entry: case 12 is the third level of the second world,
    // entry 1 * 10 + 2.
    const int index = int(i / 10) * 10 + int(i % 10);
    // Stops here on a mismatch, since levelScene below dereferences the entry.
    ASSERT_EQ(config.getLevel(index) != nullptr, cases[i].kept);
    if (cases[i].kept) {
      EXPECT_EQ(levelScene(index), cases[i].path);
    } else {
      ++refused;
    }
  }
  // One line for each refused level over both worlds. The text ends in "level skipped", which
  // keeps the refused music name out of the count.
  EXPECT_EQ(log.count("is not a path under the data folder: level skipped"), refused) << log.all();
  // The log counts worlds and levels from 1, so the fourth case is level 4.
  EXPECT_TRUE(
      log.contains("vesk/gameconfig/kvdconfig.isg: world 1, level 4: the scene path \"../outside.isc\""))
      << log.all();
  // The refused name leaves the built-in one in its column, and the good name still lands in
  // column 1 with its ".wav" cut.
  EXPECT_EQ(config.getWorldMusic(0)[0], "sfx/music/Mus_world1");
  EXPECT_EQ(config.getWorldMusic(0)[1], "music/fine");
  EXPECT_TRUE(log.contains("world 1, music 1: \"../music/escape\" is not a path under the data folder"))
      << log.all();
}

TEST_F(KVDControllerManagerTest, aMissingFileLeavesTheBuiltInTables) {
  config.load();
  EXPECT_EQ(config.getConfig(), nullptr);
  // Only the music has built-in names; the level table is empty until a file fills it.
  for (int index = 0; index < KVDControllerManager::kLevelEntries; ++index)
    EXPECT_EQ(config.getLevel(index), nullptr);
  EXPECT_EQ(config.getWorldMusic(4)[1], "sfx/music/Mus_world5");
  EXPECT_EQ(config.getWorldMusic(7)[0], "");
  EXPECT_EQ(config.getSpecialMusic(0), "sfx/music/sfx_countdown_vells_loop");
  EXPECT_EQ(config.getSpecialMusic(2), "");
}

TEST_F(KVDControllerManagerTest, aDamagedFileChangesNothingAndIsNamed) {
  std::vector<std::uint8_t> file = configFile({{"", numberedLevels(1, 2), {"m/1"}}});
  // Takes the last character of the last music name, so its length word promises 3 bytes and 2 are
  // left. The levels before it are intact, and still none may reach the table: filling waits until
  // the whole file has been read.
  file.pop_back();
  load(file);
  EXPECT_EQ(config.getConfig(), nullptr);
  EXPECT_EQ(config.getLevel(0), nullptr);
  EXPECT_EQ(config.getWorldMusic(0)[0], "sfx/music/Mus_world1");
  EXPECT_TRUE(log.contains("kvdconfig.isg")) << log.all();
}

/// Reads bytes as the template database does; false when the stream failed.
bool readConfig(const std::vector<std::uint8_t>& bytes, ORV::KVD_Config_Template& out, std::string& error) {
  ORV::CSerializerObjectBinary reader(new ORV::MemoryArchive(bytes.data(), bytes.size(), "kvdconfig.isg.ckd"),
                                      true);
  out.serialize(reader, ORV::SerializeFlags::kData);
  error = reader.hasFailed() ? reader.getError() : "";
  // Bytes left over also count as a refusal, and then the error stays empty because the stream
  // itself did not fail.
  return !reader.hasFailed() && reader.getArchive()->bytesLeft() == 0;
}

TEST(KVD_Config_TemplateTest, everyTruncationAndAbsurdCountIsRefusedWithoutAllocatingForIt) {
  const std::vector<std::uint8_t> file =
      configFile({{"one", numberedLevels(1, 2), {"m/1", "m/2"}}, {"two", numberedLevels(2, 1), {}}});
  std::string error;
  ORV::KVD_Config_Template whole;
  // The untouched file must read first, or the refusals below would prove nothing.
  ASSERT_TRUE(readConfig(file, whole, error)) << error;
  ASSERT_EQ(whole.m_worlds.size(), 2u);
  EXPECT_EQ(whole.m_worlds[0].levels[1].scenePath, "levels/w1_l2.isc");
  // Every proper prefix, from no bytes at all to one byte short, each read into a fresh object so
  // that nothing carries over.
  for (std::size_t size = 0; size < file.size(); ++size) {
    SCOPED_TRACE(size);
    ORV::KVD_Config_Template cut;
    EXPECT_FALSE(
        readConfig(std::vector<std::uint8_t>(file.begin(), file.begin() + std::ptrdiff_t(size)), cut, error));
  }
  // a count no remaining bytes can hold, for the worlds, a world's levels and its music
  const std::size_t worldCount = 4;
  // Reserved word, world count, then the name "one" with its length word: 15 bytes come before the
  // first world's level count.
  const std::size_t levelCount = 4 + 4 + 3 + 4;
  const std::size_t musicCount = levelCount + 4 + 2 * (4 + 8 + 4 + 16 + 4 * 4);
  for (std::size_t at : {worldCount, levelCount, musicCount}) {
    SCOPED_TRACE(at);
    std::vector<std::uint8_t> absurd = file;
    // At the world count this turns 2 into 4294967295, which the few bytes that follow cannot
    // back.
    for (std::size_t k = 0; k < 4; ++k) absurd[at + k] = 0xff;
    ORV::KVD_Config_Template read;
    EXPECT_FALSE(readConfig(absurd, read, error));
    // The error has to carry the name given to the archive, so that a log line tells which file
    // was damaged.
    EXPECT_NE(error.find("kvdconfig.isg.ckd"), std::string::npos) << error;
  }
}

TEST(KVD_Config_TemplateTest, theGamesConfigurationCooksDumpsAndCooksAgainToTheSameBytes) {
  ORV::EngineRuntime engine;
  // The game's classes are registered before the cook registry is made from the running engine;
  // the lookup by class name below depends on the configuration being known there.
  ORV::registerGameClasses(engine.factoryMaps());
  const std::unique_ptr<TavrinCook::CookRegistry> registry = TavrinCook::CookRegistry::forRunningEngine();
  std::ifstream in(std::string(TAVRIN_SOURCE_DIR) + "/data/vesk/gameconfig/kvdconfig.isg.json");
  const TavrinCook::Json description = TavrinCook::Json::parse(in);
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(TavrinCook::cookDescription(*registry, description, bytes, error)) << error;
  const TavrinCook::CookRegistry::Format* format = registry->findFormatByClass("KVD_Config_Template");
  ASSERT_NE(format, nullptr);
  TavrinCook::Json dumped;
  ASSERT_TRUE(TavrinCook::dumpCooked(*registry, *format, bytes, dumped, error)) << error;
  // The dump must equal the source description as a whole, so a value lost or altered while
  // cooking shows up here, even if a second cook would give the same bytes.
  EXPECT_EQ(dumped, description);
  std::vector<std::uint8_t> again;
  ASSERT_TRUE(TavrinCook::cookDescription(*registry, dumped, again, error)) << error;
  EXPECT_EQ(again, bytes);

  // world 1 is the game's: its first two levels have their scenes; every world shows its levels
  ORV::KVD_Config_Template config;
  // Reads the cooked bytes the way the template database does and, through readConfig, also
  // requires that none are left over.
  ASSERT_TRUE(readConfig(bytes, config, error)) << error;
  // The exact sizes mean the game's own file fills its places and loses nothing: a larger count
  // would have entries dropped, a smaller one would leave gaps or built-in names.
  ASSERT_EQ(config.m_worlds.size(), std::size_t(KVDControllerManager::kMusicWorlds));
  for (const ORV::KVD_Config_Template::World& world : config.m_worlds) {
    EXPECT_EQ(world.levels.size(), std::size_t(KVDControllerManager::kLevelsPerWorld));
    EXPECT_EQ(world.musics.size(), std::size_t(KVDControllerManager::kMusicsPerWorld));
    // Any path failing this check would make its level be skipped when the tables are filled.
    for (const auto& level : world.levels) EXPECT_TRUE(ORV::KVD_Config_Template::isDataPath(level.scenePath));
  }
  EXPECT_EQ(config.m_worlds[0].levels[0].scenePath, "vesk/world1/w1_l1.isc");
  EXPECT_EQ(config.m_worlds[0].levels[1].scenePath, "vesk/world1/w1_l2.isc");
  // level 1-1 grants the punch: its burrbug is punched on the way
  EXPECT_EQ(config.m_worlds[0].levels[0].powerUpMask(), 4);
}

}  // namespace

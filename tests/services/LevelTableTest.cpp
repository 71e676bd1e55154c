// The built-in level table: the entries' definitions, colours and hints, the
// search by scene, and a configured definition that keeps the rest of an entry.
#include <gtest/gtest.h>

#include <string>

#include "services/LevelInfo.h"
#include "services/PlayerData.h"

// Compares twelve sample entries with what a fresh PlayerData returns, with no progress loaded;
// the last two, 70 and 71, lie beyond the 70 levels.
TEST(LevelTableTest, theBuiltInEntriesAreTheGamesLevels) {
  const LevelInfo::Colour white = LevelInfo::colour(255, 255, 255);
  const struct {
    int index;
    const char* titleKey;
    const char* name;
    int powers;
    int controlMode;
    // An index into LEVEL_PALETTE, not a colour: entry 37 has 8, so its background must equal
    // LEVEL_PALETTE[8].
    int palette;
    // Compared just for entries 70 and 71, as the condition at the end of the loop shows.
    bool locked;
    int hint;
    LevelInfo::Colour levelColour;
  } cases[] = {
      {0, "STR_LEVEL_1_1", "vesk/final/world01/level_01/W1_Level_01_Main.isc", 0, 3, 0, false, 150, white},
      {7, "STR_LEVEL_1_8", "vesk/final/world01/level_08/w1_level_08_ld.isc", 0, 9, 1, true, -1, white},
      {9, "STR_LEVEL_1_10", "vesk/final/world01/level_10/w1_level_10.isc", 0, 3, 9, true, -1, white},
      {10, "STR_LEVEL_2_1", "vesk/final/world02/level_01/W2_level_01_LD.isc", 1, 3, 2, true, 151, white},
      {29, "STR_LEVEL_3_10", "vesk/final/world03/level_10/w3_level_10_ld.isc", 3, 3, 9, true, -1, white},
      {33, "STR_LEVEL_4_4", "vesk/final/world04/level_04/W4_level_04.isc", 7, 9, 0, true, -1, white},
      {37, "STR_LEVEL_4_8", "vesk/final/world04/level_08/W4_level_08_LD.isc", 7, 3, 8, true, -1,
       LevelInfo::colour(17, 12, 8)},
      {48, "STR_LEVEL_5_9", "vesk/level/world05/level_09/w5_level_09.isc", 7, 3, 0, true, -1,
       LevelInfo::colour(19, 40, 36)},
      {52, "STR_LEVEL_6_3", "vesk/level/WIP/Level_01_test_color/W1_Level_01_Main.isc", 3, 3, 0, true, -1,
       white},
      {66, "STR_LEVEL_7_7", "vesk/level/world07/level_07/W7_level_07.isc", 7, 9, 11, true, -1, white},
      {70, "STR_LEVEL_1_1", "vesk/final/accueil.isc", 0, 3, 0, false, -1, white},
      {71, "default", "", 7, 3, 0, true, 152, white},
  };
  PlayerData player;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    const LevelInfo& level = player.levelInfo(c.index);
    EXPECT_EQ(level.m_sTitleKey, c.titleKey);
    EXPECT_EQ(level.m_sName, c.name);
    EXPECT_EQ(level.m_iPowers, c.powers);
    EXPECT_EQ(level.m_iControlMode, c.controlMode);
    EXPECT_EQ(level.m_backgroundColour, LEVEL_PALETTE[static_cast<std::size_t>(c.palette)]);
    EXPECT_EQ(level.m_iHintDrawable, c.hint);
    EXPECT_EQ(level.m_levelColour, c.levelColour);
    // the progress of the 70 levels is a new game's; the hub and the default keep their flag
    if (c.index >= PlayerData::kLevelCount) {
      EXPECT_EQ(level.m_bLocked, c.locked);
    }
  }
  // Pins one palette colour to literal numbers, since the loop compares with LEVEL_PALETTE itself
  // and would not notice a change in it.
  EXPECT_EQ(LEVEL_PALETTE[8], LevelInfo::colour(249, 177, 28));
}

TEST(LevelTableTest, findingALevelByItsSceneSearchesTheSeventyLevelsExactly) {
  PlayerData player;
  EXPECT_EQ(player.findLevelByName("vesk/final/world02/level_01/W2_level_01_LD.isc"), 10);
  // Entry 70 holds this very scene, but the search ends at 69.
  EXPECT_EQ(player.findLevelByName("vesk/final/accueil.isc"), -1) << "the hub is not a level";
  EXPECT_EQ(player.findLevelByName("vesk/final/world02/level_01/w2_level_01_ld.isc"), -1) << "letter case";
  EXPECT_EQ(player.findLevelByName(""), -1) << "the default entry is never found";
  // Two entries share this scene and the lower index wins. With ten levels a world, world 6's
  // level 4 is 5 * 10 + 3 = 53, and world 7's level 1 is 60.
  EXPECT_EQ(player.findLevelByName("vesk/level/Benchmark_graph/bench/bench_deep.isc"), 53)
      << "world 6's level 4 before world 7's level 1";
}

TEST(LevelTableTest, aConfiguredDefinitionKeepsTheEntrysColoursHintAndProgress) {
  PlayerData player;
  // Set before the definition is assigned, so that the checks below can tell kept progress from
  // overwritten progress.
  player.setLevelProgress(10, {false, 64, 0});
  // The hint, 7, and the locked flag differ from the entry's 151 and false, so copying either by
  // mistake would show.
  LevelInfo configured("STR_LEVEL_NAME_W2_L1", "vesk/world2/w2_l1.isc", LevelInfo::kPunch, 9,
                       LevelInfo::colour(1, 2, 3), true, 7, LevelInfo::colour(4, 5, 6));
  player.assignLevelDefinition(10, configured);
  const LevelInfo& level = player.levelInfo(10);
  EXPECT_EQ(level.m_sTitleKey, "STR_LEVEL_NAME_W2_L1");
  EXPECT_EQ(level.m_sName, "vesk/world2/w2_l1.isc");
  EXPECT_EQ(level.m_iPowers, LevelInfo::kPunch);
  EXPECT_EQ(level.m_iControlMode, 9);
  // Palette 2 is what the built-in entry 10 uses; the configured colour(1, 2, 3) is ignored.
  EXPECT_EQ(level.m_backgroundColour, LEVEL_PALETTE[2]);
  EXPECT_EQ(level.m_iHintDrawable, 151);
  EXPECT_FALSE(level.m_bLocked);
  EXPECT_EQ(level.m_iBestVells, 64);
  // The search must see the new scene name, not the built-in one.
  EXPECT_EQ(player.findLevelByName("vesk/world2/w2_l1.isc"), 10);
  // 72 follows the default entry at 71 and -1 precedes the first. Nothing is compared afterwards:
  // the test just needs both calls to return.
  player.assignLevelDefinition(72, configured);
  player.assignLevelDefinition(-1, configured);
}

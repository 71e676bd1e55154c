/*
 * Works out the built-in level table by rule. For each world and level, small functions choose the
 * scene path, powers, control mode, background colour, hero tint and start hint, and
 * builtInLevelInfos joins the results into LevelInfo records. These functions count worlds and
 * levels from 1 and check no range: they rely on its loops passing worlds 1 to 7 and levels 1 to
 * 10.
 */
#include "services/LevelInfo.h"

#include <utility>

namespace {

/// "01" to "10".
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// World w, level n, both counted from 1 as in the keys.
std::string scenePath(int w, int n) {
  const std::string nn = twoDigits(n);
  const std::string bench = "vesk/level/Benchmark_graph/bench/";
  // The paths follow no single scheme: folders, the _LD ending and even letter case differ, so
  // each branch spells its own. World 1 level 7 has W1 and _LD, level 8 has w1 and _ld; making
  // them uniform would break loading where file names are case-sensitive.
  switch (w) {
    case 1:
      if (n == 1) return "vesk/final/world01/level_01/W1_Level_01_Main.isc";
      if (n <= 7) return "vesk/final/world01/level_" + nn + "/W1_Level_" + nn + "_LD.isc";
      if (n == 8) return "vesk/final/world01/level_08/w1_level_08_ld.isc";
      return "vesk/final/world01/level_" + nn + "/w1_level_" + nn + ".isc";
    case 2:
      if (n <= 9) return "vesk/final/world02/level_" + nn + "/W2_level_" + nn + "_LD.isc";
      return "vesk/final/world02/level_10/w2_level_10_LD.isc";
    case 3:
      if (n <= 9) return "vesk/final/world03/level_" + nn + "/W3_level_" + nn + "_LD.isc";
      return "vesk/final/world03/level_10/w3_level_10_ld.isc";
    case 4:
      if (n == 4) return "vesk/final/world04/level_04/W4_level_04.isc";
      return "vesk/final/world04/level_" + nn + "/W4_level_" + nn + "_LD.isc";
    case 5:
      return "vesk/level/world05/level_" + nn + "/w5_level_" + nn + ".isc";
    case 6:
      if (n <= 2) return "vesk/level/WIP/W6_wip_" + nn + ".isc";
      if (n == 3) return "vesk/level/WIP/Level_01_test_color/W1_Level_01_Main.isc";
      if (n == 4) return bench + "bench_deep.isc";
      if (n == 5) return bench + "bench_night.isc";
      return "vesk/level/world06/level_" + nn + "/W6_level_" + nn + ".isc";
    // World 7. Its levels 1 and 2 open the same bench scenes as levels 4 and 5 of world 6, so a
    // scene path does not identify a level.
    default:
      if (n == 1) return bench + "bench_deep.isc";
      if (n == 2) return bench + "bench_night.isc";
      if (n == 3) return bench + "bench_day.isc";
      if (n == 4) return bench + "bench_snow.isc";
      return "vesk/level/world07/level_" + nn + "/W7_level_" + nn + ".isc";
  }
}

// The result is a sum of LevelInfo's power-up bits: 1 is fly, 3 is fly and wall run (1 + 2), 7
// adds punch (4).
std::int32_t powers(int w, int n) {
  switch (w) {
    case 1:
      return 0;
    case 2:
      return 1;
    case 3:
      return 3;
    case 4:
    case 5:
      return 7;
    case 6:
      return n <= 2 ? 7 : 3;
    default:
      return n <= 2 ? 3 : 7;
  }
}

std::int32_t controlMode(int w, int n) {
  const bool holds = (w == 1 && n == 8) || (w == 4 && (n <= 5 || n == 7)) ||
                     (w == 5 && (n == 2 || n == 3 || n == 5)) || (w == 6 && (n == 4 || n == 5)) ||
                     (w == 7 && (n <= 5 || n == 7));
  // 9 is kRunsRightHolding and 3 is kRunsRight.
  return holds ? 9 : 3;
}

int backgroundIndex(int w, int n) {
  // Boss levels leave before the list is searched, so a row for level 10 in it would have no
  // effect.
  if (n == 10) return 9;
  struct Entry {
    int w, n, index;
  };
  // Rows are world, level, palette index: {6, 9, 12} gives world 6 level 9 the last colour. An
  // index must stay below 13, the size of LEVEL_PALETTE.
  static constexpr Entry kEntries[] = {{1, 6, 5},  {2, 6, 5},  {1, 7, 3}, {1, 8, 1}, {2, 1, 2},
                                       {2, 2, 4},  {2, 7, 6},  {3, 9, 7}, {4, 8, 8}, {5, 8, 8},
                                       {6, 9, 12}, {7, 6, 10}, {7, 7, 11}};
  for (const Entry& e : kEntries) {
    if (e.w == w && e.n == n) return e.index;
  }
  return 0;
}

LevelInfo::Colour levelColour(int w, int n) {
  if (w == 4 && n == 8) return LevelInfo::colour(17, 12, 8);
  if (w == 5 && n == 9) return LevelInfo::colour(19, 40, 36);
  return LevelInfo::colour(255, 255, 255);
}

// The first levels of worlds 1 to 4 get drawables 150 to 153.
std::int32_t hint(int w, int n) { return n == 1 && w <= 4 ? 149 + w : -1; }

}  // namespace

// The order matters: backgroundIndex refers to these colours by position.
const std::array<LevelInfo::Colour, 13> LEVEL_PALETTE = {
    LevelInfo::colour(149, 194, 240), LevelInfo::colour(28, 66, 52),    LevelInfo::colour(225, 230, 130),
    LevelInfo::colour(62, 100, 102),  LevelInfo::colour(103, 116, 127), LevelInfo::colour(25, 51, 102),
    LevelInfo::colour(0, 255, 63),    LevelInfo::colour(0, 11, 71),     LevelInfo::colour(249, 177, 28),
    LevelInfo::colour(0, 0, 0),       LevelInfo::colour(6, 90, 88),     LevelInfo::colour(103, 169, 95),
    LevelInfo::colour(0, 20, 67)};

LevelInfo::Colour LevelInfo::colour(int red, int green, int blue, int alpha) {
  return {static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
          static_cast<float>(blue) / 255.0f, static_cast<float>(alpha) / 255.0f};
}

LevelInfo::LevelInfo(std::string titleKey, std::string name, std::int32_t powers, std::int32_t controlMode,
                     const Colour& backgroundColour, bool locked, std::int32_t hintDrawable,
                     const Colour& levelColour)
    : m_sTitleKey(std::move(titleKey)),
      m_sName(std::move(name)),
      m_iPowers(powers),
      m_iControlMode(controlMode),
      m_backgroundColour(backgroundColour),
      m_levelColour(levelColour),
      m_bLocked(locked),
      m_iHintDrawable(hintDrawable) {}

// The locked flag, bests, colours and hint stay as they are, so replacing a definition does not
// cost the player's progress.
void LevelInfo::assignDefinition(const LevelInfo& other) {
  m_sTitleKey = other.m_sTitleKey;
  m_sName = other.m_sName;
  m_iPowers = other.m_iPowers;
  m_iControlMode = other.m_iControlMode;
}

std::array<LevelInfo, LevelInfo::kTableSize> builtInLevelInfos() {
  std::array<LevelInfo, LevelInfo::kTableSize> table;
  for (int w = 1; w <= 7; ++w) {
    for (int n = 1; n <= 10; ++n) {
      // World 3 level 5 lands at 10 * 2 + 4 = 24, and world 7 level 10 at 69, just below the two
      // special entries. Index 0 is the one level that starts unlocked.
      const int index = 10 * (w - 1) + (n - 1);
      table[static_cast<std::size_t>(index)] =
          LevelInfo("STR_LEVEL_" + std::to_string(w) + "_" + std::to_string(n), scenePath(w, n), powers(w, n),
                    controlMode(w, n), LEVEL_PALETTE[static_cast<std::size_t>(backgroundIndex(w, n))],
                    index != 0, hint(w, n), levelColour(w, n));
    }
  }
  const LevelInfo::Colour white = LevelInfo::colour(255, 255, 255);
  table[70] = LevelInfo("STR_LEVEL_1_1", "vesk/final/accueil.isc", 0, 3, LEVEL_PALETTE[0], false, -1, white);
  table[LevelInfo::kDefaultEntry] = LevelInfo("default", "", 7, 3, LEVEL_PALETTE[0], true, 152, white);
  return table;
}

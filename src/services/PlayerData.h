#pragma once
// PlayerData: the player's progress model: the selected hero, the level table,
// the level being played and the next one, the current world and the results
// of the level under way, and the progress of the 70 levels with its saving.
//
// The level table has 70 levels (world x 10 + level, level 9 the world's boss
// level) and the hub at index 70. Indices that come from save files are checked
// with isLevelIndex before use.
//
// Progress is stored per save slot through the data-slot manager as one
// 493-byte record, little-endian: the version (u16, 3), then for each of the 70
// levels its locked flag (u8), best Vells (u16) and best time (i32, ms), then a
// spare 0 byte. There is no checksum: damaged bytes load as values.

#include <array>
#include <cstdint>
#include <string>

struct LevelInfo {
  /// The level's name key in the strings.
  std::string m_sName;
  /// The level's scene file.
  std::string scenePath;
  /// Bit 0 fly, bit 1 wall run, bit 2 punch.
  std::uint32_t powerUpMask = 0;
  /// 1 and 7 run left by themselves, 3 and 9 run right, other kinds do not run.
  std::int32_t levelKind = 0;
  /// Clear colour behind the level (r, g, b, a words, 0 to 255).
  std::array<std::uint32_t, 4> firstColour{0, 0, 0, 255};
  /// Colour given to the hero in this level (blue, green, red, opacity words, 0 to 255).
  std::array<std::uint32_t, 4> secondColour{255, 255, 255, 255};
  /// Drawable of the level's tip, -1 none.
  std::int32_t tipDrawable = -1;
};

/// The results of the level under way.
struct LevelResults {
  std::int64_t levelTimeMs = 0;
  std::int32_t counter = 0;
  std::uint8_t flags = 0;
  std::uint8_t toothFlag = 0;

  void clear() { *this = LevelResults(); }
};

/// What the player has reached in one level (saved in the current slot).
struct LevelProgress {
  bool m_bLocked = true;
  /// Best Vell count of an attempt, 0 to 100 (100: the level is perfected).
  std::int32_t m_iBestVells = 0;
  /// Best time in ms; 0 until the level was finished (boss levels).
  std::int64_t m_iBestTime = 0;
};

struct PlayerData {
  static constexpr int kLevelCount = 70;
  static constexpr int kHubLevel = 70;
  static constexpr int kWorldCount = 7;

  /// The selected hero, 0 to 5.
  static inline int32_t currentHero = 0;
  /// The level being played (the hub at start) and the one the next level start loads.
  static inline int32_t s_iCurrentLevelIdx = kHubLevel;
  static inline int32_t s_iNextLevelIdx = kHubLevel;
  /// The save slot the progress is read from and written to, 0 to 2.
  static inline int32_t s_iCurrentSlot = 0;
  /// The world chosen in the world chooser, 0-based.
  static inline int32_t currentWorld = 0;
  static inline LevelResults levelResults;

  /// The 70 levels and the hub.
  static const std::array<LevelInfo, kLevelCount + 1>& levelInfos();
  /// The level of an index, or the hub's for an index outside the table.
  static const LevelInfo& levelInfo(int index);
  static bool isLevelIndex(int index) { return index >= 0 && index <= kHubLevel; }
  /// Index among the 70 levels whose scene path is path, or -1.
  static int findLevelIndexByScenePath(const std::string& path);

  // ---- progress --------------------------------------------------------------------
  /// Results flags: the attempt improved the level's bests; it earned the level's tooth.
  static constexpr std::uint8_t kNewRecord = 1;
  static constexpr std::uint8_t kToothEarned = 2;
  /// Perfected levels of a world that open its boss level.
  static constexpr int kBossOpeningCount = 5;
  /// The 70 levels' progress; a new game has the first level of every world open.
  static inline std::array<LevelProgress, kLevelCount> progress{};
  /// Back to a new game (the table only).
  static void resetProgressTable();
  /// Merges the attempt in levelResults (counter = Vells, levelTimeMs) into level's
  /// progress and sets levelResults.flags: kNewRecord when a best improved (more
  /// Vells; a shorter time on a boss level), kToothEarned when the attempt earned
  /// the tooth (a normal level's first 100 Vells, a boss level's first finish).
  /// Five perfected levels open the world's boss. An improvement is saved at once;
  /// returns whether the slot was saved. An index outside the 70 levels changes nothing.
  static bool recordLevelResult(int level);
  /// Perfected levels (100 Vells) among a world's nine normal levels.
  static int perfectedLevelCount(int world);

  // ---- saved progress --------------------------------------------------------------
  static constexpr int kRecordVersion = 3;
  static constexpr int kRecordSize = 493;
  /// Reads the current slot's record into the progress table. A missing slot, a
  /// record of another version or no data-slot manager leaves a new game (not
  /// written). A short record leaves the levels it lacks locked with no bests;
  /// the first level of every world is opened; when either changed the record,
  /// it is saved at once. Without a data-slot manager nothing changes. Returns 1.
  static int loadProgress();
  /// loadProgress, for the menus that show progress before they read it. Returns 1.
  static int reloadProgress();
  /// A new game in memory (nothing written): no level played, the table reset,
  /// the attempt's time and count cleared.
  static void resetProgress();
  /// Writes the progress table as the current slot's record.
  static void saveProgress();
  // ---- secondary save flags ---------------------------------------------------------
  // One-time front-end flags kept apart from the slots, in the 3-byte file
  // "secondarySave" of the documents folder: one byte per flag, in the order below,
  // no version. Each flag is 1 at program start.
  static constexpr const char* kSecondarySaveName = "secondarySave";
  static constexpr int kSecondarySaveSize = 3;
  /// Kept with the file; nothing reads them.
  static inline std::uint8_t s_bFirstSecondaryFlag = 1;
  static inline std::uint8_t s_bSecondSecondaryFlag = 1;
  /// The world chooser's promotion page has not been visited yet (its dot is marked).
  static inline std::uint8_t s_bPromoPageNotVisited = 1;
  /// Reads the flags from the file: each is 1 when its byte is not 0, and 0 when a
  /// short file lacks it; returns true. A missing file prints a message, sets every
  /// flag to 1, writes them and returns false. An unreadable file (logged) or no
  /// persistent-file manager leaves the flags as they are and returns false.
  static bool loadSecondarySave();
  /// Writes the three flags as the file (through a temporary file renamed over it).
  static void saveSecondarySave();

  /// Whether a world's content is installed: worlds 0-3 ship with the game, world 4
  /// needs its pack, worlds 5 and 6 their pack or its complement.
  static bool isWorldContentAvailable(int world);
};

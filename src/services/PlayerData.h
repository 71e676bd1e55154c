#pragma once
// PlayerData: the player's progress model, one object that owns it all: the
// level table, the selected hero, the level being played and the next one, the
// current world and save slot, the results of the level under way, the progress
// of the 70 levels with its saving, and the one-time front-end flags. The main
// game state owns the one the game plays with and hands it to the front end's
// parts and menus; nothing else keeps progress.
//
// The level table (LevelInfo.h) has 72 entries: 70 levels (world x 10 + level,
// level 9 the world's boss level), the hub at index 70 and a default entry; the
// progress of the 70 levels lives in their entries. Indices that come from save
// files are checked with isLevelIndex before use.
//
// Progress is stored per save slot through the data-slot manager as one
// 493-byte record, little-endian: the version (u16, 3), then for each of the 70
// levels its locked flag (u8), best Vells (u16) and best time (i32, ms), then a
// spare 0 byte. There is no checksum: damaged bytes load as values.

#include <array>
#include <cstdint>
#include <string>

#include "services/LevelInfo.h"
#include "services/SlotRecord.h"

/// The results of the level under way.
struct LevelResults {
  std::int64_t levelTimeMs = 0;
  std::int32_t counter = 0;
  std::uint8_t flags = 0;
  std::uint8_t toothFlag = 0;

  void clear() { *this = LevelResults(); }
};

class PlayerData final {
 public:
  static constexpr int kLevelCount = 70;
  static constexpr int kHubLevel = 70;
  static constexpr int kWorldCount = 7;

  /// The built-in level table; a new game (nothing loaded yet); the hub as the level
  /// played and the next one; hero, world and slot 0; every secondary flag set.
  PlayerData();
  PlayerData(const PlayerData&) = delete;
  PlayerData& operator=(const PlayerData&) = delete;

  // ---- the level table --------------------------------------------------------------
  /// The entry of an index 0 to 71, or the hub's for an index outside the table.
  const LevelInfo& levelInfo(int index) const;
  /// Gives the entry of an index 0 to 71 the definition (title key, scene, powers,
  /// control mode) of another; its colours, hint and progress stay. Other indices
  /// change nothing.
  void assignLevelDefinition(int index, const LevelInfo& definition);
  /// The entry of an index 0 to 71 to change in place, or null for another index.
  LevelInfo* editLevelInfo(int index) {
    return index >= 0 && index < LevelInfo::kTableSize ? &entry(index) : nullptr;
  }
  static bool isLevelIndex(int index) { return index >= 0 && index <= kHubLevel; }
  /// The first of the 70 levels whose scene is name, byte for byte; -1 when none
  /// (the hub and the default entry are never found).
  int findLevelByName(const std::string& name) const;

  // ---- the level flow ------------------------------------------------------------------
  /// The selected hero, 0 to 5.
  int32_t getCurrentHero() const { return m_currentHero; }
  void setCurrentHero(int32_t hero) { m_currentHero = hero; }
  /// The level being played (the hub at start).
  int32_t getCurrentLevelIdx() const { return m_currentLevelIdx; }
  void setCurrentLevelIdx(int32_t level) { m_currentLevelIdx = level; }
  /// The level the next level start loads.
  int32_t getNextLevelIdx() const { return m_nextLevelIdx; }
  void setNextLevelIdx(int32_t level) { m_nextLevelIdx = level; }
  /// The world chosen in the world chooser, 0-based.
  int32_t getCurrentWorld() const { return m_currentWorld; }
  void setCurrentWorld(int32_t world) { m_currentWorld = world; }
  /// The save slot the progress is read from and written to, 0 to 2.
  int32_t getCurrentSlot() const { return m_currentSlot; }
  void setCurrentSlot(int32_t slot) { m_currentSlot = slot; }
  /// The entry of the level being played.
  const LevelInfo& currentLevelInfo() const { return levelInfo(m_currentLevelIdx); }
  /// The results of the level under way.
  LevelResults& levelResults() { return m_levelResults; }
  const LevelResults& levelResults() const { return m_levelResults; }

  // ---- progress --------------------------------------------------------------------
  /// Results flags: the attempt improved the level's bests; it earned the level's tooth.
  static constexpr std::uint8_t kNewRecord = 1;
  static constexpr std::uint8_t kToothEarned = 2;
  /// Perfected levels of a world that open its boss level.
  static constexpr int kBossOpeningCount = 5;
  /// What the player reached in one of the 70 levels (an index outside them reads level 0).
  LevelProgress levelProgress(int level) const;
  /// Sets one level's progress (an index outside the 70 levels changes nothing); not saved.
  void setLevelProgress(int level, const LevelProgress& progress);
  /// Opens a level (not saved); true when it was locked. An index outside the 70 levels changes nothing.
  bool unlockLevel(int level);
  /// The best Vells of the 70 levels added up.
  int64_t totalBestVells() const;
  /// Back to a new game (the table only): the first level of every world open.
  void resetProgressTable();
  /// Merges the attempt in levelResults (counter = Vells, levelTimeMs) into level's
  /// progress and sets levelResults' flags: kNewRecord when a best improved (more
  /// Vells; a shorter time on a boss level), kToothEarned when the attempt earned
  /// the tooth (a normal level's first 100 Vells, a boss level's first finish).
  /// A boss level's better time goes to its world's leaderboard in hundredths of a
  /// second. Five perfected levels of level's world (not the current world, which
  /// the results screen may have moved on) open that world's boss. An improvement is saved at once;
  /// returns whether the slot was saved (false also when it could not be written). An index
  /// outside the 70 levels changes nothing.
  bool recordLevelResult(int level);
  /// Perfected levels (100 Vells) among a world's nine normal levels.
  int perfectedLevelCount(int world) const;

  // ---- saved progress --------------------------------------------------------------
  static constexpr int kRecordVersion = SlotRecord::kVersion;
  static constexpr int kRecordSize = SlotRecord::kSize;
  /// Reads the current slot's record into the progress table. A missing slot, a
  /// record of another version or no data-slot manager leaves a new game (not
  /// written); a record that could not be read is kept beside the slot by the
  /// first save over it (DataSlotMgr::keepUnreadableSlot). So is a slot that goes on past its
  /// record (a tail): its progress is loaded when the record is of this version. A short record leaves the
  /// levels it lacks locked with no bests; the first level of every world is opened; when either changed the
  /// record, it is saved at once. Without a data-slot manager nothing changes. Returns 1.
  int loadProgress();
  /// loadProgress, for the menus that show progress before they read it. Returns 1.
  int reloadProgress();
  /// A new game in memory (nothing written): no level played, the table reset,
  /// the attempt's time and count cleared.
  void resetProgress();
  /// Writes the progress table as the current slot's record; when the slot holds a
  /// record loadProgress could not read, the slot manager keeps that one first.
  /// True when the record is stored; false when there is no slot manager, the slot
  /// could not be written, or the unreadable record could not be kept (the slot then
  /// keeps its previous record, and a later save tries the keep again).
  bool saveProgress();

  // ---- secondary save flags ---------------------------------------------------------
  // One-time front-end flags kept apart from the slots, in the 3-byte file
  // "secondarySave" of the documents folder: one byte per flag, in the order below,
  // no version. Each flag is set at program start.
  static constexpr const char* kSecondarySaveName = "secondarySave";
  static constexpr int kSecondarySaveSize = 3;
  /// The flags in file order: two that are only kept with the file, then whether the
  /// world chooser's promotion page has not been visited yet (its dot is marked).
  std::array<bool, kSecondarySaveSize> getSecondaryFlags() const { return m_secondaryFlags; }
  void setSecondaryFlags(const std::array<bool, kSecondarySaveSize>& flags) { m_secondaryFlags = flags; }
  bool isPromoPageNotVisited() const { return m_secondaryFlags[2]; }
  /// The promotion page was visited (not saved until saveSecondarySave).
  void setPromoPageVisited() { m_secondaryFlags[2] = false; }
  /// Reads the flags from the file: each is set when its byte is not 0, and clear when a
  /// short file lacks it; returns true. A missing file prints a message, sets every
  /// flag, writes them and returns false. An unreadable file (logged) or no
  /// persistent-file manager leaves the flags as they are and returns false.
  bool loadSecondarySave();
  /// Writes the three flags as the file (through a temporary file renamed over it).
  void saveSecondarySave() const;

  /// Whether a world's content is installed: worlds 0-3 ship with the game, world 4
  /// needs its pack, worlds 5 and 6 their pack or its complement.
  static bool isWorldContentAvailable(int world);

 private:
  /// Opens the boss level of level's world once five of its levels are perfected;
  /// true when it was opened now.
  bool openBossLevel(int level);

  LevelInfo& entry(int level) { return m_levels[static_cast<std::size_t>(level)]; }
  const LevelInfo& entry(int level) const { return m_levels[static_cast<std::size_t>(level)]; }
  /// The progress of the 70 levels, as a slot record holds it.
  SlotRecord::Levels progressTable() const;
  void setProgressTable(const SlotRecord::Levels& levels);

  std::array<LevelInfo, LevelInfo::kTableSize> m_levels;
  LevelResults m_levelResults;
  int32_t m_currentHero = 0;
  int32_t m_currentLevelIdx = kHubLevel;
  int32_t m_nextLevelIdx = kHubLevel;
  int32_t m_currentSlot = 0;
  int32_t m_currentWorld = 0;
  std::array<bool, kSecondarySaveSize> m_secondaryFlags{true, true, true};
  /// Bit per slot index: the slot holds a record loadProgress could not read, not
  /// kept aside yet.
  uint32_t m_unreadableSlots = 0;
};

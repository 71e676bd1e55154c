#pragma once
// LevelInfo: one entry of the level table: what a level is (its title key, its
// scene, the powers the hero has in it, its control mode, two colours, its start
// hint) and what the player has reached in it (locked flag, best Vells, best
// time). The same record holds the result of the attempt under way.
//
// The built-in table (builtInLevelInfos) has 72 entries: world w's level n
// (both from 0) at 10w + n, n = 9 its boss level; 70 the hub shown behind the
// menus; 71 a default entry. The game configuration replaces the definition of
// the levels it lists (assignDefinition); worlds 6 and 7 are placeholders it
// always replaces.

#include <array>
#include <cstdint>
#include <string>

struct LevelInfo {
  static constexpr int kTableSize = 72;
  static constexpr int kDefaultEntry = 71;
  /// Power-up bits of m_iPowers.
  static constexpr std::int32_t kFly = 1;
  static constexpr std::int32_t kWallRun = 2;
  static constexpr std::int32_t kPunch = 4;
  /// Control modes (m_iControlMode): the hero runs by himself to one side; in the
  /// holding modes a hint's direction is taken and kept.
  static constexpr std::int32_t kRunsLeft = 1;
  static constexpr std::int32_t kRunsRight = 3;
  static constexpr std::int32_t kRunsLeftHolding = 7;
  static constexpr std::int32_t kRunsRightHolding = 9;
  static bool runsLeft(std::int32_t mode) { return mode == kRunsLeft || mode == kRunsLeftHolding; }
  static bool runsRight(std::int32_t mode) { return mode == kRunsRight || mode == kRunsRightHolding; }
  static bool holdsHints(std::int32_t mode) { return mode == kRunsLeftHolding || mode == kRunsRightHolding; }

  /// A colour as red, green, blue and opacity, 0 to 1.
  using Colour = std::array<float, 4>;
  /// A colour from whole numbers 0 to 255.
  static Colour colour(int red, int green, int blue, int alpha = 255);

  LevelInfo() = default;
  /// A level's definition, locked or not; no best values, no flags.
  LevelInfo(std::string titleKey, std::string name, std::int32_t powers, std::int32_t controlMode,
            const Colour& backgroundColour, bool locked, std::int32_t hintDrawable,
            const Colour& levelColour);

  /// Takes the title key, scene, powers and control mode of other, nothing else.
  void assignDefinition(const LevelInfo& other);

  /// Text key of the level's title.
  std::string m_sTitleKey;
  /// The level's scene file; empty: no level.
  std::string m_sName;
  /// Bit 0 fly, bit 1 wall run, bit 2 punch: the power-ups the hero has in the level.
  std::int32_t m_iPowers = 0;
  /// kRunsLeft and kRunsLeftHolding run left by themselves, kRunsRight and kRunsRightHolding
  /// run right (the table uses the right-running modes).
  std::int32_t m_iControlMode = kRunsRight;
  /// Clear colour behind the level.
  Colour m_backgroundColour{0.0f, 0.0f, 0.0f, 1.0f};
  /// Tint given to the hero in the level.
  Colour m_levelColour{1.0f, 1.0f, 1.0f, 1.0f};
  /// Best time in ms (0: none); the attempt's time on the running result.
  std::int64_t m_iBestTime = 0;
  /// Best Vells of one attempt, 0 to 100; the attempt's Vells on the running result.
  std::int32_t m_iBestVells = 0;
  /// The level cannot be chosen.
  bool m_bLocked = true;
  /// Running result only: the attempt earned the level's tooth.
  bool m_bToothEarned = false;
  /// Running result only: the attempt improved the level's bests.
  bool m_bNewRecord = false;
  /// Drawable of the hint shown at the level's start; -1 none.
  std::int32_t m_iHintDrawable = -1;
};

/// The 13 background colours the built-in entries use.
extern const std::array<LevelInfo::Colour, 13> LEVEL_PALETTE;
/// The built-in level table.
std::array<LevelInfo, LevelInfo::kTableSize> builtInLevelInfos();

#pragma once
// Achievement: one achievement of the game's table, fed by the score manager.
// Its bit in the score manager's unlocked mask is its id mod 32; which bits are
// set survives restarts, the objects' own counts live only in memory.
//
// The family: the base (never completes by itself), CounterAchievement (counts
// amounts up to a target), VellsCollectAchievement (the best Vells of the 70
// levels add up to a target) and DeathToothCollectAchievement (every tooth of a
// world, or more than 39 teeth over all worlds). Leaderboard is the plain record
// of a board. AchievementListener hears first unlocks.

#include <cstdint>
#include <string>

class PlayerData;

namespace Vesk {

class Achievement {
 public:
  /// eventMask: the game events that reset the achievement (bit set = reset).
  Achievement(int32_t id, std::string gameCenterId, std::string textKey, int32_t eventMask);
  virtual ~Achievement() = default;
  Achievement(const Achievement&) = delete;
  Achievement& operator=(const Achievement&) = delete;

  /// A reset event reached it; nothing here.
  virtual void onEvent(int32_t /*event*/) {}
  /// Feeds an amount; nothing here.
  virtual void add(int32_t /*amount*/) {}
  /// Whether it is complete, judged (when it depends on them) on the player's progress.
  virtual bool isComplete(const PlayerData& /*progress*/) const { return false; }
  /// Unlocks through the score manager when complete and not yet unlocked by a
  /// counter; returns whether it asked for the unlock.
  virtual bool checkAndUnlock(const PlayerData& progress);
  /// onEvent when the event shares a bit with the event mask; returns whether it did.
  virtual bool notify(int32_t event);

  int32_t getId() const { return m_iId; }
  /// Its bit in the unlocked mask.
  uint32_t maskBit() const { return 1u << (static_cast<uint32_t>(m_iId) % 32u); }
  const std::string& getGameCenterId() const { return m_sGameCenterId; }
  const std::string& getTextKey() const { return m_sTextKey; }
  bool isUnlocked() const { return m_bUnlocked; }
  int32_t getEventMask() const { return m_iEventMask; }

 protected:
  int32_t m_iId;
  std::string m_sGameCenterId;
  std::string m_sTextKey;
  bool m_bUnlocked = false;
  int32_t m_iEventMask;
};

class CounterAchievement : public Achievement {
 public:
  CounterAchievement(int32_t id, std::string gameCenterId, std::string textKey, int32_t target,
                     int32_t eventMask);

  /// Back to a count of 0.
  void onEvent(int32_t event) override;
  /// Adds; at the target or above it is unlocked and the score manager's
  /// unlockAchievement runs (again on every later add).
  void add(int32_t amount) override;
  bool isComplete(const PlayerData& /*progress*/) const override { return m_iCount >= m_iTarget; }

  int32_t getCount() const { return m_iCount; }
  int32_t getTarget() const { return m_iTarget; }

 private:
  int32_t m_iCount = 0;
  int32_t m_iTarget;
};

/// Listens to first unlocks (the score manager tells it once per saved mask bit).
class AchievementListener {
 public:
  virtual ~AchievementListener() = default;
  virtual void onAchievementUnlocked(Achievement* achievement) = 0;
};

struct Leaderboard {
  int32_t m_iId = 0;
  std::string m_sGameCenterId;
};

}  // namespace Vesk

/// Complete when the best Vells of the 70 levels add up to the target.
class VellsCollectAchievement final : public Vesk::Achievement {
 public:
  VellsCollectAchievement(int32_t id, std::string gameCenterId, std::string textKey, int32_t target);
  bool isComplete(const PlayerData& progress) const override;

 private:
  int32_t m_iTarget;
};

/// Teeth of a world: one for each of its nine normal levels perfected (best Vells
/// above 99), one when its boss level was finished (a best time). Complete with
/// the ten teeth of its world, or for world -1 with more than 39 teeth in all.
class DeathToothCollectAchievement final : public Vesk::Achievement {
 public:
  static constexpr int32_t kAllWorlds = -1;

  DeathToothCollectAchievement(int32_t id, std::string gameCenterId, std::string textKey, int32_t world);
  bool isComplete(const PlayerData& progress) const override;
  /// The teeth of one world (0 to 10); 0 for a world outside the table.
  static int32_t teeth(const PlayerData& progress, int32_t world);

 private:
  int32_t m_iWorld;
};

#pragma once
// Tav_PowerUpManager: the hero's abilities and power-ups for the whole run.
//
// Two tables keyed by NameId, both filled once by registerPowerUps and never
// grown afterwards:
//   flags  plain switches: the abilities a level grants (hovering, wall
//          running, punching) and two spare switches nothing reads;
//   slots  power-ups that are enabled and disabled, some of them exclusive of
//          each other, with a use counter and a timer each (-1 uses and
//          FLT_MAX seconds mean no limit).
// The front end rewrites the ability flags at every level start; the hero asks
// them, level data switches them through Tav_EventPowerUp, and the power-up
// displays show and consume the slots. Only player index 0 has power-ups.
//
// Depends on the game manager's player record: the heart power-up sets the
// player's hit points when it is switched.

#include <array>
#include <cstdint>
#include <map>

#include "engine/core/NameId.h"
#include "engine/core/TemplateSingleton.h"

namespace ORV {

class Tav_EventPowerUp;

class Tav_PowerUpManager final : public TemplateSingleton<Tav_PowerUpManager> {
 public:
  // ---- ability flags --------------------------------------------------------------------
  /// Spare switch, set at engine and level start; nothing reads it.
  static constexpr NameId kFirst{0xf48d2059u};
  /// Wall running.
  static constexpr NameId kWallRun{0x4c673afeu};
  /// Spare switch, set at engine and level start; nothing reads it.
  static constexpr NameId kThird{0xf02301c2u};
  /// Hovering (the fly power-up); the front end also draws its in-game controls by it.
  static constexpr NameId kFly{0xbd699071u};
  /// Punching: the hero's attack input is taken only while it is on.
  static constexpr NameId kPunch{0x9a6f5797u};
  /// The flags the engine host switches on at the end of engine start, in this order.
  static constexpr std::array<NameId, 5> kEngineStartFlags{kFirst, kWallRun, kThird, kFly, kPunch};

  // ---- power-up slots -------------------------------------------------------------------
  /// The heart power-up: switching it sets the living player's hit points.
  static constexpr NameId kHeartPowerUp{0xf12684d8u};
  /// Two exclusive power-ups of 7 uses each.
  static constexpr NameId kExclusivePowerUpA{0x5dcba991u};
  static constexpr NameId kExclusivePowerUpB{0x32aeef3du};
  /// A power-up of 2 uses, not exclusive.
  static constexpr NameId kTwoUsePowerUp{0x09ef0c1fu};

  /// No use limit.
  static constexpr std::int32_t kUnlimitedUses = -1;
  /// No time limit (FLT_MAX).
  static constexpr float kNoTimeLimit = 3.4028235e38f;

  /// A power-up slot.
  struct Slot {
    std::int32_t enabled = 0;
    /// Enabling this slot switches off every other enabled exclusive slot.
    std::int32_t exclusive = 0;
    /// Uses left; kUnlimitedUses means unlimited.
    std::int32_t counter = kUnlimitedUses;
    /// The counter a switch (on or off) starts from.
    std::int32_t defaultCounter = kUnlimitedUses;
    /// Seconds left; kNoTimeLimit means no limit.
    float timer = kNoTimeLimit;
    float defaultTimer = kNoTimeLimit;
    /// 1 once registerPowerUps gave the slot its values.
    std::int32_t isSet = 0;
  };

  /// Both tables empty.
  Tav_PowerUpManager() = default;
  ~Tav_PowerUpManager() override = default;
  Tav_PowerUpManager(const Tav_PowerUpManager&) = delete;
  Tav_PowerUpManager& operator=(const Tav_PowerUpManager&) = delete;

  /// Fills both tables: the five flags at 0, the four slots disabled. Once:
  /// registering an id twice is a broken invariant and stops the program.
  void registerPowerUps();
  /// Sets every flag of kEngineStartFlags to 1, in that order (the end of engine start).
  void setEngineStartFlags();

  // ---- flags ------------------------------------------------------------------------------
  bool hasFlag(NameId id) const { return m_flags.contains(id); }
  /// The flag's value, 0 for an id that is not a flag.
  std::int32_t getFlag(NameId id) const;
  /// Stores value when id is a flag; other ids are ignored (the table never grows).
  void setFlag(NameId id, std::int32_t value);

  // ---- slots ------------------------------------------------------------------------------
  bool hasPowerUp(NameId id) const { return m_slots.contains(id); }
  /// Switches the slot on or off for player 0 (other players and ids: nothing).
  /// Its counter and timer start again; switching an exclusive slot on switches
  /// every other enabled exclusive slot off. The heart power-up also sets the
  /// living player's hit points: its maximum when on, 1 when off.
  void enablePowerUp(NameId id, std::int32_t playerIndex, std::int32_t enable);
  /// The slot's enabled value; 0 for another player or an id that is not a slot.
  std::int32_t isPowerUpEnabled(NameId id, std::int32_t playerIndex) const;
  /// The slot's uses left; -1 for another player or an id that is not a slot.
  std::int32_t getPowerUpCount(NameId id, std::int32_t playerIndex) const;
  /// Counts one use down (unlimited slots: nothing); the last use switches the
  /// slot off. A disabled slot counts down too.
  void consumePowerUp(NameId id, std::int32_t playerIndex);
  /// A power-up switch from level data: a flag takes the value (whatever the
  /// player index), a slot is enabled or disabled by it, another id does nothing.
  void applyPowerUp(NameId id, std::int32_t value, std::int32_t playerIndex);
  /// applyPowerUp with the event's power-up id and value.
  void onPowerUpEvent(const Tav_EventPowerUp& event, std::int32_t playerIndex);
  /// The slot of id, or null (a slot that was never set stops the program).
  const Slot* findSlot(NameId id) const;

  /// Counts the timers of the enabled slots down by dtSec; a timer reaching 0
  /// switches its slot off. Slots without a time limit never change.
  void update(float dtSec);

 private:
  Slot* findSlotForUpdate(NameId id);
  /// enabled 0, counter and timer back to their defaults; the heart power-up
  /// also puts the living player back to 1 hit point when switched off by another.
  static void switchOff(Slot& slot);
  /// The living player's hit points := its maximum (on) or 1 (off).
  static void setLivingPlayerHitPoints(bool on);

  std::map<NameId, std::int32_t> m_flags;
  std::map<NameId, Slot> m_slots;
};

}  // namespace ORV

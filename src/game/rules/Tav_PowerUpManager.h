#pragma once
// Tav_PowerUpManager: the hero's power-up flags by name id (fly, wall run,
// punch and two more), set per level by the front end and read by the hero.

#include <cstdint>
#include <map>

#include "engine/core/TemplateSingleton.h"

namespace ORV {

class Tav_PowerUpManager final : public TemplateSingleton<Tav_PowerUpManager> {
 public:
  static constexpr std::uint32_t kFirst = 0xf48d2059u;
  static constexpr std::uint32_t kWallRun = 0x4c673afeu;
  static constexpr std::uint32_t kThird = 0xf02301c2u;
  static constexpr std::uint32_t kFly = 0xbd699071u;
  static constexpr std::uint32_t kPunch = 0x9a6f5797u;

  Tav_PowerUpManager() = default;
  ~Tav_PowerUpManager() override = default;

  /// The five power-ups, each with value 0.
  void registerPowerUps();
  /// Only registered power-ups take a value; others are ignored.
  void setFlag(std::uint32_t id, std::uint32_t value);
  /// 0 for a power-up never registered.
  std::uint32_t getFlag(std::uint32_t id) const;
  bool isRegistered(std::uint32_t id) const { return m_flags.contains(id); }
  /// Power-up timers (none run yet).
  void update(float dt) {}

 private:
  std::map<std::uint32_t, std::uint32_t> m_flags;
};

}  // namespace ORV

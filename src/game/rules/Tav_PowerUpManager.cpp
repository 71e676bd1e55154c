#include "game/rules/Tav_PowerUpManager.h"

namespace ORV {

void Tav_PowerUpManager::registerPowerUps() {
  for (std::uint32_t id : {kFirst, kWallRun, kThird, kFly, kPunch}) m_flags[id] = 0;
}

void Tav_PowerUpManager::setFlag(std::uint32_t id, std::uint32_t value) {
  auto found = m_flags.find(id);
  if (found != m_flags.end()) found->second = value;
}

std::uint32_t Tav_PowerUpManager::getFlag(std::uint32_t id) const {
  auto found = m_flags.find(id);
  return found == m_flags.end() ? 0u : found->second;
}

}  // namespace ORV

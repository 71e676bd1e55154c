/*
 * Answers and switches one power-up through the shared power-up manager, which is fetched anew at
 * each call, so the display keeps no on/off state or count of its own. The id comes from the
 * template handed to init. The on/off pair tries that id as a flag first and then as a slot of the
 * player, while count and consumption know slots only. Without a manager the reads give 0 or -1
 * and the writes do nothing.
 */
#include "game/hero/Tav_PowerUpDisplay.h"

#include "engine/core/CSerializerObject.h"
#include "game/rules/Tav_PowerUpManager.h"

namespace ORV {

void Tav_PowerUpDisplay_Template::serializeFields(CSerializerObject& serializer, std::uint32_t /*flags*/) {
  serializer.serializeNameId("powerUpId", m_powerUpId);
}

void serializeFollowBySpeed(CSerializerObject& serializer, FollowBySpeed& follow) {
  serializer.serializeF32("velocitySmoothing", follow.smoothing);
  serializer.serializeF32("slowSpeed", follow.slowSpeed);
  serializer.serializeF32("fastSpeed", follow.fastSpeed);
  serializer.serializeF32("followFactorSlow", follow.factorAtSlow);
  serializer.serializeF32("followFactorFast", follow.factorAtFast);
}

void Tav_PowerUpDisplay::init(Actor* owner, std::int32_t playerIndex,
                              const Tav_PowerUpDisplay_Template* displayTemplate) {
  m_owner = owner;
  m_playerIndex = playerIndex;
  m_template = displayTemplate;
}

// Before init, or with a null template, this is a default NameId, which the callers pass to the
// manager like any other id.
NameId Tav_PowerUpDisplay::powerUpId() const {
  return m_template != nullptr ? m_template->m_powerUpId : NameId();
}

std::int32_t Tav_PowerUpDisplay::isPowerUpOn() const {
  const Tav_PowerUpManager* powerUps = Tav_PowerUpManager::instance();
  if (powerUps == nullptr) return 0;
  const NameId id = powerUpId();
  // An id known as both flag and slot counts as a flag, here and in setPowerUpOn, so both touch
  // the same state. Flags take no player index; slots do.
  if (powerUps->hasFlag(id)) return powerUps->getFlag(id);
  if (powerUps->hasPowerUp(id)) return powerUps->isPowerUpEnabled(id, m_playerIndex);
  return 0;
}

void Tav_PowerUpDisplay::setPowerUpOn(std::int32_t on) {
  Tav_PowerUpManager* powerUps = Tav_PowerUpManager::instance();
  if (powerUps == nullptr) return;
  const NameId id = powerUpId();
  if (powerUps->hasFlag(id)) {
    powerUps->setFlag(id, on);
  } else if (powerUps->hasPowerUp(id)) {
    powerUps->enablePowerUp(id, m_playerIndex, on);
  }
}

std::int32_t Tav_PowerUpDisplay::getPowerUpCount() const {
  const Tav_PowerUpManager* powerUps = Tav_PowerUpManager::instance();
  const NameId id = powerUpId();
  // -1 keeps "no such slot" apart from a slot with 0 uses left.
  if (powerUps == nullptr || !powerUps->hasPowerUp(id)) return -1;
  return powerUps->getPowerUpCount(id, m_playerIndex);
}

void Tav_PowerUpDisplay::consumePowerUp() {
  Tav_PowerUpManager* powerUps = Tav_PowerUpManager::instance();
  const NameId id = powerUpId();
  if (powerUps != nullptr && powerUps->hasPowerUp(id)) powerUps->consumePowerUp(id, m_playerIndex);
}

}  // namespace ORV

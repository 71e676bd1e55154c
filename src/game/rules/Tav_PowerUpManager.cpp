/*
 * Tracks the player's power-ups in two tables keyed by NameId: flags that hold a plain value, and
 * slots with an enabled state, a use counter and a timer. registerPowerUps has to fill both first,
 * because later calls change only ids already present. Power-up events go through applyPowerUp,
 * which picks the table that knows the id. A slot ends when it is disabled, used up, out of time
 * or displaced by another exclusive one, and its counter and timer then return to their defaults.
 */
#include "game/rules/Tav_PowerUpManager.h"

#include "framework/Assert.h"
#include "game/events/Tav_EventPowerUp.h"
#include "game/rules/Tav_GameManager.h"

namespace ORV {

namespace {

bool isTheOnlyPlayer(std::int32_t playerIndex) { return playerIndex == 0; }

}  // namespace

void Tav_PowerUpManager::registerPowerUps() {
  for (NameId id : {kFirst, kThird, kFly, kPunch, kWallRun}) {
    // emplace leaves an existing entry as it is and reports false, so a second registration trips
    // the assert without resetting the value.
    const bool fresh = m_flags.emplace(id, 0).second;
    VESK_ASSERT_TEXT(fresh, "a power-up flag registered twice");
  }
  struct Settings {
    NameId id;
    std::int32_t exclusive;
    std::int32_t uses;
  };
  const Settings slots[] = {
      {kHeartPowerUp, 0, kUnlimitedUses},
      {kExclusivePowerUpA, 1, 7},
      {kExclusivePowerUpB, 1, 7},
      {kTwoUsePowerUp, 0, 2},
  };
  for (const Settings& settings : slots) {
    Slot slot;
    slot.exclusive = settings.exclusive;
    // The default is stored beside the counter so that a slot can be refilled when it ends. The
    // timers are not set here and keep Slot's own initial values.
    slot.counter = slot.defaultCounter = settings.uses;
    slot.isSet = 1;
    const bool fresh = m_slots.emplace(settings.id, slot).second;
    VESK_ASSERT_TEXT(fresh, "a power-up slot registered twice");
  }
}

void Tav_PowerUpManager::setEngineStartFlags() {
  // Needs registerPowerUps to have run, since setFlag ignores an id that is not in the table.
  for (NameId id : kEngineStartFlags) setFlag(id, 1);
}

// ---- flags ----------------------------------------------------------------------------------

std::int32_t Tav_PowerUpManager::getFlag(NameId id) const {
  auto found = m_flags.find(id);
  return found == m_flags.end() ? 0 : found->second;
}

void Tav_PowerUpManager::setFlag(NameId id, std::int32_t value) {
  // Looked up with find, because operator[] would add an unknown id as a new flag.
  auto found = m_flags.find(id);
  if (found != m_flags.end()) found->second = value;
}

// ---- slots ----------------------------------------------------------------------------------

const Tav_PowerUpManager::Slot* Tav_PowerUpManager::findSlot(NameId id) const {
  auto found = m_slots.find(id);
  if (found == m_slots.end()) return nullptr;
  VESK_ASSERT_TEXT(found->second.isSet != 0, "a power-up slot read before it was registered");
  return &found->second;
}

Tav_PowerUpManager::Slot* Tav_PowerUpManager::findSlotForUpdate(NameId id) {
  // The cast only removes the const that findSlot adds; this method is not const, so the slot may
  // be changed.
  return const_cast<Slot*>(findSlot(id));
}

void Tav_PowerUpManager::setLivingPlayerHitPoints(bool on) {
  Tav_GameManager* game = Tav_GameManager::instance();
  if (game == nullptr) return;
  Tav_Player& player = game->getPlayer();
  // Writing hit points to a dead player would bring him back without a revival event.
  if (player.isDead()) return;
  // written directly: the heart power-up tells nobody
  player.m_hitPoints = on ? std::int32_t(player.m_maxHitPoints) : 1;
}

void Tav_PowerUpManager::switchOff(Slot& slot) {
  slot.enabled = 0;
  slot.counter = slot.defaultCounter;
  slot.timer = slot.defaultTimer;
}

void Tav_PowerUpManager::enablePowerUp(NameId id, std::int32_t playerIndex, std::int32_t enable) {
  if (!isTheOnlyPlayer(playerIndex)) return;
  Slot* slot = findSlotForUpdate(id);
  if (slot == nullptr) return;
  slot->enabled = enable;
  // Refilled on switching on as well as off: enabling a slot again with 3 of 7 uses left gives 7.
  slot->counter = slot->defaultCounter;
  slot->timer = slot->defaultTimer;
  if (id == kHeartPowerUp) setLivingPlayerHitPoints(enable != 0);
  // Only switching on an exclusive slot displaces others. kExclusivePowerUpA turns off
  // kExclusivePowerUpB but leaves kTwoUsePowerUp running.
  if (enable == 0 || slot->exclusive == 0) return;
  for (auto& [otherId, other] : m_slots) {
    if (otherId == id || other.exclusive == 0 || other.enabled == 0) continue;
    switchOff(other);
    if (otherId == kHeartPowerUp) setLivingPlayerHitPoints(false);
  }
}

std::int32_t Tav_PowerUpManager::isPowerUpEnabled(NameId id, std::int32_t playerIndex) const {
  const Slot* slot = isTheOnlyPlayer(playerIndex) ? findSlot(id) : nullptr;
  return slot != nullptr ? slot->enabled : 0;
}

std::int32_t Tav_PowerUpManager::getPowerUpCount(NameId id, std::int32_t playerIndex) const {
  const Slot* slot = isTheOnlyPlayer(playerIndex) ? findSlot(id) : nullptr;
  // An unknown id or another player index reads as unlimited, so the count alone does not show
  // that a power-up is on.
  return slot != nullptr ? slot->counter : kUnlimitedUses;
}

void Tav_PowerUpManager::consumePowerUp(NameId id, std::int32_t playerIndex) {
  if (!isTheOnlyPlayer(playerIndex)) return;
  Slot* slot = findSlotForUpdate(id);
  if (slot == nullptr || slot->counter == kUnlimitedUses) return;
  slot->counter -= 1;
  // With 2 uses the first call leaves 1; the second reaches 0, which switches the slot off and
  // puts the counter back to 2.
  if (slot->counter == 0) switchOff(*slot);
}

void Tav_PowerUpManager::applyPowerUp(NameId id, std::int32_t value, std::int32_t playerIndex) {
  // The flags are asked first, so an id in both tables would change only its flag. For a slot, the
  // value serves as the enabled state.
  if (hasFlag(id)) {
    setFlag(id, value);
  } else if (hasPowerUp(id)) {
    enablePowerUp(id, playerIndex, value);
  }
}

void Tav_PowerUpManager::onPowerUpEvent(const Tav_EventPowerUp& event, std::int32_t playerIndex) {
  applyPowerUp(event.m_powerUpId, event.m_value, playerIndex);
}

void Tav_PowerUpManager::update(float dtSec) {
  for (auto& [id, slot] : m_slots) {
    // The no-limit marker is tested before subtracting, which would otherwise turn it into an
    // ordinary time that runs out.
    if (slot.enabled == 0 || slot.timer == kNoTimeLimit) continue;
    slot.timer -= dtSec;
    // With 0.5 s left and a step of 0.6 s the timer reaches -0.1 and the slot ends. The overshoot
    // is dropped, as the timer goes back to its default.
    if (slot.timer <= 0.0f) switchOff(slot);
  }
}

}  // namespace ORV

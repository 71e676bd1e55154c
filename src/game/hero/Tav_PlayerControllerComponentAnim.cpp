// The hero controller's answers to his animated, sound and FX-bank components:
// he writes the 35 animation inputs that are his (they read every part), then
// the current state writes its own; his animation inputs part keeps the table.

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/fx/FxBankComponent.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/sound/SoundComponent.h"
#include "game/events/Tav_HeroQueryEvents.h"
#include "game/hero/Tav_HeroAirMoves.h"
#include "game/hero/Tav_HeroAnimInputs.h"
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroCombat.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroHang.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroLife.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroRegions.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"

namespace ORV {

namespace {

// Feeds the values that his animation, sound and FX components pick from. updateAnimInput fills
// the numbered slots in one pass and lets the current state write after it only when that pass
// ran. The sound and FX updates take another path: they hand the component's own input array and
// the attack level to one shared speed writer, then call the state unless he is paused. The slot
// numbers here must agree with the table that m_animInputs resolves once the resources are ready.
constexpr float kDegreesPerRadian = 57.295776f;

// A mask of several bits gives 1 as soon as one of them is set.
float bit(std::uint16_t flags, std::uint16_t mask) { return (flags & mask) != 0 ? 1.0f : 0.0f; }

}  // namespace

void Tav_PlayerControllerComponent::onPostResourcesReady() {
  Tav_BasicPlayerControllerComponent::onPostResourcesReady();
  m_animInputs.resolve();
}

void Tav_PlayerControllerComponent::updateAnimInput() {
  if (m_currentState == nullptr) return;
  if (writeAnimInputs()) m_currentState->updateAnimInput();
}

// False means that nothing was written, and updateAnimInput then leaves out the state's inputs
// too.
bool Tav_PlayerControllerComponent::writeAnimInputs() {
  if (animated() == nullptr || m_animInputs.getAnimInputCount() == 0 || m_actor == nullptr) return false;
  // a turn his animation marked flips him before the inputs are read
  m_ground.applyUTurnRequests();
  const bool flipped = m_actor->isFlipped();
  const float angle = m_actor->getAngle();
  // The unit vector along his angle, reversed below when he is flipped, so that slot 1 is positive
  // when he moves the way he faces: at angle 0, flipped, a speed of (-3, 0) gives 3.
  Vector2 facing(std::cos(angle), std::sin(angle));
  float edge = edgeAngle();
  if (flipped) {
    edge = -edge;
    facing = facing * -1.0f;
  }
  Vector2 speed;
  Vector2 lastMove;
  // Without physics he counts as airborne, with no speed and no last move.
  bool airborne = true;
  if (physics() != nullptr) {
    speed = physics()->getSpeed();
    lastMove = physics()->getLastMove();
    airborne = !physics()->isStuck();
  }
  // Slot 2 is the speed against gravity: with gravity (0, -1) and speed (0, 5) it is 5, and
  // falling makes it negative.
  const auto set = [this](std::uint32_t input, float value) { m_animInputs.write(input, value); };
  set(0, speed.length());
  set(1, speed.dot(facing));
  set(2, -speed.dot(m_gravity.getDir()));
  set(3, flipped ? -lastMove.x : lastMove.x);
  set(4, lastMove.y);
  set(5, m_inputRoad.getMoveInput().length());
  set(6, m_inputRoad.getMoveInput().x);
  set(7, m_inputRoad.getMoveInput().y);
  set(8, static_cast<float>(m_modes.get()));
  set(9, static_cast<float>(m_modes.getPrevious()));
  set(10, airborne && m_currentState != &stateHitPrepare() ? 1.0f : 0.0f);
  set(11, static_cast<float>(m_combat.getAttackLevel()));
  set(12, static_cast<float>(stateHitReceive().getLevel()));
  set(13, static_cast<float>(m_hang.getHangStance()));
  set(14, static_cast<float>(m_animInputs.getPoseHoldState()));
  set(15, m_regions.isInSpecialRegion() ? 1.0f : 0.0f);
  set(16, (flipped ? -angle : angle) * kDegreesPerRadian);
  set(17, static_cast<float>(m_ground.getUTurnKind()));
  set(18, m_ground.getGroundSpeedFactor());
  set(19, static_cast<float>(attackKindNumber(m_combat.getAttackKind())));
  set(20, static_cast<float>(m_combat.receivedHit().hitType));
  set(21, bit(m_body.getFlags(), kFlagPedestal));
  set(22, static_cast<float>(m_hang.getCoopHangState()));
  // The partner fills the event in during onEvent, so the answer can be read right after it.
  // Without a partner slots 23 and 24 are not written in this pass.
  if (Actor* partner =
          isSet(m_hang.getCoopPartner()) ? Actor::fromHandle(m_hang.getCoopPartner()) : nullptr) {
    Tav_EventQueryStanceInfo stance;
    stance.setSender(m_actor->getHandle());
    partner->onEvent(&stance);
    set(23, static_cast<float>(stance.m_moveMode));
    set(24, static_cast<float>(stance.m_stance));
  }
  set(25, bit(m_body.getFlags(), kFlagSprint));
  set(26, m_animInputs.getIdleTime());
  set(27, edge * kDegreesPerRadian);
  set(28, bit(m_body.getFlags(), kFlagAnimVariant));
  set(29, static_cast<float>(m_life.getDeathCause()));
  set(30, m_combat.getAttackAimAngle());
  set(31, m_animInputs.getSlopeRunTime());
  set(32, bit(m_body.getFlags(), kFlagPowerRun));
  set(33, bit(m_body.getFlags(), kFlagCompact));
  set(34, m_air.isFallLanding() ? 1.0f : 0.0f);
  return true;
}

// The speed inputs are written even while he is paused; only the state's own are held back.
void Tav_PlayerControllerComponent::updateSoundInput() {
  if (auto* component = dynamic_cast<SoundComponent*>(sound()))
    m_animInputs.writeSpeedInputs(component->getInputs(), m_combat.getAttackLevel());
  if (m_currentState != nullptr && !isPaused()) m_currentState->updateSoundInput();
}

// The same path as for the sound, with the FX bank's values; a missing bank skips only the shared
// writer.
void Tav_PlayerControllerComponent::updateFxInputCriteria() {
  if (auto* bank = dynamic_cast<FxBankComponent*>(fxBank()))
    m_animInputs.writeSpeedInputs(bank->getInputValues(), m_combat.getAttackLevel());
  if (m_currentState != nullptr && !isPaused()) m_currentState->updateFxInput();
}

}  // namespace ORV

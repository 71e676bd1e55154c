// The hero's animation inputs: the 59 inputs of his animation tree, resolved
// once his resources are ready, and the 35 his controller writes every frame
// (the others are the states'); the four his sound component and his FX bank
// read; and the idle, pose-hold and slope-run clocks they show.

#include "game/hero/Tav_HeroAnimInputs.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/physics/CharacterPhysics.h"
#include "game/events/Tav_HeroQueryEvents.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/hero/Tav_PlayerControllerComponent.h"

namespace ORV {

namespace {

using Hero = Tav_PlayerControllerComponent;
constexpr std::int32_t kDirNone = Hero::kDirNone;
constexpr std::uint16_t kFlagAnimVariant = Hero::kFlagAnimVariant;
constexpr std::uint16_t kFlagCompact = Hero::kFlagCompact;
constexpr std::uint16_t kFlagPedestal = Hero::kFlagPedestal;
constexpr std::uint16_t kFlagPowerRun = Hero::kFlagPowerRun;
constexpr std::uint16_t kFlagSprint = Hero::kFlagSprint;
constexpr std::int32_t kPoseHoldNone = Hero::kPoseHoldNone;
constexpr std::int32_t kPoseHoldTimed = Hero::kPoseHoldTimed;
constexpr std::int32_t kPoseHoldSpecialRegion = Hero::kPoseHoldSpecialRegion;

float decrease(float timer, float dt) { return std::max(0.0f, timer - dt); }

constexpr float kDegreesPerRadian = 57.295776f;

/// Writes value into input index when it was found, as the input's type wants it.
void setInput(AnimInputVector& inputs, std::uint32_t index, float value) {
  if (index >= inputs.size()) return;
  AnimInput& input = inputs[index];
  if (input.m_type == kAnimInputU32) {
    input.setU32(value <= 0.0f ? 0u : static_cast<std::uint32_t>(value));
  } else {
    input.setFloat(value);
  }
}

float bit(std::uint16_t flags, std::uint16_t mask) { return (flags & mask) != 0 ? 1.0f : 0.0f; }

}  // namespace

const std::array<NameId, Tav_HeroAnimInputs::kAnimInputCount> Tav_HeroAnimInputs::kAnimInputIds = {
    NameId(0xfb6e8b46u), NameId(0xee31b1bau), NameId(0x1b7d047du), NameId(0x4520f3c6u), NameId(0x612fe6eau),
    NameId(0x97ad6452u), NameId(0x39850699u), NameId(0x38b18ef7u), NameId(0x787df56bu), NameId(0x4ebf89e1u),
    NameId(0x5a8910bau), NameId(0xb571e94au), NameId(0xccc9f456u), NameId(0xcde6789bu), NameId(0x6ef72fedu),
    NameId(0xbb5f174du), NameId(0x9966ad24u), NameId(0xc2fa619du), NameId(0xbfba721du), NameId(0x756bde6au),
    NameId(0x1d3d5dbdu), NameId(0xda4ebfd2u), NameId(0xe30b9712u), NameId(0x38de73e7u), NameId(0x9a205609u),
    NameId(0xfde30f14u), NameId(0xcbf5d578u), NameId(0x6a50eb6eu), NameId(0x79327a0fu), NameId(0x7a0fa196u),
    NameId(0x9995dbe4u), NameId(0x8f2e7ac5u), NameId(0x294f0f98u), NameId(0xae6d4fc5u), NameId(0x28682d84u),
    NameId(0x922f155du), NameId(0xa6c35113u), NameId(0xe31e9c0eu), NameId(0x34118c8au), NameId(0xe831ce61u),
    NameId(0xf95f263au), NameId(0xfab4a38cu), NameId(0x37d17c09u), NameId(0x6f6b4d2au), NameId(0x2ae680fbu),
    NameId(0xa67f492cu), NameId(0x51c9a9c9u), NameId(0x5137be63u), NameId(0x21095c00u), NameId(0xbd676259u),
    NameId(0x50b0f08cu), NameId(0x659298a0u), NameId(0xc64f1cf6u), NameId(0x13763c51u), NameId(0xbbb38dcfu),
    NameId(0x1130dc74u), NameId(0xb8338638u), NameId(0x220411f6u), NameId(0xe5cc1f53u),
};

void Tav_HeroAnimInputs::resolve() {
  AnimatedComponent* animated = m_hero.animated();
  if (m_animInputCount != 0 || animated == nullptr) return;
  for (std::uint32_t i = 0; i < kAnimInputCount; ++i) {
    // an input the tree does not declare resolves to an index past the end, never written
    m_animInputIndex[i] = static_cast<std::uint32_t>(animated->findInputIndex(kAnimInputIds[i]));
  }
  m_animInputCount = kAnimInputCount;
}

void Tav_HeroAnimInputs::write(std::uint32_t input, float value) {
  if (m_hero.animated() == nullptr || m_animInputCount == 0 || input >= kAnimInputCount) return;
  setInput(m_hero.animated()->getInputs(), m_animInputIndex[input], value);
}

bool Tav_HeroAnimInputs::update() {
  if (m_hero.animated() == nullptr || m_animInputCount == 0 || m_hero.getActor() == nullptr) return false;
  // a turn his animation marked flips him before the inputs are read
  m_hero.ground().applyUTurnRequests();
  const bool flipped = m_hero.getActor()->isFlipped();
  const float angle = m_hero.getActor()->getAngle();
  Vector2 facing(std::cos(angle), std::sin(angle));
  float edge = m_hero.edgeAngle();
  if (flipped) {
    edge = -edge;
    facing = facing * -1.0f;
  }
  Vector2 speed;
  Vector2 lastMove;
  bool airborne = true;
  if (m_hero.physics() != nullptr) {
    speed = m_hero.physics()->getSpeed();
    lastMove = m_hero.physics()->getLastMove();
    airborne = !m_hero.physics()->isStuck();
  }
  const auto set = [&](std::uint32_t input, float value) { write(input, value); };
  set(0, speed.length());
  set(1, speed.dot(facing));
  set(2, -speed.dot(m_hero.gravity().getDir()));
  set(3, flipped ? -lastMove.x : lastMove.x);
  set(4, lastMove.y);
  set(5, m_hero.input().getMoveInput().length());
  set(6, m_hero.input().getMoveInput().x);
  set(7, m_hero.input().getMoveInput().y);
  set(8, static_cast<float>(m_hero.modes().get()));
  set(9, static_cast<float>(m_hero.modes().getPrevious()));
  set(10, airborne && m_hero.getCurrentState() != &m_hero.stateHitPrepare() ? 1.0f : 0.0f);
  set(11, static_cast<float>(m_hero.combat().getAttackLevel()));
  set(12, static_cast<float>(m_hero.stateHitReceive().getLevel()));
  set(13, static_cast<float>(m_hero.hang().getHangStance()));
  set(14, static_cast<float>(m_poseHoldState));
  set(15, m_hero.regions().isInSpecialRegion() ? 1.0f : 0.0f);
  set(16, (flipped ? -angle : angle) * kDegreesPerRadian);
  set(17, static_cast<float>(m_hero.ground().getUTurnKind()));
  set(18, m_hero.ground().getGroundSpeedFactor());
  set(19, static_cast<float>(attackKindNumber(m_hero.combat().getAttackKind())));
  set(20, static_cast<float>(m_hero.combat().receivedHit().hitType));
  set(21, bit(m_hero.body().getFlags(), kFlagPedestal));
  set(22, static_cast<float>(m_hero.hang().getCoopHangState()));
  if (Actor* partner = Hero::isSet(m_hero.hang().getCoopPartner())
                           ? Actor::fromHandle(m_hero.hang().getCoopPartner())
                           : nullptr) {
    Tav_EventQueryStanceInfo stance;
    stance.setSender(m_hero.getActor()->getHandle());
    partner->onEvent(&stance);
    set(23, static_cast<float>(stance.m_moveMode));
    set(24, static_cast<float>(stance.m_stance));
  }
  set(25, bit(m_hero.body().getFlags(), kFlagSprint));
  set(26, m_idleTime);
  set(27, edge * kDegreesPerRadian);
  set(28, bit(m_hero.body().getFlags(), kFlagAnimVariant));
  set(29, static_cast<float>(m_hero.life().getDeathCause()));
  set(30, m_hero.combat().getAttackAimAngle());
  set(31, m_slopeRunTime);
  set(32, bit(m_hero.body().getFlags(), kFlagPowerRun));
  set(33, bit(m_hero.body().getFlags(), kFlagCompact));
  set(34, m_hero.air().isFallLanding() ? 1.0f : 0.0f);
  return true;
}

// ---- sound and FX-bank inputs -----------------------------------------------------

namespace {

/// The four inputs the sound component and the FX bank read, by name.
constexpr NameId kSpeedInput{0xfb6e8b46u};
constexpr NameId kFacingSpeedInput{0xee31b1bau};
constexpr NameId kRiseSpeedInput{0x1b7d047du};
constexpr NameId kAttackLevelInput{0xb571e94au};

void setNamed(AnimInputVector& inputs, NameId name, float value) {
  const std::int32_t index = findAnimInput(inputs, name);
  if (index >= 0) setInput(inputs, static_cast<std::uint32_t>(index), value);
}

}  // namespace

void Tav_HeroAnimInputs::writeSpeedInputs(AnimInputVector& inputs) const {
  if (inputs.empty() || m_hero.getActor() == nullptr) return;
  const float angle = m_hero.getActor()->getAngle();
  Vector2 facing(std::cos(angle), std::sin(angle));
  if (m_hero.getActor()->isFlipped()) facing = facing * -1.0f;
  const Vector2 speed = m_hero.physics() != nullptr ? m_hero.physics()->getSpeed() : Vector2();
  setNamed(inputs, kSpeedInput, speed.length());
  setNamed(inputs, kFacingSpeedInput, speed.dot(facing));
  setNamed(inputs, kRiseSpeedInput, -speed.dot(m_hero.gravity().getDir()));
  setNamed(inputs, kAttackLevelInput, static_cast<float>(m_hero.combat().getAttackLevel()));
}

// ---- the clocks the inputs show -------------------------------------------------------

void Tav_HeroAnimInputs::setPoseHoldState(std::int32_t state) {
  m_poseHoldState = state;
  if (state == kPoseHoldTimed) m_poseHoldTime = m_hero.heroTemplate()->m_poseHoldTime;
}

void Tav_HeroAnimInputs::updatePoseHold(float dt) {
  switch (m_poseHoldState) {
    case kPoseHoldNone:
      if (m_hero.regions().isInSpecialRegion()) m_poseHoldState = kPoseHoldSpecialRegion;
      break;
    case kPoseHoldTimed:
      m_poseHoldTime = decrease(m_poseHoldTime, dt);
      if (m_poseHoldTime == 0.0f) {
        // held still for the whole time: the idle animations may start at once
        if (m_hero.input().isIdle(m_hero.impulses().getImpulseLockTime() > 0.0f)) m_idleTime = 100.0f;
        m_poseHoldState = kPoseHoldNone;
      } else if (!m_hero.input().isIdle(m_hero.impulses().getImpulseLockTime() > 0.0f)) {
        m_poseHoldState = kPoseHoldNone;
      }
      break;
    default:
      if (!m_hero.regions().isInSpecialRegion()) m_poseHoldState = kPoseHoldNone;
      break;
  }
}

void Tav_HeroAnimInputs::updateIdleTime(float dt) {
  const bool attackFree =
      m_hero.input().getAttackBufferTime() == 0.0f || m_hero.impulses().getImpulseLockTime() > 0.0f;
  const bool still = m_hero.physics() == nullptr ||
                     (m_hero.physics()->getLastMove().x == 0.0f && m_hero.physics()->getLastMove().y == 0.0f);
  if (attackFree && m_hero.input().getJumpBufferTime() == 0.0f && !m_hero.ground().isSprinting() &&
      m_hero.input().getBlock().stickX == 0.0f && m_hero.input().getBlock().stickY == 0.0f && still) {
    m_idleTime += dt;
  } else {
    m_idleTime = 0.0f;
  }
}

void Tav_HeroAnimInputs::updateSlopeRunTime(float dt) {
  if (m_hero.input().getDirection() == kDirNone || m_hero.getCurrentState() != &m_hero.stateIdle() ||
      m_hero.physics() == nullptr) {
    m_slopeRunTime = 0.0f;
    return;
  }
  const Tav_PlayerControllerComponent_Template* data = m_hero.heroTemplate();
  const float s = std::fabs(m_hero.edgeAngle());
  float v = s;
  float lo = data->m_slopeRunLowSlope;
  float hi = data->m_slopeRunHighSlope;
  float lowRate = data->m_slopeRunRateLow;
  if (s <= data->m_slopeRunFlatAngle) {
    v = m_hero.ground().getGroundSpeedFactor();
    lo = data->m_slopeRunLowFlat;
    hi = data->m_slopeRunHighFlat;
    lowRate = data->m_slopeRunRateHigh;
  }
  float rate = 0.0f;
  const float half = (hi - lo) / 2.0f;
  if (v <= lo) {
    rate = lowRate;
  } else if (v >= hi) {
    rate = data->m_slopeRunRateHigh;
  } else {
    rate = data->m_slopeRunRateLow +
           std::fabs(v - (lo + half)) / half * (data->m_slopeRunRateHigh - data->m_slopeRunRateLow);
  }
  m_slopeRunTime += rate * dt;
}

}  // namespace ORV

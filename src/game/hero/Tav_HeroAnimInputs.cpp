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
#include "game/hero/Tav_HeroBody.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroNumbers.h"
#include "game/hero/Tav_HeroRegions.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_HeroStep.h"
#include "game/hero/Tav_PlayerControllerComponent_Template.h"

namespace ORV {

namespace {

using Hero = Tav_HeroNumbers;
constexpr std::int32_t kDirNone = Hero::kDirNone;
constexpr std::int32_t kPoseHoldNone = Hero::kPoseHoldNone;
constexpr std::int32_t kPoseHoldTimed = Hero::kPoseHoldTimed;
constexpr std::int32_t kPoseHoldSpecialRegion = Hero::kPoseHoldSpecialRegion;

float decrease(float timer, float dt) { return std::max(0.0f, timer - dt); }

/// Writes value into input index when it was found, as the input's type wants it.
void setInput(AnimInputVector& inputs, std::uint32_t index, float value) {
  // The index is unsigned, so this one test also drops an input that was not found, whose stored
  // index lies past the end of the list.
  if (index < inputs.size()) inputs[index].setValue(value);
}

}  // namespace

// An entry's place here is the input number that write() takes, so reordering the table would send
// values to the wrong inputs. Places 0, 1, 2 and 11 hold the same ids as the four named inputs of
// the sound component and FX bank further down.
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
  AnimatedComponent* animated = m_rig.animated();
  // A count that is not 0 marks the table as resolved. Without an animated component the count
  // stays 0, so a later call tries again.
  if (m_animInputCount != 0 || animated == nullptr) return;
  for (std::uint32_t i = 0; i < kAnimInputCount; ++i) {
    // an input the tree does not declare resolves to an index past the end, never written
    m_animInputIndex[i] = static_cast<std::uint32_t>(animated->findInputIndex(kAnimInputIds[i]));
  }
  m_animInputCount = kAnimInputCount;
}

// Takes the place in the table and turns it into the tree's own index through m_animInputIndex.
// The count test keeps the zeros that fill that array before resolve() from being read as real
// indices.
void Tav_HeroAnimInputs::write(std::uint32_t input, float value) {
  if (m_rig.animated() == nullptr || m_animInputCount == 0 || input >= kAnimInputCount) return;
  setInput(m_rig.animated()->getInputs(), m_animInputIndex[input], value);
}

// ---- sound and FX-bank inputs -----------------------------------------------------

namespace {

/// The four inputs the sound component and the FX bank read, by name.
constexpr NameId kSpeedInput{0xfb6e8b46u};
constexpr NameId kFacingSpeedInput{0xee31b1bau};
constexpr NameId kRiseSpeedInput{0x1b7d047du};
constexpr NameId kAttackLevelInput{0xb571e94au};

// Searches by name on each call: the lists passed in belong to other components, so the indices
// resolved for the animation tree do not apply to them.
void setNamed(AnimInputVector& inputs, NameId name, float value) {
  const std::int32_t index = findAnimInput(inputs, name);
  if (index >= 0) setInput(inputs, static_cast<std::uint32_t>(index), value);
}

}  // namespace

void Tav_HeroAnimInputs::writeSpeedInputs(AnimInputVector& inputs, std::uint32_t attackLevel) const {
  if (inputs.empty() || m_rig.actor() == nullptr) return;
  const float angle = m_rig.actor()->getAngle();
  // The facing is the actor's angle as a direction, turned round when he is flipped. At angle 0
  // and flipped it is (-1, 0), so a speed of (-3, 0) gives a speed along his facing of 3: running
  // forwards is positive on both sides.
  Vector2 facing(std::cos(angle), std::sin(angle));
  if (m_rig.actor()->isFlipped()) facing = facing * -1.0f;
  const Vector2 speed = m_rig.physics() != nullptr ? m_rig.physics()->getSpeed() : Vector2();
  setNamed(inputs, kSpeedInput, speed.length());
  setNamed(inputs, kFacingSpeedInput, speed.dot(facing));
  // The sign is turned so that rising is positive: with gravity along (0, -1), a speed of (0, 5)
  // has a dot product of -5 and is written as 5.
  setNamed(inputs, kRiseSpeedInput, -speed.dot(m_gravity.getDir()));
  setNamed(inputs, kAttackLevelInput, static_cast<float>(attackLevel));
}

// ---- the clocks the inputs show -------------------------------------------------------

void Tav_HeroAnimInputs::setPoseHoldState(std::int32_t state) {
  m_poseHoldState = state;
  // Asking for the timed hold again while it runs starts its whole time anew; the other states
  // leave the remaining time alone.
  if (state == kPoseHoldTimed) m_poseHoldTime = m_rig.tuning().m_poseHoldTime;
}

// A timed hold does not look at the special region. When it ends inside one, the state is none for
// one update and the next update takes up the region's hold.
void Tav_HeroAnimInputs::updatePoseHold(const Tav_HeroStep& step, bool impulseLocked) {
  const float dt = step.dt;
  switch (m_poseHoldState) {
    case kPoseHoldNone:
      if (m_regions.isInSpecialRegion()) m_poseHoldState = kPoseHoldSpecialRegion;
      break;
    case kPoseHoldTimed:
      m_poseHoldTime = decrease(m_poseHoldTime, dt);
      if (m_poseHoldTime == 0.0f) {
        // held still for the whole time: the idle animations may start at once
        if (step.input.isIdle(impulseLocked)) m_idleTime = 100.0f;
        m_poseHoldState = kPoseHoldNone;
      } else if (!step.input.isIdle(impulseLocked)) {
        m_poseHoldState = kPoseHoldNone;
      }
      break;
    default:
      if (!m_regions.isInSpecialRegion()) m_poseHoldState = kPoseHoldNone;
      break;
  }
}

void Tav_HeroAnimInputs::updateIdleTime(const Tav_HeroStep& step, bool impulseLocked) {
  const Tav_HeroInputRoad& input = step.input;
  // An attack press buffered during the impulse lock does not count as activity, so it does not
  // break the idle time.
  const bool attackFree = input.getAttackBufferTime() == 0.0f || impulseLocked;
  // With no motion record he counts as still. Otherwise the last move must be exactly zero on both
  // axes.
  const bool still = step.motion == nullptr ||
                     (step.motion->getLastMove().x == 0.0f && step.motion->getLastMove().y == 0.0f);
  if (attackFree && input.getJumpBufferTime() == 0.0f && !m_body.hasFlag(Hero::kFlagSprint) &&
      input.getBlock().stickX == 0.0f && input.getBlock().stickY == 0.0f && still) {
    m_idleTime += step.dt;
  } else {
    m_idleTime = 0.0f;
  }
}

// The clock is set back to 0 as soon as he has no direction, is not in the Idle state or has no
// motion record, so each run begins at 0.
void Tav_HeroAnimInputs::updateSlopeRunTime(const Tav_HeroStep& step, float groundSpeedFactor) {
  if (step.input.getDirection() == kDirNone || !m_rig.inState(Tav_HeroStateId::Idle) ||
      step.motion == nullptr) {
    m_slopeRunTime = 0.0f;
    return;
  }
  const Tav_PlayerControllerComponent_Template* data = &m_rig.tuning();
  const float s = std::fabs(m_rig.edgeAngle());
  float v = s;
  float lo = data->m_slopeRunLowSlope;
  float hi = data->m_slopeRunHighSlope;
  float lowRate = data->m_slopeRunRateLow;
  // Up to the flat angle the slope says too little, so the ground speed factor is measured
  // instead, against its own pair of limits. There the lower end gets the high rate as well.
  if (s <= data->m_slopeRunFlatAngle) {
    v = groundSpeedFactor;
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
    // Here v lies strictly between lo and hi, so half is above 0 and the division holds. The rate
    // is lowest in the middle and grows towards both limits: with limits 0 and 1, v = 0.75 is 0.25
    // from the middle, and 0.25 / 0.5 puts it halfway between the low and high rates.
    rate = data->m_slopeRunRateLow +
           std::fabs(v - (lo + half)) / half * (data->m_slopeRunRateHigh - data->m_slopeRunRateLow);
  }
  m_slopeRunTime += rate * step.dt;
}

}  // namespace ORV

// The hero's movement modes and what a change of mode brings with it.

#include "game/hero/Tav_HeroModes.h"

#include "engine/fx/FXControllerComponent.h"
#include "engine/physics/CharacterPhysics.h"
#include "game/hero/Tav_PlayerControllerComponent.h"

namespace ORV {

using Hero = Tav_PlayerControllerComponent;

void Tav_HeroModes::change(std::int32_t mode) {
  if (mode == m_mode) return;
  const std::int32_t previous = m_mode;
  m_previous = previous;
  m_mode = mode;
  m_timeInMode = 0.0f;
  CharacterPhysics* physics = m_hero.physics();
  const Tav_PlayerControllerComponent_Template* data = m_hero.heroTemplate();
  // hover: a light, braked fall while it lasts
  if (mode == Hero::kModeHover) {
    m_hero.effects().startHoverLoop();
    if (physics != nullptr) {
      physics->setAirFrictionScale(data->m_hoverAirFriction);
      physics->setGravityMultiplier(0.0f);
    }
  } else if (previous == Hero::kModeHover) {
    m_hero.effects().stopHoverLoop();
    if (physics != nullptr) {
      physics->setAirFrictionScale(0.0f);
      physics->setGravityMultiplier(1.0f);
    }
  }
  // shape bits
  Tav_HeroBody& body = m_hero.body();
  if (mode != Hero::kModeNormal)
    body.setFlags(static_cast<std::uint16_t>(body.getFlags() & ~(Hero::kFlagCompact | Hero::kFlagSlide)));
  if (mode == Hero::kModeNormal && m_hero.isOnEdge()) m_hero.gravity().clearMode(Tav_HeroGravity::kJump);
  if (mode != Hero::kModeNormal && mode != Hero::kModeSwim) m_hero.ground().setSprinting(false);
  // water
  if (previous == Hero::kModeSwim) {
    if (physics != nullptr) {
      physics->setAirFrictionScale(0.0f);
      physics->setGroundProbe(true);
      physics->setInWater(false);
      physics->setWallRun(data->m_wallStickSetting != 0);
    }
    m_hero.gravity().clearMode(Tav_HeroGravity::kSwim);
    if (physics != nullptr) physics->setGravityMultiplier(1.0f);
    m_hero.swimming().setSwimRegion(ObjectHandle(0u));
    if (!m_hero.isDeadOrDisabled()) {
      if (FXControllerComponent* fx = m_hero.effects().fxController())
        fx->playFxDefault(Tav_HeroSwimming::kSwimExitFx);
    }
  }
  if (mode == Hero::kModeSwim) {
    // every water starts without a boost
    m_hero.swimming().setSwimBoost(0.0f);
    if (physics != nullptr) {
      physics->setGroundProbe(false);
      physics->setInWater(true);
      physics->setWallRun(false);
      physics->unstickFromEdge(false);
    }
    m_hero.gravity().setMode(Tav_HeroGravity::kSwim, 0.0f);
  }
  if (mode == Hero::kModeWallRun && physics != nullptr) physics->resetMotionHistory();
  if (previous == Hero::kModeHanging) m_hero.hang().releaseHang();
  if (previous == Hero::kModeRope) m_hero.hang().releaseRope();
}

void Tav_HeroModes::force(std::int32_t mode) {
  change(mode);
  m_previous = m_mode;
  m_hero.effects().stopHoverLoop();
}

}  // namespace ORV

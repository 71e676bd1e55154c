// The hero's movement modes.

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/camera/CameraControllerManager.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/GameMaterial.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "engine/physics/RegionsManager.h"
#include "engine/physics/StickToPolylinePhysComponent.h"
#include "game/events/Tav_GeyserQueryEvents.h"
#include "game/hero/Tav_HeroStates.h"
#include "game/rules/Tav_GameMaterial_Template.h"

namespace ORV {

// ---- modes -------------------------------------------------------------------------

void Tav_PlayerControllerComponent::setMovementMode(std::int32_t mode) { changeMode(mode); }

// The mode fields are written first, so the helpers called below already see the new mode.
// Clean-up is chosen by the previous mode and set-up by the new one. Asking for the current mode
// does nothing, so its time keeps running.
void Tav_PlayerControllerComponent::changeMode(std::int32_t mode) {
  if (mode == m_movementMode) return;
  const std::int32_t previous = m_movementMode;
  m_previousMovementMode = previous;
  m_movementMode = mode;
  m_movementModeTime = 0.0f;
  StickToPolylinePhysComponent* physics = m_stickToPolyline;
  const Tav_PlayerControllerComponent_Template* data = heroTemplate();
  // hover: a light, braked fall while it lasts
  if (mode == kModeHover) {
    m_effects.startHoverLoop();
    if (physics != nullptr) {
      physics->m_airFrictionScale = data->m_hoverAirFriction;
      physics->setGravityMultiplier(0.0f);
    }
  } else if (previous == kModeHover) {
    m_effects.stopHoverLoop();
    if (physics != nullptr) {
      physics->m_airFrictionScale = 0.0f;
      physics->setGravityMultiplier(1.0f);
    }
  }
  // shape bits
  if (mode != kModeNormal)
    m_stateFlags = static_cast<std::uint16_t>(m_stateFlags & ~(kFlagCompact | kFlagSlide));
  // On an edge the jump is over, so its gravity mode goes. In the air it stays, as the jump may
  // still be under way.
  if (mode == kModeNormal && isOnEdge()) m_gravity.clearMode(Tav_HeroGravity::kJump);
  if (mode != kModeNormal && mode != kModeSwim) m_ground.setSprinting(false);
  // water
  if (previous == kModeSwim) {
    // Undoes the swim set-up below. The wall run setting comes back from the template, not from
    // its value before the water.
    if (physics != nullptr) {
      physics->m_airFrictionScale = 0.0f;
      physics->m_groundProbe = 1;
      physics->m_inWater = 0;
      physics->m_wallRun = data->m_wallStickSetting != 0 ? 1u : 0u;
    }
    m_gravity.clearMode(Tav_HeroGravity::kSwim);
    if (physics != nullptr) physics->setGravityMultiplier(1.0f);
    m_swimming.setSwimRegion(ObjectHandle(0u));
    // The exit effect is held back when he is dead or disabled.
    if (!isDeadOrDisabled()) {
      if (FXControllerComponent* fx = m_effects.fxController())
        fx->playFxDefault(Tav_HeroSwimming::kSwimExitFx);
    }
  }
  if (mode == kModeSwim) {
    // every water starts without a boost
    m_swimming.setSwimBoost(0.0f);
    if (physics != nullptr) {
      // The ground probe and wall run go off and he is taken off his edge, so that no ground
      // contact holds him while he swims.
      physics->m_groundProbe = 0;
      physics->m_inWater = 1;
      physics->m_wallRun = 0;
      physics->unstickFromEdge(false);
    }
    m_gravity.setMode(Tav_HeroGravity::kSwim, 0.0f);
  }
  if (mode == kModeWallRun && physics != nullptr) physics->resetMotionHistory();
  // Hang and rope are let go by the mode he leaves, so each way out through this method releases
  // them.
  if (previous == kModeHanging) m_hang.releaseHang();
  if (previous == kModeRope) m_hang.releaseRope();
}

// Makes both mode fields equal, so nothing later sees a mode he came from. The hover loop is
// stopped here too, because changeMode returns early when the mode is already set.
void Tav_PlayerControllerComponent::forceMode(std::int32_t mode) {
  changeMode(mode);
  m_previousMovementMode = m_movementMode;
  m_effects.stopHoverLoop();
}

}  // namespace ORV

// The hero in water: the region he swims in and its owner's news of him, the
// stick steering him through it, and the float up to its surface.

#include "game/hero/Tav_HeroSwimming.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/fx/FXControllerComponent.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/GameMaterial.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "engine/physics/RegionsManager.h"
#include "game/hero/Tav_HeroGravity.h"
#include "game/hero/Tav_HeroGroundMoves.h"
#include "game/hero/Tav_HeroInputRoad.h"
#include "game/hero/Tav_HeroModes.h"
#include "game/hero/Tav_HeroNumbers.h"
#include "game/hero/Tav_HeroRegions.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_HeroStep.h"
#include "game/hero/Tav_PlayerControllerComponent_Template.h"

namespace ORV {

namespace {

using Hero = Tav_HeroNumbers;
constexpr std::int32_t kDirLeft = Hero::kDirLeft;
constexpr std::int32_t kDirRight = Hero::kDirRight;
constexpr std::int32_t kModeNormal = Hero::kModeNormal;
constexpr std::int32_t kModeHanging = Hero::kModeHanging;
constexpr std::int32_t kModeSwim = Hero::kModeSwim;

/// How far under the surface his middle rests, and the band around it that counts as the surface.
constexpr float kFloatDepth = 0.45f;
constexpr float kSurfaceBand = 0.15f;
/// How fast he floats up when left alone (units a second), and how quickly his speed follows the stick
/// (a second's share).
constexpr float kFloatSpeed = 2.0f;
constexpr float kFloatSpring = 3.0f;
constexpr float kSwimResponse = 6.0f;
/// A stick part below this does not steer.
constexpr float kDeadZone = 0.2f;

/// Who hears a swimmer of a water polyline: its owner actor, else the terrain piece it belongs to.
Pickable* swimEventTarget(const PolyLine& water) {
  if (Actor* owner = water.getOwner()) return owner;
  return water.getOwnerZodud();
}

}  // namespace

// ---- water -------------------------------------------------------------------------

void Tav_HeroSwimming::runDownSwimBoost(float dt) { m_swimBoostTime = std::max(0.0f, m_swimBoostTime - dt); }

bool Tav_HeroSwimming::checkWaterRegion(bool whenRising) {
  if (whenRising && m_rig.physics() != nullptr && m_rig.physics()->getSpeed().dot(m_gravity.getDir()) < 0.0f)
    return false;
  for (const Tav_HeroRegions::RegionEntry& region : m_regions.getRegions()) {
    if (region.type != NameId(kWaterRegion) || resolvePolylineHandle(region.polyline) == nullptr) continue;
    setSwimRegion(region.polyline);
    return true;
  }
  return false;
}

void Tav_HeroSwimming::onModeChanged(std::int32_t previous, std::int32_t mode) {
  CharacterPhysics* body = m_rig.physics();
  if (previous == Tav_HeroNumbers::kModeSwim) {
    if (body != nullptr) {
      body->setAirFrictionScale(0.0f);
      body->setGroundProbe(true);
      body->setInWater(false);
      body->setWallRun(m_rig.tuning().m_wallStickSetting != 0);
    }
    m_gravity.clearMode(Tav_HeroGravity::kSwim);
    if (body != nullptr) body->setGravityMultiplier(1.0f);
    // the water lets him go and asks for no mode: the change under way is what takes him out, and
    // the mode it goes to stands (a hang caught from the water holds; the normal mode asked again
    // would let go of it)
    takeWater(ObjectHandle(0u));
    if (!m_rig.isDeadOrDisabled()) {
      if (FXControllerComponent* fx = m_rig.fx()) fx->playFxDefault(kSwimExitFx);
    }
  }
  if (mode == Tav_HeroNumbers::kModeSwim) {
    // every water starts without a boost
    setSwimBoost(0.0f);
    if (body != nullptr) {
      body->setGroundProbe(false);
      body->setInWater(true);
      body->setWallRun(false);
      body->unstickFromEdge(false);
    }
    m_gravity.setMode(Tav_HeroGravity::kSwim, 0.0f);
  }
}

void Tav_HeroSwimming::setSwimRegion(ObjectHandle polyline) {
  // out of every water he goes back to the normal mode
  if (!takeWater(polyline)) m_modeChanges.changeMode(kModeNormal);
}

bool Tav_HeroSwimming::takeWater(ObjectHandle polyline) {
  if (m_rig.actor() == nullptr) return true;
  if (polyline.value() == m_waterRegion.value() && Hero::isSet(polyline)) return true;
  if (const PolyLine* previous =
          Hero::isSet(m_waterRegion) ? resolvePolylineHandle(m_waterRegion) : nullptr) {
    if (Pickable* target = swimEventTarget(*previous)) {
      EventSwiming leave;
      leave.setSender(m_rig.actor()->getHandle());
      leave.m_word0 = m_rig.actor()->getHandle().value();
      leave.m_flag = 0;
      leave.m_value0 = 0.0f;
      target->onEvent(&leave);
    }
  }
  const PolyLine* region = Hero::isSet(polyline) ? resolvePolylineHandle(polyline) : nullptr;
  if (region == nullptr) {
    m_waterRegion = ObjectHandle(0u);
    m_waterDensity = 0.0f;
    return false;
  }
  m_waterRegion = polyline;
  m_waterDensity = 0.0f;
  if (region->getPosCount() > 0) {
    // the water's density is its material's seventh value
    if (const GameMaterial* material = GameMaterial::findMaterial(region->getEdgeAt(0).m_gameMaterial)) {
      m_waterDensity = material->m_decelerationFactor;
    }
  }
  if (Pickable* target = swimEventTarget(*region)) {
    EventSwiming enter;
    enter.setSender(m_rig.actor()->getHandle());
    enter.m_word0 = m_rig.actor()->getHandle().value();
    enter.m_flag = 1;
    if (m_rig.physics() != nullptr) {
      enter.m_position = m_rig.physics()->getSpeed() + Tav_HeroStep::perStep(m_rig.physics()->getForce());
      enter.m_value0 = m_rig.physics()->getScaledRadius();
      enter.m_weight = m_rig.physics()->getScaledWeight();
    }
    target->onEvent(&enter);
  }
  return true;
}

bool Tav_HeroSwimming::isPointInWaterRegion(Vector2 point) const {
  if (m_rig.actor() == nullptr || RegionsManager::instance() == nullptr) return false;
  RegionHitList hits;
  collectRegionsAt(std::floor(m_rig.actor()->getPos().z + 0.5f), point, hits);
  for (std::uint32_t i = 0; i < hits.count; ++i) {
    if (hits.hits[i].type == NameId(kWaterRegion)) return true;
  }
  return false;
}

bool Tav_HeroSwimming::update() {
  if (m_rig.actor() == nullptr) return false;
  if (m_modes.get() == kModeSwim) {
    // out of the water he swims no more
    const bool stillIn = std::any_of(m_regions.getRegions().begin(), m_regions.getRegions().end(),
                                     [this](const Tav_HeroRegions::RegionEntry& region) {
                                       return region.type == NameId(kWaterRegion) &&
                                              region.polyline.value() == m_waterRegion.value();
                                     });
    if (!stillIn && !checkWaterRegion(false)) setSwimRegion(ObjectHandle(0u));
    return goesToSwimState();
  }
  if (m_rig.isDeadOrDisabled() || m_rig.inState(Tav_HeroStateId::HitReceive)) return false;
  // hanging from a bank he holds on, even with his legs in the water under it: taking him into the
  // water would let go of the hang; he swims once he lets go
  if (m_modes.get() == kModeHanging) return false;
  if (!checkWaterRegion(true)) return false;
  m_modeChanges.changeMode(kModeSwim);
  return goesToSwimState();
}

bool Tav_HeroSwimming::goesToSwimState() const {
  if (m_modes.get() != kModeSwim || m_rig.isDeadOrDisabled()) return false;
  // the states that carry his own moves hand him to the swim; hits, attacks and the scripted ones keep him
  const Tav_HeroStateId moves[] = {Tav_HeroStateId::Idle, Tav_HeroStateId::Jump, Tav_HeroStateId::Falling,
                                   Tav_HeroStateId::Helicopter, Tav_HeroStateId::WallSlide};
  return std::find(std::begin(moves), std::end(moves), m_rig.state()) != std::end(moves);
}

// ---- swimming ----------------------------------------------------------------------

float Tav_HeroSwimming::getSwimDepth() const {
  if (m_rig.actor() == nullptr || !Hero::isSet(m_waterRegion)) return 0.0f;
  const PolyLine* water = resolvePolylineHandle(m_waterRegion);
  if (water == nullptr) return 0.0f;
  // the surface's highest point: where he swims it sinks under him, so the surface straight above him
  // would follow him down
  return std::max(water->getAbsoluteBoundsMax().y - m_rig.actor()->getPos().y, 0.0f);
}

bool Tav_HeroSwimming::isAtSwimSurface() const {
  return m_modes.get() == kModeSwim && getSwimDepth() <= kFloatDepth + kSurfaceBand;
}

void Tav_HeroSwimming::updateSwimMovement(float /*dt*/) {
  if (m_rig.physics() == nullptr || m_rig.actor() == nullptr) return;
  const Tav_PlayerControllerComponent_Template* data = &m_rig.tuning();
  const Vector2 up = -m_gravity.getDir();
  const Vector2 side = m_gravity.getSideAxis();
  // the stick turns with gravity: its right along his side axis, its up toward the surface
  Vector2 stick = m_input.getGravityInput().raw;
  if (stick.length() > 1.0f) stick = stick * (1.0f / stick.length());
  const float across = stick.dot(side);
  const float along = stick.dot(up);
  // the water's material scales his speed
  const float top = data->m_swimDashSpeed * (m_waterDensity > 0.0f ? m_waterDensity : 1.0f);
  const float depth = getSwimDepth();
  float sideSpeed = std::fabs(across) >= kDeadZone ? across * top * m_ground.getRunSpeedFactor() : 0.0f;
  float upSpeed = 0.0f;
  // left alone he floats up to the surface and rests there; he leaves the water by a jump, not by
  // swimming up out of it
  const float toSurface = std::clamp((depth - kFloatDepth) * kFloatSpring, -kFloatSpeed, kFloatSpeed);
  if (along <= -kDeadZone) {
    upSpeed = along * top;
  } else if (along >= kDeadZone) {
    upSpeed = std::min(along * top, toSurface);
  } else {
    upSpeed = toSurface;
  }
  const Vector2 target = side * sideSpeed + up * upSpeed;
  m_rig.addForce((target - m_rig.physics()->getSpeed()) * kSwimResponse);
  steerSwimDirection();
  m_input.moveInput() = Vector2(std::fabs(across), along);
}

void Tav_HeroSwimming::steerSwimDirection() {
  Vector2 stick = m_input.getGravityInput().raw;
  if (stick.length() > 1.0f) stick = stick * (1.0f / stick.length());
  const float across = stick.dot(m_gravity.getSideAxis());
  const float along = stick.dot(-m_gravity.getDir());
  if (std::fabs(across) >= kDeadZone || std::fabs(along) >= kDeadZone) m_swimDirection = stick;
  if (std::fabs(across) >= kDeadZone) m_ground.faceDirection(across >= 0.0f ? kDirRight : kDirLeft);
}

}  // namespace ORV

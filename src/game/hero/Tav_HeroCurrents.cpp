// The currents that carry the hero along their owner's angle.

#include "game/hero/Tav_HeroCurrents.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/physics/CharacterPhysics.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"
#include "game/hero/Tav_HeroNumbers.h"
#include "game/hero/Tav_HeroRegions.h"
#include "game/hero/Tav_HeroRig.h"
#include "game/hero/Tav_HeroStep.h"

namespace ORV {

// Dead or disabled, he forgets the current without its push being added to his speed. Otherwise
// the first region that passes all tests carries him, and later ones are not looked at.
void Tav_HeroCurrents::update(const Tav_HeroStep& step) {
  const float dt = step.dt;
  if (m_rig.isDeadOrDisabled()) {
    forget();
    return;
  }
  ObjectHandle found(0u);
  Vector2 push;
  for (const Tav_HeroRegions::RegionEntry& region : m_regions.getRegions()) {
    if (region.type != NameId(Tav_HeroRegions::kCurrentRegion)) continue;
    const PolyLine* polyline = resolvePolylineHandle(region.polyline);
    // The point count is tested because the material is read from edge 0.
    if (polyline == nullptr || polyline->getPosCount() == 0) continue;
    const GameMaterial_Template* material =
        GameMaterial_Template::findMaterial(polyline->getEdgeAt(0).m_gameMaterial);
    if (material == nullptr || material->m_moveSpeed == 0.0f) continue;
    // the flow goes the way its owner faces
    float angle = 0.0f;
    if (const Actor* owner = polyline->getOwner()) {
      angle = owner->getAngle();
    } else if (const Pickable* zodud = polyline->getOwnerZodud()) {
      angle = zodud->getAngle();
    } else {
      // Without an owner there is no angle to flow along, so the next region is tried.
      continue;
    }
    found = region.polyline;
    // The angle is in radians: a quarter turn at speed 4 gives a push of (0, 4).
    push = Vector2(std::cos(angle), std::sin(angle)) * material->m_moveSpeed;
    break;
  }
  CharacterPhysics* physics = step.motion;
  // Passing straight from one current into another does both: the old push joins his speed and the
  // new one moves him.
  if (found != m_region) {
    // leaving a current keeps its speed; entering one starts the carry
    if (Tav_HeroNumbers::isSet(m_region) && physics != nullptr)
      physics->setSpeed(physics->getSpeed() + m_push);
    if (Tav_HeroNumbers::isSet(found)) moveBy(physics, push * dt);
  } else if (Tav_HeroNumbers::isSet(found)) {
    moveBy(physics, push * dt);
  }
  m_region = found;
  // Kept for the update in which he leaves, when the region's own push is no longer worked out.
  m_push = Tav_HeroNumbers::isSet(found) ? push : Vector2();
}

void Tav_HeroCurrents::forget() {
  m_region = ObjectHandle(0u);
  m_push = Vector2();
}

void Tav_HeroCurrents::moveBy(CharacterPhysics* physics, Vector2 offset) {
  // on the ground he is carried along his edge: a teleport would take him off it
  if (m_rig.onEdge()) {
    // Only the part along the edge counts: an offset of (3, 4) on an edge running (1, 0) moves him
    // 3.
    physics->moveAlongEdge(offset.dot(physics->getEdgeDirection()));
    return;
  }
  Actor& actor = *m_rig.actor();
  const Vector3 pos = actor.getPos();
  EventTeleport teleport;
  teleport.setSender(actor.getHandle());
  teleport.m_position = Vector3(pos.x + offset.x, pos.y + offset.y, pos.z);
  teleport.m_angleRad = actor.getAngle();
  actor.onEvent(&teleport);
}

}  // namespace ORV

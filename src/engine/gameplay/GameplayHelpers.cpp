/*
 * Stateless free functions that gameplay components share for handles, facing, scene holding,
 * event matching and shape building. Facing is stored as an angle plus a flip, and
 * lookDirectionFromAngle and angleAndFlipFromDirection convert between that pair and a direction.
 * The polygon builders form a chain: the animation variant fetches world points and passes them on
 * to be turned into actor space. Missing objects mostly lead to null, false or no action.
 */
#include "engine/gameplay/GameplayHelpers.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/actors/ActorBinding.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/BaseObject.h"
#include "engine/core/BoundingBox2.h"
#include "engine/core/IdServer.h"
#include "engine/core/MathHelpers.h"
#include "engine/events/ActorControlEvents.h"
#include "engine/events/EventTrigger.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/gameplay/LinkComponent.h"
#include "engine/physics/EdgeGeometry.h"
#include "engine/physics/PolyLine.h"
#include "engine/scene/Scene.h"

namespace ORV {

// ---- handles ------------------------------------------------------------------

Actor* resolveActorHandle(ObjectHandle handle) {
  // The class check is what makes the downcast valid; a live object of another kind gives null,
  // just like a dead handle.
  BaseObject* object = resolveLiveObject(handle);
  return object != nullptr && object->isKindOf(Actor::kClassId) ? static_cast<Actor*>(object) : nullptr;
}

// ---- facing -------------------------------------------------------------------

Vector2 lookDirectionFromAngle(bool flipped, float angleRad) {
  const Vector2 direction(std::cos(angleRad), std::sin(angleRad));
  return flipped ? -direction : direction;
}

Vector2 lookDirection(const Actor& actor) {
  return lookDirectionFromAngle(actor.isFlipped(), actor.getAngle());
}

void angleAndFlipFromDirection(Vector2 direction, float& outAngleRad, bool& outFlipped) {
  // Mirroring a leftward direction keeps the angle within a quarter turn of the x axis. For (-1,
  // 0) the flip is set and the angle is 0, from which lookDirectionFromAngle gives (-1, 0) again.
  // A vertical direction counts as not flipped.
  outFlipped = direction.x < 0.0f;
  if (outFlipped) direction = -direction;
  outAngleRad = signedAngleBetween(direction, Vector2(1.0f, 0.0f));
}

Vector2 actorFootPoint(const Actor& actor) {
  const Vector3 pos = actor.getPos();
  const float radius = actor.getPhysRadius();
  const float angle = actor.getAngle();
  // This is the actor's down vector turned by its angle: at 0 the point lies radius below the
  // position, at 90 degrees radius to its right.
  return {pos.x + radius * std::sin(angle), pos.y - radius * std::cos(angle)};
}

// ---- scene and events ---------------------------------------------------------

void setAlwaysActiveInScene(Pickable* pickable, bool on) {
  if (pickable == nullptr) return;
  BaseObject* sceneObject = pickable->getSceneObject();
  if (sceneObject == nullptr || !sceneObject->isKindOf(Scene::kClassId)) return;
  Scene* scene = static_cast<Scene*>(sceneObject);
  if (scene->isHeld(pickable) != on) scene->setPickableHeld(pickable, on);
}

void sendDisableCollisionEvent(Actor& actor, std::int32_t value) {
  EventDisableCollision event;
  event.setSender(ObjectHandle(0u));
  event.m_disable = value;
  // The event lives on this stack frame and is handled before the call returns, so a receiver must
  // not keep the pointer.
  actor.onEvent(&event);
}

bool isAnimationFinished(const AnimLightComponent* light, const AnimatedComponent* animated) {
  // The animated component has the last word when present, even if it answers false; the light one
  // is asked only in its absence.
  if (animated != nullptr) return animated->isAnimFinished();
  if (light != nullptr) return light->isAnyAnimAtEnd();
  return false;
}

bool eventMatchesModel(const Event* model, const Event& event) {
  // Requiring the event to be of the model's class also makes the casts of event below valid.
  // Models of a class not singled out below match on class alone.
  if (model == nullptr || !event.isKindOf(model->getClassId())) return false;
  if (model->isKindOf(EventTrigger::kClassId)) {
    return static_cast<const EventTrigger&>(event).getActivated() ==
           static_cast<const EventTrigger*>(model)->getActivated();
  }
  if (model->isKindOf(EventGeneric::kClassId)) {
    return static_cast<const EventGeneric&>(event).m_id == static_cast<const EventGeneric*>(model)->m_id;
  }
  if (model->isKindOf(EventStickOnPolyline::kClassId)) {
    return static_cast<const EventStickOnPolyline&>(event).m_stuck ==
           static_cast<const EventStickOnPolyline*>(model)->m_stuck;
  }
  return true;
}

// ---- bounds and shapes --------------------------------------------------------

void fitBoundingBoxToLinkedChildren(LinkComponent& link) {
  Actor* owner = link.getActor();
  if (owner == nullptr) return;
  const Vector3 pos = owner->getPos();
  // Starting from the owner's position keeps that point in the box; with no resolvable child the
  // box is just this point.
  BoundingBox2 box({pos.x, pos.y}, {pos.x, pos.y});
  for (LinkChildEntry& entry : link.children()) {
    Pickable* child = link.resolveChild(entry);
    if (child == nullptr) continue;
    child->refreshWorldBox();
    const BoundingBox2& childBox = child->getWorldBox();
    box.addPoint(childBox.min);
    box.addPoint(childBox.max);
  }
  owner->growBoundingBoxToWorldBox(box);
}

void buildPolygonFromPoints(PolygonBuildTarget& target, const Vector2* worldPoints, std::uint32_t count,
                            const Actor& actor) {
  // Returning here leaves the target untouched, so a polygon built earlier stays in place.
  if (worldPoints == nullptr || count < 2) return;
  const Vector3 pos = actor.getPos();
  const float c = std::cos(actor.getAngle());
  const float s = std::sin(actor.getAngle());
  target.scratch.clear();
  target.scratch.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    // reversed under a flip, so that the winding stays the same
    const Vector2 world = worldPoints[actor.isFlipped() ? count - 1 - i : i];
    const float dx = world.x - pos.x;
    const float dy = world.y - pos.y;
    // Rotates by the negative of the actor's angle: at 90 degrees a world offset of (0, 2) becomes
    // (2, 0).
    target.scratch.emplace_back(dx * c + dy * s, dy * c - dx * s);
  }
  target.polygon.setPointsFromVector(target.scratch);
}

void buildPolygonFromAnimPolyline(PolygonBuildTarget& target, NameId polyline,
                                  const AnimLightComponent& light, const Actor& actor) {
  std::uint32_t count = 0;
  const Vector2* points = light.getPolylinePoints(polyline, &count, nullptr);
  buildPolygonFromPoints(target, points, count, actor);
}

// ---- comparisons --------------------------------------------------------------

std::int32_t compareFloats3(float a, float b) {
  // The order is reversed from the usual one: 3 against 1 gives 0, 1 against 3 gives 2. A NaN
  // fails both tests and counts as equal, 1.
  if (a > b) return 0;
  if (a < b) return 2;
  return 1;
}

}  // namespace ORV

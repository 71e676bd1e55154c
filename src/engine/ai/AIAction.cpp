/*
 * Runs one action of an AI behaviour: it plays the template's animation, can move the actor by
 * that animation's root motion, and tells the behaviour when it is done. attach comes first, since
 * it looks up the components the other methods use; activate then starts the action, update moves
 * the actor, and deactivate hands movement back to the sticky physics. The end comes from a
 * matching marker in onEvent or a landing in landByRootMotion, both through reportDone.
 */
#include "engine/ai/AIAction.h"

#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/ai/AIBehavior.h"
#include "engine/ai/AIComponent.h"
#include "engine/animation/AnimLightComponent.h"
#include "engine/animation/AnimatedComponent.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/PhysContact.h"
#include "engine/core/SerializeContainers.h"
#include "engine/events/AnimMarkerEvent.h"
#include "engine/fx/GameMaterial_Template.h"
#include "engine/gameplay/GameplayHelpers.h"
#include "engine/gameplay/PolylineEdgeHelpers.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/StickToPolylinePhysComponent.h"

namespace ORV {

namespace {
const NameId kNoAnimation = NameId::fromCString("-");
/// The collision group of the polylines a root-motion move lands on.
constexpr std::uint32_t kRootMotionCollisionMask = 2;
}  // namespace

void AIAction_Template::serializeFields(CSerializerObject& s, std::uint32_t /*flags*/) {
  s.serializeNameId("animation", m_animation);
  s.serializeNameId("endMarker", m_endMarker);
  s.serializeI32("rootMotion", m_rootMotion);
  s.serializeI32("finishOnLanding", m_finishOnLanding);
  s.serializeVector2("rootMotionScale", m_rootMotionScale);
  s.serializeF32("landingDelay", m_landingDelay);
}

void AIAction::attach(Actor* actor, AIComponent* component, AIBehavior* behavior) {
  m_actor = actor;
  m_aiComponent = component;
  m_behavior = behavior;
  // The components are looked up once and kept as plain pointers. An actor lacking one leaves a
  // null here, so code that uses them has to test first.
  if (m_actor != nullptr) {
    m_animLight = dynamic_cast<AnimLightComponent*>(m_actor->getAnimLightComponent());
    m_animated = dynamic_cast<AnimatedComponent*>(m_actor->getAnimatedComponent());
    m_fxController = m_actor->findFXControllerComponent();
    m_stickPhys = dynamic_cast<StickToPolylinePhysComponent*>(m_actor->getStickToPolylinePhysComponent());
  }
  finishSetup();
}

// Marker events are registered for the AI component, not for this action, so without a component
// nothing is registered.
void AIAction::finishSetup() {
  if (m_actor != nullptr && m_aiComponent != nullptr)
    m_actor->registerEventListener(AnimGameplayEvent::kClassId, m_aiComponent);
}

void AIAction::update(float dt) { moveByRootMotion(dt); }

void AIAction::onEvent(Event* event) {
  auto* marker = dynamic_cast<AnimGameplayEvent*>(event);
  if (marker != nullptr && m_template != nullptr && marker->m_name == m_template->m_endMarker) reportDone();
}

void AIAction::activate() {
  m_progress = 0.0f;
  if (m_template == nullptr) return;
  setRootMotion(m_template->m_rootMotion != 0 ? 1u : 0u);
  m_landingTimer = m_template->m_landingDelay;
  playAnimation(m_template->m_animation);
}

void AIAction::deactivate() {
  // With root motion off there is nothing to undo. Otherwise the physics is enabled again under
  // the same template condition by which setRootMotion disabled it.
  if (m_rootMotionOn == 0) return;
  m_rootMotionOn = 0;
  if (m_template != nullptr && m_template->m_rootMotion != 0 && m_stickPhys != nullptr)
    m_stickPhys->setDisabled(false);
}

void AIAction::reportDone() {
  m_progress = 1.0f;
  if (m_behavior != nullptr) m_behavior->onActionDone();
}

void AIAction::playAnimation(NameId name) {
  if (!name.isValid() || name == kNoAnimation) return;
  if (m_animated != nullptr)
    m_animated->setAnim(name, -1);
  else if (m_animLight != nullptr)
    m_animLight->setAnim(name, -1);
}

bool AIAction::isAnimationFinished() const {
  // Same preference as in playAnimation, so the component asked is the one that was given the
  // animation. With neither, the answer stays false and the action has to end another way.
  if (m_animated != nullptr) return m_animated->isAnimFinished();
  if (m_animLight != nullptr) return m_animLight->isAnyAnimAtEnd();
  return false;
}

void AIAction::setRootMotion(std::uint32_t on) {
  if (on == m_rootMotionOn) return;
  m_rootMotionOn = on;
  if (m_template == nullptr || m_template->m_rootMotion == 0 || m_stickPhys == nullptr) return;
  if (on != 0) {
    // the sticky physics stops moving the actor while the animation does
    m_stickPhys->setSpeed(Vector2{0.0f, 0.0f});
    m_stickPhys->setForce(Vector2{0.0f, 0.0f});
    m_stickPhys->setDisabled(true);
  } else {
    m_stickPhys->setDisabled(false);
  }
}

void AIAction::moveByRootMotion(float dt) {
  if (m_rootMotionOn == 0 || m_animLight == nullptr || !m_animLight->hasRootMotion() || m_actor == nullptr)
    return;
  // the root's step, turned with the actor and scaled per axis by the template
  const Vector2 d = m_animLight->getRootMotionDelta();
  const float angle = m_actor->getAngle();
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  // Rotation by the actor's angle: at 90 degrees a step of (1, 0) becomes (0, 1). The template's
  // scale comes afterwards and so acts on world axes; a scale of (2, 1) leaves that step
  // unchanged.
  Vector2 move{c * d.x - s * d.y, s * d.x + c * d.y};
  if (m_template != nullptr) {
    move.x *= m_template->m_rootMotionScale.x;
    move.y *= m_template->m_rootMotionScale.y;
  }
  const Vector3 pos = m_actor->getPos();
  if (m_stickPhys == nullptr) {
    m_actor->setPositionRespectingBind(Vector3{pos.x + move.x, pos.y + move.y, pos.z});
  } else {
    m_actor->setPos2D(landByRootMotion(Vector2{pos.x, pos.y}, move, dt));
  }
  // Counted down after the move, so landByRootMotion sees the value from before this update. A
  // delay of 0.5 with dt 0.25 refuses landings in two updates and allows one in the third.
  m_landingTimer = m_landingTimer - dt > 0.0f ? m_landingTimer - dt : 0.0f;
}

// Sweeps a circle along the step and picks the nearest polyline edge that passes the stick test.
// m_stickPhys must not be null, which moveByRootMotion checks before calling.
Vector2 AIAction::landByRootMotion(Vector2 from, Vector2 move, float dt) {
  const float radius = m_stickPhys->getScaledRadius();
  const Vector2 free = from + move;
  PhysContactList contacts;
  if (PhysWorld* world = PhysWorld::instance()) {
    PhysShapeCircle circle(radius);
    world->collideBodies(from, free, &circle, kRootMotionCollisionMask, contacts, m_actor->getAngle(),
                         m_actor->getPos().z);
  }
  // the disabled physics still carries the speed the animation gives
  if (dt > 0.0f) m_stickPhys->setSpeed(move / dt);
  const PhysContact* landing = nullptr;
  float landingDistance = 0.0f;
  const Vector2 up = -m_stickPhys->getGravityDirection();
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    if (contact.m_edgeIndex == -1) continue;
    PolyLine* polyline = nullptr;
    const PolyLineEdge* edge = nullptr;
    resolvePolylineEdge(ObjectHandle(contact.m_ownerId), contact.m_edgeIndex, polyline, edge);
    // The actor's own polylines are passed over, so that it cannot land on itself.
    if (polyline == nullptr || edge == nullptr || polyline->getOwner() == m_actor) continue;
    const GameMaterial_Template* material = GameMaterial_Template::findMaterial(edge->m_gameMaterial);
    if (!testEdgeStick(edge->m_pos, edge->m_direction, material, polyline, std::uint32_t(contact.m_edgeIndex),
                       contact, move, m_stickPhys->getPolylineHandle(), edge->m_length, 1.0f, radius,
                       m_stickPhys->getDistance(), m_stickPhys->getEdgeIndex(), up, false))
      continue;
    // Squared lengths give the same order without a square root; on a tie the earlier contact
    // stays.
    const float distance = (contact.m_point - from).lengthSquared();
    if (landing == nullptr || distance < landingDistance) {
      landing = &contact;
      landingDistance = distance;
    }
  }
  // While the delay runs the full step is taken, even with a suitable edge in reach.
  if (landing == nullptr || m_landingTimer > 0.0f) return free;
  m_stickPhys->snapToGround();
  // The edge is read after the snap, so the action ends only if the physics then has one.
  if (m_stickPhys->getCurrentEdge() != nullptr && m_template != nullptr &&
      m_template->m_finishOnLanding != 0) {
    reportDone();
    return free;
  }
  // Puts the circle's centre one radius from the contact, against the normal: point (3, 0), normal
  // (0, -1) and radius 0.5 give (3, 0.5).
  return landing->m_point - landing->m_normal * radius;
}

void serializePolymorphicActionTemplate(CSerializerObject& serializer, const char* name,
                                        AIAction_Template*& object, const ClassFactoryMap* factory,
                                        std::uint32_t flags) {
  serializePolymorphicObject(serializer, name, object, factory, flags);
}

}  // namespace ORV

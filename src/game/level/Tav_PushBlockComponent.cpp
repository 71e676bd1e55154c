#include "game/level/Tav_PushBlockComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/core/PhysContact.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PhysShape.h"
#include "engine/physics/PhysWorld.h"
#include "engine/physics/PolyLine.h"
#include "engine/physics/PolylineHandles.h"

namespace ORV {

namespace {

/// The bodies the block rests on and runs into.
constexpr std::uint32_t kBodyMask = 2;
/// How far it looks below its bottom for ground, and the shrink that keeps its side tests off the
/// ground it stands on.
constexpr float kGroundProbe = 0.04f;
constexpr float kSideLift = 0.08f;
/// The longest step of a fall between two ground tests.
constexpr float kFallStep = 0.05f;

}  // namespace

void Tav_PushBlockComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t /*flags*/) {
  s.serializeVector2("halfSize", m_halfSize);
  s.serializeF32("weight", m_weight);
  s.serializeF32("friction", m_friction);
  s.serializeF32("maxSpeed", m_maxSpeed);
  s.serializeF32("gravity", m_gravity);
  s.serializeF32("maxFallSpeed", m_maxFallSpeed);
}

ActorComponent* Tav_PushBlockComponent_Template::createComponent() const {
  return new Tav_PushBlockComponent();
}

ClassId Tav_PushBlockComponent_Template::getComponentClassId() const {
  return Tav_PushBlockComponent::kClassId;
}

const Tav_PushBlockComponent_Template& Tav_PushBlockComponent::blockTemplate() const {
  static const Tav_PushBlockComponent_Template kDefaults;
  const auto* t = dynamic_cast<const Tav_PushBlockComponent_Template*>(m_template);
  return t != nullptr ? *t : kDefaults;
}

void Tav_PushBlockComponent::onOwnerLoaded(LoadMode mode) {
  ActorComponent::onOwnerLoaded(mode);
  if (m_actor != nullptr) m_actor->registerEventListener(EventPushForce::kClassId, this);
}

void Tav_PushBlockComponent::onCheckpointLoaded() { m_speed = Vector2(); }

void Tav_PushBlockComponent::onEvent(Event* event) {
  const auto* push = dynamic_cast<const EventPushForce*>(event);
  if (push == nullptr) return;
  const Tav_PushBlockComponent_Template& t = blockTemplate();
  if (t.m_weight <= 0.0f) return;
  m_speed.x = std::clamp(m_speed.x + push->m_force.x / t.m_weight, -t.m_maxSpeed, t.m_maxSpeed);
  ++m_pushCount;
}

bool Tav_PushBlockComponent::touches(Vector2 foot, Vector2 direction) const {
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr || m_actor == nullptr) return false;
  const Tav_PushBlockComponent_Template& t = blockTemplate();
  const Vector2 scale(m_actor->getScale().x, m_actor->getScale().y);
  const Vector2 half(t.m_halfSize.x * std::fabs(scale.x), t.m_halfSize.y * std::fabs(scale.y));
  PhysShapeBox box(half);
  const Vector2 centre = foot + Vector2(0.0f, half.y);
  PhysContactList contacts;
  world->collideBodies(centre, centre, &box, kBodyMask, contacts, 0.0f, m_actor->getPos().z);
  for (std::uint32_t i = 0; i < contacts.m_count; ++i) {
    const PhysContact& contact = contacts.m_contacts[i];
    PolyLine* polyline = nullptr;
    const PolyLineEdge* edge = nullptr;
    resolvePolylineEdge(ObjectHandle(contact.m_ownerId), contact.m_edgeIndex, polyline, edge);
    if (polyline != nullptr && polyline->getOwner() == m_actor) continue;
    // a contact counts only where it lies on its edge
    if (edge != nullptr) {
      const float along = (contact.m_point - edge->m_pos).dot(edge->m_direction);
      if (along < -0.01f || along > edge->m_length + 0.01f) continue;
    }
    if (direction.x == 0.0f && direction.y == 0.0f) return true;
    // a face it runs into turns against that direction (a wall beside a falling block is no floor)
    const Vector2 n = contact.m_normal;
    if (n.x != 0.0f || n.y != 0.0f ? n.dot(direction) > 0.5f
                                   : (contact.m_point - centre).dot(direction) > 0.0f)
      return true;
  }
  return false;
}

void Tav_PushBlockComponent::update(float dt) {
  if (m_actor == nullptr || dt <= 0.0f) return;
  const Tav_PushBlockComponent_Template& t = blockTemplate();
  const Vector3 pos = m_actor->getPos();
  Vector2 foot(pos.x, pos.y);
  // along the ground: friction, then a step unless a wall stands in the way
  m_onGround = touches(foot - Vector2(0.0f, kGroundProbe), Vector2(0.0f, -1.0f));
  if (m_onGround && m_speed.x != 0.0f) {
    const float slowed = std::max(0.0f, std::fabs(m_speed.x) - t.m_friction * dt);
    m_speed.x = std::copysign(slowed, m_speed.x);
  }
  if (m_speed.x != 0.0f) {
    // on the ground its side test keeps off the ground below it; in the air a corner stops it too
    const Vector2 ahead = foot + Vector2(m_speed.x * dt, m_onGround ? kSideLift : 0.0f);
    if (touches(ahead, Vector2(m_speed.x > 0.0f ? 1.0f : -1.0f, 0.0f))) {
      m_speed.x = 0.0f;
    } else {
      foot.x = ahead.x;
    }
  }
  // off a ledge it falls, in short steps so that it lands on what is below
  if (!m_onGround || m_speed.y > 0.0f) {
    m_speed.y = std::max(m_speed.y - t.m_gravity * dt, -t.m_maxFallSpeed);
    float drop = -m_speed.y * dt;
    while (drop > 0.0f) {
      const float step = std::min(drop, kFallStep);
      if (touches(foot - Vector2(0.0f, step), Vector2(0.0f, -1.0f))) {
        m_speed.y = 0.0f;
        m_onGround = true;
        break;
      }
      foot.y -= step;
      drop -= step;
    }
  } else {
    m_speed.y = 0.0f;
  }
  if (foot.x != pos.x || foot.y != pos.y) m_actor->setPos(Vector3(foot.x, foot.y, pos.z));
}

}  // namespace ORV

/*
 * Gives an actor a phantom in the physics world that follows its shape, position and angle. update
 * drives it: it refreshes the shape, creates the phantom once a shape is there, inserts it and
 * then moves it. Existing and being in the world are separate states: m_phantom lasts until the
 * destructor, while m_inWorld changes with activation, the shape and the disable event.
 */
#include "engine/gameplay/PhantomComponent.h"

#include "engine/actors/Actor.h"
#include "engine/core/CSerializerObject.h"
#include "engine/events/PhysicsEvents.h"
#include "engine/physics/PhysCollidable.h"
#include "engine/physics/PhysWorld.h"

namespace ORV {

void PhantomComponent_Template::serializeFields(CSerializerObject& s, std::uint32_t flags) {
  ShapeComponent_Template::serializeFields(s, flags);
  // The enum calls work on a signed integer, so the mask passes through a local copy and is stored
  // back afterwards.
  std::int32_t mask = std::int32_t(m_collisionMask);
  s.serializeEnumBegin("collisionMask", mask);
  s.serializeEnumLabel(1, "1");
  s.serializeEnumLabel(2, "2");
  s.serializeEnumLabel(4, "4");
  s.serializeEnumLabel(8, "8");
  s.serializeEnumEnd();
  m_collisionMask = std::uint32_t(mask);
}

ActorComponent* PhantomComponent_Template::createComponent() const { return new PhantomComponent(); }

ClassId PhantomComponent_Template::getComponentClassId() const { return PhantomComponent::kClassId; }

PhantomComponent::~PhantomComponent() {
  // The phantom leaves the world before it is destroyed.
  removePhantom();
  if (m_phantom != nullptr) {
    if (PhysWorld* world = PhysWorld::instance()) world->destroyPhantom(m_phantom);
    m_phantom = nullptr;
  }
}

void PhantomComponent::onOwnerLoaded(LoadMode mode) {
  ShapeComponent::onOwnerLoaded(mode);
  if (m_actor == nullptr) return;
  m_actor->registerEventListener(EventQueryPhysShape::kClassId, this);
  m_actor->registerEventListener(EventDisableCollision::kClassId, this);
}

void PhantomComponent::insertPhantom() {
  PhysWorld* world = PhysWorld::instance();
  // The m_inWorld test lets update call this each time without a second insertion. An activation
  // before the first update finds no phantom and does nothing; update inserts it later.
  if (m_inWorld || m_phantom == nullptr || m_currentShape == nullptr || world == nullptr ||
      m_actor == nullptr)
    return;
  world->insertPhantom(m_phantom, m_actor->getPos().z);
  m_inWorld = true;
}

void PhantomComponent::removePhantom() {
  if (!m_inWorld || m_phantom == nullptr) return;
  if (PhysWorld* world = PhysWorld::instance()) world->removePhantom(m_phantom);
  // Cleared even when the world is already gone, so the flag does not outlive it.
  m_inWorld = false;
}

void PhantomComponent::update(float /*dt*/) {
  updateShape();
  // Tested after updateShape, which may have changed the shape. The phantom is only taken out
  // here, so enabling it again needs no new one.
  if (m_currentShape == nullptr || m_disabled != 0 || m_actor == nullptr) {
    removePhantom();
    return;
  }
  PhysWorld* world = PhysWorld::instance();
  if (world == nullptr) return;
  if (m_phantom == nullptr) {
    const auto* t = dynamic_cast<const PhantomComponent_Template*>(m_template);
    PhysPhantomDesc desc;
    desc.m_pos = m_actor->getPos().xy();
    desc.m_angle = m_actor->getAngle();
    desc.m_ownerId = m_actor->getHandle().value();
    desc.m_shape = m_currentShape;
    // Without a template of this class the group falls back to 1.
    desc.m_group = t != nullptr ? t->m_collisionMask : 1u;
    m_phantom = world->createPhantom(desc);
  }
  insertPhantom();
  const Vector3 pos = m_actor->getPos();
  m_phantom->setPosition(Vector3(m_shapePosition.x, m_shapePosition.y, pos.z));
  m_phantom->setAngle(m_actor->getAngle());
  // The bounds come last, after the new position and angle are set.
  m_phantom->updateBounds();
}

void PhantomComponent::onActivated() {
  if (m_disabled == 0) insertPhantom();
}

void PhantomComponent::onDeactivated() { removePhantom(); }

void PhantomComponent::onEvent(Event* event) {
  if (auto* query = dynamic_cast<EventQueryPhysShape*>(event)) {
    // Before the phantom exists the query goes back unfilled.
    if (m_phantom == nullptr) return;
    query->m_shape = m_phantom->getShape();
    query->m_position = m_phantom->getPos();
    query->m_angleRad = m_phantom->getAngle();
    return;
  }
  // The value is stored, not counted: one event with 0 undoes several disables. The phantom itself
  // leaves or returns at the next update.
  if (auto* disable = dynamic_cast<EventDisableCollision*>(event))
    m_disabled = std::uint32_t(disable->m_disable);
}

}  // namespace ORV
